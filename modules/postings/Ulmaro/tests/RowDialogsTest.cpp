// The row dialogs opened through their exports: the stocktaking row, the opening-balance postings of stock
// and fixed assets, and the goods row with its pickers, quantity and sum rules; saved and read back,
// refused where a value breaks a rule.
#include "../TDlg_GoodsINW.h"
#include "UlmaroFixture.h"
#include "tests/support/PickerActions.h"
#include "tests/support/PlainUser.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>

using namespace zelm;
using namespace zelm::test;

namespace {

// Opens the stocktaking, opening-balance and goods forms through the module's exports, fills them
// as a user would and compares the stored rows. keyed builds the record that names the row, and
// openExport sends each modal form to the right action, so pickers are answered while the dialog
// waits beneath them. The expected values come from SQL run after the export has returned, and
// refusals are seen in the recorded messages. One test needs no form and checks goodsQuantity
// alone.
void click(QWidget* form, const char* name) {
    auto* b = form->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class RowDialogs : public UlmaroTest {
protected:
    void SetUp() override {
        UlmaroTest::SetUp();
        // Batch L1 belongs to goods X at price 2; Y gets no batch, so a batch typed for Y cannot
        // be found.
        ids["L1"] = value("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'L1', 2) returning "
                          "Rowguid::text",
                          {id("X")})
                        .toString();
        ids["Y"] = object("GOODS", "Y", "Другой товар");
    }
    // Opens the export on the record; act runs on the dialog named, picker on any other form.
    void openExport(const char* exportName, RECDOC& rec, const char* dialog, const Act& act,
                    const Act& picker = {}) {
        auto* fn = module.function<exports::DocumentForm>(exportName);
        ASSERT_TRUE(fn) << exportName;
        QString shown;
        // The hook runs for every modal form, including a picker opened from inside act, so one
        // call can cover nested dialogs.
        ScopedModalHook hook([&](QWidget* form) {
            const bool mine = form->objectName() == QLatin1String(dialog);
            if (mine)
                shown = form->objectName();
            const Act& a = mine ? act : picker;
            // Without a handler for it, a picker is simply closed, which amounts to cancelling it.
            if (a)
                a(form);
            // The action may have closed the form itself. One that stays open would block the
            // export.
            if (form->isVisible())
                form->close();
        });
        db::Dataset ds(&conn);
        fn(&ds, opener.handle(), &rec, &srm);
        // Fails both when no form of this name appeared and when the export opened a different
        // one.
        EXPECT_EQ(shown, QLatin1String(dialog)) << exportName;
    }
    // The key takes either a row's id or a posting's number, since the exports address different
    // tables. The flags Pst, Del and Ins are set for the Save and Delete buttons the tests press.
    RECDOC keyed(const Variant& key) {
        RECDOC rec;
        rec.DocID = key;
        rec.MessageID = 903;
        rec.Pst = rec.Del = rec.Ins = true;
        return rec;
    }
    // Gives the id without braces and in upper case, the form that upper(...::text) returns.
    QString bare(const std::string& name) { return QString(ids.at(name)).remove('{').remove('}').toUpper(); }
};

// The fourth argument is a callback that answers 100 whatever it is given, so 100 can appear only
// where the function takes its answer.
TEST(GoodsQuantity, FollowsTheRateOfTheMeasure) {
    // The plain rule is rate × s1 + s2: 1000 × 1.23456 + 2 = 1236.56. The product 6 × 0.33333 =
    // 1.99998 must come out as 2, and a rate of 0 leaves only s2. With rate 1 and both quantities
    // given, the callback decides, so 1, 2, 3 gives 100 and not 5.
    const struct {
        double rate, s1, s2, count;
    } cases[] = {
        {1, 5, 0, 5},       {1000, 1.23456, 2, 1236.56},
        {6, 0.33333, 0, 2}, {0.5, 3, 0, 1.5},
        {0.1, 30, 0, 3},    {0, 7, 2, 2},
        {1, 2, 3, 100},     {-1, 2, 0, -2},
    };
    for (const auto& c : cases) {
        // Adds the inputs to a failure message, since all cases share one expectation.
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.s1 << " " << c.s2);
        EXPECT_DOUBLE_EQ(ulmaro::goodsQuantity(c.rate, c.s1, c.s2, [](double, double) { return 100.0; }),
                         c.count);
    }
}

TEST_F(RowDialogs, StocktakingRowCountsItsSumAndTakesABatchOfItsGoods) {
    // The row starts with price 30 and no counted quantity or batch, so the saved values can be
    // told from the initial ones.
    const QString row =
        value("insert into dbo.DocInw (DocDate, Un_1_ID, Un_2_ID, Un_2, San_S, Pul_S, Price, A_Inw) values "
              "('2024-02-01', $1::uuid, $2::uuid, 'X', 3, 90, 30, 0) returning Rowguid::text",
              {id("W"), id("X")})
            .toString();
    RECDOC rec = keyed(Variant(row));
    QString sum, shownTitle;
    openExport(
        "Doc_Inw", rec, "TDoc_Inw",
        [&](QWidget* form) {
            shownTitle = form->windowTitle();
            // The price is typed first, so the sum uses 4 and not the stored 30: 4 × 2.5 = 10.00.
            type(form, "C_Price", "4");
            // The decimal comma is accepted and stored as 2.50.
            type(form, "C_San_I", "2,5");
            sum = edit(form, "C_Pul_I")->text();
            triggerAction(form, "C_Un_3_Btn");
            // Saved before the bad entry below, so the row read back must still hold 2.50.
            click(form, "Btn_Save");
            type(form, "C_San_I", "2x"); // no number: told, nothing changes
        },
        [](QWidget* picker) { chooseRowWith(picker, QStringLiteral("L1")); });
    EXPECT_EQ(shownTitle, "  Инвентаризация");
    EXPECT_EQ(sum, "10.00");
    // The casts to numeric(9,2) fix the number of decimals, so the text does not depend on the
    // column's scale.
    EXPECT_EQ(value("select San_I::numeric(9,2) || ' ' || Pul_I::numeric(9,2) || ' ' || Un_3 || ' ' || "
                    "upper(Un_3_ID::text) from dbo.DocInw where Rowguid = $1::uuid",
                    {Variant(row)})
                  .toString(),
              "2.50 10.00 L1 " + bare("L1"));
    // An assertion, because last() on an empty list is not allowed.
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, "«2x» — неверное значение для этого поля");
}

