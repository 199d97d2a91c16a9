// The document journal's own statements against bare set-based statements over the same stored data:
//  - opening the accounting-operations (10), receipt (310) and sales (330) journals of a year as a shown
//    window does: three pages of rows with their titles, marks, payment states and paid sums, and the
//    footers over the whole period; against one statement of the same rows and columns, whose payment facts
//    come from a GROUP BY of the documents' postings, and one of the same footers; within 1.5 times;
//  - scrolling a journal of 1,000,000 documents (33,000 a day) to its end against reading the same rows in
//    the same order with one statement, as psql does: within 2 times, the memory held growing by a few pages
//    at most (bounded in MB below);
//  - a page inside a day of 33,000 documents against a page inside a day of 500: within 1.3 times.
// Companies of 200,000 and 2,000,000 postings (--postings N for one size only) get, besides what the
// generator makes, accounting operations (one per 20 postings). Each benchmark runs five times, interleaved
// at random with the others, unless --benchmark_repetitions or --benchmark_enable_random_interleaving say
// otherwise; the table takes the medians and prints the spread (lowest and highest repetition). Connects
// through libpq's environment (bench/run sets it up); the program fails when a ratio is out of bounds or
// the two sides disagree on a figure.

#include "bench/BenchCompany.h"
#include "bench/RatioReporter.h"
#include "modules/journal/Tavrel/JournalColumns.h"
#include "modules/journal/Tavrel/JournalSql.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetPaging.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zelm;
using zelm::bench::mustRun;

// Measures opening, scrolling and paging of the journal beside plain statements that read the same
// data. main first creates the databases unless they exist, then fills sizes, compares the figures
// of both sides through sameFigures, registers the benchmarks and at last checks ratios and
// memory. The journal side builds its SQL with JournalQuery and reads it through a paged Dataset;
// the bare side uses the statements written out below. Changing the journal's columns, order or
// footers means changing the bare statements and sameFigures with them, or the comparison fails.
constexpr int pageRows = 500; // the journal's page
constexpr int keptPages = 6;  // the pages the journal keeps
// Three pages of 500 make 1,500 rows, which is also the limit openBare gives to the bare
// statement.
constexpr int shownPages = 3; // what a shown window reads
constexpr int scrollDocuments = 1000000;
constexpr int busyDays = 30; // scrollDocuments over these days: about 33,000 a day
constexpr int quietPerDay = 500;
const char* const scrollDatabase = "zelm_bench_journal_scroll";

struct Size {
    std::string database;
    long long postings;
};
// The registered benchmarks keep pointers to these elements, so nothing may be added once
// registration has begun: a reallocation would leave the pointers dangling.
std::vector<Size> sizes;

// --- the bare statements -------------------------------------------------------------------------------

// The rows of accounting operations as the journal shows them, attributes and titles joined.
const char* const bareOperations =
    "select d.Rowguid, d.VDCID, d.TYPEDOC, d.RATE, d.CURS, d.DocDate, d.Date_Up, d.Date_Rp, d.DocNum, "
    "d.Closed, "
    "d.Unit, d.Un_1, d.Un_2, d.Un_3, d.Cor, d.Cor_1, d.Cor_2, d.Cor_3, d.UnitID, d.Un_1_ID, d.Un_2_ID, "
    "d.Un_3_ID, d.CorID, d.Cor_1_ID, d.Cor_2_ID, d.Cor_3_ID, u1.Title as Title_Un_1, null::text as "
    "Title_Un_2, case when d.Cor_1_ID is null then tc.MVL else c1.Title end as Title_Cor_1, null::text as "
    "Title_Cor_2, tp.Title as Title_TypePay, null::text as Title_TorgAgent, d.Reason, d.ReasonID, "
    "act.Title as Title_Action, cm.MVL as Comment, d.TypePay, d.DocSum, d.Sum_1, null::numeric as Pul_D, "
    "null::numeric as Pul_C, null::text as DocState, rm.Title as Valute, d.San, d.BaseName, co.IVL as Color "
    "from dbo.Doc01 d left join dbo.Object u1 on u1.RowGuid = d.Un_1_ID "
    "left join dbo.Object c1 on c1.RowGuid = d.Cor_1_ID left join dbo.Object act on act.RowGuid = d.ReasonID "
    "left join dbo.Object rm on rm.ClassID = 'RATEMONEY' and rm.Code = d.RATE::text::citext "
    "left join dbo.Object tp on tp.ClassID = 'TYPEPAY' and tp.Code = d.TypePay::text::citext "
    "left join dbo.VarMvl tc on tc.MasterID = d.Rowguid and tc.FieldName = 'TITLE_COR_1' "
    "left join dbo.VarMvl cm on cm.MasterID = d.Rowguid and cm.FieldName = 'COMMENT' "
    "left join dbo.VarIvl co on co.MasterID = d.Rowguid and co.FieldName = 'COLOR' "
    "where d.VDCID = $1::uuid and d.DocDate >= $2::date and d.DocDate < $3::date "
    "order by d.DocDate, d.DocNum, d.Rowguid limit $4";
