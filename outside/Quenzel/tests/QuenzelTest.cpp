// Quenzel loaded as the goods-row dialogs load it: its pickers list what the balances hold.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

using SelPriceFn = double(db::Dataset*, Variant, Variant, Variant, double, VarSrm*);
using StockSerNumFn = void(TextBuffer*, db::Dataset*, TSer_Rec*, VarSrm*);

// The module takes its dates as day numbers, and Date_Cur holds one too.
double days(const QDate& d) {
    return Variant::fromDate(d).toDateDays();
}

// Loads the module, looks up its two main entry points and fills the database with one goods item
// whose four batches lie in two stocks. A modal hook plays the user: it gets the open form,
// records the visible cells in captured and then presses keys in the grid.
class QuenzelTest : public test::FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test calls through a
        // null function pointer.
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        selPrice = module.function<SelPriceFn>("Sel_Price");
        stockSerNum = module.function<StockSerNumFn>("Stock_SerNum");
        ASSERT_TRUE(selPrice && stockSerNum);

        account = object("ACCOUNT", "41.1");
        stock1 = object("STOCK", "S1", "Склад ňž");
        stock2 = object("STOCK", "S2");
        goods = object("GOODS", "G1", "Çaý «Ak»; O'Brien");
        // Differs from every batch price below, so an answer of 99.5 can only be the goods' own
        // price.
        exec("update dbo.Object set Price = 99.5 where RowGuid = $1", {Variant(goods)});
        // Gets no batch and no price here, so neither half of the price query has a row for it.
        bare = object("GOODS", "G2");
        // Only batch P-1 bears this serial number; the serial list shows the other batches by
        // their own code.
        const QString serial = object("SERNUM", "SN-ňž;'01");
        const QString b1 = batch("P-1", 10.25, serial);
        const QString b2 = batch("P-2", 12.5);
        const QString b3 = batch("P-3", 7);
        const QString b4 = batch("P-4", 8);
        // March 2024 becomes the last month with balances, the same month that saldo() writes its
        // rows for.
        exec("update dbo.SaldoHorizon set LastMonth = '2024-03-01'");
        // Stock S1 thus offers P-1 and P-2, and all stocks together offer P-1, P-2 and P-3.
        saldo(stock1, b1, 5);
        saldo(stock1, b2, 3);
        saldo(stock2, b3, 4);
        saldo(stock1, b4, 0); // sold out: not offered
    }
    // Adds a batch of goods, which must be created before the first call, and returns the new
    // row's id. An empty serial is stored as null, because an empty string cannot be cast to uuid.
    QString batch(const QString& code, double price, const QString& serial = {}) {
        return value("insert into dbo.Aso (MasterID, Code, Price, SerID) values ($1, $2, $3, $4::uuid) "
                     "returning Rowguid",
                     {Variant(goods), Variant(code), Variant(price),
                      serial.isEmpty() ? Variant::null() : Variant(serial)})
            .toString();
    }
    // Writes one balance row keyed by stock, goods and batch. It reads account and goods from the
    // fixture, so SetUp creates those first.
    void saldo(const QString& stock, const QString& aso, double qty) {
        // No movement in March: the month opens and closes with the same quantity.
        exec("insert into dbo.UnSaldo (Date_Up, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, San_D_S, San_D_E) "
             "values ('2024-03-01', $1, $2, $3, $4, $5, $5)",
             {Variant(account), Variant(stock), Variant(goods), Variant(aso), Variant(qty)});
    }
    // Opens the price picker and lets the hook act on its list.
    double price(const Variant& stock, const Variant& goodsId, const QDate& date,
                 const std::function<void(QTableView*)>& act) {
        // The hook lasts until this function returns, so it covers the modal list that selPrice
        // opens.
        ScopedModalHook hook([&](QWidget* form) {
            ++shown;
            auto* grid = form->findChild<QTableView*>("Grid");
            // Leaves only the lambda on failure: act is not run, and selPrice still goes on to
            // return.
            ASSERT_NE(grid, nullptr);
            captured = listed(grid);
            act(grid);
        });
        return selPrice(&ds, Variant(), stock, goodsId, days(date), &srm);
    }
    // Turns each row into its visible cells joined by a bar, such as "P-1|10.25|5". Hidden columns
    // are skipped, so the tests also check which fields the dialog shows.
    static QStringList listed(QTableView* grid) {
        QStringList rows;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    cells << grid->model()->index(r, c).data().toString();
            rows << cells.join('|');
        }
        return rows;
    }

    // The function pointers below lead into this library and hold only while it is loaded.
    Module module{QStringLiteral("Quenzel.dll")};
    SelPriceFn* selPrice = nullptr;
    StockSerNumFn* stockSerNum = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    QString account, stock1, stock2, goods, bare;
    QStringList captured;
    // Counts the lists opened through price(); the serial number and barcode tests use hooks of
    // their own and leave it alone.
    int shown = 0;
};

