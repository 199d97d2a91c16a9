// Purchase planning driven with keys and clicks: the rows of a period, quantities typed in, and the order
// and transfer made from them by the server, opened in the goods document module.
#include "../U_PlanTab.h"
#include "TradeTabFixture.h"
#include "controls/mBtn.h"
#include "controls/mDateEdit.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "platform/Modal.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <tuple>

using namespace zelm;
using namespace zelm::test;
using brunex::TPlanTab;

namespace {

// Prepares two stocks with known movements in March 2024 and offers helpers that work the tab as a
// user would. The figures expected in the tests come from the postings made in SetUp, so a change
// there shifts them all.
class PlanTabTest : public TradeTabTest {
protected:
    // The base fixture is set up first, because account, object and exec depend on it.
    void SetUp() override {
        TradeTabTest::SetUp();
        acc41 = account("41");
        acc60 = account("60");
        acc90 = account("90.2");
        stock1 = object("STOCK", "1", "Склад 1");
        // The code holds a quote and an SQL comment sign on purpose. It becomes part of column
        // names, so a statement that pasted it in unquoted would break.
        stock2 = object("STOCK", "2'; --", "Склад 2");
        const QString shut = object("STOCK", "9", "Закрытый");
        // Type 5 marks the stock that must get no columns of its own in the test of the stock
        // columns.
        exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'TYPESTOCK', 5)",
             {Variant(shut)});
        supplier = object("CONTRAGENT", "P1", "Поставщик один");
        flour = object("GOODS", "G-1", "Мука");
        sugar = object("GOODS", "G-2", "Сахар");
        object("GOODS", "G-3", "Без движения");
        // This minimum feeds the column V_60_MinCount and the quantity that P_Norm fills in. Flour
        // has none, so P_Norm leaves it empty.
        exec("insert into dbo.VarFvl (MasterID, FieldName, FVL) values ($1::uuid, 'MINCOUNT', 7)",
             {Variant(sugar)});
        // Receipts: 10 of flour at 10 into stock 1, 5 of sugar at 20 into stock 2; a sale of 3 flour.
        post(310, QDate(2024, 3, 2), acc41, stock1, flour, acc60, supplier, {}, 100, 10, 10);
        // The last three arguments are sum, quantity and price: 5 of sugar at 20 make 100.
        post(310, QDate(2024, 3, 2), acc41, stock2, sugar, acc60, supplier, {}, 100, 5, 20);
        // The sale takes 3 of the 10 flour from stock 1 at their cost of 10, which is 30, and
        // leaves a balance of 7.
        post(330, QDate(2024, 3, 5), acc90, {}, {}, acc41, stock1, flour, 30, 3, 10);
    }
    // Shows the tab and replaces its opener by one that only notes the document's id, so no goods
    // document window opens. A failed ASSERT here leaves only the helper, not the calling test.
    void show(TPlanTab& tab) {
        tab.resize(1200, 500);
        tab.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
        tab.OpenDocument = [this](const Variant& id) { opened << id.toString(); };
    }
    // Types the first day of the period and loads the rows. The last day is not typed; it is the
    // one the tab already has.
    void load(TPlanTab& tab) {
        tab.Date_1_Zakaz->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(tab.Date_1_Zakaz, "01032024");
        ASSERT_EQ(tab.Date_1_Zakaz->date(), QDate(2024, 3, 1));
        QTest::mouseClick(tab.Btn_Zakaz, Qt::LeftButton);
        // The check comes right after the click, so the load has to be finished when the click
        // handler returns.
        ASSERT_TRUE(tab.Mem_60.isActive()) << tab.Mem_60.lastError().message.toStdString();
    }
    // Gives the row number in the dataset, not the position on screen, or -1 when the code is not
    // listed.
    static int rowOf(TPlanTab& tab, const QString& code) {
        for (int r = 0; r < tab.Mem_60.recordCount(); ++r)
            if (tab.Grid_60->value(r, "Code").toString() == code)
                return r;
        return -1;
    }
    // Gives the text as displayed. A missing row or column yields "?", which keeps it apart from a
    // cell that is there but empty.
    static QString cell(TPlanTab& tab, const QString& code, const QString& column) {
        const int row = rowOf(tab, code);
        TmGridColumn* c = tab.Grid_60->columnByName(column);
        return row < 0 || !c ? QStringLiteral("?") : tab.Grid_60->displayText(row, c);
    }
    // Types the quantity into the row's purchase cell as a user does, ending with Enter.
    static void typeQuantity(TPlanTab& tab, const QString& code, const QString& text) {
        QTreeView* view = tab.Grid_60->view();
        const int row = rowOf(tab, code);
        ASSERT_GE(row, 0);
        // The view's model counts the shown rows, so the dataset row has to be turned into its
        // position among them.
        const int shown = tab.Grid_60->shownRows().indexOf(row);
        const QModelIndex at = view->model()->index(shown, tab.Grid_60->columnByName("V_60_San")->index());
        view->setCurrentIndex(at);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        // F2 must have moved the focus into a cell editor; otherwise the keys below would go to
        // the view itself.
        ASSERT_TRUE(editor && editor != view);
        // Selecting everything makes the typed text replace the old value instead of being added
        // to it.
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Leaves the edited row: from position 0 to 1, from any other to 0. The list therefore has
        // to show at least two rows.
        view->setCurrentIndex(view->model()->index(shown == 0 ? 1 : 0, 0));
    }

    QString acc41, acc60, acc90, stock1, stock2, supplier, flour, sugar;
    // The ids come in the order of opening, so the second document made is opened[1].
    QStringList opened;
};

