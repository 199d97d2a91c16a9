// The counterparty list's statements against the bare statements that yield the same figures from the
// same stored data, on a generated company to which 10 000 counterparties are added, each with a group,
// territory, sales agent, phone and address, and 100 000 active sales and purchases owed in part, aged up
// to 150 days, whose balances lie in the last month kept:
//  - the list with the balance of every counterparty at the working date (as the list loads it) within
//    1.5 times of one statement of the counterparties with their attributes joined, the date of their last
//    posting and their balances summed from the month's opening balances and postings;
//  - the buyers' and the suppliers' debts by age (the load's totals) and the buyers' after a search, each
//    within 1.5 times of one GROUP BY of the month's balance rows joined to their documents' headers.
// --keep reuses the company of an earlier run. Repetitions interleaved at random (bench/RatioReporter.h);
// medians, spread and ratios printed; the program fails when a bounded ratio is out of bounds. Connects
// through libpq's environment (bench/run sets it up).

#include "bench/BenchCompany.h"
#include "bench/RatioReporter.h"
#include "modules/lists/Lorvik/ContragentSql.h"
#include "modules/lists/Lorvik/DebtSql.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zelm::bench::Conn;
using namespace zelm::lorvik;

const char* const database = "zelm_bench_lorvik";
std::string month;    // the last month kept: the working month
std::string workDate; // its 15th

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
               zelm::bench::mustValue(existing.get(), "select count(*) from dbo.Object where Code = 'LB1'") ==
                   "1";
    }
    if (!made)
        zelm::bench::createCompany(database, 2, 20000);
    Conn c = zelm::bench::mustConnect(database);
    month = zelm::bench::mustValue(c.get(), "select LastMonth::text from dbo.SaldoHorizon");
    workDate = zelm::bench::mustValue(c.get(), "select ($1::date + 14)::text", {month});
    if (!made) {
        auto run = [&](const std::string& sql, const std::vector<std::string>& params = {}) {
            zelm::bench::mustRun(c.get(), sql, params);
        };
        run("insert into dbo.Object (ClassID, Code, Title) select 'CONTRAGENTGROUP', 'LG' || i, 'Группа ' || "
            "i "
            "from generate_series(1, 20) i");
        run("insert into dbo.Object (ClassID, Code, Title) select 'CODETER', 'LT' || i, 'Территория ' || i "
            "from generate_series(1, 30) i");
        run("insert into dbo.Object (ClassID, Code, Title) select 'MOL', 'LA' || i, 'Агент ' || i "
            "from generate_series(1, 15) i");
        run("insert into dbo.Object (ClassID, Code, Title) select 'CONTRAGENT', 'LB' || i, 'Контрагент ' || "
            "i "
            "from generate_series(1, 10000) i");
        run("create temporary table lb as select RowGuid as id, substr(Code, 3)::int as n from dbo.Object "
            "where ClassID = 'CONTRAGENT' and Code like 'LB%'");
        for (const auto& [field, cls, code, count] :
             {std::tuple{"GROUP", "CONTRAGENTGROUP", "LG", 20}, std::tuple{"TERID", "CODETER", "LT", 30},
              std::tuple{"TORGAGENTCLIENT", "MOL", "LA", 15}})
            run(std::string("insert into dbo.VarRvl (MasterID, FieldName, RVL) select lb.id, '") + field +
                "', o.RowGuid from lb join dbo.Object o on o.ClassID = '" + cls + "' and o.Code = '" + code +
                "' || (1 + lb.n % " + std::to_string(count) + ")");
        run("insert into dbo.VarMvl (MasterID, FieldName, MVL) select id, 'TELEFON', '+993 12 ' || n from lb "
            "union all select id, 'ADRESS', 'ул. Магтымгулы, ' || n from lb");
        // Ten documents per counterparty: eight sales, two purchases, a day apart, the newest today.
        run("set session_replication_role = replica");
        run("insert into dbo.DocHeader (VDCID, TypeDoc, DocNum, DocDate, Date_Up, AgentID, Agent, DocSum, "
            "DateReal, Closed, TypePay) select dbo.VDCIDDFT(case when k < 8 then '330' else '310' end), "
            "case when k < 8 then 330 else 310 end, lb.n * 10 + k, current_date - (lb.n + k * 15) % 150, "
            "date_trunc('month', current_date - (lb.n + k * 15) % 150), lb.id, 'LB' || lb.n, 100 + (lb.n * 7 "
            "+ k) % 900, "
            "current_date - (lb.n + k * 15) % 150 + 30, true, 1 from lb cross join generate_series(0, 9) k");
        run("set session_replication_role = origin");
        // The balance of each document kept in the month, a part of it paid.
        run("insert into dbo.UnSaldo (Date_Up, UnitID, Unit, Un_1_ID, Un_1, Un_2_ID, Pul_D_S, Pul_C_S, "
            "Pul_D_E, "
            "Pul_C_E) select $1::date, a.RowGuid, a.Code, h.AgentID, h.Agent, h.Rowguid, "
            "case when h.TypeDoc = 330 then h.DocSum - h.DocNum % 7 * 10 else 0 end, "
            "case when h.TypeDoc = 310 then h.DocSum - h.DocNum % 7 * 10 else 0 end, "
            "case when h.TypeDoc = 330 then h.DocSum - h.DocNum % 7 * 10 else 0 end, "
            "case when h.TypeDoc = 310 then h.DocSum - h.DocNum % 7 * 10 else 0 end "
            "from dbo.DocHeader h join dbo.Object a on a.ClassID = 'ACCOUNT' "
            "and a.Code = case when h.TypeDoc = 330 then '62' else '60' end where h.Agent like 'LB%'",
            {month});
        run("vacuum analyze");
    }
    std::printf(
        "%s: %s counterparties, %s documents of theirs, balance rows in %s: %s; working date %s\n", database,
        zelm::bench::mustValue(c.get(), "select count(*) from dbo.Object where ClassID = 'CONTRAGENT'")
            .c_str(),
        zelm::bench::mustValue(c.get(), "select count(*) from dbo.DocHeader where Agent like 'LB%'").c_str(),
        month.c_str(),
        zelm::bench::mustValue(c.get(), "select count(*) from dbo.UnSaldo where Date_Up = $1::date", {month})
            .c_str(),
        workDate.c_str());
}