// Takes the same first three parameters as the rows but has no limit, since the footer covers the
// whole period and not just the pages shown.
const char* const bareOperationsFooter =
    "select sum(DocSum) from dbo.Doc01 where VDCID = $1::uuid and DocDate >= $2::date and DocDate < $3::date";

// The payment facts of the documents h by one GROUP BY of their settlement postings.
const char* const barePayFacts =
    "select u.Un_2_ID as doc, "
    "sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, 0, u.DocDate)) filter (where u.SourceID = "
    "u.Un_2_ID) as own, "
    "sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, 0, u.DocDate)) filter (where u.TypeDoc in (311, "
    "313)) as ret, "
    "sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, 0, u.DocDate)) filter (where u.SourceID <> u.Un_2_ID and "
    "u.TypeDoc not in (311, 313)) as pc, "
    "sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A, 0, u.DocDate)) filter (where u.SourceID <> u.Un_2_ID and "
    "u.TypeDoc not in (311, 313)) as pd, "
    "sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, h.Rate, u.DocDate)) filter (where u.SourceID <> u.Un_2_ID "
    "and u.TypeDoc not in (311, 313)) as pci, "
    "sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A, h.Rate, u.DocDate)) filter (where u.SourceID <> u.Un_2_ID "
    "and u.TypeDoc not in (311, 313)) as pdi "
    "from h join dbo.UnAct u on u.Un_2_ID = h.Rowguid group by u.Un_2_ID";

// The rows of receipts and sales as the journal shows them (the sales with their contract, region and
// paid sum), titles and attributes joined, payment facts grouped.
std::string bareGoods(bool sales) {
    // h picks the limited set of documents first, so the payment facts are worked out for those
    // documents and not for the whole period. The order by belongs inside h because it decides
    // which rows the limit keeps.
    std::string sql =
        "with h as materialized (select * from dbo.DocHeader h where h.VDCID = $1::uuid and h.DocDate >= "
        "$2::date and h.DocDate < $3::date order by h.DocDate, h.DocNum, h.Rowguid limit $4), "
        "p as (";
    // This text reads from h by name and uses its Rate, so h has to be defined before p.
    sql += barePayFacts;
    sql +=
        ") select h.Rowguid, h.VDCID, h.TypeDoc, h.Flg, h.TypePay, h.TypePrice::text as TypePrice, h.Closed, "
        "h.DocNum, h.DocDate, h.Date_Up, h.DocSum, h.AgentID, h.ContragentID, h.Rate, h.Curs, ";
    // The alias cn is joined further down under the same sales condition; column and join have to
    // be added or removed together.
    if (sales)
        sql += "cn.MVL as ContractNum, ";
    // The first matching branch decides PayState. With own 100, ret -20 and pc 79.996 the
    // threshold is 100 - 20 - 0.005 = 79.995, so the document counts as paid. With pc 50 it is
    // overdue if DateReal has passed and partly paid otherwise, so lateness wins over part
    // payment. An own sum of zero, or no postings, gives an empty state.
    sql += "h.Sum_S, h.Sum_N, h.Sum_D, h.Sum_P, h.BaseName, co.IVL as Color, ag.Title as Title_Agent, "
           "ca.Title as Title_Contragent, mo.Title as Title_Mol, pt.Title as Title_TypePrice, tp.Title as "
           "Title_TypePay, rm.Title as Valute, case when abs(coalesce(p.own, 0)) = 0 then '' "
           "when coalesce(case when coalesce(p.own, 0) > 0 then p.pc else p.pd end, 0) >= "
           "abs(coalesce(p.own, 0)) - coalesce(abs(p.ret), 0) - 0.005 then 'Оплачен' "
           "when h.DateReal is not null and h.DateReal < localtimestamp then 'Просрочен' "
           "when coalesce(case when coalesce(p.own, 0) > 0 then p.pc else p.pd end, 0) > 0 then 'Частично' "
           "else 'Не оплачен' end as PayState, ";
    // A positive own sum is paid by credits, any other by debits. The pci and pdi sums are those
    // converted with the document's own Rate, unlike pc and pd, which PayState compares.
    if (sales)
        sql += "coalesce(case when coalesce(p.own, 0) > 0 then p.pci else p.pdi end, 0) as DocPaySum, ";
    sql += "cm.MVL as Comment";
    if (sales)
        sql += ", rg.Title as Region, h.Card::text as Card";
    // Left joins keep a document that lacks a title, an attribute or payment facts, so the row
    // count stays comparable with the journal's.
    sql += " from h left join p on p.doc = h.Rowguid "
           "left join dbo.Object ag on ag.RowGuid = h.AgentID left join dbo.Object ca on ca.RowGuid = "
           "h.ContragentID left join dbo.Object mo on mo.RowGuid = h.MolID "
           "left join dbo.Object pt on pt.ClassID = 'PRICETYPE' and pt.Code = h.TypePrice "
           "left join dbo.Object tp on tp.ClassID = 'TYPEPAY' and tp.Code = h.TypePay::text::citext "
           "left join dbo.Object rm on rm.ClassID = 'RATEMONEY' and rm.Code = h.Rate::text::citext "
           "left join dbo.VarMvl cm on cm.MasterID = h.Rowguid and cm.FieldName = 'COMMENT' "
           "left join dbo.VarIvl co on co.MasterID = h.Rowguid and co.FieldName = 'COLOR' ";
    // Both extra titles take two steps: the document's CONTRACTID attribute leads to the object
    // holding CONTRACTNUM, and the agent's TERID attribute leads to the object whose title is the
    // region.
    if (sales)
        sql += "left join dbo.VarRvl cr on cr.MasterID = h.Rowguid and cr.FieldName = 'CONTRACTID' "
               "left join dbo.VarMvl cn on cn.MasterID = cr.RVL and cn.FieldName = 'CONTRACTNUM' "
               "left join dbo.VarRvl tr on tr.MasterID = h.AgentID and tr.FieldName = 'TERID' "
               "left join dbo.Object rg on rg.RowGuid = tr.RVL ";
    // The order is stated again because the joins do not promise to keep the order of h.
    sql += "order by h.DocDate, h.DocNum, h.Rowguid";
    return sql;
}

