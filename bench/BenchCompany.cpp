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
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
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
    return PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0)
                                                                                : "";
}

void createCompany(const char* database, int months, int64_t postings) {
    db::SchemaInstaller installer(db::SchemaInstaller::defaultScriptDir());
    QString error;
    if (!installer.create(QString::fromLatin1(database), &error)) {
        std::fprintf(stderr, "cannot create %s: %s\n", database, error.toUtf8().constData());
        std::exit(2);
    }
    Conn conn = mustConnect(database);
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
    mustRun(conn.get(), "vacuum analyze");
}

} // namespace zelm::bench
