// The dictionary browser opening a class of 100,000 objects, against the bare statement of the rows it shows
// first, on a database of the shipped scripts to which these are added:
//  - 100,000 goods with numeric codes, each with an account, a goods type and every other one a model, one in
//    twenty of them in one of twenty goods groups: the class node lists the 95,000 in no group, in the order
//    of their codes as numbers, with the goods view's extra columns (account code, type title, model);
//  - 100,000 counterparties with text codes, in no group: the default view, ordered by the codes as text.
// Opening is the user's step: the class focused in the class tree until its first page of rows is in the
// object tree; the same until the tree is painted and its columns fitted to the rows in sight is reported
// beside it (a screen of rows painted costs the same for any class, and is no part of reading it). The
// baseline is the one statement that yields the same 200 rows with the same columns, the group and the extra
// columns by left joins, in the same order, read whole by libpq as psql does; it orders by the expressions of
// the order index the browser reads, so that it can read the same index. The goods within 1.5 times; the
// counterparties within 2.5 times: their statement is so cheap that the one question the browser asks before
// it (section, group class, whether every code is a number, which decide the statement) weighs as much as
// the rows. --keep reuses the database of an earlier run. Repetitions interleaved at random
// (bench/RatioReporter.h); medians, spread and ratios printed; the program fails when a ratio is out of
// bounds or the two sides disagree on the rows shown. Connects through libpq's environment (bench/run sets
// it up).

#include "bench/BenchCompany.h"
#include "bench/RatioReporter.h"
#include "modules/pickers/Sandrel/U_Form_Domain.h"
#include "platform/db/Connection.h"
#include "platform/db/SchemaInstaller.h"

#include <QApplication>
#include <QTreeView>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelm;

const char* const database = "zelm_bench_sandrel";
constexpr int objectCount = 100000;
constexpr int shownRows = 200; // the browser's page

void prepare(bool keep) {
    bool made = false;
    if (keep) {
        bench::Conn existing = bench::connect(database);
        made = PQstatus(existing.get()) == CONNECTION_OK &&
               bench::mustValue(existing.get(), "select count(*) from dbo.Object where ClassID = 'GOODS'") ==
                   std::to_string(objectCount);
    }
    if (!made) {
        db::SchemaInstaller installer(db::SchemaInstaller::defaultScriptDir());
        QString error;
        if (!installer.create(QString::fromLatin1(database), &error)) {
            std::fprintf(stderr, "cannot create %s: %s\n", database, error.toUtf8().constData());
            std::exit(2);
        }
        bench::Conn c = bench::mustConnect(database);
        // The login may open every class.
        const std::string user = bench::mustValue(
            c.get(), "insert into dbo.Object (ClassID, Code, Title) values ('USERS', session_user, 'Замер') "
                     "on conflict (ClassID, Code) do update set Title = excluded.Title returning RowGuid");
        bench::mustRun(c.get(),
                       "insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('ROLESUSER', $1, "
                       "'0000') on conflict do nothing",
                       {user});
        bench::mustRun(c.get(),
                       "insert into dbo.Object (ClassID, Code, Title) select 'GROUPGOODS', 'BG' || g, "
                       "'Группа ' || g from generate_series(1, 20) g");
        bench::mustRun(c.get(),
                       "insert into dbo.Object (ClassID, Code, Title) select 'GOODS', g::text, "
                       "'Товар ' || md5(g::text) from generate_series(1, $1::integer) g",
                       {std::to_string(objectCount)});
        bench::mustRun(c.get(),
                       "insert into dbo.VarRvl (MasterID, FieldName, RVL) select o.RowGuid, 'ACCOUNT', "
                       "dbo.ObjectID('ACCOUNT', '41') from dbo.Object o where o.ClassID = 'GOODS'");
        bench::mustRun(c.get(), "insert into dbo.VarIvl (MasterID, FieldName, IVL) select o.RowGuid, "
                                "'TYPEGOODS', o.Code::text::integer % 3 from dbo.Object o where o.ClassID = "
                                "'GOODS'");
        bench::mustRun(c.get(),
                       "insert into dbo.VarMvl (MasterID, FieldName, MVL) select o.RowGuid, 'MODEL', "
                       "'М-' || o.Code from dbo.Object o where o.ClassID = 'GOODS' and "
                       "o.Code::text::integer % 2 = 0");
        bench::mustRun(c.get(),
                       "insert into dbo.VarRvl (MasterID, FieldName, RVL) select o.RowGuid, 'GROUP', "
                       "dbo.ObjectID('GROUPGOODS', 'BG' || (o.Code::text::integer / 20 % 20 + 1)) "
                       "from dbo.Object o where o.ClassID = 'GOODS' and o.Code::text::integer % 20 = 0");
        bench::mustRun(c.get(),
                       "insert into dbo.Object (ClassID, Code, Title) select 'CONTRAGENT', 'K' || "
                       "lpad(g::text, 6, '0'), 'Контрагент ' || md5(g::text) "
                       "from generate_series(1, $1::integer) g",
                       {std::to_string(objectCount)});
        bench::mustRun(c.get(), "vacuum analyze");
    }
    std::printf("%s: %d goods, %d counterparties\n", database, objectCount, objectCount);
}

