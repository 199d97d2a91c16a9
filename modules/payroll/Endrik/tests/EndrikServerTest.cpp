// The server steps of the calculation on bad input: PersonControl names the employee and the reason, and
// every step refuses with the same words, writing nothing.
#include "EndrikFixture.h"

using namespace zelm;
using namespace zelm::test;

namespace {

// One way to spoil employee 101. The month is passed as text and cast in SQL, so a row can also
// carry a day that is not the first; the message must match the server's text to the letter.
struct BadInput {
    const char* setup;
    const char* month;
    const char* message;
};

// Each row breaks a single rule: a zero salary, a schedule whose WEEKDAYS mask is all zeros, an
// accrual kind without a formula, a month given as the 17th. The last needs no change to the data,
// so its setup is a bare select.
const BadInput badInputs[] = {
    {"update dbo.PersonMove set Salary = 0 where PersonID = dbo.ObjectID('PERSON', '101')", "2026-03-01",
     "Сотрудник 101 Аманов А.: не указан оклад"},
    {"insert into dbo.Object (ClassID, Code, Title) values ('GRA', '9', 'Без рабочих дней');"
     "insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.ObjectID('GRA', '9'), 'WEEKDAYS', "
     "'0000000');"
     "update dbo.PersonMove set GraID = dbo.ObjectID('GRA', '9') where PersonID = dbo.ObjectID('PERSON', "
     "'101')",
     "2026-03-01",
     "Сотрудник 101 Аманов А.: в графике работы 9 «Без рабочих дней» нет рабочих дней за 03.2026"},
    {"insert into dbo.Object (ClassID, Code, Title) values ('KNU', '690', 'Штраф');"
     "insert into dbo.PersonKnu (PersonID, KnuID, DateStart) "
     "values (dbo.ObjectID('PERSON', '101'), dbo.ObjectID('KNU', '690'), '2026-01-01')",
     "2026-03-01", "Сотрудник 101 Аманов А.: у вида начисления 690 «Штраф» не задана формула"},
    {"select 1", "2026-03-17",
     "Сотрудник 101 Аманов А.: месяц расчёта должен быть первым числом месяца, а не 17.03.2026"},
};

// These names are pasted into the call text, so each must be a procedure of schema dbo that takes
// the employee and the month.
const char* const steps[] = {"KNU_TO_RLS03", "Calc_Tabel", "Calc_RLS03"};

} // namespace

TEST_F(EndrikTest, BadInputIsRefusedWithTheEmployeesNameAndNothingIsWritten) {
    for (const BadInput& c : badInputs) {
        SCOPED_TRACE(c.message);
        // Rolled back at the end of the round, so the next row starts from the intact example
        // enterprise.
        db::Transaction inner(conn);
        script(QByteArray(c.setup));
        const Variant person(id("PERSON", "101"));
        // PersonControl returns the reason as a value instead of raising it, so this check needs
        // no transaction of its own.
        EXPECT_EQ(
            value("select dbo.PersonControl($1::uuid, $2::date, '')", {person, Variant(c.month)}).toString(),
            QString::fromUtf8(c.message));
        for (const char* step : steps) {
            // After an error PostgreSQL refuses further statements until a rollback; undoing each
            // attempt lets the next step and the counts below run.
            db::Transaction attempt(conn);
            db::Query q(conn,
                        QStringLiteral("call dbo.%1($1::uuid, $2::date)").arg(QString::fromLatin1(step)));
            q.setParams({person, Variant(c.month)});
            EXPECT_FALSE(q.exec()) << step;
            EXPECT_EQ(q.lastError().message, QString::fromUtf8(c.message)) << step;
            attempt.rollback();
        }
        EXPECT_EQ(count("select count(*) from dbo.Rls03"), 0);
        EXPECT_EQ(count("select count(*) from dbo.PersonTabel"), 0);
        inner.rollback();
    }
    // A card that is closed, or missing, is refused too.
    EXPECT_EQ(value("select dbo.PersonControl(dbo.ObjectID('PERSON', '101'), '2026-03-01', '')").toString(),
              "");
    // The example has no card for May. This error comes last, so nothing has to be rolled back
    // after it.
    db::Query q(conn, QStringLiteral("call dbo.Calc_Rls01(dbo.ObjectID('PERSON', '101'), 0, '2026-05-01')"));
    EXPECT_FALSE(q.exec());
    EXPECT_EQ(q.lastError().message, "Сотрудник 101 Аманов А.: нет расчётного листка за 05.2026");
}