// Flour received 10 and sold 3, so its balance is 7. Goods G-3 have no movement and appear only
// after the boxes are ticked and the rows loaded again.
TEST_F(PlanTabTest, ThePeriodListsGoodsWithBalanceRowsAndTheirMoves) {
    TPlanTab tab(conn);
    tab.prepare(cx);
    show(tab);
    EXPECT_EQ(tab.Date_2_Zakaz->date(), QDate(2024, 3, 31));
    load(tab);
    EXPECT_EQ(tab.Mem_60.recordCount(), 2) << "the goods without a balance row in the month are left out";
    EXPECT_EQ(cell(tab, "G-1", "V_60_San_P"), "10");
    EXPECT_EQ(cell(tab, "G-1", "V_60_San_R"), "3");
    EXPECT_EQ(cell(tab, "G-1", "V_60_San_E"), "7");
    EXPECT_EQ(cell(tab, "G-1", "V_60_San_S"), "") << "a zero quantity shows an empty cell";
    EXPECT_EQ(cell(tab, "G-1", "V_60_Price"), "10.00");
    EXPECT_EQ(cell(tab, "G-2", "V_60_MinCount"), "7");
    // The supplier's column does not exist until Ch_Hux is ticked; it is not merely hidden.
    EXPECT_EQ(tab.Grid_60->columnByName("V_60_Title_Agent"), nullptr);

    QTest::mouseClick(tab.Ch_Domain, Qt::LeftButton);
    QTest::mouseClick(tab.Ch_Hux, Qt::LeftButton);
    // Ticking the boxes is followed by a new load, and only then are the rows and columns checked.
    QTest::mouseClick(tab.Btn_Zakaz, Qt::LeftButton);
    EXPECT_EQ(tab.Mem_60.recordCount(), 3);
    EXPECT_EQ(cell(tab, "G-3", "V_60_San_E"), "");
    EXPECT_EQ(cell(tab, "G-1", "V_60_Title_Agent"), "Поставщик один");
}

// Three receipts tell the conditions apart: flour from P1 in the period, sugar from P2 in the
// period, and sugar from P1 on 20 February, before it. Only flour meets both the supplier and the
// dates.
TEST_F(PlanTabTest, ASupplierCodeKeepsTheGoodsOfItsReceiptsInThePeriod) {
    const QString other = object("CONTRAGENT", "P2", "Поставщик два");
    for (const auto& [agent, goods, day] :
         {std::tuple{supplier, flour, QDate(2024, 3, 2)}, std::tuple{other, sugar, QDate(2024, 3, 2)},
          std::tuple{supplier, sugar, QDate(2024, 2, 20)}}) {
        // The header's id is returned as text, because the line inserted next needs it as its
        // MasterID.
        const Variant doc =
            value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID) values "
                  "(dbo.VDCIDDFT(310), 310, $1::date, date_trunc('month', $1::date), $2::uuid) "
                  "returning Rowguid::text",
                  {Variant::fromDate(day), Variant(agent)});
        exec("insert into dbo.DocAction (MasterID, Ord, Cor_2_ID) values ($1::uuid, 1, $2::uuid)",
             {doc, Variant(goods)});
    }
    TPlanTab tab(conn);
    tab.prepare(cx);
    show(tab);
    QTest::keyClicks(tab.C_Hux, "P1");
    load(tab);
    EXPECT_EQ(tab.Mem_60.recordCount(), 1) << "sugar came from P1 only before the period";
    EXPECT_EQ(rowOf(tab, "G-1"), 0);
}

