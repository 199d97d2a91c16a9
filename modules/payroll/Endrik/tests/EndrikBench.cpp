// A month of generated employees (four long-term accrual rows each) calculated through the dialog,
// against the bare INSERT ... SELECT that writes as many accrual rows. Prints the ratio and the time per
// employee; checks that every card was calculated and closed.
#include "EndrikFixture.h"

#include <QElapsedTimer>
#include <cstdio>

using namespace zelm;
using namespace zelm::test;

namespace {

// 300 keeps the test run short; ENDRIK_BENCH_EMPLOYEES=3000 gives the month the figures are quoted for.
const int employees = qEnvironmentVariableIsSet("ENDRIK_BENCH_EMPLOYEES")
                          ? qEnvironmentVariableIntValue("ENDRIK_BENCH_EMPLOYEES")
                          : 300;

} // namespace

TEST_F(EndrikTest, MonthOfThreeThousandEmployees) {
    // Committed, as in use: thousands of savepoints inside the fixture's transaction would measure the
    // server's subtransaction bookkeeping instead. The database is this program's own copy.
    transaction.reset();
    QFile file(QStringLiteral(ENDRIK_EXAMPLE_SQL));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    script(file.readAll());
    exec("delete from dbo.RLS01");
    exec("insert into dbo.Object (ClassID, Code, Title) select 'PERSON', 'G' || g, 'Сотрудник ' || g "
         "from generate_series(1, $1::integer) g",
         {Variant(employees)});
    exec("insert into dbo.PersonMove (PersonID, DateStart, DepartmentId, GraID, Salary, TypeMove) "
         "select o.RowGuid, '2025-01-01', dbo.ObjectID('DEPARTMENT', (1 + right(o.Code, 1)::integer % "
         "2)::text), "
         "dbo.ObjectID('GRA', '1'), 3000 + substr(o.Code, 2)::integer % 1000, '10' from dbo.Object o "
         "where o.ClassID = 'PERSON' and o.Code like 'G%'");
    exec("insert into dbo.PersonKnu (PersonID, KnuID, DateStart) select o.RowGuid, dbo.ObjectID('KNU', k), "
         "'2025-01-01' from dbo.Object o, unnest(array['001', '002', '601', '603']) k "
         "where o.ClassID = 'PERSON' and o.Code like 'G%'");
    exec("insert into dbo.RLS01 (VdcID, Date_Up, PersonId, PersonCode, Department, DepartmentID) "
         "select dbo.VDCIDDFT('70'), '2026-03-01', o.RowGuid, o.Code, d.Code, d.RowGuid from dbo.Object o "
         "join dbo.PersonMove m on m.PersonID = o.RowGuid join dbo.Object d on d.RowGuid = m.DepartmentId "
         "where o.ClassID = 'PERSON' and o.Code like 'G%'");
    exec("analyze");

    QElapsedTimer t;
    t.start();
    run();
    const double calcMs = t.nsecsElapsed() / 1e6;
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Pvv and Snu_90 > 0"), employees);
    const long rows = count("select count(*) from dbo.Rls03");
    EXPECT_EQ(rows, 4L * employees);

    t.restart();
    exec("insert into dbo.Rls03 (MasterID, Date_Up, Date_Rp, PersonId, PersonCode, Department, DepartmentID, "
         "KNU, "
         "KnuID, Snu) select c.RowGuid, c.Date_Up, c.Date_Up, c.PersonId, c.PersonCode, c.Department, "
         "c.DepartmentID, k.Code, k.RowGuid, round(c.Salary * 0.2, 2) from dbo.RLS01 c "
         "join dbo.PersonKnu p on p.PersonID = c.PersonId join dbo.Object k on k.RowGuid = p.KnuID");
    const double bareMs = t.nsecsElapsed() / 1e6;
    EXPECT_EQ(count("select count(*) from dbo.Rls03"), 2 * rows);

    std::printf("%d employees, %ld accrual rows: calculation %.0f ms (%.2f ms per employee, cards closed and "
                "posted); bare INSERT ... SELECT %.0f ms; ratio %.0f\n",
                employees, rows, calcMs, calcMs / employees, bareMs, calcMs / bareMs);
}
