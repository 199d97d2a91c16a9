// The posting dialog's outside pickers driven through their answers, as the stand-ins give them: a fixed
// asset announced by Prandel, goods announced by Tarnell with batch accounting on, a batch chosen by Series.
#include "UlmaroFixture.h"
#include "tests/support/PickerActions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QTableView>

using namespace zelm;
using namespace zelm::test;

// Opens the posting dialog on a stored posting, presses the buttons beside its analytic fields and
// lets a second handler choose a row in the picker that appears. After the dialog closes, row
// reads the second and third analytics back as code and id, so a code saved with the wrong id
// shows up. SetUp adds an account 01.F that takes fixed assets and a second goods Y beside the
// fixture's data. The opener's notices and the recorded messages show whether a save was reported
// or a value refused.
class PostingPickers : public UlmaroTest {
protected:
    void SetUp() override {
        UlmaroTest::SetUp();
        // 01.F: fixed assets of kind FIX by stock.
        ids["a01F"] = object("ACCOUNT", "01.F", "Основные средства по складам");
        exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'TYPEACCOUNT', '1')",
             {id("a01F")});
        // Ord sets the place of each analytic: the stock is first and FIX second, which is why the
        // button of C_Un_2 opens the fixed-asset picker.
        exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, Ord) values ('ACCOUNTAGENT', $1::uuid, "
             "'STOCK', 1), ('ACCOUNTAGENT', $1::uuid, 'FIX', 2)",
             {id("a01F")});
        ids["F1"] = object("FIX", "F-1", "Станок");
        ids["Y"] = object("GOODS", "Y", "Другой товар");
    }
    // A null code or id reads as "-", so an empty analytic gives "- -" and a half-filled one is
    // visible.
    QString row(qint64 ord) {
        return value("select coalesce(Un_2, '-') || ' ' || coalesce(upper(Un_2_ID::text), '-') || ' ' || "
                     "coalesce(Un_3, '-') || ' ' || coalesce(upper(Un_3_ID::text), '-') from dbo.UnAct "
                     "where Ord = $1",
                     {Variant(ord)})
            .toString();
    }
    // Drops the braces and raises the case to match upper() in the query.
    static QString bare(const Variant& v) { return v.toString().mid(1, 36).toUpper(); }
    void batchesOn() {
        exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values (dbo.VarID(), 'SERIES', true) "
             "on conflict (MasterID, FieldName) do update set LVL = true");
    }
};

TEST_F(PostingPickers, AFixedAssetOfPrandelIsWrittenAndSaved) {
    const qint64 ord = entry("a01F", id("W"), Variant::null(), "a50", 500);
    open(
        ord, [&](QWidget* form) { triggerAction(form, "C_Un_2_Btn"); },
        [&](QWidget* picker) { chooseRowWith(picker, QStringLiteral("F-1")); });
    EXPECT_EQ(row(ord), "F-1 " + bare(id("F1")) + " - -");
    EXPECT_EQ(opener.notices, QList<NoticeRecorder::Notice>({{903, 1}}));

    // Closed without a choice: nothing written and the opener is told nothing.
    opener.notices.clear();
    open(
        ord, [&](QWidget* form) { triggerAction(form, "C_Un_2_Btn"); },
        [](QWidget* picker) { picker->close(); });
    EXPECT_EQ(row(ord), "F-1 " + bare(id("F1")) + " - -");
    EXPECT_TRUE(opener.notices.isEmpty());
}

TEST_F(PostingPickers, GoodsOfTarnellWithBatchAccountingLeaveTheBatchToTheUser) {
    batchesOn();
    exec("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'L1', 31)", {id("X")});
    // The posting starts with goods X, the owner of batch L1.
    const qint64 ord = entry("a41", id("W"), id("X"), "a50", 30, 1);
    open(
        ord,
        [&](QWidget* form) {
            // The batch is typed before the goods change, so the form holds L1 when the picker
            // answers with Y.
            type(form, "C_Un_3", "L1");
            triggerAction(form, "C_Un_2_Btn");
        },
        [&](QWidget* picker) { chooseRowWith(picker, QStringLiteral("Y")); });
    // The batch of X cannot stay with Y; no batch is refused as a wrong one.
    EXPECT_EQ(row(ord), "Y " + bare(id("Y")) + " - -");
    // On failure the first message is printed; value(0) gives an empty one if the list is empty.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
}

TEST_F(PostingPickers, TheBatchButtonAndDoubleClickKeepCodeAndIdTogether) {
    const QString l1 =
        value("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'L1', 31) returning Rowguid",
              {id("X")})
            .toString();
    const QString l2 =
        value("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'L2', 32) returning Rowguid",
              {id("X")})
            .toString();
    const qint64 ord = entry("a41", id("W"), id("X"), "a50", 30, 1);
    // L1 is saved first, so the picker afterwards has to replace an existing code and id, not fill
    // an empty field.
    open(ord, [&](QWidget* form) {
        type(form, "C_Un_3", "L1");
        key(form, Qt::Key_End, Qt::ControlModifier);
    });
    EXPECT_EQ(row(ord), "X " + bare(id("X")) + " L1 " + bare(Variant(l1)));

    QString shown;
    open(
        ord,
        [&](QWidget* form) {
            triggerAction(form, "C_Un_3_Btn");
            // The picker is modal, so its answer is already in the field when triggerAction
            // returns.
            shown = edit(form, "C_Un_3")->text();
        },
        [&](QWidget* picker) { chooseRowWith(picker, QStringLiteral("L2")); });
    EXPECT_EQ(shown, "L2");
    EXPECT_EQ(row(ord), "X " + bare(id("X")) + " L2 " + bare(Variant(l2)));

    open(ord, [&](QWidget* form) {
        // A double click empties the field, and both the code and the id must then be null in the
        // row.
        QTest::mouseDClick(edit(form, "C_Un_3"), Qt::LeftButton);
        shown = edit(form, "C_Un_3")->text();
    });
    EXPECT_EQ(shown, "");
    EXPECT_EQ(row(ord), "X " + bare(id("X")) + " - -");
}
