// The goods window's balance lists against the bare statements that yield the same figures from the same
// stored balances, on a generated company to which one month of goods balances is added: 20 stocks, the
// first holding 50 000 goods cells, the others every tenth goods (145 000 cells in all):
//  - the goods balance list of the first stock (grouped per account, stock, goods and price, as the window
//    opens it), and the same list detailed (one row per balance row with its batch), each within 1.5 times
//    of the bare statement of the same rows: the stock's balance rows with the goods' code, barcode,
//    title, unit, producer and model joined, in the list's order;
//  - goods by stocks over the 20 stocks (its stock list and its statement) within 1.5 times of one GROUP BY
//    of the month's goods balance rows per goods and price with a quantity per stock, the goods' group,
//    title and unit joined;
//  - both lists against their figures alone (quantity and amount per cell, no titles, no order), reported.
// --keep reuses the company of an earlier run. Repetitions interleaved at random (bench/RatioReporter.h);
// medians, spread and ratios printed; the program fails when a bounded ratio is out of bounds. Connects
// through libpq's environment (bench/run sets it up).

#include "bench/BenchCompany.h"
#include "bench/RatioReporter.h"
#include "modules/trade/Kelvane/GoodsSql.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zelm::bench::Conn;
using zelm::bench::Result;
using namespace zelm::kelvane;

const char* const database = "zelm_bench_kelvane";
std::string month;   // the month of the added balances: the last the company keeps balances for
std::string stockId; // the stock of 50 000 cells
std::string goodsAccounts;

std::string text(const zelm::Variant& v) {
    const QVariant q = v.toQVariant();
    if (q.metaType().id() == QMetaType::QDate)
        return q.toDate().toString(Qt::ISODate).toStdString();
    if (q.metaType().id() == QMetaType::QDateTime)
        return q.toDateTime().date().toString(Qt::ISODate).toStdString();
    return v.toString().toStdString();
}

std::vector<std::string> texts(const std::vector<zelm::Variant>& params) {
    std::vector<std::string> out;
    for (const zelm::Variant& v : params)
        out.push_back(text(v));
    return out;
}

void prepare(bool keep) {
    bool made = false;
    if (keep) {
        Conn existing = zelm::bench::connect(database);
        made = PQstatus(existing.get()) == CONNECTION_OK &&
               zelm::bench::mustValue(existing.get(), "select count(*) from dbo.Object where Code = 'BS1'") ==
                   "1";
    }
    if (!made)
        zelm::bench::createCompany(database, 2, 20000);
    Conn c = zelm::bench::mustConnect(database);
    month = zelm::bench::mustValue(c.get(), "select LastMonth::text from dbo.SaldoHorizon");
    if (!made) {
        zelm::bench::mustRun(c.get(),
                             "insert into dbo.Object (ClassID, Code, Title) select 'STOCK', 'BS' || i, "
                             "'Склад ' || i from generate_series(1, 20) i");
        zelm::bench::mustRun(
            c.get(), "insert into dbo.Object (ClassID, Code, Title, BarCode, Price) select 'GOODS', "
                     "'BG' || i, 'Товар ' || i, '460' || i, 10 + i % 50 from generate_series(1, 50000) i");
        zelm::bench::mustRun(
            c.get(),
            "insert into dbo.UnSaldo (Date_Up, UnitID, Unit, Un_1_ID, Un_1, Un_2_ID, Un_2, Price, Pul_D_S, "
            "San_D_S, "
            "Pul_D_E, San_D_E) "
            "select $1::date, a.RowGuid, a.Code, s.RowGuid, s.Code, g.RowGuid, g.Code, 5 + n % 7, "
            "(5 + n % 7) * (n % 13 + 1), n % 13 + 1, (5 + n % 7) * (n % 13 + 1), n % 13 + 1 "
            "from dbo.Object a cross join dbo.Object s "
            "join (select RowGuid, Code, substr(Code, 3)::int as n from dbo.Object where ClassID = 'GOODS' "
            "and Code like 'BG%') g on s.Code = 'BS1' or g.n % 10 = substr(s.Code, 3)::int % 10 "
            "where a.ClassID = 'ACCOUNT' and a.Code = '41' and s.ClassID = 'STOCK' and s.Code like 'BS%'",
            {month});
        zelm::bench::mustRun(c.get(), "vacuum analyze");
    }
    stockId = zelm::bench::mustValue(
        c.get(), "select RowGuid::text from dbo.Object where ClassID = 'STOCK' and Code = 'BS1'");
    std::printf("%s: %s goods cells in %s, %s of them in BS1\n", database,
                zelm::bench::mustValue(c.get(),
                                       "select count(*) from dbo.UnSaldo s join dbo.Object g on g.RowGuid = "
                                       "s.Un_2_ID and g.ClassID = 'GOODS' where s.Date_Up = $1::date",
                                       {month})
                    .c_str(),
                month.c_str(),
                zelm::bench::mustValue(
                    c.get(),
                    "select count(*) from dbo.UnSaldo where Date_Up = $1::date and Un_1_ID = $2::uuid",
                    {month, stockId})
                    .c_str());
}

