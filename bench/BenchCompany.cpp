/*
 * Gives benchmark programs their database plumbing: connections and results that free themselves,
 * statements whose failure ends the program with status 2, and a freshly generated company to
 * measure on. Statement helpers funnel into one parameterised call, so its error handling covers
 * the timing loop and the company set-up too. The bare-write timing builds its two SQL texts once,
 * then replays them in transactions that are rolled back, so each round starts from the same
 * visible rows.
 */
#include "bench/BenchCompany.h"

#include "db/generator/Generator.h"
#include "platform/db/SchemaInstaller.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zelm::bench {

Conn connect(const char* database) {
    const char* keys[] = {"dbname", nullptr};
    const char* values[] = {database, nullptr};
    // With expand_dbname at 0 the name is taken literally, never parsed as a connection string.
    return Conn(PQconnectdbParams(keys, values, 0), &PQfinish);
}

Conn mustConnect(const char* database) {
    Conn conn = connect(database);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(conn.get()));
        std::exit(2);
    }
    return conn;
}

Result mustRun(PGconn* c, const std::string& sql, const std::vector<std::string>& params) {
    // Holds pointers into params, which stay valid because the call below blocks until the
    // statement is done.
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    // No parameter types are passed, so the server infers them from the SQL. This call accepts a
    // single command per string, so begin, set and the like each need their own.
    Result r(PQexecParams(c, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0),
             &PQclear);
    const ExecStatusType st = PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s: %s", sql.c_str(), PQresultErrorMessage(r.get()));
        std::exit(2);
    }
    return r;
}

std::string mustValue(PGconn* c, const std::string& sql, const std::vector<std::string>& params) {
    const Result r = mustRun(c, sql, params);
    // A null first value also comes back as "", so callers cannot tell it from no row.
    return PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0)
                                                                                : "";
}

std::string bareInsertPostings(const std::string& table) {
    const std::string columns =
        "EntryID, Side, Origin, SourceID, RowID, VDCID, Vdc, TypeDoc, TypeAction, DocNum, DocDate, Date_Up, "
        "Unit, UnitID, Un_1, Un_1_ID, Un_2, Un_2_ID, Un_3, Un_3_ID, Cor, CorID, Cor_1, Cor_1_ID, Cor_2, "
        "Cor_2_ID, Cor_3, Cor_3_ID, Pul_D_A, Pul_C_A, San_D_A, San_C_A, Price, TypePay, Valute, Curs";
    return "insert into dbo.UnAct (" + columns + ") select " + columns + " from " + table;
}

std::string bareUpsertBalances(const std::string& table) {
    // Grouping is required: one upsert may not update the same balance row twice. Null and 0
    // prices fall into one cell. Posting rows of 30 and 12 in Pul_D_A for a cell become one row of
    // 42, turning a stored 100 into 142.
    return "insert into dbo.UnSaldo as s (Date_Up, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, Price, Pul_D_A, "
           "Pul_C_A, "
           "Pul_D_E, Pul_C_E, San_D_A, San_C_A, San_D_E) "
           "select Date_Up, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, coalesce(Price, 0), sum(Pul_D_A), "
           "sum(Pul_C_A), "
           "sum(Pul_D_A), sum(Pul_C_A), sum(San_D_A), sum(San_C_A), sum(San_D_A - San_C_A) from " +
           table +
           " group by 1, 2, 3, 4, 5, 6 order by 1, 2, 3, 4, 5, 6 "
           "on conflict on constraint unsaldo_cell do update set Pul_D_A = s.Pul_D_A + excluded.Pul_D_A, "
           "Pul_C_A = s.Pul_C_A + excluded.Pul_C_A, Pul_D_E = s.Pul_D_E + excluded.Pul_D_E, "
           "Pul_C_E = s.Pul_C_E + excluded.Pul_C_E, San_D_A = s.San_D_A + excluded.San_D_A, "
           "San_C_A = s.San_C_A + excluded.San_C_A, San_D_E = s.San_D_E + excluded.San_D_E";
}

void timeBareInserts(benchmark::State& state, PGconn* c, const std::string& table) {
    const std::string insert = bareInsertPostings(table);
    const std::string upsert = bareUpsertBalances(table);
    for (auto _ : state) {
        state.PauseTiming();
        mustRun(c, "begin");
        // Ordinary triggers stay silent in this role; being local, it ends with the rollback.
        mustRun(c, "set local session_replication_role = replica");
        state.ResumeTiming();
        mustRun(c, insert);
        mustRun(c, upsert);
        state.PauseTiming();
        mustRun(c, "rollback");
        state.ResumeTiming();
    }
}

void createCompany(const char* database, int months, int64_t postings) {
    db::SchemaInstaller installer(db::SchemaInstaller::defaultScriptDir());
    QString error;
    if (!installer.create(QString::fromLatin1(database), &error)) {
        std::fprintf(stderr, "cannot create %s: %s\n", database, error.toUtf8().constData());
        std::exit(2);
    }
    Conn conn = mustConnect(database);
    // Holds for this session only, so later connections do not inherit it.
    mustRun(conn.get(), "set search_path = dbo, public");
    generator::Options options;
    options.months = months;
    options.postings = postings;
    generator::Result result;
    std::string message;
    const auto start = std::chrono::steady_clock::now();
    if (!generator::generate(conn.get(), options, &result, &message)) {
        std::fprintf(stderr, "cannot fill %s: %s\n", database, message.c_str());
        std::exit(2);
    }
    std::printf("%s: %lld postings, %lld balance rows, generated in %.0f s\n", database,
                static_cast<long long>(result.postings), static_cast<long long>(result.balances),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Vacuum is refused inside a transaction block, so the generator must have ended its own by
    // now.
    mustRun(conn.get(), "vacuum analyze");
}

} // namespace zelm::bench
