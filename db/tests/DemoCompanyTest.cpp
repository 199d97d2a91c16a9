// The demo company as ./run makes it: dated up to today, so that every window opens on data of the
// current month; names a person would give; cash documents that say whom they are from or for.
#include "PgColumn.h"
#include "db/generator/Generator.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zelm::dbtest {
namespace {

class DemoCompanyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        conn_ = PQconnectdb("");
        ASSERT_EQ(PQstatus(conn_), CONNECTION_OK) << PQerrorMessage(conn_);
        // Today as the server sees it, the day the demo ends on.
        const std::vector<std::string> today = column("select to_char(current_date, 'YYYY MM DD')");
        ASSERT_EQ(today.size(), 1u);
        int y = 0, m = 0, d = 0;
        ASSERT_EQ(std::sscanf(today[0].c_str(), "%d %d %d", &y, &m, &d), 3);
        std::string error;
        generator::Result result;
        ASSERT_TRUE(generator::generate(conn_, generator::recentOptions(6000, 12, y, m, d), &result, &error))
            << error;
    }
    static void TearDownTestSuite() { PQfinish(conn_); }

    static std::vector<std::string> column(const std::string& sql) { return pgColumn(conn_, sql); }
    static std::string value(const std::string& sql) {
        const std::vector<std::string> v = column(sql);
        return v.empty() ? std::string() : v[0];
    }

    static PGconn* conn_;
};

PGconn* DemoCompanyTest::conn_ = nullptr;

TEST_F(DemoCompanyTest, EveryListOfTheCurrentMonthHasRows) {
    // The journal's kinds, each in the current month as the journal opens on it.
    for (const char* kind : {"310", "330"})
        EXPECT_NE(value(std::string("select count(*) from dbo.DocHeader where TypeDoc = ") + kind +
                        " and DocDate >= date_trunc('month', current_date) and DocDate < current_date + 1"),
                  "0")
            << kind;
    // Payments follow their documents within days; over the last two months every kind has some.
    for (const char* kind : {"13", "23"})
        EXPECT_NE(value(std::string("select count(*) from dbo.Doc01 where TypeDoc = ") + kind +
                        " and DocDate >= date_trunc('month', current_date) - interval '1 month'"),
                  "0")
            << kind;
    // The ledger's postings and balances of the current month.
    EXPECT_NE(value("select count(*) from dbo.UnAct where Date_Up = date_trunc('month', current_date)"), "0");
    EXPECT_NE(value("select count(*) from dbo.UnSaldo where Date_Up = date_trunc('month', current_date)"),
              "0");
    // The employees window's pay sheet of the month, for departments the user may see.
    EXPECT_NE(value("select count(*) from dbo.RLS01 r join dbo.Object_Msk m on m.MasterID = 'DEPARTMENTUSER' "
                    "and m.MskID = r.DepartmentID where r.Date_Up = date_trunc('month', current_date)"),
              "0");
    // Printing-house orders of the last months, each with its rows.
    EXPECT_NE(value("select count(*) from dbo.DocHeader h where h.TypeDoc = 62 and h.DocDate >= "
                    "date_trunc('month', current_date) - interval '2 months' and exists "
                    "(select 1 from dbo.DocPoly p where p.MasterID = h.Rowguid)"),
              "0");
    EXPECT_EQ(value("select count(*) from dbo.DocHeader h where h.TypeDoc = 62 and not exists "
                    "(select 1 from dbo.DocPoly p where p.MasterID = h.Rowguid)"),
              "0");
    // An order's row carries its sum, the order's.
    EXPECT_EQ(value("select count(*) from dbo.DocPoly p join dbo.DocHeader h on h.Rowguid = p.MasterID "
                    "where coalesce(p.Pul, 0) <> h.DocSum"),
              "0");
    // Nothing after today, and twelve months of documents.
    EXPECT_EQ(value("select count(*) from dbo.DocHeader where DocDate >= current_date + 1"), "0");
    EXPECT_EQ(value("select count(*) from dbo.Doc01 where DocDate >= current_date + 1"), "0");
    EXPECT_EQ(
        value("select count(distinct date_trunc('month', DocDate)) from dbo.DocHeader where TypeDoc <> 62"),
        "12");
    EXPECT_EQ(column("select Problem || ': ' || Detail from dbo.Ledger_Check()"), std::vector<std::string>{});
}

