/*
 * Prepares the database and the session record that the window's tests start from, and gives them
 * helpers to read the sheet back. SetUp fills the ids that the tests and helpers pass as
 * parameters, and persons follows the order of the codes, so index 0 is 101 and index 4 is 105.
 * The helpers card and paid write straight to the database, so a window already open shows their
 * rows only after a new load. The test owns the form that window returns, while the form points to
 * the fixture's srm and sees later changes to it.
 */
#pragma once

// A small company for the employees window: three departments (one below another), five employees,
// pay cards of March 2026; cash payouts posted on demand. The window is made on the test's connection.

#include "modules/payroll/Ostrik/U_Form_Salary.h"

#include "controls/mGrid.h"
#include "runtime/tests/openers/OpenerFixture.h"

#include <QDate>
#include <memory>

namespace zelm::test {

using ostrik::TForm_Salary;

class OstrikTest : public OpenerTest {
protected:
    void SetUp() override {
        OpenerTest::SetUp();
        // A day inside the month, so the form itself has to arrive at 1 March.
        srm.Date_Cur = Variant::daysFromDateTime(QDate(2026, 3, 17).startOfDay());
        srm.Ado = &conn;
        srm.VarID = value("select dbo.VarID()::text");
        // With this setting the tree and the ordinary load ignore the user's department list.
        exec("insert into dbo.VarLvl (MasterID, FieldName) values (dbo.VarID(), 'MULTIUSER')");
        d1 = object("DEPARTMENT", "1", "Бухгалтерия");
        d2 = object("DEPARTMENT", "2", "Касса", Variant(d1));
        d3 = object("DEPARTMENT", "3", "Цех");
        pos = object("WorkPosition", "1", "Кассир");
        const QString hire = object("TYPEPERSONMOVE", "10", "Приём");
        const QString fire = object("TYPEPERSONMOVE", "90", "Увольнение");
        struct Person {
            const char* code;
            const char* title;
            QString dept;
            QString move;
            const char* moved;
        };
        // 104 leaves before March and 105 within it, so building the March sheet must tell the two
        // apart.
        const Person people[] = {
            {"101", "Аманов А.", d1, hire, "2025-01-10"},    {"102", "Беков Б.", d2, hire, "2025-02-01"},
            {"103", "Гелдиев Г.", d3, hire, "2025-03-01"},   {"104", "Дурдыев Д.", d3, fire, "2026-01-31"},
            {"105", "Ёрмамедов Ё.", d1, fire, "2026-03-10"},
        };
        for (const Person& p : people) {
            const QString id = object("PERSON", p.code, p.title);
            persons << id;
            // One move per person: for 104 and 105 it is the dismissal itself. Only 102 has a
            // position, which the tree of positions filters by.
            exec("insert into dbo.PersonMove (DateStart, PersonID, DepartmentId, CodePositionId, TypeMoveId) "
                 "values ($1::date, $2::uuid, $3::uuid, $4::uuid, $5::uuid)",
                 {Variant(p.moved), Variant(id), Variant(p.dept),
                  QString(p.code) == "102" ? Variant(pos) : Variant::null(), Variant(p.move)});
        }
        // 104 and 105 get no card. To pay is accrued less withheld, as in 1000 - 100 = 900.
        card(0, "1", d1, 1000, 100, 900);
        card(1, "2", d2, 2000, 200, 1800);
        card(2, "3", d3, 3000, 300, 2700);
        // A February card that must stay out of March: the accrued total is 6000, not 6555.
        exec("insert into dbo.RLS01 (Date_Up, PersonId, PersonCode, Department, DepartmentID, Snu_90) "
             "values ('2026-02-01', $1::uuid, '101', '1', $2::uuid, 555)",
             {Variant(persons[0]), Variant(d1)});
    }

    // person is an index in persons, and the code is derived from it: 2 gives 103.
    void card(int person, const char* deptCode, const QString& dept, int accrued, int withheld, int toPay) {
        exec(
            "insert into dbo.RLS01 (Date_Up, PersonId, PersonCode, Department, DepartmentID, Snu_90, Snu_91, "
            "Snu_92, Snu_93, Snu_94, Wdn) values ('2026-03-01', $1::uuid, $2, $3, $4::uuid, $5, $6, $7, 0, "
            "0, 22)",
            {Variant(persons[person]), Variant(QString::number(101 + person)), Variant(deptCode),
             Variant(dept), Variant(accrued), Variant(withheld), Variant(toPay)});
    }

    // Cash paid to the employee: debit settlements with employees, credit cash.
    void paid(int person, const char* date, int amount) {
        value(
            "select dbo.Post_Entry(null, null, null, 10, 1, $1::timestamp, dbo.TemaUnitID('A_70'), $2::uuid, "
            "null, null, dbo.TemaUnitID('A_50'), null, null, null, $3::numeric)",
            {Variant(date), Variant(persons[person]), Variant(amount)});
    }

    std::unique_ptr<TForm_Salary> window() {
        auto form = std::make_unique<TForm_Salary>(conn);
        // Set before show(), so that both are in place when the form's showEvent runs.
        form->Srm = &srm;
        form->RoleID = 14;
        form->show();
        return form;
    }

    // Reads by row number, in the sheet's order, without moving the current card.
    QStringList sheetCodes(TForm_Salary& form) {
        QStringList out;
        db::Dataset& ds = form.sheet();
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.fieldAt(r, ds.fieldIndex("PersonCode")).asString();
        return out;
    }

    // Gives the footer as displayed, so tests compare formatted text such as 6000.00.
    QString footer(TForm_Salary& form, const char* field) {
        return form.sheetGrid()->footerText(form.sheetGrid()->columnByField(field));
    }

    QString d1, d2, d3, pos;
    QStringList persons;
};

} // namespace zelm::test