std::string bareGoodsFooter(bool sales) {
    // Receipts sum one column, so they need neither the payment facts nor the with clause.
    if (!sales)
        return "select sum(DocSum) from dbo.DocHeader where VDCID = $1::uuid and DocDate >= $2::date and "
               "DocDate < $3::date";
    // Here h has no limit: payment facts are grouped for each document of the period, which makes
    // this the heavier of the two footers.
    std::string sql = "with h as materialized (select * from dbo.DocHeader h where h.VDCID = $1::uuid and "
                      "h.DocDate >= $2::date and h.DocDate < $3::date), p as (";
    sql += barePayFacts;
    // The order of these six sums is the order of bareOrder in sameFigures, which matches them by
    // position.
    sql += ") select sum(h.Sum_S), sum(h.Sum_N), sum(h.Sum_D), sum(h.Sum_P), sum(h.DocSum), "
           "sum(coalesce(case when coalesce(p.own, 0) > 0 then p.pci else p.pdi end, 0)) "
           "from h left join p on p.doc = h.Rowguid";
    return sql;
}

// --- the journals --------------------------------------------------------------------------------------

struct Journal {
    // Becomes part of the benchmark names and of the printed report.
    const char* name;
    // The kind's code, looked up as text by kindOf and also used to choose the columns and the
    // bare statement.
    int type;
    tavrel::JournalTable table;
};
// Receipts and sales share DocHeader and are told apart by their kind id.
const Journal journals[] = {{"operations", 10, tavrel::JournalTable::Doc01},
                            {"receipts", 310, tavrel::JournalTable::DocHeader},
                            {"sales", 330, tavrel::JournalTable::DocHeader}};

QString kindOf(db::Connection& c, int type) {
    db::Query q(c, QStringLiteral("select RowGuid from dbo.Object where ClassID = 'VDC' and Code = $1"));
    q.setParams({Variant(QString::number(type))});
    // Exactly one object must carry the code. With none or several the program ends with 2, since
    // no journal statement could be built from the result.
    if (!q.open() || q.rowCount() != 1) {
        std::fprintf(stderr, "no kind %d\n", type);
        std::exit(2);
    }
    return q.value(0).toString();
}

// The period is given by its first and last day, both included. It covers the operations
// createCompany adds, whose dates run from 1 January to 31 December 2024.
tavrel::LoadContext yearOf(db::Connection& c, int type) {
    tavrel::LoadContext cx;
    cx.type = type;
    cx.kindId = kindOf(c, type);
    cx.d1 = QDate(2024, 1, 1);
    cx.d2 = QDate(2024, 12, 31);
    cx.workMonth = QDate(2024, 12, 1);
    return cx;
}