TEST_F(RowDialogs, OpeningBalancePostingsOfStockAndFixedAssets) {
    const QString doc =
        value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up, TypePay) values "
              "(dbo.ObjectID('VDC', '100'), 100, 3, '2024-01-10', '2024-01-01', 1) returning "
              "Rowguid::text")
            .toString();
    // With null as the second argument a new posting is made. The returned number is its Ord,
    // which serves as the record's key and in the queries below.
    const qint64 stock =
        value("select dbo.Saldo_LineSave($1::uuid, null, jsonb_build_object('unitid', $2::text, 'un_1_id', "
              "$3::text, 'un_2_id', $4::text))",
              {Variant(doc), id("a41"), id("W"), id("X")})
            .toInt64();
    RECDOC rec = keyed(Variant(stock));
    openExport(
        "Doc_S41", rec, "TDoc_S41",
        [&](QWidget* form) {
            // The batch must come before the price: L1 brings its own price of 2, which would
            // otherwise replace the typed 1.2345.
            triggerAction(form, "C_Un_3_Btn"); // the batch carries its price
            type(form, "C_Price", "1.2345");
            type(form, "C_San_D_A", "3");
            click(form, "Btn_Save");
        },
        [](QWidget* picker) { chooseRowWith(picker, QStringLiteral("L1")); });
    // 1.2345 × 3 = 3.7035, which this form rounds to two places, so the column shows 3.7000.
    EXPECT_EQ(value("select Un_3 || ' ' || upper(Un_3_ID::text) || ' ' || San_D_A::numeric(9,1) || ' ' || "
                    "Price || ' ' || Pul_D_A from dbo.UnAct where Ord = $1",
                    {Variant(stock)})
                  .toString(),
              "L1 " + bare("L1") + " 3.0 1.2345 3.7000");

    // The fixed-asset form of an account of theme A_01 keeps four places.
    const QString a01 =
        value("select RowGuid::text from dbo.Object where ClassID = 'ACCOUNT' and Code = '01'").toString();
    const QString os = object("OS", "OS-1", "Станок");
    const qint64 asset = value("select dbo.Saldo_LineSave($1::uuid, null, jsonb_build_object('unitid', "
                               "$2::text, 'un_1_id', $3::text))",
                               {Variant(doc), Variant(a01), Variant(os)})
                             .toInt64();
    RECDOC rec100 = keyed(Variant(asset));
    // Doc_100 chooses its form at run time; the record names the account here so that TDoc_100_A01
    // is the one that opens.
    rec100.Account = Variant(a01);
    openExport("Doc_100", rec100, "TDoc_100_A01", [&](QWidget* form) {
        type(form, "C_Price", "1.2345");
        type(form, "C_San_D_A", "3");
        type(form, "C_BarCode", "INV-7");
        type(form, "C_Prc", "10");
        key(form, Qt::Key_Return);
        click(form, "Btn_Save");
    });
    // The price and quantity are those of the stock posting, but here the sum keeps all four
    // places: 3.7035.
    EXPECT_EQ(
        value("select San_D_A::numeric(9,1) || ' ' || Pul_D_A || ' ' || BarCode || ' ' || Prc from dbo.UnAct "
              "where Ord = $1",
              {Variant(asset)})
            .toString(),
        "3.0 3.7035 INV-7 10");

    // Deleting asks first; the stock form deletes the posting.
    dialogs.answers.enqueue(Answer::Yes);
    RECDOC del = keyed(Variant(stock));
    openExport("Doc_S41", del, "TDoc_S41", [&](QWidget* form) { click(form, "Btn_Delete"); });
    // Checks the table itself, since a closed form alone would not show that the posting is gone.
    EXPECT_EQ(count("select count(*) from dbo.UnAct where Ord = $1", {Variant(stock)}), 0);
}

