// The stocktaking of a stock with 20 000 goods against the bare write of its postings:
//  - BM_Stocktaking: the sheet computed (dbo.Inw_Calc: the book balances at the end of the day beside the
//    day's counting documents) and its result posted (dbo.Inw_Post 1: one entry per row, 20 000 entries of
//    two rows each), in one transaction that is rolled back;
//  - BM_BareInserts: the same posting rows (kept from one run) inserted with the ledger's triggers off, and
//    one upsert adding them to the balance rows of their cells: what posting them must write at the least.
// Bound: the stocktaking within 2 times of the bare inserts. Each benchmark runs five times, interleaved at
// random, unless told otherwise; medians and the spread are printed; the program fails when the ratio is
// out of bounds. The company comes from the generator with a stock of 20 000 goods added, each received at
// 10 and counted at 9 or 11. Connects through libpq's environment (bench/run sets it up).

#include "bench/BenchCompany.h"
#include "bench/RatioReporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using zelm::bench::Conn;
using zelm::bench::mustConnect;
const auto run = [](PGconn* c, const std::string& sql, const std::vector<std::string>& params = {}) {
    return zelm::bench::mustValue(c, sql, params);
};

const char* const database = "zelm_bench_inw";
constexpr int goodsCount = 20000;

struct Sheet {
    std::string stock;
    std::string day;
};

Sheet prepare() {
    {
        Conn existing = zelm::bench::connect(database);
        if (PQstatus(existing.get()) == CONNECTION_OK &&
            run(existing.get(), "select count(*) from dbo.Object where ClassID = 'STOCK' and Code = 'INW'") ==
                "1")
            return {run(existing.get(),
                        "select RowGuid from dbo.Object where ClassID = 'STOCK' and Code = 'INW'"),
                    run(existing.get(), "select (LastMonth + 20)::text from dbo.SaldoHorizon")};
    }
    zelm::bench::createCompany(database, 3, 50000);
    Conn conn = mustConnect(database);
    PGconn* c = conn.get();
    const std::string stock = run(c, "insert into dbo.Object (ClassID, Code, Title) values ('STOCK', 'INW', "
                                     "'Склад инвентаризации') returning RowGuid");
    run(c,
        "insert into dbo.Object (ClassID, Code, Title) select 'GOODS', 'INW-' || g, 'Товар ' || g "
        "from generate_series(1, $1::int) g",
        {std::to_string(goodsCount)});
    const std::string last = run(c, "select LastMonth::text from dbo.SaldoHorizon");
    // Every goods received at 10, price 5 + n % 40, in one batch of entries.
    run(c,
        "select dbo.post_entries(null, dbo.VDCIDDFT(10), 10, null, $2::date + 1, 0, null, 2::smallint, null, "
        " array(select row(null, dbo.acc_stock_account($1::uuid, g.RowGuid), $1::uuid, g.RowGuid, null, "
        "  (select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and Code = '80'), null, null, null, "
        "  10 * (5 + n % 40), 10, 5 + n % 40, null, 0, null, null)::dbo.post_entry "
        "  from (select RowGuid, row_number() over (order by Code) as n from dbo.Object "
        "        where ClassID = 'GOODS' and Code like 'INW-%') g))",
        {stock, last});
    // The counting document of the day: 9 or 11 of each.
    const std::string doc =
        run(c,
            "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID) "
            "values (coalesce(dbo.VDCIDDFT(393), (select min(RowGuid::text)::uuid from dbo.Object where "
            "ClassID = 'VDC')), 393, $2::date + 20, $2::date, $1::uuid, $1::uuid) returning Rowguid",
            {stock, last});
    run(c,
        "insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, Cor_2, CountAction, SumAction, Price) "
        "select $1::uuid, n, g.RowGuid, g.Code, 9 + 2 * (n % 2), (9 + 2 * (n % 2)) * (5 + n % 40), 5 + n % "
        "40 "
        "from (select RowGuid, Code, row_number() over (order by Code) as n from dbo.Object "
        "      where ClassID = 'GOODS' and Code like 'INW-%') g",
        {doc});
    run(c, "vacuum analyze");
    return {stock, run(c, "select ($1::date + 20)::text", {last})};
}

Sheet sheet;

void vacuum(PGconn* c) {
    run(c, "vacuum analyze dbo.UnAct, dbo.UnSaldo, dbo.DocInw");
}

void BM_Stocktaking(benchmark::State& state) {
    Conn conn = mustConnect(database);
    PGconn* c = conn.get();
    vacuum(c);
    std::string rows;
    for (auto _ : state) {
        state.PauseTiming();
        run(c, "begin");
        state.ResumeTiming();
        run(c, "call dbo.Inw_Calc($1::uuid, $2::date)", {sheet.stock, sheet.day});
        run(c, "call dbo.Inw_Post($1::uuid, $2::date, 1)", {sheet.stock, sheet.day});
        state.PauseTiming();
        rows = run(c, "select count(*) from dbo.UnAct where TypeDoc = 393");
        run(c, "rollback");
        state.ResumeTiming();
    }
    state.counters["postings"] = std::stod(rows);
}

void BM_BareInserts(benchmark::State& state) {
    Conn conn = mustConnect(database);
    PGconn* c = conn.get();
    run(c, "drop table if exists bench_rows");
    // One stocktaking kept for its postings, then taken out again.
    run(c, "call dbo.Inw_Calc($1::uuid, $2::date)", {sheet.stock, sheet.day});
    run(c, "call dbo.Inw_Post($1::uuid, $2::date, 1)", {sheet.stock, sheet.day});
    run(c, "create temporary table bench_rows as select * from dbo.UnAct where TypeDoc = 393");
    run(c, "call dbo.Inw_Post($1::uuid, $2::date, 2)", {sheet.stock, sheet.day});
    run(c, "call dbo.Inw_Post($1::uuid, $2::date, 3)", {sheet.stock, sheet.day});
    vacuum(c);
    zelm::bench::timeBareInserts(state, c, "bench_rows");
    state.counters["postings"] = std::stod(run(c, "select count(*) from bench_rows"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    addBenchDefaults(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    sheet = prepare();
    for (auto* bench : {benchmark::RegisterBenchmark("BM_Stocktaking", BM_Stocktaking),
                        benchmark::RegisterBenchmark("BM_BareInserts", BM_BareInserts)})
        bench->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::vector<BenchRatio> ratios = {
        {"stocktaking of 20 000 rows computed and posted / bare inserts of its postings", "BM_Stocktaking",
         "BM_BareInserts", 2.0},
    };
    return printRatios(reporter, ratios) ? 0 : 1;
}