// The fields the journal sums in its footer.
std::vector<QString> footerFields(int type) {
    // The fields come in the order of the journal's columns, which is the order of the sums
    // openJournal returns.
    std::vector<QString> fields;
    for (const tavrel::JournalColumn& c : tavrel::TypeColumns(type, {}))
        if (c.flags & tavrel::Sum)
            fields.push_back(c.field);
    return fields;
}

// Keeps one connection per database until the program ends. The benchmarks call this before their
// timed loop, so connecting is not measured, and the returned reference stays valid when further
// databases are added, because the map holds pointers.
db::Connection& connectionTo(const std::string& database) {
    static std::map<std::string, std::unique_ptr<db::Connection>> open;
    auto& c = open[database];
    if (!c) {
        c = std::make_unique<db::Connection>();
        if (!c->open(QByteArray("dbname=") + database.c_str())) {
            std::fprintf(stderr, "cannot connect to %s\n", database.c_str());
            std::exit(2);
        }
    }
    return *c;
}

// Ends the whole program with 2, so a failed statement is never timed as if it were a quick one.
[[noreturn]] void fail(const char* what, const db::DbError& e) {
    std::fprintf(stderr, "%s: %s\n", what, e.message.toUtf8().constData());
    std::exit(2);
}

// The journal's window: three pages and its footers, as a shown journal reads them. The footer sums.
std::vector<Variant> openJournal(db::Connection& c, const tavrel::JournalStatement& st, int type, int* rows) {
    db::Dataset ds(&c);
    ds.setSql(st.sql);
    ds.setParams(st.params);
    // The order keys let the following pages continue from the last row read.
    ds.setPaging(st.orderKeys, pageRows, keptPages);
    if (!ds.open())
        fail("journal", ds.lastError());
    // open has already read the first page, so two further fetches complete the three.
    for (int p = 1; p < shownPages; ++p)
        if (!ds.fetchMore())
            fail("journal page", ds.lastError());
    std::vector<std::pair<int, bool>> wanted;
    for (const QString& f : footerFields(type))
        wanted.emplace_back(ds.fieldIndex(f), false);
    *rows = ds.recordCount();
    return ds.totals(wanted);
}

// Runs the rows and the footer as two statements, like the journal's window, and hands back the
// footer sums in column order. The Dataset here has no paging, so the limit in the statement alone
// bounds the rows.
std::vector<Variant> openBare(db::Connection& c, const Journal& j, const tavrel::LoadContext& cx, int* rows) {
    // The bare statements exclude their upper date, so the last day 2024-12-31 is passed as
    // 2025-01-01. The footer takes these three values as they are; the rows get the limit as a
    // fourth.
    const std::vector<Variant> period{Variant(cx.kindId), Variant::fromDate(cx.d1),
                                      Variant::fromDate(cx.d2.addDays(1))};
    std::vector<Variant> params = period;
    params.push_back(Variant(pageRows * shownPages));
    db::Dataset ds(&c);
    ds.setSql(j.type == 10 ? QString::fromLatin1(bareOperations)
                           : QString::fromStdString(bareGoods(j.type == 330)));
    ds.setParams(params);
    if (!ds.open())
        fail("bare rows", ds.lastError());
    *rows = ds.recordCount();
    db::Query f(c, j.type == 10 ? QString::fromLatin1(bareOperationsFooter)
                                : QString::fromStdString(bareGoodsFooter(j.type == 330)));
    f.setParams(period);
    if (!f.open())
        fail("bare footer", f.lastError());
    std::vector<Variant> sums;
    for (int i = 0; i < f.columnCount(); ++i)
        sums.push_back(f.value(i));
    return sums;
}

// The kind lookup and the building of the statement happen once, outside the timed loop. The loop
// covers the Dataset's set-up, the three pages and the footers.
void BM_JournalOpen(benchmark::State& state, const Journal* j, const Size* size) {
    db::Connection& c = connectionTo(size->database);
    const tavrel::LoadContext cx = yearOf(c, j->type);
    const tavrel::JournalStatement st = tavrel::JournalQuery(j->table, cx);
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(openJournal(c, st, j->type, &rows));
    state.counters["rows"] = rows;
}

// The bare SQL text is put together inside the timed loop, as part of openBare.
void BM_BareOpen(benchmark::State& state, const Journal* j, const Size* size) {
    db::Connection& c = connectionTo(size->database);
    const tavrel::LoadContext cx = yearOf(c, j->type);
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(openBare(c, *j, cx, &rows));
    state.counters["rows"] = rows;
}