TEST_F(RowDialogs, GoodsRowPickersQuantityAndSum) {
    const QString piece = object("MEASURE", "шт", "Штука");
    const QString box = object("MEASURE", "уп", "Упаковка");
    // One pack holds 12 pieces; this rate becomes MsrRate of the row and multiplies the quantity.
    exec("insert into dbo.VarFvl (MasterID, FieldName, FVL) values ($1::uuid, 'RATE', 12)", {Variant(box)});
    // X gets two measures, the piece and the pack, and the test picks the second so that the rate
    // is not 1.
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'MEASURE', $2::uuid), "
         "($1::uuid, "
         "'MEASURE_2', $3::uuid)",
         {id("X"), Variant(piece), Variant(box)});
    exec("insert into dbo.AsoBC (GoodsID, BarCode) values ($1::uuid, '4600001')", {id("X")});
    const QString header = value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, ContragentID) "
                                 "values ($1::uuid, 310, "
                                 "'2024-03-05', '2024-03-01', $2::uuid) returning Rowguid::text",
                                 {kind(310), id("W")})
                               .toString();
    // The goods sit in Cor_2 and the batch goes to Cor_3, following the analytics of account 41.
    // Measure, quantity, price and batch are left out for the form to fill.
    const QString row =
        value(
            "insert into dbo.DocAction (MasterID, Ord, Cor, CorID, Cor_1, Cor_1_ID, Cor_2, Cor_2_ID) values "
            "($1::uuid, 1, '41', $2::uuid, 'W', $3::uuid, 'X', $4::uuid) returning RowGuid::text",
            {Variant(header), id("a41"), id("W"), id("X")})
            .toString();
    RECDOC rec = keyed(Variant(row));
    QString measure;
    openExport(
        "Doc_Goods", rec, "TDlg_GoodsINW",
        [&](QWidget* form) {
            // The measure is chosen before the quantity, so 2 packs count as 2 × 12 = 24 pieces.
            triggerAction(form, "C_Msr_Btn");
            measure = edit(form, "C_Msr")->text();
            type(form, "C_San_1", "2");
            type(form, "C_Price", "3");
            click(form, "Btn_Save");
            // These two pickers open after Save was clicked, and their values are still expected
            // in the table, so they must get there without a second click.
            triggerAction(form, "C_BarCode_Btn");
            triggerAction(form, "DBEditEh6_Btn");
        },
        [&](QWidget* picker) {
            // Three pickers share this handler. The measure and barcode lists are known by their
            // titles, and whatever else opens is taken for the batch list.
            const QString t = picker->windowTitle();
            chooseRowWith(picker, t.contains(QStringLiteral("Единицы")) ? QStringLiteral("Упаковка")
                                  : t.contains(QStringLiteral("Штрихкоды")) ? QStringLiteral("4600001")
                                                                            : QStringLiteral("L1"));
        });
    EXPECT_EQ(measure, "Упаковка");
    // The count is 2 × 12 = 24 and the sum 24 × 3 = 72, so the price applies to the piece and not
    // to the pack.
    EXPECT_EQ(
        value("select MsrRate || ' ' || CountAction || ' ' || SumAction || ' ' || BarCode || ' ' || Cor_3 || "
              "' ' || upper(Cor_3_ID::text) from dbo.DocAction where RowGuid = $1::uuid",
              {Variant(row)})
            .toString(),
        "12 24 72.0000 4600001 L1 " + bare("L1"));
    EXPECT_TRUE(opener.notices.contains(NoticeRecorder::Notice{903, 1}));

    // The goods picker's answer; a typed batch the goods lacks is refused and names none.
    openExport(
        "Doc_GoodsInw", rec, "TDlg_GoodsINW",
        [&](QWidget* form) {
            // The goods change to Y first; L9 is then looked up among the batches of Y, which has
            // none.
            triggerAction(form, "DBEditEh9_Btn");
            type(form, "DBEditEh6", "L9");
            click(form, "Btn_Save");
        },
        [](QWidget* picker) { chooseRowWith(picker, QStringLiteral("Y")); });
    // The typed code L9 stays in Cor_3 while its id is null: the refused batch is kept as text but
    // points to no batch.
    EXPECT_EQ(
        value("select Cor_2 || ' ' || coalesce(Cor_3, '-') || ' ' || coalesce(Cor_3_ID::text, '-') from "
              "dbo.DocAction where RowGuid = $1::uuid",
              {Variant(row)})
            .toString(),
        "Y L9 -");
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, "Не правильная серия");

    // A row of an active document is refused by the server and keeps what it held.
    RECDOC active =
        keyed(value("select RowGuid::text from dbo.DocAction where MasterID = $1::uuid", {id("D2")}));
    // The wrong-batch message is still in the list, so without this the check below would pass
    // with no refusal at all.
    dialogs.messages.clear();
    openExport("Doc_Goods", active, "TDlg_GoodsINW", [&](QWidget* form) {
        type(form, "C_Price", "5");
        click(form, "Btn_Save");
    });
    EXPECT_FALSE(dialogs.messages.isEmpty());
    // The old price 30 shows that the typed 5 never reached the table.
    EXPECT_EQ(value("select Price from dbo.DocAction where MasterID = $1::uuid", {id("D2")}).toString(),
              "30");
}