// The bare statements of the first rows of each class node, extra columns joined.
const char* const bareGoods =
    "select M.*, a.Code as Account, t.Title as Type, md.MVL as MODEL from dbo.Object M "
    "left join dbo.VarRvl gv on gv.MasterID = M.RowGuid and gv.FieldName = 'GROUP' "
    "left join dbo.Object g on g.RowGuid = gv.RVL "
    "left join dbo.VarRvl ar on ar.MasterID = M.RowGuid and ar.FieldName = 'ACCOUNT' "
    "left join dbo.Object a on a.RowGuid = ar.RVL "
    "left join dbo.VarIvl ti on ti.MasterID = M.RowGuid and ti.FieldName = 'TYPEGOODS' "
    "left join dbo.Object t on t.ClassID = 'TYPEGOODS' and t.Code = ti.IVL::text::citext "
    "left join dbo.VarMvl md on md.MasterID = M.RowGuid and md.FieldName = 'MODEL' "
    "where M.ClassID = 'GOODS' and g.ClassID is distinct from 'GROUPGOODS' "
    "order by M.ParentCode is null, coalesce(dbo.code_number(M.ParentCode), 0), "
    "coalesce(dbo.code_number(M.Code), 0), M.RowGuid limit 200";
const char* const bareCounterparties =
    "select M.* from dbo.Object M left join dbo.VarRvl gv on gv.MasterID = M.RowGuid and gv.FieldName = "
    "'GROUP' left join dbo.Object g on g.RowGuid = gv.RVL "
    "where M.ClassID = 'CONTRAGENT' and g.ClassID is distinct from 'CONTRAGENTGROUP' "
    "order by M.ParentCode is null, coalesce(M.ParentCode::text, ''), M.Code::text, M.RowGuid limit 200";

// The browser, shown once for the program on a connection of its own.
struct Browser {
    db::Connection conn;
    VarSrm srm;
    std::unique_ptr<sandrel::TForm_Domain> form;
};
Browser* browser = nullptr;

void openBrowser() {
    browser = new Browser;
    if (!browser->conn.open(QByteArray("dbname=") + database)) {
        std::fprintf(stderr, "cannot connect: %s\n", browser->conn.lastError().message.toUtf8().constData());
        std::exit(2);
    }
    bench::Conn c = bench::mustConnect(database);
    browser->srm.Login = Variant(QString::fromStdString(bench::mustValue(c.get(), "select session_user")));
    browser->form = std::make_unique<sandrel::TForm_Domain>(browser->conn);
    browser->form->Srm = &browser->srm;
    browser->form->resize(1200, 800);
    browser->form->show();
    QApplication::processEvents();
}