// Both sides give the same rows and the same footers (the footers in the order of the journal's columns;
// the bare sales footer in the order Sum_S, Sum_N, Sum_D, Sum_P, DocSum, DocPaySum).
bool sameFigures(const Journal& j, const Size& size) {
    db::Connection& c = connectionTo(size.database);
    const tavrel::LoadContext cx = yearOf(c, j.type);
    int journalRows = 0, bareRows = 0;
    const std::vector<Variant> mine = openJournal(c, tavrel::JournalQuery(j.table, cx), j.type, &journalRows);
    const std::vector<Variant> bare = openBare(c, j, cx, &bareRows);
    // Lower-case keys make the match independent of how the column list writes a name: DocSum is
    // found as docsum.
    std::map<QString, QString> byField;
    const std::vector<QString> fields = footerFields(j.type);
    for (size_t i = 0; i < fields.size(); ++i)
        byField[fields[i].toLower()] = mine.at(i).toString();
    const std::vector<QString> bareOrder =
        j.type == 330 ? std::vector<QString>{"sum_s", "sum_n", "sum_d", "sum_p", "docsum", "docpaysum"}
                      : std::vector<QString>{"docsum"};
    // The sizes are compared first. A summed journal column without a bare counterpart therefore
    // counts as a difference, and the loop below cannot run past the bare sums.
    bool same = journalRows == bareRows && bareOrder.size() == bare.size() && fields.size() == bare.size();
    // Values are compared as text, so both sides must give a sum in the same form, and the loop
    // stops at the first difference.
    for (size_t i = 0; same && i < bareOrder.size(); ++i)
        same = byField[bareOrder[i]] == bare[i].toString();
    std::printf("%s, %s: %d rows shown, footers", j.name, size.database.c_str(), journalRows);
    for (const Variant& v : mine)
        std::printf(" %s", v.toString().toUtf8().constData());
    std::printf("%s\n", same ? "" : "  DIFFER FROM THE BARE STATEMENT'S");
    return same;
}

// --- scrolling -----------------------------------------------------------------------------------------

long residentBytes() {
    // The second number in statm is the resident size in memory pages: 5000 pages of 4096 bytes
    // are 20,480,000 bytes. Where the file cannot be opened the result is 0.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The column type stays 10 for either kind and just the kind id follows the argument, so the busy
// and the quiet page read the same columns. June and July 2025 cover both the 30 busy days and the
// 20 quiet ones.
tavrel::JournalStatement scrollStatement(db::Connection& c, int type) {
    tavrel::LoadContext cx;
    cx.type = 10;
    cx.kindId = kindOf(c, type);
    cx.d1 = QDate(2025, 6, 1);
    cx.d2 = QDate(2025, 7, 31);
    return tavrel::JournalQuery(tavrel::JournalTable::Doc01, cx);
}

// The largest growth over the repetitions, in units of 1,048,576 bytes; main checks it after the
// run. Starting from 0, it ignores a scroll after which less memory is held.
double growthMB = 0;

void BM_ScrollJournal(benchmark::State& state) {
    db::Connection& c = connectionTo(scrollDatabase);
    const tavrel::JournalStatement st = scrollStatement(c, 10);
    int rows = 0;
    for (auto _ : state) {
        // A new Dataset on each pass starts again at the first page.
        db::Dataset ds(&c);
        ds.setSql(st.sql);
        ds.setParams(st.params);
        ds.setPaging(st.orderKeys, pageRows, keptPages);
        if (!ds.open())
            fail("scroll", ds.lastError());
        // Taken after open, so the first page and the Dataset's own set-up are not counted as
        // growth.
        const long before = residentBytes();
        // With 500 rows to a page, 1,000,000 documents take 1,999 fetches after the open.
        while (ds.canFetchMore())
            if (!ds.fetchMore())
                fail("scroll page", ds.lastError());
        growthMB = std::max(growthMB, (residentBytes() - before) / 1048576.0);
        rows = ds.recordCount();
    }
    state.counters["rows"] = rows;
    state.counters["MB"] = growthMB;
}

// The journal's statement of every row in its order.
QByteArray wholeStatement(db::Connection& c, const tavrel::JournalStatement& st) {
    std::vector<QByteArray> keys;
    // The keys go into the SQL as quoted identifiers, because the page statement is put together
    // as text.
    for (const QString& k : st.orderKeys)
        keys.push_back(c.escapeIdentifierUtf8(k));
    // The null pointer and the two zeros ask for no starting bound and no page limit, so the
    // result is the full period in journal order.
    return db::detail::pageStatement(st.sql.toUtf8(), keys, nullptr, 0, 0);
}

// The same rows in the same order with one statement, every value walked.
void BM_ScrollOneStatement(benchmark::State& state) {
    db::Connection& c = connectionTo(scrollDatabase);
    const tavrel::JournalStatement st = scrollStatement(c, 10);
    const QByteArray sql = wholeStatement(c, st);
    // Uses its own libpq connection, so Dataset and Query have no part in the measured reading.
    bench::Conn pg = bench::mustConnect(scrollDatabase);
    std::vector<std::string> params;
    for (const Variant& v : st.params)
        params.push_back(v.toString().toStdString());
    int rows = 0;
    for (auto _ : state) {
        // The whole result is held in client memory at once and freed at the end of the pass, so
        // freeing it is timed too.
        const bench::Result r = mustRun(pg.get(), sql.toStdString(), params);
        long long bytes = 0;
        rows = PQntuples(r.get());
        // Reading the length and the first byte touches each value, as a consumer would. A null
        // gives an empty string in libpq, so looking at its first byte is valid.
        for (int i = 0; i < rows; ++i)
            for (int f = 0; f < PQnfields(r.get()); ++f)
                bytes += PQgetlength(r.get(), i, f) + (PQgetvalue(r.get(), i, f)[0] != 0);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = rows;
}

// The same rows as psql reads them: its plain output (-At) into /dev/null, the parameters written in as
// literals.
void BM_ScrollPsql(benchmark::State& state) {
    db::Connection& c = connectionTo(scrollDatabase);
    const tavrel::JournalStatement st = scrollStatement(c, 10);
    QString sql = QString::fromUtf8(wholeStatement(c, st));
    bench::Conn pg = bench::mustConnect(scrollDatabase);
    // Counts down so that a longer number is replaced first: going up, "$1" would also match the
    // start of "$10".
    for (int n = int(st.params.size()); n >= 1; --n) {
        const QByteArray value = st.params[size_t(n - 1)].toString().toUtf8();
        // Returns the value quoted and escaped in memory that libpq allocates, which is why it is
        // released with PQfreemem.
        char* literal = PQescapeLiteral(pg.get(), value.constData(), size_t(value.size()));
        sql.replace(QStringLiteral("$%1").arg(n), QString::fromUtf8(literal));
        PQfreemem(literal);
    }
    QFile file(QStringLiteral("/tmp/zelm_bench_journal_scroll.sql"));
    if (!file.open(QIODevice::WriteOnly) || file.write(sql.toUtf8() + ";\n") < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(2);
    }
    // Closing writes out what QFile still buffers; psql opens the file by name and has to find the
    // whole statement.
    file.close();
    // -X skips the user's psqlrc, whose settings could change the output. ON_ERROR_STOP makes psql
    // exit with an error status when the statement fails; without it a failing script would still
    // return 0 and be timed as a success.
    const std::string command = std::string("psql -X -q -At -v ON_ERROR_STOP=1 -d ") + scrollDatabase +
                                " -f " + file.fileName().toStdString() + " > /dev/null";
    // Starting the process and connecting are part of psql's time here.
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "psql failed: %s\n", command.c_str());
            std::exit(2);
        }
}