// Goods with serial numbers ask Quenzel's serial list of the stock, whose "-" keeps the barcode; goods of
// an account whose second analytic is fixed assets of kind OS ask Tembrow, whose choice is not read back.
TEST_F(RowDialogs, SerialNumbersAndAssetsOfKindOsAskTheirOwnPickers) {
    // A batch of X that refers to a serial number is what makes X goods with serial numbers for
    // this test.
    const QString serial = object("SERNUM", "SN-1", "Номер");
    exec("insert into dbo.Aso (MasterID, Code, SerID) values ($1::uuid, 'PS', $2::uuid)",
         {id("X"), Variant(serial)});
    const QString assets = object("ACCOUNT", "01.O", "Основные средства");
    // The stock is the first analytic and OS the second, so the button that picks goods on other
    // rows opens the asset list on a row of this account.
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, Ord) values ('ACCOUNTAGENT', $1::uuid, "
         "'STOCK', 1), ('ACCOUNTAGENT', $1::uuid, 'OS', 2)",
         {Variant(assets)});
    object("OS", "OS-1", "Станок");
    const QString header = value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) values "
                                 "($1::uuid, 310, '2024-03-05', '2024-03-01') returning Rowguid::text",
                                 {kind(310)})
                               .toString();
    // Adds a row to the shared header, numbering it one above the rows already there: the first
    // call gives 1, the second 2. The barcode OLD is a marker that shows whether the picker wrote
    // anything.
    const auto row = [&](const QString& account, const char* code) {
        return value("insert into dbo.DocAction (MasterID, Ord, CorID, Cor_1, Cor_1_ID, Cor_2, Cor_2_ID, "
                     "BarCode) values ($1::uuid, (select count(*) + 1 from dbo.DocAction where MasterID = "
                     "$1::uuid), $2::uuid, 'W', $3::uuid, $4::text, dbo.ObjectID('GOODS', $4::text), 'OLD') "
                     "returning RowGuid::text",
                     {Variant(header), Variant(account), id("W"), Variant(code)})
            .toString();
    };
    const QString goodsRow = row(ids["a41"], "X");
    // Collects the titles of the pickers across both parts, so the exact list checked at the end
    // also proves that the first part opened none.
    QStringList pickers;
    RECDOC rec = keyed(Variant(goodsRow));
    openExport(
        "Doc_Goods", rec, "TDlg_GoodsINW", [&](QWidget* form) { triggerAction(form, "C_BarCode_Btn"); },
        [&](QWidget* picker) { pickers << picker->windowTitle(); });
    // The user gets a message in place of an empty list, and the barcode stays OLD.
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, "На складе нет серийных номеров этого товара");
    EXPECT_TRUE(pickers.isEmpty());
    EXPECT_EQ(
        value("select BarCode from dbo.DocAction where RowGuid = $1::uuid", {Variant(goodsRow)}).toString(),
        "OLD");

    // The row holds goods X on purpose: choosing OS-1 must leave that code as it is.
    const QString assetRow = row(assets, "X");
    rec = keyed(Variant(assetRow));
    dialogs.messages.clear();
    openExport(
        "Doc_Goods", rec, "TDlg_GoodsINW", [&](QWidget* form) { triggerAction(form, "DBEditEh9_Btn"); },
        [&](QWidget* picker) {
            pickers << picker->windowTitle();
            chooseRowWith(picker, QStringLiteral("OS-1"));
        });
    EXPECT_EQ(pickers, QStringList{"Объекты основных средств"});
    // X is still there after OS-1 was chosen, so the picker was opened and answered but its choice
    // did not change the row.
    EXPECT_EQ(
        value("select Cor_2 from dbo.DocAction where RowGuid = $1::uuid", {Variant(assetRow)}).toString(),
        "X");
}