// Each open stock gets a sales and a balance column whose names end in the stock's code. The grid
// then stores its layout in a section apart from the one used without stocks.
TEST_F(PlanTabTest, PerStockColumnsAreNamedByTheStocksAndKeepALayoutOfTheirOwn) {
    TPlanTab tab(conn);
    tab.prepare(cx);
    show(tab);
    QTest::mouseClick(tab.Ch_Stock, Qt::LeftButton);
    load(tab);
    EXPECT_EQ(tab.layoutSection(), "V_60_Stock");
    for (const char* name : {"V_60_San_R_1", "V_60_San_R_2'; --", "V_60_San_E_1", "V_60_San_E_2'; --"})
        EXPECT_NE(tab.Grid_60->columnByName(name), nullptr) << name;
    EXPECT_EQ(tab.Grid_60->columnByName("V_60_San_R_9"), nullptr) << "a stock of type 5 has no columns";
    // The caption takes the stock's title with a small first letter: "Склад 1" becomes "склад 1".
    EXPECT_EQ(tab.Grid_60->columnByName("V_60_San_R_1")->caption(), " Продажа склад 1");
    EXPECT_EQ(cell(tab, "G-1", "V_60_San_R_1"), "3");
    EXPECT_EQ(cell(tab, "G-1", "V_60_San_E_1"), "7");
    // The 5 of sugar in stock 2 are read through the column whose code holds the quote, so the
    // code has to survive the whole way to the data.
    EXPECT_EQ(cell(tab, "G-2", "V_60_San_E_2'; --"), "5");
    EXPECT_EQ(cell(tab, "G-2", "V_60_San_E_1"), "");

    TmGridColumn* title = tab.Grid_60->columnByName("V_60_Title");
    // The width 321 is a marker. Resizing has to write the layout at once, since the file is read
    // while the tab is still open.
    tab.Grid_60->view()->header()->resizeSection(title->index(), 321);
    QFile ini(dir.path() + "/Zelm.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains("[V_60_Stock]")) << text.toStdString();
    EXPECT_FALSE(text.contains("[V_60]")) << text.toStdString();

    QTest::mouseClick(tab.Ch_Stock, Qt::LeftButton);
    QTest::mouseClick(tab.Btn_Zakaz, Qt::LeftButton);
    EXPECT_EQ(tab.Grid_60->columnByName("V_60_San_R_1"), nullptr);
    // Had both layouts shared one section, the marker width would turn up here as well.
    EXPECT_NE(tab.Grid_60->columnByName("V_60_Title")->width(), 321) << "the layout without stocks is apart";
}

// The typed 4 of flour at 10 and -1 of sugar at 20 give sums of 40 and -20, so the document's sum
// is 20. A second order from the same rows must get the next number.
TEST_F(PlanTabTest, TypedQuantitiesBecomeAnOrderNumberedByTheServer) {
    TPlanTab tab(conn);
    tab.prepare(cx);
    show(tab);
    load(tab);
    // A double click into the quantity edits it; elsewhere in the row it opens the goods card.
    for (const auto& [column, card] : {std::pair{"V_60_San", ""}, std::pair{"V_60_Title", "TForm_Qiv"}}) {
        QStringList cards;
        // Notes the name of a modal form and closes it, because the double click does not return
        // while the form is open.
        ScopedModalHook hook([&](QWidget* form) {
            cards << form->objectName();
            form->close();
        });
        QTreeView* view = tab.Grid_60->view();
        const QRect at =
            view->visualRect(view->model()->index(0, tab.Grid_60->columnByName(column)->index()));
        // The plain click makes the cell current before the double click arrives.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at.center());
        EXPECT_EQ(cards.join(','), card) << column;
        // In the quantity column the double click leaves an editor open. Esc drops it, so the row
        // is unchanged when the quantities are typed later.
        if (QWidget* editor = QApplication::focusWidget(); editor && editor != view)
            QTest::keyClick(editor, Qt::Key_Escape);
    }
    // The card shown in the loop may have taken the activation, and typeQuantity needs the focus
    // in this tab.
    QApplication::setActiveWindow(&tab);
    typeQuantity(tab, "G-1", "4");
    typeQuantity(tab, "G-2", "-1");
    EXPECT_EQ(cell(tab, "G-1", "V_60_Pul"), "40.00");
    EXPECT_EQ(cell(tab, "G-2", "V_60_Pul"), "-20.00");

    tab.P_Order->trigger();
    ASSERT_EQ(opened.size(), 1);
    const Variant doc(opened[0]);
    EXPECT_EQ(value("select TypeDoc from dbo.DocHeader where Rowguid = $1::uuid", {doc}).toInt(), 394);
    EXPECT_EQ(
        value("select VDCID = dbo.VDCIDDFT(394) from dbo.DocHeader where Rowguid = $1::uuid", {doc}).toBool(),
        true);
    EXPECT_EQ(value("select DocSum from dbo.DocHeader where Rowguid = $1::uuid", {doc}).toDouble(), 20.0);
    // Each line is joined as order, goods code, quantity and sum, so one comparison covers the
    // number of lines and their sequence too.
    EXPECT_EQ(value("select string_agg(Ord || ':' || Cor_2 || ':' || CountAction || ':' || "
                    "SumAction::numeric(19, 2), "
                    "' ' order by Ord) from dbo.DocAction where MasterID = $1::uuid",
                    {doc})
                  .toString(),
              "1:G-1:4:40.00 2:G-2:-1:-20.00")
        << "a negative quantity stays negative";
    const int first = value("select DocNum from dbo.DocHeader where Rowguid = $1::uuid", {doc}).toInt();
    EXPECT_GT(first, 0);

    // The quantities are still in the grid after the first order, so triggering again makes a
    // second document.
    tab.P_Order->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(
        value("select DocNum from dbo.DocHeader where Rowguid = $1::uuid", {Variant(opened[1])}).toInt(),
        first + 1);
}

// Leaves the default opener in place by not using show, so the transfer goes all the way into the
// real document window.
TEST_F(PlanTabTest, TheStockNormBecomesATransferThatOpensInTheGoodsDocumentModule) {
    TPlanTab tab(conn);
    tab.prepare(cx);
    tab.resize(1200, 500);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    load(tab);
    // Sugar gets its whole minimum of 7 although 5 are in stock; at 20 each that makes 140.
    tab.P_Norm->trigger();
    EXPECT_EQ(cell(tab, "G-2", "V_60_San"), "7");
    EXPECT_EQ(cell(tab, "G-2", "V_60_Pul"), "140.00");
    EXPECT_EQ(cell(tab, "G-1", "V_60_San"), "");

    QString number, rows;
    bool shown = false;
    // The window is modal, so its number and rows can only be read in this hook, while P_Transfer
    // is still running.
    ScopedModalHook hook([&](QWidget* form) {
        shown = form->objectName() == "TForm_Goods";
        if (auto* num = form->findChild<QLineEdit*>("E_Num"))
            number = num->text();
        // The module has its own copy of the grid's class: its rows are read through the Qt view.
        if (auto* grid = form->findChild<QWidget*>("Grid")) {
            const QAbstractItemModel* m = grid->findChild<QTreeView*>()->model();
            rows = QString::number(m->rowCount()) + ":";
            // The column is found by its caption, and the code of the first row is added to the
            // row count, which gives "1:G-2" for a single row.
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == "Код товара")
                    rows += m->index(0, c).data().toString();
        }
        form->close();
    });
    tab.P_Transfer->trigger();
    EXPECT_TRUE(shown);
    const QString doc = value("select Rowguid::text from dbo.DocHeader where TypeDoc = 324").toString();
    ASSERT_FALSE(doc.isEmpty());
    // The number shown in the window has to be the one stored with the document.
    EXPECT_EQ(
        number,
        value("select DocNum::text from dbo.DocHeader where Rowguid = $1::uuid", {Variant(doc)}).toString());
    // Flour has no quantity and therefore gets no line in the transfer.
    EXPECT_EQ(rows, "1:G-2");
    EXPECT_EQ(value("select DocSum from dbo.DocHeader where Rowguid = $1::uuid", {Variant(doc)}).toDouble(),
              140.0);
}