// The list opens with its first row current, so downs is the zero-based number of the row taken: 0
// takes the first, 2 the third.
void pick(QTableView* grid, int downs) {
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
}

} // namespace

TEST_F(QuenzelTest, PriceOfTheBatchChosenInTheStock) {
    // Rows are sorted by batch code, so one step down from P-1 lands on P-2 with its price of
    // 12.5.
    EXPECT_DOUBLE_EQ(price(stock1, goods, {2024, 3, 15}, [](QTableView* g) { pick(g, 1); }), 12.5);
    EXPECT_EQ(captured, (QStringList{"P-1|10.25|5", "P-2|12.5|3"}));

    // Beyond the last month kept the balances of that month hold; every stock when none is named.
    EXPECT_DOUBLE_EQ(price(Variant(), goods, {2024, 7, 1}, [](QTableView* g) { pick(g, 2); }), 7);
    // Three rows and not four: P-4 has a quantity of zero. The third is P-3 from the other stock,
    // whose price of 7 was returned above.
    EXPECT_EQ(captured.size(), 3);

    // Esc closes without a choice.
    EXPECT_DOUBLE_EQ(
        price(stock1, goods, {2024, 3, 15}, [](QTableView* g) { QTest::keyClick(g, Qt::Key_Escape); }), -1);
}

TEST_F(QuenzelTest, GoodsPriceWhenTheStockHoldsNoBatch) {
    // February has no balances: the goods' own price is offered.
    EXPECT_DOUBLE_EQ(price(stock1, goods, {2024, 2, 10}, [](QTableView* g) { pick(g, 0); }), 99.5);
    // The bar at the end is the empty quantity cell: the goods' own price comes with a null San.
    EXPECT_EQ(captured, (QStringList{"Цена товара|99.5|"}));
}