// The list's figures as one statement: the counterparties with their attributes joined, the date of their
// last posting and their balance (in the base currency) from the month's opening balances and postings up
// to the working date on the accounts analysed first by counterparty, consignment goods excepted.
const std::string fairList =
    "with acc as (select a.RowGuid as id from dbo.Object a where a.ClassID = 'ACCOUNT' and exists (select 1 "
    " from dbo.Object_Msk m where m.MasterID = 'ACCOUNTAGENT' and m.CodeID = a.RowGuid and m.CodeMsk = "
    " 'CONTRAGENT' and m.Ord = (select min(m1.Ord) from dbo.Object_Msk m1 where m1.MasterID = 'ACCOUNTAGENT' "
    " and m1.CodeID = a.RowGuid)) and not dbo.acc_in_tema('A_45', a.RowGuid)),"
    " b as (select hux, sum(net) as b from (select s.Un_1_ID as hux, s.Pul_D_S - s.Pul_C_S as net from "
    " dbo.UnSaldo s where s.Date_Up = date_trunc('month', $1::date) and s.UnitID in (select id from acc) "
    " union all select u.Un_1_ID, u.Pul_D_A - u.Pul_C_A from dbo.UnAct u where u.Date_Up = "
    " date_trunc('month', $1::date) and u.DocDate < $1::date + 1 and u.UnitID in (select id from acc)) x "
    " group by hux),"
    " last as (select Un_1_ID as hux, max(DocDate)::date as d from dbo.UnAct where Un_1_ID is not null group "
    "by 1)"
    " select o.RowGuid, o.Code, o.ValidFrom, o.ValidTo, o.Title, o.ClassID, tel.MVL, ter.Title, grp.Title, "
    " adr.MVL, com.MVL, ag.Title, last.d, greatest(coalesce(b.b, 0), 0), greatest(-coalesce(b.b, 0), 0)"
    " from dbo.Object o left join b on b.hux = o.RowGuid left join last on last.hux = o.RowGuid"
    " left join dbo.VarMvl tel on tel.MasterID = o.RowGuid and tel.FieldName = 'TELEFON'"
    " left join dbo.VarMvl adr on adr.MasterID = o.RowGuid and adr.FieldName = 'ADRESS'"
    " left join dbo.VarMvl com on com.MasterID = o.RowGuid and com.FieldName = 'COMMENT'"
    " left join dbo.VarRvl rt on rt.MasterID = o.RowGuid and rt.FieldName = 'TERID'"
    " left join dbo.Object ter on ter.RowGuid = rt.RVL"
    " left join dbo.VarRvl rg on rg.MasterID = o.RowGuid and rg.FieldName = 'GROUP'"
    " left join dbo.Object grp on grp.RowGuid = rg.RVL"
    " left join dbo.VarRvl ra on ra.MasterID = o.RowGuid and ra.FieldName = 'TORGAGENTCLIENT'"
    " left join dbo.Object ag on ag.RowGuid = ra.RVL"
    " where o.ClassID = 'CONTRAGENT' order by o.Code";