// A user locked to today's documents is refused a row of an earlier document: the message says why and
// the row keeps what it held.
TEST_F(RowDialogs, ARowOfAnEarlierDocumentIsRefusedToAUserLockedToToday) {
    // The document's date lies before the day of any run, which is what the lock to today refuses.
    const QString header = value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) values "
                                 "($1::uuid, 310, '2024-03-05', '2024-03-01') returning Rowguid::text",
                                 {kind(310)})
                               .toString();
    const QString row = value("insert into dbo.DocAction (MasterID, Ord, Cor, CorID, Cor_1, Cor_1_ID, Cor_2, "
                              "Cor_2_ID, Price) values ($1::uuid, 1, '41', $2::uuid, 'W', $3::uuid, 'X', "
                              "$4::uuid, 3) returning RowGuid::text",
                              {Variant(header), id("a41"), id("W"), id("X")})
                            .toString();
    // The header and row are inserted first, while the connection still has its full rights. From
    // here on the session works as the plain user, whose login is also given to the dialog through
    // srm.
    srm.Login = Variant(becomePlainUser(conn, {QStringLiteral("1001")}));
    RECDOC rec = keyed(Variant(row));
    openExport("Doc_Goods", rec, "TDlg_GoodsINW", [&](QWidget* form) {
        type(form, "C_Price", "5");
        click(form, "Btn_Save");
    });
    // Returns to the original session user before the row is read back. It also comes before the
    // assertion below, which would leave the test early and skip it.
    exec("reset session authorization");
    ASSERT_FALSE(dialogs.messages.isEmpty());
    // Only part of the message is compared, so the server's wording around it may vary.
    EXPECT_TRUE(dialogs.messages.last().text.contains("Период закрыт"))
        << dialogs.messages.last().text.toStdString();
    // The cast to two decimals gives 3.00 for the stored 3, so the typed 5 was not written.
    EXPECT_EQ(
        value("select Price::numeric(19,2)::text from dbo.DocAction where RowGuid = $1::uuid", {Variant(row)})
            .toString(),
        "3.00");
}
