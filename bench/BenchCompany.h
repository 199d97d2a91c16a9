#pragma once

// What the benchmark programs share: a connection by database name, statements that must work, and a
// generated company in a new database built from the shipped scripts.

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

// Creates the database and fills it with a company of `months` months and about `postings` postings,
// vacuumed and analysed; prints what it made. Exits the program when anything fails.
void createCompany(const char* database, int months, int64_t postings);

} // namespace zelm::bench