// The goods accounts, as the window's statements find them.
const std::string accountsOf = "(select a.RowGuid from dbo.Object a where a.ClassID = 'ACCOUNT' and "
                               "dbo.TemaMskID('A_41', a.RowGuid) = 1)";

// The bare statements that yield the list's figures: the balance rows of the stock (summed per account,
// stock, goods and price, or as stored) with the goods' code, barcode, title, unit, producer and model
// joined as a person would write it for this company (one currency, the goods' own sale price), in the
// list's order.
const std::string bareColumns =
    "s.UnitID, a.Code, s.Un_1_ID, s.Un_1, s.Un_2_ID, g.Code, g.BarCode, g.Title, s.Price, g.Price, po.Title, "
    "mu.Title, md.MVL";
const std::string bareJoins =
    " from dbo.UnSaldo s join dbo.Object a on a.RowGuid = s.UnitID join dbo.Object g on g.RowGuid = s.Un_2_ID"
    " left join dbo.VarRvl pr on pr.MasterID = s.Un_2_ID and pr.FieldName = 'PRODUCER'"
    " left join dbo.Object po on po.RowGuid = pr.RVL"
    " left join dbo.VarRvl m1 on m1.MasterID = s.Un_2_ID and m1.FieldName = 'MEASURE'"
    " left join dbo.Object mu on mu.RowGuid = m1.RVL"
    " left join dbo.VarMvl md on md.MasterID = s.Un_2_ID and md.FieldName = 'MODEL'";
const std::string bareWhere =
    " where s.Date_Up = $1::date and s.Un_1_ID = $2::uuid and g.ClassID = 'GOODS' and s.UnitID in " +
    accountsOf;
const std::string fairGrouped =
    "select " + bareColumns + ", sum(s.San_D_E), sum(s.Pul_D_E), sum(s.San_D_E) * g.Price" + bareJoins +
    bareWhere +
    " group by s.UnitID, a.Code, s.Un_1_ID, s.Un_1, s.Un_2_ID, g.RowGuid, s.Price, po.Title,"
    " mu.Title, md.MVL order by g.Code, s.Un_1";
const std::string fairDetailed =
    "select " + bareColumns + ", s.Un_3_ID, b.Code, b.HuxID, s.San_D_E, s.Pul_D_E, " + "s.San_D_E * g.Price" +
    bareJoins + " left join dbo.Aso b on b.Rowguid = s.Un_3_ID" + bareWhere + " order by g.Code, s.Un_1";
// Goods by stocks: per goods and price its quantity at each of the 20 stocks, the total and the amount,
// with the goods' group, title and unit.
std::string fairByStocks(const std::vector<std::string>& stocks) {
    std::string perStock, shown;
    for (size_t i = 0; i < stocks.size(); ++i) {
        perStock += ", sum(San_D_E) filter (where Un_1_ID = '" + stocks[i] + "') as q" + std::to_string(i);
        shown += ", s.q" + std::to_string(i);
    }
    return "select s.Un_2_ID, g.Code, g.Title, gt.Title, mu.Title, s.Price, g.Price" + shown +
           ", s.San, s.Pul from (select Un_2_ID, Price" + perStock +
           ", sum(San_D_E) as San, sum(Pul_D_E) as Pul from dbo.UnSaldo where Date_Up = $1::date and UnitID "
           "in " +
           accountsOf +
           " group by 1, 2) s join dbo.Object g on g.RowGuid = s.Un_2_ID and g.ClassID = 'GOODS'"
           " left join dbo.VarRvl gr on gr.MasterID = s.Un_2_ID and gr.FieldName = 'GROUP'"
           " left join dbo.Object gt on gt.RowGuid = gr.RVL"
           " left join dbo.VarRvl m1 on m1.MasterID = s.Un_2_ID and m1.FieldName = 'MEASURE'"
           " left join dbo.Object mu on mu.RowGuid = m1.RVL order by g.Code";
}
// The figures alone: quantity and amount per account, stock, goods and price, as stored.
const std::string figuresGrouped =
    "select s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Price, sum(s.San_D_E), sum(s.Pul_D_E) "
    "from dbo.UnSaldo s where s.Date_Up = $1::date and s.Un_1_ID = $2::uuid and s.UnitID in " +
    accountsOf + " group by 1, 2, 3, 4";