// Debts by age as one GROUP BY: the month's balance rows of the theme's accounts joined to their
// documents' headers, summed per bucket of the age to today (or to the month end for the search).
std::string fairDebts(bool debtors, bool search) {
    const std::string amount = debtors ? "s.Pul_D_E" : "s.Pul_C_E";
    const std::string age = search ? "(date_trunc('month', $1::date) + interval '1 month - 1 day')::date - "
                                     "h.DocDate::date"
                                   : "current_date - h.DocDate::date";
    const std::string first = debtors && !search ? age + " <= 7" : "(" + age + " <= 7 or h.DocDate is null)";
    std::string buckets = "sum(" + amount + ") filter (where " + first + ")";
    for (const auto& [lo, hi] : {std::pair{8, 14}, {15, 21}, {22, 30}, {31, 60}, {61, 90}})
        buckets += ", sum(" + amount + ") filter (where " + age + " between " + std::to_string(lo) + " and " +
                   std::to_string(hi) + ")";
    buckets += ", sum(" + amount + ") filter (where " + age + " > 90)";
    const std::string total = debtors && !search ? "sum(" + amount + ") filter (where h.DocDate is not null)"
                                                 : "sum(" + amount + ")";
    return "select c.RowGuid, c.Code, c.Title, ter.Title, ag.Title, " + buckets + ", " + total +
           " from dbo.UnSaldo s join dbo.Object c on c.RowGuid = s.Un_1_ID and c.ClassID = 'CONTRAGENT'"
           " left join dbo.DocHeader h on h.Rowguid = s.Un_2_ID"
           " left join dbo.VarRvl rt on rt.MasterID = c.RowGuid and rt.FieldName = 'TERID'"
           " left join dbo.Object ter on ter.RowGuid = rt.RVL"
           " left join dbo.VarRvl ra on ra.MasterID = c.RowGuid and ra.FieldName = 'TORGAGENTCLIENT'"
           " left join dbo.Object ag on ag.RowGuid = ra.RVL"
           " where s.Date_Up = date_trunc('month', $1::date) and " +
           amount +
           " > 0 and s.UnitID = "
           "(select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and Code = '" +
           (debtors ? "62" : "60") + "')" + (search ? " and strpos(lower(c.Title), lower($2)) > 0" : "") +
           " group by " + (debtors && !search ? "s.UnitID, " : "") +
           "c.RowGuid, ter.Title, ag.Title order by c.Code";
}

enum class Side { FairList, List, FairDebtors, Debtors, FairCreditors, Creditors, FairSearch, Search };

const char* const searchText = "Контрагент 1";

void run(benchmark::State& state, Side side) {
    Conn c = zelm::bench::mustConnect(database);
    int64_t rows = 0;
    const QDate date = QDate::fromString(QString::fromStdString(workDate), Qt::ISODate);
    DebtArgs args;
    args.workDate = date;
    args.side = side == Side::Creditors ? DebtSide::Creditors : DebtSide::Debtors;
    args.search = side == Side::Search;
    args.text = QString::fromUtf8(searchText);
    for (auto _ : state) {
        switch (side) {
        case Side::FairList:
            rows = PQntuples(zelm::bench::mustRun(c.get(), fairList, {workDate}).get());
            break;
        case Side::List: {
            const SqlText sql = listStatement(zelm::Variant::fromDate(date), ownCurrency, ListFilter{},
                                              QStringLiteral("Code"));
            rows = PQntuples(zelm::bench::mustRun(c.get(), sql.text.toStdString(), texts(sql.params)).get());
            break;
        }
        case Side::FairDebtors:
        case Side::FairCreditors:
            rows = PQntuples(
                zelm::bench::mustRun(c.get(), fairDebts(side == Side::FairDebtors, false), {workDate}).get());
            break;
        case Side::FairSearch:
            rows =
                PQntuples(zelm::bench::mustRun(c.get(), fairDebts(true, true), {workDate, searchText}).get());
            break;
        case Side::Debtors:
        case Side::Creditors:
        case Side::Search: {
            // As the level loads: its month and accounts, then the totals.
            const DebtSql scope = debtScopeSql(args);
            zelm::bench::Result r =
                zelm::bench::mustRun(c.get(), scope.text.toStdString(), texts(scope.params));
            args.month = QDate::fromString(QString::fromUtf8(PQgetvalue(r.get(), 0, 0)), Qt::ISODate);
            args.accounts = QString::fromUtf8(PQgetvalue(r.get(), 0, 1));
            const DebtSql sql = debtTotalsSql(args);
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
        {"BM_ListFair", Side::FairList},           {"BM_List", Side::List},
        {"BM_DebtorsFair", Side::FairDebtors},     {"BM_Debtors", Side::Debtors},
        {"BM_CreditorsFair", Side::FairCreditors}, {"BM_Creditors", Side::Creditors},
        {"BM_SearchFair", Side::FairSearch},       {"BM_Search", Side::Search}};
    for (const auto& [name, side] : all)
        benchmark::RegisterBenchmark(name, [side](benchmark::State& s) { run(s, side); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::vector<BenchRatio> ratios = {
        {"list of 10 000 counterparties with balances / one statement", "BM_List", "BM_ListFair", 1.5},
        {"buyers' debts by age over 100 000 documents / GROUP BY", "BM_Debtors", "BM_DebtorsFair", 1.5},
        {"suppliers' debts by age / GROUP BY", "BM_Creditors", "BM_CreditorsFair", 1.5},
        {"buyers' debts by age after a search / GROUP BY", "BM_Search", "BM_SearchFair", 1.5}};
    return printRatios(reporter, ratios) ? 0 : 1;
}
