// Activation of goods documents against its physical limit, under concurrent load, and with history:
//  - a receipt of K rows (K = 10, 100, 1000) against the physical limit of what it writes: the same
//    posting rows inserted with the ledger's triggers off plus one bare upsert of the balance cells they
//    touch; within 2 times for K = 10 and 1.5 times for K >= 100, and linear in K;
//  - the same activation in a company ten times larger (2M postings against 200k), within 1.1 times;
//  - throughput: 16 sessions activating their own documents (their own stock, supplier and goods) against
//    one session activating its own: 16 times the documents in at most twice the time (8 times the
//    throughput);
//  - for what costing in document order adds: a 10-row receipt dated in the first month, which costs every
//    later issue of its goods in its stock anew (no bound; its re-costed documents are counted).
// Each benchmark runs five times, interleaved at random with the others, unless told otherwise; the ratios
// take the medians and print the spread. Companies come from the generator (bench/BenchCompany); the
// program connects through libpq's environment (bench/run sets it up) and fails when a ratio is out of
// bounds.

#include "bench/BenchCompany.h"
#include "bench/RatioReporter.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using zelm::bench::Conn;
using zelm::bench::mustConnect;
using zelm::bench::Result;
const auto run = [](PGconn* c, const std::string& sql, const std::vector<std::string>& params = {}) {
    return zelm::bench::mustValue(c, sql, params);
};

constexpr int clients = 16;
constexpr int docsPerClient = 20;

struct Company {
    const char* database;
    int64_t postings;
};
const Company small{"zelm_bench_act_200k", 200000};
const Company large{"zelm_bench_act_2m", 2000000};

// An inactive receipt of K rows of the given goods (a statement yielding goods ids, taken in turn) on that
// day, found again by its marker.
void addReceipt(PGconn* c, const std::string& day, const std::string& stock, const std::string& supplier,
                const std::string& goods, int k, const std::string& marker) {
    const std::string doc = run(
        c,
        "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID) "
        "select (select RowGuid from dbo.Object where ClassID = 'VDC' and Code = '310'), 310, $1::timestamp, "
        "$1::date, $2, $3 returning Rowguid",
        {day, supplier, stock});
    run(c,
        "insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, Cor_2, CountAction, SumAction, Price) "
        "select $1, n, g.RowGuid, g.Code, 3, 3 * (10 + n % 50), 10 + n % 50 from generate_series(1, $2::int) "
        "n "
        "join lateral (select RowGuid, Code from (" +
            goods + ") x order by Code offset (n - 1) % (select count(*) from (" + goods +
            ") y) limit 1) g on true",
        {doc, std::to_string(k)});
    run(c, "insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'BENCH', $2)", {doc, marker});
}

std::string objectId(PGconn* c, const char* cls, const std::string& code) {
    return run(c, "select RowGuid from dbo.Object where ClassID = $1 and Code = $2", {cls, code});
}

void createCompany(const Company& company) {
    // A company left by an earlier run of the same program on the same cluster is used as it is.
    {
        Conn existing = zelm::bench::connect(company.database);
        if (PQstatus(existing.get()) == CONNECTION_OK &&
            run(existing.get(), "select count(*) from dbo.VarMvl where FieldName = 'BENCH'") != "0")
            return;
    }
    zelm::bench::createCompany(company.database, 12, company.postings);
    Conn conn = mustConnect(company.database);
    PGconn* c = conn.get();
    const std::string last = run(c, "select LastMonth::text from dbo.SaldoHorizon");
    const std::string mid = run(c, "select ($1::date + 14)::text", {last});
    // The receipts measured against their limit come after every document of the company, as a day's new
    // documents do: no later issue of their goods is there to cost anew.
    const std::string after =
        run(c, "select ($1::date + interval '1 month' - interval '1 hour')::text", {last});
    const std::string second = run(c, "select (min(Date_Up) + 1)::text from dbo.UnAct where TypeDoc <> 100");
    const std::string w01 = objectId(c, "STOCK", "W01"), s1 = objectId(c, "CONTRAGENT", "S0001");
    const std::string shared =
        "select RowGuid, Code from dbo.Object where ClassID = 'GOODS' and Code like 'G%'";
    for (int k : {10, 100, 1000})
        addReceipt(c, after, w01, s1, shared, k, std::to_string(k));
    addReceipt(c, second, w01, s1, shared, 10, "back 10");
    // Each session's own stock, supplier and ten goods, and its documents of ten rows.
    for (int n = 0; n < clients; ++n) {
        const std::string tag = "BENCH" + std::to_string(n);
        const std::string stock = run(
            c, "insert into dbo.Object (ClassID, Code) values ('STOCK', $1) returning RowGuid", {tag + "W"});
        const std::string supplier =
            run(c, "insert into dbo.Object (ClassID, Code) values ('CONTRAGENT', $1) returning RowGuid",
                {tag + "S"});
        run(c,
            "insert into dbo.Object (ClassID, Code) select 'GOODS', $1 || '-' || g from generate_series(1, "
            "10) g",
            {tag + "G"});
        const std::string goods =
            "select RowGuid, Code from dbo.Object where ClassID = 'GOODS' and Code like '" + tag + "G-%'";
        for (int d = 0; d < docsPerClient; ++d)
            addReceipt(c, mid, stock, supplier, goods, 10, tag);
    }
    run(c, "vacuum analyze");
}