const std::string figuresByStocks = "select s.Un_2_ID, s.Price, s.Un_1_ID, sum(s.San_D_E), sum(s.Pul_D_E) "
                                    "from dbo.UnSaldo s where s.Date_Up = $1::date and s.UnitID in " +
                                    accountsOf + " group by 1, 2, 3";
std::vector<std::string> stockIds;

CardListArgs cardArgs(bool detail) {
    CardListArgs a;
    a.mode = 1;
    a.detail = detail;
    a.workDate = QDate::fromString(QString::fromStdString(month), Qt::ISODate);
    a.balanceMonth = a.workDate;
    a.stockID = zelm::Variant(QString::fromStdString(stockId));
    return a;
}

enum class Side {
    FairGrouped,
    WindowGrouped,
    FairDetailed,
    WindowDetailed,
    FairByStocks,
    WindowByStocks,
    FiguresGrouped,
    FiguresByStocks
};

void run(benchmark::State& state, Side side) {
    Conn c = zelm::bench::mustConnect(database);
    int64_t rows = 0;
    const QDate workDate = QDate::fromString(QString::fromStdString(month), Qt::ISODate);
    for (auto _ : state) {
        switch (side) {
        case Side::FairGrouped:
            rows = PQntuples(zelm::bench::mustRun(c.get(), fairGrouped, {month, stockId}).get());
            break;
        case Side::FairDetailed:
            rows = PQntuples(zelm::bench::mustRun(c.get(), fairDetailed, {month, stockId}).get());
            break;
        case Side::WindowGrouped:
        case Side::WindowDetailed: {
            const SqlText sql = cardListSql(cardArgs(side == Side::WindowDetailed));
            rows = PQntuples(zelm::bench::mustRun(c.get(), sql.text.toStdString(), texts(sql.params)).get());
            break;
        }
        case Side::FairByStocks:
            rows = PQntuples(zelm::bench::mustRun(c.get(), fairByStocks(stockIds), {month}).get());
            break;
        case Side::FiguresGrouped:
            rows = PQntuples(zelm::bench::mustRun(c.get(), figuresGrouped, {month, stockId}).get());
            break;
        case Side::FiguresByStocks:
            rows = PQntuples(zelm::bench::mustRun(c.get(), figuresByStocks, {month}).get());
            break;
        case Side::WindowByStocks: {
            const SqlText list = stocksWithGoodsSql(workDate, workDate);
            Result stocks = zelm::bench::mustRun(c.get(), list.text.toStdString(), texts(list.params));
            QList<StockColumn> columns;
            for (int i = 0; i < PQntuples(stocks.get()); ++i)
                columns.append({zelm::Variant(QString::fromUtf8(PQgetvalue(stocks.get(), i, 0))),
                                QString::fromUtf8(PQgetvalue(stocks.get(), i, 1)),
                                QString::fromUtf8(PQgetvalue(stocks.get(), i, 2))});
            const SqlText sql = goodsByStocksSql(columns, QStringLiteral("2"), workDate, QString(), workDate);
            rows = PQntuples(zelm::bench::mustRun(c.get(), sql.text.toStdString(), texts(sql.params)).get());
            break;
        }
        }
    }
    state.counters["rows"] = double(rows);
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
    const std::pair<const char*, Side> all[] = {
        {"BM_GoodsGroupedFair", Side::FairGrouped},   {"BM_GoodsGroupedWindow", Side::WindowGrouped},
        {"BM_GoodsDetailedFair", Side::FairDetailed}, {"BM_GoodsDetailedWindow", Side::WindowDetailed},
        {"BM_ByStocksFair", Side::FairByStocks},      {"BM_ByStocksWindow", Side::WindowByStocks},
        {"BM_FiguresGrouped", Side::FiguresGrouped},  {"BM_FiguresByStocks", Side::FiguresByStocks}};
    for (const auto& [name, side] : all)
        benchmark::RegisterBenchmark(name, [side](benchmark::State& s) { run(s, side); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::vector<BenchRatio> ratios = {
        {"goods balance list of a stock, grouped / bare GROUP BY", "BM_GoodsGroupedWindow",
         "BM_GoodsGroupedFair", 1.5},
        {"goods balance list of a stock, detailed / bare rows", "BM_GoodsDetailedWindow",
         "BM_GoodsDetailedFair", 1.5},
        {"goods by 20 stocks / bare GROUP BY", "BM_ByStocksWindow", "BM_ByStocksFair", 1.5},
        {"grouped list / its figures alone", "BM_GoodsGroupedWindow", "BM_FiguresGrouped", 0},
        {"goods by 20 stocks / its figures alone", "BM_ByStocksWindow", "BM_FiguresByStocks", 0}};
    return printRatios(reporter, ratios) ? 0 : 1;
}