// The report window's sections: each with a template that ships in the program's Report folder, the
// payroll sheet in the employees window's print menu and the trial balance in the ledger's; the data
// both read are there for the current month.
TEST_F(DemoCompanyTest, ReportSectionsHaveTemplatesTheProgramShips) {
    const std::vector<std::string> templates = column(
        "select dbo.GetMvl(RowGuid, 'REPORTNAME') from dbo.Object where ClassID = 'BALANSREPORT' "
        "and dbo.GetLvl(RowGuid, 'ACTIVE') = 1 and coalesce(dbo.GetMvl(RowGuid, 'REPORTNAME'), '') <> '' "
        "order by Code");
    EXPECT_EQ(templates, (std::vector<std::string>{"trial_balance", "payroll_sheet"}));
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Report";
    for (const std::string& name : templates)
        EXPECT_TRUE(std::filesystem::exists(folder / (name + ".fr3"))) << name;
    // Every section lies under its group; the groups are active too, so the tree shows them.
    EXPECT_EQ(value("select count(*) from dbo.Object where ClassID = 'BALANSREPORT' "
                    "and (coalesce(dbo.GetLvl(RowGuid, 'ACTIVE'), 0) <> 1 "
                    "or (dbo.GetMvl(RowGuid, 'REPORTNAME') is not null and ParentID is null))"),
              "0");
    for (const char* role : {"13", "14"})
        EXPECT_EQ(value(std::string("select count(*) from dbo.Object o where o.ClassID = 'BALANSREPORT' and "
                                    "dbo.MskPart('ROLESREPORT', o.RowGuid, '") +
                        role + "') = 1 and dbo.GetMvl(o.RowGuid, 'REPORTNAME') is not null"),
                  "1")
            << role;
    EXPECT_NE(value("select count(*) from dbo.RLS01 where Date_Up = date_trunc('month', current_date)"), "0");
}

// The administrator holds every menu entry and every rights role but the two that restrict.
TEST_F(DemoCompanyTest, TheAdministratorHoldsTheRightsThatOpenSomethingUp) {
    const std::string held = "select string_agg(r.Code::text, ' ' order by r.Code) from dbo.Object r "
                             "where r.ClassID = 'ROLES' and r.ParentID is %1 null and "
                             "coalesce(dbo.MskPart('ROLESUSER', dbo.login_user(), r.Code), 0) %2 1";
    const auto query = [&](const char* parent, const char* holds) {
        std::string q = held;
        q.replace(q.find("%1"), 2, parent);
        q.replace(q.find("%2"), 2, holds);
        return value(q);
    };
    EXPECT_EQ(query("not", "<>"), "1001 1002");
    EXPECT_EQ(query("", "<>"), "RIGHTS");
    EXPECT_NE(query("not", "="), "");
}

TEST_F(DemoCompanyTest, NamesAndCashDocumentsReadAsAPersonWritesThem) {
    EXPECT_EQ(value("select count(*) from dbo.Object where ClassID in ('CONTRAGENT', 'GOODS', 'STOCK') "
                    "and Title ~ '^(Покупатель|Поставщик|Товар|Склад) [0-9]+$'"),
              "0");
    // Every goods item lies in a group and has its unit.
    EXPECT_EQ(value("select count(*) from dbo.Object g where g.ClassID = 'GOODS' and (g.ParentID is null "
                    "or dbo.GetRvl(g.RowGuid, 'MEASURE') is null)"),
              "0");
    // A cash receipt names its buyer, a bank payment its supplier, both their accounts.
    EXPECT_EQ(
        value("select count(*) from dbo.Doc01 where (TypeDoc = 13 and (Cor_1_ID is null or UnitID is null)) "
              "or (TypeDoc = 23 and (Un_1_ID is null or UnitID is null))"),
        "0");
}

} // namespace
} // namespace zelm::dbtest