// In each of these cases the answer is -1 and no list may open. They cover goods without batch or
// price, ids that are no GUID, a null goods id and a null dataset.
TEST_F(QuenzelTest, NothingToOfferAnswersWithoutAList) {
    test::ScriptedDialogs dialogs;
    const auto never = [](QTableView*) { ADD_FAILURE() << "no list expected"; };
    EXPECT_DOUBLE_EQ(price(stock1, bare, {2024, 3, 15}, never), -1);
    EXPECT_DOUBLE_EQ(price(stock1, "x'; drop table dbo.Aso; --", {2024, 3, 15}, never), -1);
    EXPECT_DOUBLE_EQ(price("junk", goods, {2024, 3, 15}, never), -1);
    EXPECT_DOUBLE_EQ(price(stock1, Variant::null(), {2024, 3, 15}, never), -1);
    // Called directly, because price() passes the fixture's dataset each time.
    EXPECT_DOUBLE_EQ(selPrice(nullptr, Variant(), stock1, goods, 0, &srm), -1);
    EXPECT_EQ(shown, 0);
    // The price picker stays silent when it has nothing to offer, while the serial number picker
    // shows a message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(QuenzelTest, SerialNumberChosenOrKeptWithDash) {
    test::ScriptedDialogs dialogs;
    srm.Date_Cur = days({2024, 3, 20}); // the request carries no date: the working date holds
    TSer_Rec rec;
    rec.SerQuery = 0;
    rec.RowID = Variant("{00000000-0000-0000-0000-000000000001}");
    rec.StockID = Variant(stock1);
    rec.GoodsID = Variant(goods);
    rec.TypeDoc = 393;
    TextBuffer result;

    // Same pattern as price(), but the answer comes back as text in the buffer, which all calls of
    // this test share.
    const auto serNum = [&](const std::function<void(QTableView*)>& act) {
        ScopedModalHook hook([&](QWidget* form) {
            auto* grid = form->findChild<QTableView*>("Grid");
            captured = listed(grid);
            act(grid);
        });
        stockSerNum(&result, &ds, &rec, &srm);
        return readText(&result);
    };
    // "P-2" sorts before "SN-...", so one step down reaches the serial number of batch P-1. P-2
    // has no serial number and is listed by its batch code.
    EXPECT_EQ(serNum([](QTableView* g) { pick(g, 1); }), "SN-ňž;'01");
    EXPECT_EQ(captured, (QStringList{"P-2|3", "SN-ňž;'01|5"}));
    EXPECT_EQ(serNum([](QTableView* g) { QTest::keyClick(g, Qt::Key_Escape); }), "-");

    // A stock without the goods: the user is told, the row keeps its number.
    rec.StockID = Variant(object("STOCK", "S3"));
    EXPECT_EQ(serNum([](QTableView*) { ADD_FAILURE() << "no list expected"; }), "-");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, "Окно информации");

    // A null request gets the dash as well.
    stockSerNum(&result, &ds, nullptr, &srm);
    EXPECT_EQ(readText(&result), "-");
}

// Both entry points have the same signature and answer with text, so one helper runs them. The
// dash again stands for no choice.
TEST_F(QuenzelTest, BarcodesAndMeasuresAnswerAsTheRowDialogWritesThem) {
    using GoodsTextFn = void(TextBuffer*, db::Dataset*, Variant, VarSrm*);
    auto* selBarCode = module.function<GoodsTextFn>("Sel_BarCode");
    auto* selMeasure = module.function<GoodsTextFn>("Sel_Measure");
    ASSERT_TRUE(selBarCode && selMeasure);
    exec("insert into dbo.AsoBC (GoodsID, BarCode) values ($1, '4600001'), ($1, '4600002')",
         {Variant(goods)});
    const QString piece = object("MEASURE", "шт", "Штука");
    const QString box = object("MEASURE", "уп", "Упаковка");
    // Gives the goods two units: the piece under MEASURE and the box under MEASURE_2.
    exec(
        "insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1, 'MEASURE', $2), ($1, 'MEASURE_2', $3)",
        {Variant(goods), Variant(piece), Variant(box)});
    TextBuffer result;
    const auto call = [&](GoodsTextFn* fn, const Variant& goodsId,
                          const std::function<void(QTableView*)>& act) {
        ScopedModalHook hook([&](QWidget* form) {
            auto* grid = form->findChild<QTableView*>("Grid");
            captured = listed(grid);
            act(grid);
        });
        fn(&result, &ds, goodsId, &srm);
        return readText(&result);
    };
    EXPECT_EQ(call(selBarCode, goods, [](QTableView* g) { pick(g, 1); }), "4600002");
    EXPECT_EQ(call(selBarCode, goods, [](QTableView* g) { QTest::keyClick(g, Qt::Key_Escape); }), "-");
    // A unit is answered by its id, for the row's measure; the list shows titles, the base unit first.
    EXPECT_EQ(call(selMeasure, goods, [](QTableView* g) { pick(g, 1); }), box.toUpper());
    EXPECT_EQ(captured, (QStringList{"Штука", "Упаковка"}));
    // Goods without any unit get the dash, and no list opens.
    EXPECT_EQ(call(selMeasure, bare, [](QTableView*) { ADD_FAILURE() << "no list expected"; }), "-");
}
