// The answer a goods or fixed-asset picker writes into its request record while it is open, taken by the
// posting dialog: codes, batch, account and price, then saved through the ledger.
#include "../TDlg_Accounting.h"
#include "UlmaroFixture.h"

using namespace zelm;
using namespace zelm::test;

namespace {

// Hands a ready-made RecDll straight to takePickerAnswer of a shown TDlg_Accounting, so no picker
// window is involved. Each test creates a posting with entry, passes an answer through take and
// compares what dbo.UnAct holds after the dialog has closed. The answers vary the field, code,
// account, price and batch, with batch accounting off or on.
RecDll answer(const char* field, const Variant& code, const Variant& account, double price = 0,
              const Variant& series = Variant()) {
    RecDll rec;
    rec.FieldName = Variant(field);
    rec.Code = code;
    rec.AccountID = account;
    rec.Price = price;
    rec.Series = series;
    return rec;
}

} // namespace

class PickerAnswer : public UlmaroTest {
protected:
    // The dialog shown on the posting, the answer taken, the dialog closed.
    void take(qint64 ord, const RecDll& rec) {
        RECDOC doc = record(ord);
        // The dataset and the record are declared before the dialog that points to them, so they
        // outlive it.
        db::Dataset ds(&conn);
        ulmaro::TDlg_Accounting dlg;
        dlg.DS = &ds;
        dlg.PD = &doc;
        dlg.Srm = &srm;
        dlg.ParentWnd = opener.handle();
        // The pointers above must be set before prepare. A failure here leaves only this helper;
        // the test body goes on.
        ASSERT_TRUE(dlg.prepare());
        dlg.show();
        dlg.takePickerAnswer(rec);
        dlg.close();
    }
    // Finds the posting by its number, then reads the row of side 2 with the same EntryID. Nulls
    // become "-", because joining a null would make the whole text null.
    QString mirror(qint64 ord) {
        return value(
                   "select p.Unit || ' ' || coalesce(p.Un_2, '-') || ' ' || coalesce(upper(p.Un_2_ID::text), "
                   "'-') "
                   "|| ' ' || coalesce(p.Un_3, '-') || ' ' || coalesce(upper(p.Un_3_ID::text), '-') || ' ' "
                   "|| "
                   "coalesce(p.Price::text, '-') from dbo.UnAct d join dbo.UnAct p on p.EntryID = d.EntryID "
                   "and p.Side = 2 where d.Ord = $1",
                   {Variant(ord)})
            .toString();
    }
    QString debit(qint64 ord) {
        return value(
                   "select Unit || ' ' || coalesce(Un_2, '-') || ' ' || coalesce(Un_3, '-') || ' ' || "
                   "coalesce(upper(Un_3_ID::text), '-') || ' ' || coalesce(Price::text, '-') from dbo.UnAct "
                   "where Ord = $1",
                   {Variant(ord)})
            .toString();
    }
    // Skips the opening brace and takes the 36 characters of the id.
    QString x() { return id("X").toString().mid(1, 36); }
};

TEST_F(PickerAnswer, WithoutBatchesTheGoodsAndTheAccountOfThePickerAreTaken) {
    const qint64 ord = entry("a90.2", Variant::null(), Variant::null(), "a50", 40);
    // The field name is given in lower case and still finds its field. The price 12.34567 is
    // stored as 12.3457, account 41 replaces 50, and batch L1 is dropped.
    take(ord, answer("cor_2", Variant("X"), id("a41"), 12.34567, Variant("L1")));
    EXPECT_EQ(mirror(ord), "41 X " + x() + " - - 12.3457");
    EXPECT_EQ(opener.notices, QList<NoticeRecorder::Notice>({{903, 1}}));
}

TEST_F(PickerAnswer, WithBatchesTheBatchFollowsAndTheAccountStays) {
    exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values (dbo.VarID(), 'SERIES', true) "
         "on conflict (MasterID, FieldName) do update set LVL = true");
    const QString lot =
        value("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'L1', 31) returning Rowguid",
              {id("X")})
            .toString();
    const qint64 ord = entry("a41", id("W"), Variant::null(), "a50", 30, 1);
    // The answer names account 50 and price 0, yet the row keeps 41 and gets 31, the price of
    // batch L1.
    take(ord, answer("UN_2", Variant("X"), id("a50"), 0, Variant("L1")));
    EXPECT_EQ(debit(ord), "41 X L1 " + lot.mid(1, 36) + " 31.0000");
}

TEST_F(PickerAnswer, AnAnswerWithoutACodeChangesNothing) {
    const qint64 ord = entry("a90.2", Variant::null(), Variant::null(), "a50", 40);
    const QString before = mirror(ord);
    // The account and price are filled in on purpose: without a code they must be ignored too.
    take(ord, answer("COR_2", Variant(), id("a41"), 5));
    EXPECT_EQ(mirror(ord), before);
    EXPECT_TRUE(opener.notices.isEmpty());
}
