// The ledger window's trial balance of a month, the very statement the window runs, against the bare
// statements over the same data (a GROUP BY of the month's postings plus a read of its stored balances),
// in one run: within 1.2 times; and the window's statement with five years of history within 1.1 times of
// one year. Two companies of the same monthly volume are generated (--per-month, default 20000 postings),
// over one year and over five; --keep reuses companies left by an earlier run. Each statement is timed
// --runs times (default 15) after two warm-up runs; the medians are compared. Connects through libpq's
// environment. Fails when a ratio is out of bounds.

#include "bench/BenchCompany.h"
#include "modules/ledger/Gastrel/GlkSql.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelm::bench::Conn;
using zelm::bench::Result;

struct Company {
    const char* database;
    int months;
    const char* lastMonth;
};
const Company oneYear{"zelm_bench_glk_1y", 12, "2024-12-01"};
const Company fiveYears{"zelm_bench_glk_5y", 60, "2028-12-01"};

using zelm::bench::connect;

// A statement that must work; the number of rows it returned.
int run(PGconn* c, const std::string& sql, const std::vector<std::string>& params = {}) {
    return PQntuples(zelm::bench::mustRun(c, sql, params).get());
}

long long count(PGconn* c, const char* sql) {
    Result r(PQexec(c, sql), &PQclear);
    return PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get())
               ? std::atoll(PQgetvalue(r.get(), 0, 0))
               : -1;
}

void prepareCompany(const Company& company, long long perMonth, bool keep) {
    if (keep) {
        Conn existing = connect(company.database);
        if (PQstatus(existing.get()) == CONNECTION_OK &&
            count(existing.get(), "select count(*) from dbo.UnAct") > 0) {
            std::printf("%s: kept, %lld postings\n", company.database,
                        count(existing.get(), "select count(*) from dbo.UnAct"));
            return;
        }
    }
    zelm::bench::createCompany(company.database, company.months, perMonth * company.months);
}

const char* const barePostings =
    "select UnitID, sum(Pul_D_A), sum(Pul_C_A) from dbo.UnAct where Date_Up = $1 "
    "group by UnitID";
const char* const bareBalances = "select UnitID, sum(Pul_D_S), sum(Pul_C_S), sum(Pul_D_E), sum(Pul_C_E) "
                                 "from dbo.UnSaldo where Date_Up = $1 group by UnitID";

// The median time in milliseconds of the statements run one after another on one connection.
double median(const Company& company, const std::vector<std::string>& statements,
              const std::vector<std::string>& params, int runs) {
    Conn conn = connect(company.database);
    std::vector<double> ms;
    for (int i = 0; i < runs + 2; ++i) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& s : statements)
            run(conn.get(), s, params);
        const double t =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (i >= 2)
            ms.push_back(t);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long long perMonth = 20000;
    int runs = 15;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--per-month") == 0 && i + 1 < argc)
            perMonth = std::atoll(argv[++i]);
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
    }
    prepareCompany(oneYear, perMonth, keep);
    prepareCompany(fiveYears, perMonth, keep);

    using namespace zelm::gastrel;
    const std::string own = trialBalanceSql(TrialVariant::Own).toStdString();
    const std::string chosen = trialBalanceSql(TrialVariant::Chosen).toStdString();
    struct Timing {
        const char* what;
        double ms1, ms5;
    };
    std::vector<Timing> t;
    for (const auto& [what, statements, params] :
         {std::tuple{"bare GROUP BY + stored balances", std::vector<std::string>{barePostings, bareBalances},
                     0},
          std::tuple{"window, own currency", std::vector<std::string>{own}, 0},
          std::tuple{"window, chosen currency", std::vector<std::string>{chosen}, 1}}) {
        auto p = [&](const Company& c) {
            std::vector<std::string> v{c.lastMonth};
            if (params)
                v.push_back("0");
            return v;
        };
        t.push_back({what, median(oneYear, statements, p(oneYear), runs),
                     median(fiveYears, statements, p(fiveYears), runs)});
    }
    std::printf("\n%-36s %12s %12s\n", "median of the month's statement", "1 year, ms", "5 years, ms");
    for (const Timing& x : t)
        std::printf("%-36s %12.3f %12.3f\n", x.what, x.ms1, x.ms5);

    struct Ratio {
        const char* what;
        double value, allowed;
    };
    const Ratio ratios[] = {
        {"window / bare (1 year)", t[1].ms1 / t[0].ms1, 1.2},
        {"window / bare (5 years)", t[1].ms5 / t[0].ms5, 1.2},
        {"window 5 years / 1 year", t[1].ms5 / t[1].ms1, 1.1},
        {"window, chosen currency / bare (5 years)", t[2].ms5 / t[0].ms5, 0},
    };
    bool ok = true;
    std::printf("\n%-42s %7s %8s\n", "", "ratio", "allowed");
    for (const Ratio& r : ratios) {
        const bool within = r.allowed == 0 || r.value <= r.allowed;
        ok = ok && within;
        std::printf("%-42s %7.2f %8s%s\n", r.what, r.value,
                    r.allowed == 0 ? "-" : std::to_string(r.allowed).substr(0, 3).c_str(),
                    within ? "" : "  TOO SLOW");
    }
    return ok ? 0 : 1;
}