// A page from the middle of a day of `type`'s kind: the day's first rows are skipped by the bound.
void BM_PageInsideADay(benchmark::State& state, int type) {
    db::Connection& c = connectionTo(scrollDatabase);
    const tavrel::JournalStatement st = scrollStatement(c, type);
    db::Dataset ds(&c);
    ds.setSql(st.sql);
    ds.setParams(st.params);
    ds.setPaging(st.orderKeys, pageRows, keptPages);
    if (!ds.open())
        fail("page", ds.lastError());
    // Into the middle of the second day.
    const int skip = type == 10 ? scrollDocuments / busyDays * 3 / 2 : quietPerDay * 3 / 2;
    // Relies on recordCount counting the rows read so far, including pages no longer kept: six
    // kept pages hold 3,000 rows, far fewer than the busy target.
    while (ds.recordCount() < skip)
        ds.fetchMore();
    // The last row read lies in the newest page, so its key values are still held.
    const int row = ds.recordCount() - 1;
    // The key values follow the statement's own parameters in the order of orderKeys.
    // pageStatement is told below that its bound starts at the next placeholder number, so the two
    // must stay in step.
    std::vector<Variant> params = st.params;
    for (const QString& k : st.orderKeys)
        params.push_back(ds.fieldAt(row, ds.fieldIndex(k)).asVariant());
    std::vector<QByteArray> keys;
    for (const QString& k : st.orderKeys)
        keys.push_back(c.escapeIdentifierUtf8(k));
    // One flag per key, all false: the bound row is taken to have a value in each key.
    const std::vector<bool> afterNull(keys.size(), false);
    // Asks for 501 rows, one more than a page, so the rows counter shows 501 while that many are
    // left in the period.
    const QString page = QString::fromUtf8(db::detail::pageStatement(
        st.sql.toUtf8(), keys, &afterNull, int(st.params.size()) + 1, pageRows + 1));
    int rows = 0;
    for (auto _ : state) {
        // A fresh Dataset without paging runs the page statement alone; the scrolling that found
        // the bound stays outside the loop.
        db::Dataset next(&c);
        next.setSql(page);
        next.setParams(params);
        if (!next.open())
            fail("page", next.lastError());
        rows = next.recordCount();
    }
    state.counters["rows"] = rows;
}

