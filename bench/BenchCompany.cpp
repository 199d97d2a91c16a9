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

void createCompany(const char* database, int months, int64_t postings) {
    db::SchemaInstaller installer(db::SchemaInstaller::defaultScriptDir());
    QString error;
    if (!installer.create(QString::fromLatin1(database), &error)) {
        std::fprintf(stderr, "cannot create %s: %s\n", database, error.toUtf8().constData());
        std::exit(2);
    }
    Conn conn = connect(database);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(conn.get()));
        std::exit(2);
    }
    Result(PQexec(conn.get(), "set search_path = dbo, public"), &PQclear);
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
    Result vacuum(PQexec(conn.get(), "vacuum analyze"), &PQclear);
    if (PQresultStatus(vacuum.get()) != PGRES_COMMAND_OK) {
        std::fprintf(stderr, "vacuum analyze: %s", PQresultErrorMessage(vacuum.get()));
        std::exit(2);
    }
}

} // namespace zelm::bench
