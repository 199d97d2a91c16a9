// The calculation dialog over the example enterprise: the pay cards it writes, its scope, its stop rules.
#include "EndrikFixture.h"
#include "tests/support/PlainUser.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeView>

using namespace zelm;
using namespace zelm::test;

namespace {

QStringList allCards(EndrikTest& t, QString (EndrikTest::*card)(const QString&, const QString&)) {
    QStringList out;
    for (const char* code : {"101", "102", "103", "104"})
        out << (t.*card)(QString::fromLatin1(code), QStringLiteral("2026-03-01"));
    return out;
}

} // namespace

class EndrikCalc : public EndrikTest {
public:
    using EndrikTest::card;
    using EndrikTest::rows;
};

TEST_F(EndrikCalc, EnterpriseCardsAreTheHandWorkedFiguresAndASecondRunRepeatsThem) {
    QString caption;
    open(Variant::null(), [&](QWidget* form) {
        caption = form->windowTitle();
        click(form, "Btn_Exec");
    });
    EXPECT_EQ(caption, "Расчет зарплаты   за   Март-2026 г.");
    QStringList expected;
    for (const char* c : expectedCards)
        expected << QString::fromLatin1(c);
    EXPECT_EQ(allCards(*this, &EndrikCalc::card), expected);
    EXPECT_EQ(rows("103"), "001=2100.00 003=2205.00 005=220.50 601=210.00 604=300.00");
    EXPECT_EQ(count("select count(*) from dbo.PersonTabel where Date_UP = '2026-03-01'"), 5);
    const QString posted = value("select sum(Pul_D_A)::numeric(19, 2)::text from dbo.UnAct").toString();
    EXPECT_EQ(posted, "14956.95");
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The closed cards are reopened (their postings go) and calculated again to the same figures.
    run();
    EXPECT_EQ(allCards(*this, &EndrikCalc::card), expected);
    EXPECT_EQ(count("select count(*) from dbo.Rls03 where Date_Up = '2026-03-01'"), 13);
    EXPECT_EQ(count("select count(*) from dbo.PersonTabel where Date_UP = '2026-03-01'"), 5);
    EXPECT_EQ(value("select sum(Pul_D_A)::numeric(19, 2)::text from dbo.UnAct").toString(), posted);
}

TEST_F(EndrikCalc, OpeningClosingAndSkippingCards) {
    run(); // every card closed
    // Closed cards are skipped when they are not reopened: nothing is left to calculate.
    run(Variant::null(), [](QWidget* f) { check(f, "Ch_Open", false); });
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, " Нет карточек для расчета. Расчет не выполнен");
    EXPECT_EQ(dialogs.messages[0].title, "Окно информации");
    // Reopening alone: every card open again, its postings gone, its figures kept.
    run(Variant::null(), [](QWidget* f) { check(f, "Ch_Calc", false); });
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Pvv"), 0);
    EXPECT_EQ(count("select count(*) from dbo.Rls03 where Pvv"), 0);
    EXPECT_EQ(count("select count(*) from dbo.UnAct"), 0);
    EXPECT_EQ(card("101"), "101 f 22 176 5280.00 528.00 4752.00 88.00 0.00");
    // Not closing after the calculation: the figures without postings.
    run(Variant::null(), [](QWidget* f) { check(f, "Ch_NoClose", true); });
    EXPECT_EQ(card("104"), "104 f 15 120 2045.45 0.00 2045.45 0.00 0.00");
    EXPECT_EQ(count("select count(*) from dbo.UnAct"), 0);
}

TEST_F(EndrikCalc, ScopeOfTheObjectAndTheUsersDepartments) {
    // A department: its own cards only; the dialog shows its code and title.
    QString master, title;
    open(Variant(id("DEPARTMENT", "1")), [&](QWidget* form) {
        master = form->findChild<QLineEdit*>("C_Master")->text();
        title = form->findChild<QLineEdit*>("C_Title")->text();
        click(form, "Btn_Exec");
    });
    EXPECT_EQ(master, "1");
    EXPECT_EQ(title, "Администрация");
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Pvv"), 2);
    EXPECT_TRUE(card("103").startsWith("103 f"));

    // An employee: the one card.
    run(Variant(id("PERSON", "103")));
    EXPECT_EQ(card("103"), QString::fromLatin1(expectedCards[2]));
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Pvv"), 3);

    // A position is shown but scopes nothing; without department 2 in the user's list its cards stay out.
    exec("delete from dbo.Object_Msk where MasterID = 'DEPARTMENTUSER' and CodeMsk = '2'");
    exec("update dbo.RLS01 set Pvv = false");
    exec("update dbo.RLS01 set Snu_90 = null");
    const QString position = object("WorkPosition", "7", "Бухгалтер");
    run(Variant(position));
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Pvv"), 2);
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Snu_90 is null and Department = '2'"), 2);
    // With MULTIUSER every user calculates every department.
    exec("insert into dbo.VarLvl (MasterID, FieldName) values (dbo.VarID(), 'MULTIUSER')");
    run();
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Pvv"), 4);

    // A double click on the object's code empties it: the whole month.
    QString emptied;
    open(Variant(id("DEPARTMENT", "1")), [&](QWidget* form) {
        auto* edit = form->findChild<QLineEdit*>("C_Master");
        QTest::mouseDClick(edit, Qt::LeftButton);
        emptied = edit->text() + u'|' + form->findChild<QLineEdit*>("C_Title")->text();
    });
    EXPECT_EQ(emptied, "|");
}

