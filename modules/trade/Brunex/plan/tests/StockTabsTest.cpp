// The stock-goods and reservation tabs driven with keys and clicks: the search's steps, removal of selected
// rows, and removal of the reservations whose days have run out.
#include "../U_ReserveTab.h"
#include "../U_StockGoodsTab.h"
#include "TradeTabFixture.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::test;
using brunex::TReserveTab;
using brunex::TStockGoodsTab;

namespace {

// Fills the stock table with four rows that each search step can tell apart, and offers helpers to
// read the grid and to search.
class StockGoodsTest : public TradeTabTest {
protected:
    void SetUp() override {
        TradeTabTest::SetUp();
        // The tests compare whole lists and counts, so other rows must not be left in the table.
        exec("delete from dbo.StockGoods");
        // Goods A-10 lie in two stocks, with "Склад Б" inserted first, so the expected order
        // cannot come from the insertion. C-30 has no barcode, which puts a null in the way of the
        // barcode step.
        exec("insert into dbo.StockGoods (StockTitle, GoodsCode, GoodsTitle, BarCode, Price, San) values "
             "('Склад Б', 'A-10', 'Мука пшеничная высший сорт', '4600000000011', 12.5, 3), "
             "('Склад А', 'A-10', 'Мука пшеничная высший сорт', '4600000000011', 12.5, 7), "
             "('Склад А', 'B-20', 'Сахар белый', '4600000000028', 9, 1), "
             "('Склад А', 'C-30', 'Мука ржаная', null, 8, 2)");
    }
    // Gives the rows in the order shown, each as code and stock, such as "A-10/Склад А".
    QStringList rows(TStockGoodsTab& tab) {
        QStringList out;
        for (int r : tab.Grid_StockGoods->shownRows())
            out << tab.Grid_StockGoods->value(r, "GoodsCode").toString() + "/" +
                       tab.Grid_StockGoods->value(r, "StockTitle").toString();
        return out;
    }
    // Replaces the text in the box and presses Enter, the way a user starts the search.
    void search(TStockGoodsTab& tab, const QString& text) {
        tab.C_Search->setFocus();
        tab.C_Search->clear();
        for (const QChar c : text) // Cyrillic too, as typed
            QTest::sendKeyEvent(QTest::Click, tab.C_Search, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(tab.C_Search, Qt::Key_Return);
    }
};

// Each text is meant to be caught by one step. The digits 4600000000028 match no goods code and go
// on to the barcode, while "мука сорт" fails as a whole fragment and is found by its separate
// words.
TEST_F(StockGoodsTest, TheSearchTriesCodeThenBarcodeThenTitleWords) {
    TStockGoodsTab tab(conn);
    tab.prepare(cx);
    tab.show();
    QTest::mouseClick(tab.Btn_LoadStockGoods, Qt::LeftButton);
    EXPECT_EQ(rows(tab), QStringList({"A-10/Склад А", "A-10/Склад Б", "B-20/Склад А", "C-30/Склад А"}));

    const struct {
        const char* text;
        QStringList found;
    } cases[] = {
        {"a-1", {"A-10/Склад А", "A-10/Склад Б"}},       // a code fragment, any case
        {"4600000000028", {"B-20/Склад А"}},             // a barcode that is no code fragment
        {"ржан", {"C-30/Склад А"}},                      // a title fragment
        {"мука сорт", {"A-10/Склад А", "A-10/Склад Б"}}, // every word of the title
        {"мука  ржаная", {"C-30/Склад А"}},              // two blanks make an empty word
        {"%", {}},                                       // a pattern sign is only a sign
    };
    for (const auto& c : cases) {
        // A new object for each case starts the message count at zero.
        ScriptedDialogs dialogs;
        search(tab, QString::fromUtf8(c.text));
        QStringList found = rows(tab);
        EXPECT_EQ(found, c.found) << c.text;
        // An empty result must give exactly one message, and a result with rows none.
        EXPECT_EQ(dialogs.messages.size(), c.found.isEmpty() ? 1 : 0) << c.text;
        if (c.found.isEmpty() && !dialogs.messages.isEmpty()) {
            EXPECT_EQ(dialogs.messages[0].text, "  Поиск не дал результатов  ");
        }
    }
}

// The search narrows the grid to the two A-10 rows before all are selected. Answering No keeps all
// 4 records, and Yes leaves the 2 that were not shown.
TEST_F(StockGoodsTest, SelectedRowsAreDeletedOnceTheUserAgrees) {
    TStockGoodsTab tab(conn);
    tab.prepare(cx);
    tab.show();
    search(tab, "A-10");
    QTreeView* view = tab.Grid_StockGoods->view();
    view->selectAll();
    {
        ScriptedDialogs dialogs;
        dialogs.answers << Answer::No;
        QTest::mouseClick(tab.Btn_Del, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(count("select count(*) from dbo.StockGoods"), 4);
    }
    ScriptedDialogs dialogs;
    dialogs.answers << Answer::Yes;
    QTest::mouseClick(tab.Btn_Del, Qt::LeftButton);
    EXPECT_EQ(count("select count(*) from dbo.StockGoods"), 2);
    EXPECT_EQ(count("select count(*) from dbo.StockGoods where GoodsCode = 'A-10'"), 0);
    // The grid repeats the search for A-10 after the deletion, so it is empty although the table
    // still has rows.
    EXPECT_TRUE(rows(tab).isEmpty());
}

// Creates three reservations of one buyer on one order, made today, yesterday and five days ago,
// and lets a test set the days of validity.
class ReserveTest : public TradeTabTest {
protected:
    void SetUp() override {
        TradeTabTest::SetUp();
        exec("delete from dbo.ReserveGoods");
        buyer = object("CONTRAGENT", "B1", "Покупатель");
        goods = object("GOODS", "G-7", "Чай");
        order = value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) "
                      "values (dbo.VDCIDDFT(60), 60, current_date, date_trunc('month', current_date)) "
                      "returning Rowguid::text")
                    .toString();
        // The age in days also serves as the document number, so number 5 is the reservation five
        // days old. Each has 3 pieces at 2, a sum of 6.
        for (int daysAgo : {0, 1, 5})
            exec("insert into dbo.ReserveGoods (HuxID, DocID, GoodsID, DocNum, DocDate, Price, San, Pul) "
                 "values ($1::uuid, $2::uuid, $3::uuid, $4, current_date - $4::int, 2, 3, 6)",
                 {Variant(buyer), Variant(order), Variant(goods), Variant(daysAgo)});
    }
    // Removes the old setting before writing the new one, so there is never more than one. A null
    // value leaves the setting out altogether.
    void setDays(const Variant& days) {
        exec("delete from dbo.VarIvl where MasterID = dbo.VarID() and FieldName = 'DAYRESERVE'");
        if (!days.isNull())
            exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values (dbo.VarID(), 'DAYRESERVE', $1)",
                 {days});
    }
    // Lists the document numbers in the order shown, which are also the ages in days.
    QStringList left(TReserveTab& tab) {
        QStringList out;
        for (int r : tab.Grid_ReserveGrid->shownRows())
            out << tab.Grid_ReserveGrid->value(r, "DocNum").toString();
        return out;
    }
    QString buyer, goods, order;
};

