// The rows of accounting and goods documents edited with their accounts and analytics: the operation fills
// and locks the accounts, codes resolve by the account's analytic kinds, the pickers answer, the quantity
// gives the sum, and the opener is told of saves and asked for other rows.
#include "UlmaroFixture.h"
#include "tests/support/PickerActions.h"

#include <QLabel>
#include <QPushButton>

using namespace zelm;
using namespace zelm::test;

// Drives Doc_02 and Doc_Action through the module's exports and reads the saved rows back with
// SQL. SetUp gives both tests an operation R1 with its two accounts, one row of each document and
// a batch L1 of goods X. openRow installs a modal hook, calls the export and runs the test's
// action inside the open form; anything the test wants from a widget is copied out there, before
// the form closes. The record stays shared with the export during the call, which lets the opener
// answer a notice by changing its key.
class AnalyticRows : public UlmaroTest {
protected:
    void SetUp() override {
        UlmaroTest::SetUp();
        ids["R"] = object("PAYREASON", "R1", "Оплата покупателя");
        // The operation's debit account is 50 and its credit account 62; the first test expects
        // both in the row although it types neither.
        exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'DBT', $2::uuid), "
             "($1::uuid, 'CRT', $3::uuid)",
             {id("R"), id("a50"), id("a62")});
        // This flag belongs to the operation, and the first test expects C_DBT to be locked once
        // R1 is entered.
        exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, 'READONLY', true)",
             {id("R")});
        ids["doc"] = value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) values ($1::uuid, 10, "
                           "'2024-02-10', '2024-02-01') returning Rowguid::text",
                           {kind(10)})
                         .toString();
        // The price 2.5 is what turns a typed quantity of 4 into the sum 10.00.
        ids["row"] = value("insert into dbo.Doc02 (MasterID, Ord, Price) values ($1::uuid, 1, 2.5) returning "
                           "RowGuid::text",
                           {id("doc")})
                         .toString();
        ids["L1"] = value("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'L1', 2) returning "
                          "Rowguid::text",
                          {id("X")})
                        .toString();
        ids["hdr"] =
            value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, ContragentID) values "
                  "($1::uuid, 310, '2024-03-05', '2024-03-01', $2::uuid) returning Rowguid::text",
                  {kind(310), id("W")})
                .toString();
        // The operation row starts without accounts or analytics, so whatever the second test
        // reads back was entered through the dialog.
        ids["op"] = value("insert into dbo.DocAction (MasterID, VDCID, Ord) values ($1::uuid, $2::uuid, 2) "
                          "returning RowGuid::text",
                          {id("hdr"), kind(310)})
                        .toString();
    }
    // Runs act on the form whose object name is dialog and picker on any other modal form, then
    // closes it. The export returns after its dialog has closed, so the caller can query the
    // database straight afterwards.
    void openRow(const char* exportName, const char* dialog, RECDOC& rec, const Act& act,
                 const Act& picker = {}) {
        auto* fn = module.function<exports::DocumentForm>(exportName);
        ASSERT_TRUE(fn);
        QString shown;
        ScopedModalHook hook([&](QWidget* form) {
            const bool mine = form->objectName() == QLatin1String(dialog);
            if (mine)
                shown = form->objectName();
            const Act& a = mine ? act : picker;
            if (a)
                a(form);
            // An action may already have closed its form, so only a visible one is closed here; a
            // modal form left open would keep the export from returning.
            if (form->isVisible())
                form->close();
        });
        db::Dataset ds(&conn);
        fn(&ds, opener.handle(), &rec, &srm);
        // If the named dialog never opened, shown is still empty and the comparison fails.
        EXPECT_EQ(shown, QLatin1String(dialog));
    }
    // 903 is the number expected back as the first value of each notice the tests compare.
    RECDOC keyed(const std::string& name) {
        RECDOC rec;
        rec.DocID = id(name);
        rec.MessageID = 903;
        rec.Ins = rec.Mov = true;
        return rec;
    }
    static QString text(QWidget* form, const char* name) {
        auto* l = form->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    // A missing widget also gives false, so a true result proves both that it exists and that it
    // is enabled.
    static bool enabled(QWidget* form, const char* name) {
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isEnabled();
    }
};