// Rows left dead by earlier benchmarks' rolled-back writes would slow whichever side runs after them. Their
// index entries go too: a plain vacuum skips the indexes when few pages hold dead rows, and every later
// look-up by document or cell would step over the entries of each rolled-back round.
void vacuum(PGconn* c) {
    run(c, "vacuum (analyze, index_cleanup on) dbo.UnAct, dbo.UnSaldo, dbo.DocHeader, dbo.DocAction");
}

std::string benchDocument(PGconn* c, const std::string& marker) {
    return run(c, "select MasterID from dbo.VarMvl where FieldName = 'BENCH' and MVL = $1 limit 1", {marker});
}

// Activates the document, each time in a transaction that is rolled back; `after` may look at what the
// activation wrote before it goes.
template <typename After>
void activate(benchmark::State& state, const Company& company, const std::string& marker, After after) {
    Conn conn = mustConnect(company.database);
    vacuum(conn.get());
    const std::string doc = benchDocument(conn.get(), marker);
    for (auto _ : state) {
        state.PauseTiming();
        run(conn.get(), "begin");
        state.ResumeTiming();
        run(conn.get(), "update dbo.DocHeader set Closed = true where Rowguid = $1 and not Closed", {doc});
        state.PauseTiming();
        after(conn.get(), doc);
        run(conn.get(), "rollback");
        state.ResumeTiming();
    }
}