// The steps go from the mildest setting to the strictest and build on each other: with no setting
// all three stay, with 1 only today's stays, and with 0 that one goes too.
TEST_F(ReserveTest, ExpiredReservationsGoAndTheRestAreListedWithTheirTitles) {
    TReserveTab tab(conn);
    tab.prepare(cx);
    tab.show();
    QTest::mouseClick(tab.Btn_Reserve, Qt::LeftButton);
    // The oldest reservation comes first, so row 0 is the one five days old.
    EXPECT_EQ(left(tab), QStringList({"5", "1", "0"}));
    EXPECT_EQ(tab.Grid_ReserveGrid->value(0, "HuxTitle").toString(), "Покупатель");
    EXPECT_EQ(tab.Grid_ReserveGrid->value(0, "GoodsCode").toString(), "G-7");
    // The footer adds up the three sums of 6.
    EXPECT_EQ(tab.Grid_ReserveGrid->footerText(tab.Grid_ReserveGrid->columnByField("Pul")), "18.00");

    setDays(Variant::null());
    QTest::mouseClick(tab.Btn_Del_Reserve, Qt::LeftButton);
    EXPECT_EQ(left(tab).size(), 3) << "without the setting nothing expires";
    setDays(Variant(1));
    QTest::mouseClick(tab.Btn_Del_Reserve, Qt::LeftButton);
    EXPECT_EQ(left(tab), QStringList({"0"})) << "one day: yesterday's goes, today's stays";
    setDays(Variant(0));
    QTest::mouseClick(tab.Btn_Del_Reserve, Qt::LeftButton);
    EXPECT_TRUE(left(tab).isEmpty()) << "no days: today's goes once the day has begun";
}

// Checks that the order is opened with its own id and that the list is read again once the opener
// returns.
TEST_F(ReserveTest, ADoubleClickOpensTheOrderAndReadsTheReservationsAgain) {
    TReserveTab tab(conn);
    tab.prepare(cx);
    tab.resize(900, 400);
    tab.show();
    QStringList opened;
    // Stands in for the order's window and deletes one reservation meanwhile, so the reload has a
    // change to show.
    tab.OpenDocument = [&](const Variant& id) {
        opened << id.toString();
        exec("delete from dbo.ReserveGoods where DocNum = 5");
    };
    QTest::mouseClick(tab.Btn_Reserve, Qt::LeftButton);
    QTreeView* view = tab.Grid_ReserveGrid->view();
    // The first row is the reservation with number 5, the same one the opener deletes.
    const QRect cell = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(opened.size(), 1);
    // The id may come with braces or in another letter case depending on how it was read, so both
    // sides are brought to one form.
    EXPECT_EQ(opened[0].toUpper().remove('{').remove('}'), order.toUpper().remove('{').remove('}'));
    EXPECT_EQ(left(tab), QStringList({"1", "0"}));
}

} // namespace