TEST_F(AnalyticRows, TheAccountingRowTakesItsAccountsFromTheOperationAndItsSumFromTheQuantity) {
    RECDOC rec = keyed("row");
    QString caption1, sum;
    bool debitLocked = false, secondEnabled = true;
    openRow("Doc_02", "TDlg_Doc02", rec, [&](QWidget* form) {
        // The operation comes first because it supplies the accounts, and the accounts decide
        // which analytics the following fields accept.
        type(form, "C_Reason", "R1");
        debitLocked = !enabled(form, "C_DBT");
        caption1 = text(form, "Cor_1");
        secondEnabled = enabled(form, "C_Cor_2");
        type(form, "C_Cor_1", "B");
        // With the row's price of 2.5 the sum becomes 4 × 2.5 = 10.00, read from the form before
        // anything is saved.
        type(form, "C_San", "4");
        sum = edit(form, "C_Sum")->text();
        key(form, Qt::Key_End, Qt::ControlModifier);
    });
    EXPECT_TRUE(debitLocked);
    EXPECT_EQ(caption1, "Контрагенты");
    EXPECT_FALSE(secondEnabled); // 62 has one analytic
    EXPECT_EQ(sum, "10.00");
    EXPECT_EQ(
        value("select Reason || ' ' || Unit || ' ' || Cor || ' ' || Cor_1 || ' ' || upper(Cor_1_ID::text) "
              "|| ' ' || San || ' ' || Sum_2 from dbo.Doc02 where RowGuid = $1::uuid",
              {id("row")})
            .toString(),
        "R1 50 62 B " + id("B").toString().remove('{').remove('}').toUpper() + " 4 10.0000");
    // Exactly one notice is allowed, so closing the form after Ctrl+End must not report a second
    // save.
    EXPECT_EQ(opener.notices, QList<NoticeRecorder::Notice>({{903, 1}}));

    // Without an opener window there is no new row and no deletion to ask for.
    bool newEnabled = true, delEnabled = true;
    auto* fn = module.function<exports::DocumentForm>("Doc_02");
    // openRow passes the opener's handle, so this case needs its own hook and a direct call with
    // window 0. Both flags start as true, so a hook that never ran would fail the test.
    ScopedModalHook hook([&](QWidget* form) {
        newEnabled = enabled(form, "Btn_New");
        delEnabled = enabled(form, "Btn_Del");
        form->close();
    });
    db::Dataset ds(&conn);
    fn(&ds, 0, &rec, &srm);
    EXPECT_FALSE(newEnabled);
    EXPECT_FALSE(delEnabled);
}

TEST_F(AnalyticRows, TheOperationRowPicksGoodsAndBatchesAndAsksTheOpenerForOtherRows) {
    // The upsert switches batch accounting on whether or not the setting already has a row.
    exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values (dbo.VarID(), 'SERIES', true) "
         "on conflict (MasterID, FieldName) do update set LVL = true");
    RECDOC rec = keyed("op");
    // The dialog holds a pointer to rec, so the key written here during the notice is the row it
    // loads next.
    opener.onNotice = [&](int, qint64 action) {
        if (action == 5)
            rec.DocID = id("row"); // a key of no operation row: the dialog opens empty
    };
    // The marker differs from the expected empty text, so the check passes only if the field was
    // really read.
    QString emptied = "<unset>";
    openRow(
        "Doc_Action", "TDlg_Form", rec,
        [&](QWidget* form) {
            // The order matters: the account fixes the kinds of analytics, and the goods must be
            // chosen before a batch of those goods can be.
            type(form, "C_DBT", "41");
            type(form, "C_Un_1", "W");
            triggerAction(form, "C_Un_2_Btn"); // Tarnell
            triggerAction(form, "C_Un_3_Btn"); // Series
            // The row is saved before Btn_Next replaces it, because the values of this operation
            // are read back below.
            key(form, Qt::Key_End, Qt::ControlModifier);
            QTest::mouseClick(form->findChild<QPushButton*>("Btn_Next"), Qt::LeftButton);
            emptied = edit(form, "C_DBT")->text();
        },
        [](QWidget* picker) {
            // One handler serves both pickers and tells them apart by window title: the batch list
            // gets L1, the goods list X.
            chooseRowWith(picker,
                          picker->windowTitle() == u"Партии" ? QStringLiteral("L1") : QStringLiteral("X"));
        });
    EXPECT_EQ(
        value("select Unit || ' ' || Un_1 || ' ' || Un_2 || ' ' || Un_3 || ' ' || upper(Un_3_ID::text) from "
              "dbo.DocAction where RowGuid = $1::uuid",
              {id("op")})
            .toString(),
        "41 W X L1 " + id("L1").toString().remove('{').remove('}').toUpper());
    EXPECT_EQ(emptied, "");
    // Checks for this notice among others, since the save may report itself in the same list.
    EXPECT_TRUE(opener.notices.contains(NoticeRecorder::Notice{903, 5}));
}