void BM_Activate(benchmark::State& state, const Company* company) {
    activate(state, *company, std::to_string(state.range(0)), [](PGconn*, const std::string&) {});
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The physical limit: the activation's own posting rows (kept from one activation) written with the
// triggers off, and one upsert adding them to the balance rows of their cells.
void BM_PhysicalLimit(benchmark::State& state, const Company* company) {
    Conn conn = mustConnect(company->database);
    PGconn* c = conn.get();
    const std::string doc = benchDocument(c, std::to_string(state.range(0)));
    run(c, "drop table if exists bench_rows");
    run(c, "begin");
    run(c, "update dbo.DocHeader set Closed = true where Rowguid = $1", {doc});
    run(c,
        "create temporary table bench_rows on commit preserve rows as select * from dbo.UnAct where "
        "SourceID = $1",
        {doc});
    run(c, "commit");
    run(c, "update dbo.DocHeader set Closed = false where Rowguid = $1", {doc});
    vacuum(c);
    zelm::bench::timeBareInserts(state, c, "bench_rows");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The back-dated receipt: its own postings and the later issues of its goods costed anew, which are
// counted.
void BM_ActivateBackDated(benchmark::State& state) {
    std::string recosted;
    activate(state, small, "back 10", [&](PGconn* c, const std::string& doc) {
        recosted = run(c,
                       "select count(distinct SourceID) from dbo.UnAct where Ord > (select max(Ord) from "
                       "dbo.UnAct where SourceID = $1) and Origin = 1",
                       {doc});
    });
    state.counters["recosted"] = std::stod(recosted.empty() ? "0" : recosted);
}

// range(0) sessions, each activating its own documents one transaction each, committed; the time is the
// wall time until the last has finished. The documents are made inactive again between rounds.
void BM_Throughput(benchmark::State& state) {
    const int sessions = int(state.range(0));
    Conn admin = mustConnect(small.database);
    const auto reset = [&] {
        run(admin.get(), "update dbo.DocHeader h set Closed = false from dbo.VarMvl v where v.MasterID = "
                         "h.Rowguid and v.FieldName = 'BENCH' and v.MVL like 'BENCH%' and h.Closed");
        vacuum(admin.get());
    };
    std::vector<Conn> conns;
    std::vector<std::vector<std::string>> docs(static_cast<size_t>(sessions));
    for (int n = 0; n < sessions; ++n) {
        conns.push_back(mustConnect(small.database));
        const Result r = zelm::bench::mustRun(
            conns.back().get(), "select MasterID from dbo.VarMvl where FieldName = 'BENCH' and MVL = $1",
            {"BENCH" + std::to_string(n)});
        for (int i = 0; i < PQntuples(r.get()); ++i)
            docs[size_t(n)].push_back(PQgetvalue(r.get(), i, 0));
    }
    reset();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int n = 0; n < sessions; ++n)
            threads.emplace_back([&, n] {
                for (const std::string& doc : docs[size_t(n)])
                    run(conns[size_t(n)].get(), "update dbo.DocHeader set Closed = true where Rowguid = $1",
                        {doc});
            });
        for (std::thread& t : threads)
            t.join();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        reset();
    }
    state.SetItemsProcessed(state.iterations() * sessions * docsPerClient);
}

void registerBenchmarks() {
    for (const Company* company : {&small, &large})
        for (const auto& [name, function] :
             std::vector<std::pair<const char*, void (*)(benchmark::State&, const Company*)>>{
                 {"BM_Activate", BM_Activate}, {"BM_PhysicalLimit", BM_PhysicalLimit}})
            benchmark::RegisterBenchmark((name + std::string(company == &small ? "200k" : "2m")).c_str(),
                                         function, company)
                ->Arg(10)
                ->Arg(100)
                ->Arg(1000)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(1);
    benchmark::RegisterBenchmark("BM_ActivateBackDated", BM_ActivateBackDated)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(1);
    benchmark::RegisterBenchmark("BM_Throughput", BM_Throughput)
        ->Arg(1)
        ->Arg(clients)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    addBenchDefaults(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    createCompany(small);
    createCompany(large);
    registerBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const std::vector<BenchRatio> ratios = {
        {"activation / physical limit, K = 10 (200k)", "BM_Activate200k/10", "BM_PhysicalLimit200k/10", 2.0},
        {"activation / physical limit, K = 100 (200k)", "BM_Activate200k/100", "BM_PhysicalLimit200k/100",
         1.5},
        {"activation / physical limit, K = 1000 (200k)", "BM_Activate200k/1000", "BM_PhysicalLimit200k/1000",
         1.5},
        {"activation / physical limit, K = 10 (2M)", "BM_Activate2m/10", "BM_PhysicalLimit2m/10", 2.0},
        {"activation / physical limit, K = 100 (2M)", "BM_Activate2m/100", "BM_PhysicalLimit2m/100", 1.5},
        {"activation / physical limit, K = 1000 (2M)", "BM_Activate2m/1000", "BM_PhysicalLimit2m/1000", 1.5},
        {"activation K = 1000 / K = 100 (linear: about 10)", "BM_Activate200k/1000", "BM_Activate200k/100",
         0},
        {"activation, 2M / 200k postings, K = 100", "BM_Activate2m/100", "BM_Activate200k/100", 1.1},
        {"activation, 2M / 200k postings, K = 10", "BM_Activate2m/10", "BM_Activate200k/10", 1.1},
        {"16 sessions' 16x documents / one session's (8x throughput: <= 2)", "BM_Throughput/16",
         "BM_Throughput/1", 2.0},
        {"back-dated 10-row receipt, later issues costed anew / K = 10", "BM_ActivateBackDated",
         "BM_Activate200k/10", 0},
    };
    return printRatios(reporter, ratios) ? 0 : 1;
}
