// The trade window's sales journal of a month against the bare statement that yields its figures from the
// same stored data, on a generated company whose one month holds about 100 000 sold goods rows: within 1.5
// times. The bare statement reads the month's closed sales and returns with their rows, each document's
// open balance on its settlement cells, and sums per goods and price what was sold, returned, paid at the
// sale, sold on credit and is still unpaid; the window's statement gives the same sums with the goods'
// titles, group, unit, producer and boxes. --keep reuses the company of an earlier run. Medians, the spread
// of the repetitions and the ratio are printed; the program fails when the ratio is out of bounds. Connects
// through libpq's environment (bench/run sets it up).

#include "bench/BenchCompany.h"
#include "bench/RatioReporter.h"
#include "modules/trade/Brunex/SalesSql.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zelm::bench::Conn;
using zelm::bench::Result;

const char* const database = "zelm_bench_brunex";
// One month of about 520 000 postings: some 13 000 documents, three in four of them sales.
const int64_t postings = 520000;

// The same figures per goods and price, straight from the tables.
const char* const fairSales = R"sql(
select a.Cor_2_ID, a.Price, a.Prc, (coalesce(a.State, 0) >> 2) & 1,
       sum(case when h.TypeDoc in (330, 331) then a.CountAction else 0 end),
       sum(case when h.TypeDoc in (330, 331) then 0 else a.CountAction end),
       sum(case when h.TypeDoc in (330, 331) then round(a.SumAction * least(coalesce(h.Sum_1, 0), t.total) / nullif(t.total, 0), 4) end),
       sum(case when h.TypeDoc in (330, 331) then a.SumAction - round(a.SumAction * least(coalesce(h.Sum_1, 0), t.total) / nullif(t.total, 0), 4) end),
       sum(case when h.TypeDoc in (330, 331) then 0 else a.SumAction end),
       sum(case when h.TypeDoc in (330, 331) then a.Price::numeric * a.CountAction::numeric else 0 end),
       sum(round(greatest(case when o.d >= o.c then o.net else -o.net end, 0) * a.SumAction / nullif(t.total, 0), 4))
  from dbo.DocHeader h
 cross join lateral (select coalesce(nullif(h.DocSum, 0), (select sum(r.SumAction) from dbo.DocAction r
                                                           where r.MasterID = h.Rowguid), 0) as total) t
  join dbo.DocAction a on a.MasterID = h.Rowguid
  left join (select u.Un_2_ID, sum(u.Pul_D_A) filter (where u.SourceID = u.Un_2_ID) as d,
                    sum(u.Pul_C_A) filter (where u.SourceID = u.Un_2_ID) as c,
                    sum(u.Pul_D_A - u.Pul_C_A) filter (where u.DocDate < $2::date + 1) as net
               from dbo.UnAct u
              where u.Un_2_ID in (select Rowguid from dbo.DocHeader
                                   where DocDate >= $1::date and DocDate < $2::date + 1 and TypeDoc in (311, 313, 330, 331))
              group by u.Un_2_ID) o on o.Un_2_ID = h.Rowguid
 where h.DocDate >= $1::date and h.DocDate < $2::date + 1 and h.TypeDoc in (311, 313, 330, 331) and h.Closed
   and h.TypePay is distinct from 5
   and not exists (select 1 from dbo.VarIvl g where g.MasterID = a.Cor_2_ID and g.FieldName = 'TYPEGOODS' and g.IVL = 3)
 group by 1, 2, 3, 4
)sql";

std::string month1, month2;

void prepare(bool keep) {
    bool made = false;
    if (keep) {
        Conn existing = zelm::bench::connect(database);
        made = PQstatus(existing.get()) == CONNECTION_OK &&
               zelm::bench::mustValue(existing.get(), "select count(*) > 0 from dbo.DocAction") == "t";
    }
    if (!made)
        zelm::bench::createCompany(database, 1, postings);
    Conn conn = zelm::bench::mustConnect(database);
    month1 = zelm::bench::mustValue(conn.get(),
                                    "select min(DocDate)::date::text from dbo.DocHeader where TypeDoc = 330");
    month2 = zelm::bench::mustValue(conn.get(),
                                    "select (date_trunc('month', $1::date) + interval '1 month' - "
                                    "interval '1 day')::date::text",
                                    {month1});
    month1 = zelm::bench::mustValue(conn.get(), "select date_trunc('month', $1::date)::date::text", {month1});
    std::printf("%s: %s sold rows in %s .. %s\n", database,
                zelm::bench::mustValue(
                    conn.get(),
                    "select count(*) from dbo.DocAction a join dbo.DocHeader h on h.Rowguid = "
                    "a.MasterID where h.TypeDoc in (330, 331) and h.Closed and h.DocDate >= $1::date "
                    "and h.DocDate < $2::date + 1",
                    {month1, month2})
                    .c_str(),
                month1.c_str(), month2.c_str());
}

std::string ymd(const std::string& iso) {
    std::string s = iso;
    std::erase(s, '-');
    return s;
}

void BM_SalesFair(benchmark::State& state) {
    Conn conn = zelm::bench::mustConnect(database);
    int rows = 0;
    for (auto _ : state)
        rows = PQntuples(zelm::bench::mustRun(conn.get(), fairSales, {month1, month2}).get());
    state.counters["rows"] = rows;
}

void BM_SalesWindow(benchmark::State& state) {
    Conn conn = zelm::bench::mustConnect(database);
    zelm::brunex::SalesFilter f;
    const zelm::brunex::SalesStatement s = zelm::brunex::SalesJournalQuery(f);
    const std::string sql = s.sql.toStdString();
    const std::vector<std::string> params{ymd(month1), ymd(month2), "0",     "0",    "false",
                                          "false",     "false",     "false", "false"};
    int rows = 0;
    for (auto _ : state)
        rows = PQntuples(zelm::bench::mustRun(conn.get(), sql, params).get());
    state.counters["rows"] = rows;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    int restc = argc;
    char** restv = args.data();
    const bool keep = takeBenchFlag(restc, restv, "--keep");
    addBenchDefaults(restc, restv);
    benchmark::Initialize(&restc, restv);
    if (benchmark::ReportUnrecognizedArguments(restc, restv))
        return 1;
    prepare(keep);
    for (const auto& [name, fn] :
         {std::pair{"BM_SalesFair", &BM_SalesFair}, std::pair{"BM_SalesWindow", &BM_SalesWindow}})
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return printRatios(reporter,
                       {{"sales journal of a month / bare statement", "BM_SalesWindow", "BM_SalesFair", 1.5}})
               ? 0
               : 1;
}