// An employee the server refuses ends the run with his name shown; those before keep their cards and his
// own steps leave nothing behind.
TEST_F(EndrikCalc, ARefusedEmployeeEndsTheRunAndLeavesNothingHalfWritten) {
    struct Case {
        const char* setup;
        const char* message;
    } cases[] = {
        {"update dbo.PersonMove set Salary = null where PersonID = dbo.ObjectID('PERSON', '103')",
         "Сотрудник 103 Велиев В.: не указан оклад"},
        // Dismissed before the month: no working day, the error comes from a later step.
        {"insert into dbo.PersonMove (PersonID, DateStart, DepartmentId, GraID, Salary, TypeMove) "
         "values (dbo.ObjectID('PERSON', '103'), '2026-02-20', dbo.ObjectID('DEPARTMENT', '2'), "
         "dbo.ObjectID('GRA', '2'), 2600, '90')",
         "Сотрудник 103 Велиев В.: нет табеля за 03.2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        db::Transaction inner(conn);
        dialogs.messages.clear();
        exec(QString::fromUtf8(c.setup));
        run();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(card("101"), QString::fromLatin1(expectedCards[0]));
        EXPECT_EQ(card("102"), QString::fromLatin1(expectedCards[1]));
        EXPECT_EQ(card("103"), "103 f");
        EXPECT_TRUE(rows("103").isEmpty());
        EXPECT_EQ(count("select count(*) from dbo.PersonTabel where PersonCode = '103'"), 0);
        EXPECT_EQ(card("104"), "104 f"); // the run ended before him
        inner.rollback();
    }
}

// Escape released while the third employee is calculated: he is finished, the fourth is not started.
TEST_F(EndrikCalc, EscapeStopsBeforeTheNextEmployee) {
    open(Variant::null(), [](QWidget* form) {
        auto* progress = form->findChild<QProgressBar*>("ProgressBar");
        QObject::connect(progress, &QProgressBar::valueChanged, form, [form](int value) {
            if (value == 3)
                QCoreApplication::postEvent(
                    form, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        });
        click(form, "Btn_Exec");
    });
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Pvv"), 3);
    EXPECT_EQ(card("104"), "104 f");
}

TEST_F(EndrikCalc, DebtOfTheMonthBeforeIsCarriedWhenTheSettingAsks) {
    run(Variant(id("PERSON", "101")));
    exec("insert into dbo.VarLvl (MasterID, FieldName) values (dbo.VarID(), 'SALARYDOLG')");
    exec("insert into dbo.RLS01 (VdcID, Date_Up, PersonId, PersonCode, Department, DepartmentID) "
         "select VdcID, '2026-04-01', PersonId, PersonCode, Department, DepartmentID from dbo.RLS01 "
         "where PersonCode = '101'");
    setMonth(QDate(2026, 4, 1));
    bool debtStep = false;
    open(Variant(id("PERSON", "101")), [&](QWidget* form) {
        debtStep = form->findChild<QCheckBox*>("Ch_Dolg")->isChecked();
        click(form, "Btn_Exec");
    });
    EXPECT_TRUE(debtStep);
    EXPECT_EQ(rows("101", "2026-04-01"), "001=4400.00 002=880.00 599=4752.00 601=440.00 603=88.00");
    EXPECT_EQ(card("101", "2026-04-01"), "101 t 22 176 5280.00 528.00 9504.00 88.00 0.00");
    // The debt is on the payroll account already: April posts only its own accruals and deductions.
    EXPECT_EQ(value("select sum(Pul_C_A)::numeric(19, 2)::text from dbo.UnAct where Date_Up = '2026-04-01' "
                    "and UnitID = dbo.TemaUnitID('A_70')")
                  .toString(),
              "5280.00");
}

TEST_F(EndrikCalc, ADepartmentPickedWithTheButtonBecomesTheObject) {
    QString master, title;
    open(Variant(id("PERSON", "101")), [&](QWidget* form) {
        if (form->objectName() != u"CalcMenu") { // the department picker of Domain
            auto* tree = form->findChild<QTreeView*>("TreeDomain");
            ASSERT_TRUE(tree);
            tree->setCurrentIndex(tree->model()->index(1, 0));
            QTest::keyClick(tree, Qt::Key_Return);
            return;
        }
        click(form, "SpeedButton2");
        master = form->findChild<QLineEdit*>("C_Master")->text();
        title = form->findChild<QLineEdit*>("C_Title")->text();
        click(form, "Btn_Exec");
    });
    EXPECT_EQ(master, "2");
    EXPECT_EQ(title, "Цех");
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Pvv and Department = '2'"), 2);
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Pvv"), 2);
}

TEST_F(EndrikCalc, APlainUserCalculatesTheEnterprise) {
    srm.Login = Variant(becomePlainUser(conn));
    open(Variant::null(), [&](QWidget* form) { click(form, "Btn_Exec"); });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    QStringList expected;
    for (const char* c : expectedCards)
        expected << QString::fromLatin1(c);
    EXPECT_EQ(allCards(*this, &EndrikCalc::card), expected);
    EXPECT_EQ(value("select sum(Pul_D_A)::numeric(19, 2)::text from dbo.UnAct").toString(), "14956.95");
}
