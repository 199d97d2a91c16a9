// The ledger routines against bare statements over the same data, in one run (the trial balance has its
// own program, bench_gastrel):
//  - rebuilding one month's balances against a bare INSERT ... SELECT ... GROUP BY of that month into a
//    table built like the balance table, within 1.5 times, and the same with five years before it as with
//    one.
// Two companies of the same monthly volume (--per-month, default 10000 postings) are generated, over one
// year and over five. Every statement returns its rows to the client, so that no side can skip work the
// other does. Each benchmark runs five times, interleaved at random with the others, unless
// --benchmark_repetitions or --benchmark_enable_random_interleaving say otherwise; the ratios take the
// medians. Connects through libpq's environment (bench/run sets it up); the program fails when a
// ratio is out of bounds.

#include "bench/BenchCompany.h"
#include "bench/RatioReporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelm::bench::Conn;
using zelm::bench::Result;

int64_t perMonth = 10000;
const char* const lastMonth1 = "2024-12-01";
const char* const lastMonth5 = "2028-12-01";

struct Company {
    const char* database;
    int months;
    const char* lastMonth;
};
const Company oneYear{"zelm_bench_acc_1y", 12, lastMonth1};
const Company fiveYears{"zelm_bench_acc_5y", 60, lastMonth5};

Conn connect(const char* database) {
    return zelm::bench::mustConnect(database);
}

// A statement that must work; its first value.
std::string run(PGconn* c, const std::string& sql, const std::vector<std::string>& params = {}) {
    const Result r = zelm::bench::mustRun(c, sql, params);
    return PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0)
                                                                                : "";
}

void createCompany(const Company& company) {
    zelm::bench::createCompany(company.database, company.months, perMonth * company.months);
}

// Rows left dead by earlier benchmarks' rolled-back writes would slow whichever side runs after them.
void vacuum(PGconn* c) {
    run(c, "vacuum analyze dbo.UnAct, dbo.UnSaldo, dbo.DocHeader, dbo.DocAction");
}

// --- one month's balances ------------------------------------------------------------------------------

void rebuild(benchmark::State& state, const Company& company) {
    Conn conn = connect(company.database);
    vacuum(conn.get());
    for (auto _ : state) {
        state.PauseTiming();
        run(conn.get(), "begin");
        state.ResumeTiming();
        run(conn.get(), "select dbo.Saldo_Rebuild($1)", {company.lastMonth});
        state.PauseTiming();
        run(conn.get(), "rollback");
        state.ResumeTiming();
    }
}

// The month's postings grouped by cell (account, analytics, price) and written as balance rows: into a
// table built like UnSaldo (logged, same columns, keys and indexes), emptied between runs so that its own
// dead rows do not pile up; or, for reference, into an unindexed temporary table.
void groupBy(benchmark::State& state, const Company& company, bool balanceTable) {
    Conn conn = connect(company.database);
    run(conn.get(), "drop table if exists public.bench_month");
    run(conn.get(), balanceTable
                        ? "create table public.bench_month (like dbo.UnSaldo including all)"
                        : "create temporary table bench_month (Date_Up date, UnitID uuid, Un_1_ID "
                          "uuid, Un_2_ID uuid, Un_3_ID uuid, Price numeric, Pul_D_A numeric, Pul_C_A "
                          "numeric, San_D_A numeric, San_C_A numeric)");
    vacuum(conn.get());
    for (auto _ : state) {
        state.PauseTiming();
        run(conn.get(), "truncate bench_month");
        run(conn.get(), "begin");
        state.ResumeTiming();
        run(conn.get(),
            "insert into bench_month (Date_Up, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, Price, Pul_D_A, Pul_C_A, "
            "San_D_A, San_C_A) select Date_Up, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, coalesce(Price, 0), "
            "sum(Pul_D_A), sum(Pul_C_A), sum(San_D_A), sum(San_C_A) from dbo.UnAct where Date_Up = $1 "
            "group by 1, 2, 3, 4, 5, 6",
            {company.lastMonth});
        state.PauseTiming();
        run(conn.get(), "rollback");
        state.ResumeTiming();
    }
    run(conn.get(), "drop table bench_month");
}

void BM_MonthGroupBy1y(benchmark::State& s) {
    groupBy(s, oneYear, true);
}
void BM_MonthGroupByTemp1y(benchmark::State& s) {
    groupBy(s, oneYear, false);
}
void BM_MonthRebuild1y(benchmark::State& s) {
    rebuild(s, oneYear);
}
void BM_MonthGroupBy5y(benchmark::State& s) {
    groupBy(s, fiveYears, true);
}
void BM_MonthGroupByTemp5y(benchmark::State& s) {
    groupBy(s, fiveYears, false);
}
void BM_MonthRebuild5y(benchmark::State& s) {
    rebuild(s, fiveYears);
}

BENCHMARK(BM_MonthGroupBy1y)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_MonthGroupByTemp1y)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_MonthRebuild1y)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_MonthGroupBy5y)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_MonthGroupByTemp5y)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_MonthRebuild5y)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (const char* value = takeBenchOption(argc, argv, "--per-month"))
        perMonth = std::atoll(value);
    addBenchDefaults(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    createCompany(oneYear);
    createCompany(fiveYears);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const std::vector<BenchRatio> ratios = {
        {"month rebuild / bare GROUP BY (1 year)", "BM_MonthRebuild1y", "BM_MonthGroupBy1y", 1.5},
        {"month rebuild / bare GROUP BY (5 years)", "BM_MonthRebuild5y", "BM_MonthGroupBy5y", 1.5},
        {"month rebuild / GROUP BY into a temporary table (1 year)", "BM_MonthRebuild1y",
         "BM_MonthGroupByTemp1y", 0},
        {"month rebuild / GROUP BY into a temporary table (5 years)", "BM_MonthRebuild5y",
         "BM_MonthGroupByTemp5y", 0},
        {"month rebuild, 5 years / 1 year (independent: about 1)", "BM_MonthRebuild5y", "BM_MonthRebuild1y",
         0},
    };
    return printRatios(reporter, ratios) ? 0 : 1;
}