TEST_F(PlanTabTest, WithoutADefaultKindNothingIsWritten) {
    // Changing the sign leaves no document kind with type 324, so the search for a default kind
    // finds nothing.
    exec("update dbo.VarMvl set MVL = '-324' where FieldName = 'TYPEDOC' and MVL = '324' "
         "and MasterID in (select RowGuid from dbo.Object where ClassID = 'VDC')");
    TPlanTab tab(conn);
    tab.prepare(cx);
    show(tab);
    load(tab);
    tab.P_Norm->trigger();
    // Created just before the transfer, so it holds only the message that the transfer itself
    // gives.
    ScriptedDialogs dialogs;
    tab.P_Transfer->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Не найден документ заказа поставшику");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(count("select count(*) from dbo.DocHeader where TypeDoc = 324"), 0);
}

// Breaking off does not undo the document: its header stays and is opened, here with no lines and
// a sum of 0.
TEST_F(PlanTabTest, EscDuringTheRowsLeavesTheDocumentWithTheRowsSoFar) {
    TPlanTab tab(conn);
    tab.prepare(cx);
    show(tab);
    load(tab);
    tab.P_Norm->trigger();
    // Esc comes before the first row is taken.
    QTimer::singleShot(0, [this] { breakFlg = true; });
    tab.P_Order->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(count("select count(*) from dbo.DocAction where MasterID = $1::uuid", {Variant(opened[0])}), 0);
    EXPECT_EQ(
        value("select DocSum from dbo.DocHeader where Rowguid = $1::uuid", {Variant(opened[0])}).toDouble(),
        0.0);
}

} // namespace