// The codes of the object tree's rows as the browser shows them.
std::vector<std::string> shownCodes() {
    std::vector<std::string> codes;
    auto& rows = browser->form->domainRows();
    const int code = rows.fieldIndex(QStringLiteral("Code"));
    QAbstractItemModel* model = browser->form->objectTree()->model();
    for (int r = 0; r < std::min(model->rowCount(), shownRows); ++r)
        codes.push_back(
            rows.fieldAt(db::DatasetModel::datasetRow(model->index(r, 0)), code).asString().toStdString());
    return codes;
}

std::vector<std::string> bareCodes(const char* sql) {
    bench::Conn c = bench::mustConnect(database);
    const bench::Result r = bench::mustRun(c.get(), sql);
    const int code = PQfnumber(r.get(), "code");
    std::vector<std::string> codes;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        codes.push_back(PQgetvalue(r.get(), i, code));
    return codes;
}

// Opening: focused until the rows are in the object tree; shown: until the events that posts have run too,
// the tree painted and its columns fitted to the rows in sight.
void open(benchmark::State& state, const char* classCode, bool shown) {
    QTreeWidget* tree = browser->form->classTree();
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tree->setCurrentItem(nullptr);
        QApplication::processEvents();
        state.ResumeTiming();
        if (!browser->form->focusClass(QString::fromLatin1(classCode)))
            state.SkipWithError("the class is not in the class tree");
        if (shown)
            QApplication::processEvents();
        rows = browser->form->objectTree()->model()->rowCount();
    }
    state.counters["rows"] = double(rows);
}

void bare(benchmark::State& state, const char* sql) {
    bench::Conn c = bench::mustConnect(database);
    int64_t rows = 0;
    for (auto _ : state)
        rows = PQntuples(bench::mustRun(c.get(), sql).get());
    state.counters["rows"] = double(rows);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    int restc = argc;
    char** restv = args.data();
    const bool keep = takeBenchFlag(restc, restv, "--keep");
    addBenchDefaults(restc, restv);
    benchmark::Initialize(&restc, restv);
    if (benchmark::ReportUnrecognizedArguments(restc, restv))
        return 1;
    prepare(keep);
    openBrowser();

    // Both sides must show the same rows in the same order.
    bool same = true;
    const std::pair<const char*, const char*> classes[] = {{"GOODS", bareGoods},
                                                           {"CONTRAGENT", bareCounterparties}};
    for (const auto& [classCode, sql] : classes) {
        browser->form->focusClass(QString::fromLatin1(classCode));
        QApplication::processEvents();
        if (shownCodes() != bareCodes(sql)) {
            std::fprintf(stderr, "%s: the browser's first rows differ from the bare statement's\n",
                         classCode);
            same = false;
        }
    }

    const std::pair<const char*, std::function<void(benchmark::State&)>> all[] = {
        {"BM_OpenGoods", [](benchmark::State& s) { open(s, "GOODS", false); }},
        {"BM_ShowGoods", [](benchmark::State& s) { open(s, "GOODS", true); }},
        {"BM_BareGoods", [](benchmark::State& s) { bare(s, bareGoods); }},
        {"BM_OpenCounterparties", [](benchmark::State& s) { open(s, "CONTRAGENT", false); }},
        {"BM_ShowCounterparties", [](benchmark::State& s) { open(s, "CONTRAGENT", true); }},
        {"BM_BareCounterparties", [](benchmark::State& s) { bare(s, bareCounterparties); }}};
    for (const auto& [name, run] : all)
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool within = printRatios(
        reporter,
        {{"goods (numeric codes, extra columns): first rows / bare", "BM_OpenGoods", "BM_BareGoods", 1.5},
         {"counterparties (text codes): first rows / bare", "BM_OpenCounterparties", "BM_BareCounterparties",
          2.5},
         {"goods, painted and fitted / bare", "BM_ShowGoods", "BM_BareGoods", 0},
         {"counterparties, painted and fitted / bare", "BM_ShowCounterparties", "BM_BareCounterparties", 0}});
    browser->form.reset();
    delete browser;
    return same && within ? 0 : 1;
}
