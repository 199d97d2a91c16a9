// zelm-generate: fills a database of the suite with a demo company of a given size.
#include "Generator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

// Returns 2 so that main can pass it straight on as the exit status, apart from the 1 used when
// connecting or generating fails.
int usage() {
    std::fprintf(
        stderr,
        "usage: zelm-generate [--postings N] [--months M] [--from YYYY-MM | --recent] [--seed S] [DATABASE]\n"
        "  N about 10^4 .. 10^7 postings (default 20000), M months (default 12) from YYYY-MM\n"
        "  (default 2024-01); --recent: the demo, its M months up to today;\n"
        "  DATABASE defaults to libpq's environment (PGDATABASE).\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    zelm::generator::Options options;
    std::string database;
    bool recent = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches no branch that needs one and, as it
        // starts with a dash, ends in usage().
        const bool hasValue = i + 1 < argc;
        if (arg == "--postings" && hasValue) {
            options.postings = std::atoll(argv[++i]);
        } else if (arg == "--months" && hasValue) {
            options.months = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--from" && hasValue) {
            // Both numbers must parse: 2024-03 gives year 2024 and month 3, while 2024 alone or
            // 2024-13 ends in usage().
            if (std::sscanf(argv[++i], "%d-%d", &options.firstYear, &options.firstMonth) != 2 ||
                options.firstMonth < 1 || options.firstMonth > 12)
                return usage();
        } else if (arg == "--recent") {
            recent = true;
        } else if (!arg.empty() && arg[0] != '-' && database.empty()) {
            database = arg;
        } else {
            return usage();
        }
    }
    // Also catches text that is not a number, since atoll and atoi give 0 for it.
    if (options.postings < 1 || options.months < 1)
        return usage();
    if (recent) {
        const std::time_t now = std::time(nullptr);
        std::tm today{};
        localtime_r(&now, &today);
        // The assignment below replaces the whole struct, so the seed is kept aside and put back;
        // a start month from --from is lost.
        const uint64_t seed = options.seed;
        // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2.
        options = zelm::generator::recentOptions(options.postings, options.months, today.tm_year + 1900,
                                                 today.tm_mon + 1, today.tm_mday);
        options.seed = seed;
    }

    const char* keys[] = {"dbname", "client_encoding", nullptr};
    // A null dbname makes libpq fall back to its defaults. The final 1 in the call lets DATABASE
    // also be a full connection string.
    const char* values[] = {database.empty() ? nullptr : database.c_str(), "UTF8", nullptr};
    // PQfinish is due even after a failed connection; the pointer runs it on every return below.
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 1), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        // No newline here, because libpq's message already ends with one.
        std::fprintf(stderr, "zelm-generate: %s", PQerrorMessage(conn.get()));
        return 1;
    }
    // Started after connecting, so the time covers generate() alone.
    const auto start = std::chrono::steady_clock::now();
    zelm::generator::Result result;
    std::string error;
    if (!zelm::generator::generate(conn.get(), options, &result, &error)) {
        std::fprintf(stderr, "zelm-generate: %s\n", error.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("zelm-generate: %lld documents, %lld postings, %lld balance rows in %.1f s\n",
                static_cast<long long>(result.documents), static_cast<long long>(result.postings),
                static_cast<long long>(result.balances), seconds);
    return 0;
}
