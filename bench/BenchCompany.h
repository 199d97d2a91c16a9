#pragma once

// What the benchmark programs share: a connection by database name, statements that must work, and a
// generated company in a new database built from the shipped scripts.

#include <benchmark/benchmark.h>
#include <cstdint>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <vector>

namespace zelm::bench {

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// A connection through libpq's environment to the named database; check its status.
Conn connect(const char* database);
// The same, exiting the program when it fails.
Conn mustConnect(const char* database);

// A statement that must work (parameters as text); exits the program with its error otherwise.
Result mustRun(PGconn* c, const std::string& sql, const std::vector<std::string>& params = {});

// A statement that must work; its first value, or "" when it returns no row.
std::string mustValue(PGconn* c, const std::string& sql, const std::vector<std::string>& params = {});

// The physical limit of writing postings kept in a table like dbo.UnAct: the insert of its rows (to run with
// the ledger's triggers off), and one upsert adding them to the balance rows of their cells.
std::string bareInsertPostings(const std::string& table);
std::string bareUpsertBalances(const std::string& table);
// Times the two of them on each round of the benchmark, in a transaction with the triggers off that is rolled
// back.
void timeBareInserts(benchmark::State& state, PGconn* c, const std::string& table);

// Creates the database and fills it with a company of `months` months and about `postings` postings,
// vacuumed and analysed; prints what it made. Exits the program when anything fails.
void createCompany(const char* database, int months, int64_t postings);

} // namespace zelm::bench
