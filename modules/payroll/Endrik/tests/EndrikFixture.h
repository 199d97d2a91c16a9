#pragma once

// The example enterprise of db/README-payroll.md loaded into the test transaction, and the calculation
// dialog opened through Endrik's Calc export and driven with clicks.

#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace zelm::test {

class EndrikTest : public FDataSetTest {
protected:
    using Act = std::function<void(QWidget*)>;

    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        calc = module.function<exports::Calc>("Calc");
        ASSERT_TRUE(calc);
        QFile file(QStringLiteral(ENDRIK_EXAMPLE_SQL));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        script(file.readAll());
        setMonth(QDate(2026, 3, 17));
        srm.VarID = value("select upper('{' || dbo.VarID()::text || '}')");
    }

    // Several statements in one go, as the fixture file holds them.
    void script(const QByteArray& sql) {
        PGresult* r = PQexec(conn.handle(), sql.constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        EXPECT_TRUE(ok) << PQresultErrorMessage(r);
        PQclear(r);
    }

    // Any day of the month: the calculation takes the month.
    void setMonth(const QDate& day) { srm.Date_Cur = Variant::fromDate(day).toDateDays(); }

    QString id(const QString& cls, const QString& code) {
        return value("select upper('{' || dbo.ObjectID($1, $2)::text || '}')", {Variant(cls), Variant(code)})
            .toString();
    }

    // Opens the dialog for the object (Null: the enterprise) and acts on it; closes it if left open.
    void open(const Variant& master, const Act& act) {
        ScopedModalHook hook([act](QWidget* form) {
            act(form);
            if (form->isVisible())
                form->close();
        });
        calc(&ds, master, &srm);
    }
    static void click(QWidget* form, const char* name) {
        auto* w = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(w) << name;
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }
    static void check(QWidget* form, const char* name, bool on) {
        auto* box = form->findChild<QCheckBox*>(QString::fromLatin1(name));
        ASSERT_TRUE(box) << name;
        // On the tick itself: a check box takes clicks only on its tick and caption.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        ASSERT_EQ(box->isChecked(), on) << name;
    }
    // Runs the calculation with the steps as the dialog starts, after the changes of adjust.
    void run(const Variant& master = Variant::null(), const Act& adjust = {}) {
        open(master, [adjust](QWidget* form) {
            if (adjust)
                adjust(form);
            click(form, "Btn_Exec");
        });
    }

    // Code, closed, days, hours, accrued, withheld, to pay, social and professional insurance.
    QString card(const QString& code, const QString& month = QStringLiteral("2026-03-01")) {
        return value("select concat_ws(' ', PersonCode, Pvv, Wdn, Wcm, Snu_90::numeric(19, 2), "
                     "Snu_91::numeric(19, 2), Snu_92::numeric(19, 2), Snu_93::numeric(19, 2), "
                     "Snu_94::numeric(19, 2)) from dbo.RLS01 where PersonCode = $1 and Date_Up = $2::date",
                     {Variant(code), Variant(month)})
            .toString();
    }
    // Every row of the month's pay sheet of the employee: kind and amount.
    QString rows(const QString& code, const QString& month = QStringLiteral("2026-03-01")) {
        return value("select string_agg(KNU || '=' || Snu::numeric(19, 2), ' ' order by KNU) from dbo.Rls03 "
                     "where PersonCode = $1 and Date_Up = $2::date",
                     {Variant(code), Variant(month)})
            .toString();
    }

    Module module{QStringLiteral("Endrik.dll")};
    exports::Calc* calc = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    ScriptedDialogs dialogs;
};

// The expected pay cards of the example enterprise (db/README-payroll.md).
inline const char* const expectedCards[] = {
    "101 t 22 176 5280.00 528.00 4752.00 88.00 0.00",
    "102 t 12 96 2050.00 18.00 2032.00 0.00 18.00",
    "103 t 21 147 4525.50 510.00 4015.50 0.00 0.00",
    "104 t 15 120 2045.45 0.00 2045.45 0.00 0.00",
};

} // namespace zelm::test