// A database made by an earlier run in the same cluster is used again.
bool exists(const char* database) {
    // The test connection closes at the end of this statement. Only the connection is tested, not
    // the contents, so after a change to the generated rows the old database has to be dropped
    // before new ones appear.
    return PQstatus(bench::connect(database).get()) == CONNECTION_OK;
}

// A million accounting operations over 30 days, and a quiet kind of 500 a day, with comments and marks.
void createScrollCompany() {
    if (exists(scrollDatabase))
        return;
    bench::createCompany(scrollDatabase, 1, 2000);
    bench::Conn pg = bench::mustConnect(scrollDatabase);
    mustRun(pg.get(), "set search_path = dbo, public");
    // Makes the codes B1 to B100, exactly the range that 'B' || (1 + g % 100) joins to below; a
    // missing code would drop its documents from the insert.
    mustRun(pg.get(), "insert into dbo.Object (ClassID, Code, Title) select 'CONTRAGENT', 'B' || g, "
                      "'Контрагент ' || g from generate_series(1, 100) g");
    // Off for the two bulk inserts, which supply DocNum and Date_Up themselves, and on again
    // before the marks are added.
    mustRun(pg.get(), "alter table dbo.Doc01 disable trigger doc01_a_insert");
    // The parameters are the kind's code, the number of documents and the number of days. Over 30
    // days, g = 250 gives number 250, 11 June, contragent B51 and a sum of 250.5. Date and number
    // repeat together after 15,000 documents, so a million hold about 66 of each pair and Rowguid
    // has to settle their order.
    const std::string insert =
        "insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up, Unit, UnitID, Un_1_ID, Cor, CorID, "
        "Cor_1_ID, TypePay, DocSum) select (select RowGuid from dbo.Object where ClassID = 'VDC' and Code = "
        "$1), 10, g % 5000, date '2025-06-01' + (g % $3::integer), date_trunc('month', date '2025-06-01' + "
        "(g % $3::integer)), '60', dbo.ObjectID('ACCOUNT', '60'), c.RowGuid, '51', dbo.ObjectID('ACCOUNT', "
        "'51'), c.RowGuid, 0, g % 1000 + 0.5 from generate_series(1, $2::integer) g "
        "join dbo.Object c on c.ClassID = 'CONTRAGENT' and c.Code = 'B' || (1 + g % 100)";
    mustRun(pg.get(), insert, {"10", std::to_string(scrollDocuments), std::to_string(busyDays)});
    // 500 * 20 = 10,000 documents over 20 days, exactly 500 a day.
    mustRun(pg.get(), insert, {"13", std::to_string(quietPerDay * 20), "20"});
    mustRun(pg.get(), "alter table dbo.Doc01 enable trigger doc01_a_insert");
    // Numbers ending in 0 get a comment here and a colour below, about one document in ten, so the
    // joins to the attribute tables find some rows and miss others.
    mustRun(pg.get(), "insert into dbo.VarMvl (MasterID, FieldName, MVL) select Rowguid, 'COMMENT', "
                      "'Примечание ' || DocNum from dbo.Doc01 where DocNum % 10 = 0");
    mustRun(pg.get(), "insert into dbo.VarIvl (MasterID, FieldName, IVL) select Rowguid, 'COLOR', 1 from "
                      "dbo.Doc01 where DocNum % 10 = 0");
    // Gives the planner statistics on the new rows. PostgreSQL refuses vacuum inside a transaction
    // block, so this has to run on its own.
    mustRun(pg.get(), "vacuum analyze");
    std::printf("%s: %d accounting operations over %d days, %d a day in a quiet kind\n", scrollDatabase,
                scrollDocuments, busyDays, quietPerDay);
}

// A generated company with accounting operations besides: one per 20 postings, over the year.
void createCompany(const Size& size) {
    if (exists(size.database.c_str()))
        return;
    bench::createCompany(size.database.c_str(), 12, size.postings);
    bench::Conn pg = bench::mustConnect(size.database.c_str());
    mustRun(pg.get(), "set search_path = dbo, public");
    // 200,000 postings give 10,000 operations, about 27 a day. 2024 is a leap year, so g % 366
    // reaches 31 December and goes no further. The lateral query picks one of the first ten
    // contragents by code; if there were fewer than ten, the inner join would drop the documents
    // whose offset finds nobody.
    mustRun(
        pg.get(),
        "insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up, Unit, UnitID, Un_1_ID, Cor, CorID, "
        "Cor_1_ID, ReasonID, TypePay, DocSum) select (select RowGuid from dbo.Object where ClassID = "
        "'VDC' and Code = '10'), 10, date '2024-01-01' + g % 366, date_trunc('month', date '2024-01-01' + "
        "g % 366), '60', dbo.ObjectID('ACCOUNT', '60'), c.RowGuid, '51', dbo.ObjectID('ACCOUNT', '51'), "
        "c.RowGuid, null, 0, g % 1000 + 0.5 from generate_series(1, $1::integer) g join lateral (select "
        "RowGuid from dbo.Object where ClassID = 'CONTRAGENT' order by Code offset g % 10 limit 1) c on "
        "true",
        {std::to_string(size.postings / 20)});
    mustRun(pg.get(), "insert into dbo.VarMvl (MasterID, FieldName, MVL) select Rowguid, 'COMMENT', "
                      "'Примечание' from dbo.Doc01 where TYPEDOC = 10 and DocNum % 10 = 0");
    mustRun(pg.get(), "vacuum analyze");
}

// --- the report ----------------------------------------------------------------------------------------

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<long long> postings{200000, 2000000};
    // Taken before benchmark::Initialize and the check for unrecognized arguments, because the
    // library does not know this option.
    if (const char* value = takeBenchOption(argc, argv, "--postings"))
        postings = {std::atoll(value)};
    addBenchDefaults(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // 200,000 postings become zelm_bench_journal_200k. The list is complete before the loops below
    // take addresses of its elements.
    for (long long p : postings)
        sizes.push_back({"zelm_bench_journal_" + std::to_string(p / 1000) + "k", p});
    for (const Size& s : sizes)
        createCompany(s);
    // Has to precede registration and the run, since the scroll and page benchmarks connect to
    // this database as soon as they start.
    createScrollCompany();

    std::vector<BenchRatio> ratios;
    bool ok = true;
    for (const Size& s : sizes)
        for (const Journal& j : journals) {
            // sameFigures stands on the left so that it still runs and prints after an earlier
            // mismatch.
            ok = sameFigures(j, s) && ok;
            const std::string tag = std::string(j.name) + "/" + std::to_string(s.postings / 1000) + "k";
            // The library copies the name, so the temporary string may go. j and s are passed by
            // address and live in a constant array and a global vector, which outlast the run.
            benchmark::RegisterBenchmark(("BM_JournalOpen/" + tag).c_str(), BM_JournalOpen, &j, &s)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(0.5);
            benchmark::RegisterBenchmark(("BM_BareOpen/" + tag).c_str(), BM_BareOpen, &j, &s)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(0.5);
            // Both names must equal the registered ones, tag included, or the ratio has nothing to
            // refer to.
            ratios.push_back(
                {"journal " + tag + ": window / bare", "BM_JournalOpen/" + tag, "BM_BareOpen/" + tag, 1.5});
        }
    // Fixed at one iteration per repetition: a pass reads a million rows, and the growth in memory
    // is taken over one complete scroll.
    benchmark::RegisterBenchmark("BM_ScrollJournal", BM_ScrollJournal)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_ScrollOneStatement", BM_ScrollOneStatement)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_ScrollPsql", BM_ScrollPsql)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    // The argument is the kind's code: 10 for the busy days here, 13 for the quiet ones below.
    benchmark::RegisterBenchmark("BM_PageInsideADay/busy", BM_PageInsideADay, 10)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("BM_PageInsideADay/quiet", BM_PageInsideADay, 13)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.5);
    ratios.push_back(
        {"scroll 1,000,000 to the end / psql reading them", "BM_ScrollJournal", "BM_ScrollPsql", 2});
    // A bound of 0 reports this pair without a limit; the psql pair above carries the bound of 2.
    ratios.push_back({"scroll 1,000,000 to the end / one libpq statement", "BM_ScrollJournal",
                      "BM_ScrollOneStatement", 0});
    ratios.push_back(
        {"page inside a day of 33,000 / of 500", "BM_PageInsideADay/busy", "BM_PageInsideADay/quiet", 1.3});

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios are printed even when a figure already differed, because printRatios is evaluated
    // first.
    ok = printRatios(reporter, ratios) && ok;
    // The memory scrolling held beyond its first page.
    constexpr double allowedMB = 48;
    std::printf("scrolling 1,000,000 documents held %.1f MB more than the open journal (allowed %.0f)%s\n",
                growthMB, allowedMB, growthMB <= allowedMB ? "" : "  TOO MUCH");
    // A mismatch in figures, a broken ratio or too much memory each lead to exit code 1, after the
    // full report has been printed.
    ok = ok && growthMB <= allowedMB;
    return ok ? 0 : 1;
}
