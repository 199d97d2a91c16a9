// The card's data views: the cells they mark, the commission tab, what opens from a row, the currency
// columns of a single-currency database and the text of an empty view.
#include "HuxFixture.h"
#include "modules/cards/Hux/HuxDraw.h"

#include <QApplication>
#include <QDateEdit>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace zelm;
using namespace zelm::test;

namespace {

// Works on the Qt tree inside a grid: what its delegate paints, which row a click hits, which
// columns are hidden.
class HuxViews : public HuxTest {
protected:
    // Null when the grid or the tree in it is not found; child() has by then recorded a failure
    // for a missing grid.
    static QTreeView* view(QWidget* form, const char* grid) {
        auto* g = child(form, grid);
        return g ? g->findChild<QTreeView*>() : nullptr;
    }
    // The background the view's own delegate paints into a cell, not selected.
    static QColor background(QWidget* form, const char* grid, const QModelIndex& index) {
        QTreeView* v = view(form, grid);
        QStyleOptionViewItem option;
        option.initFrom(v->viewport());
        // A selected cell would be painted in the highlight colour and hide the mark.
        option.state &= ~QStyle::State_Selected;
        option.rect = QRect(0, 0, 80, 20);
        QImage image(80, 20, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared first; a cell the delegate leaves
        // unpainted then reads as transparent.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            v->itemDelegateForIndex(index)->paint(&painter, option, index);
        }
        // One pixel stands for the whole cell: near the left edge, halfway down its 20 pixels.
        return image.pixelColor(3, 10);
    }
    // For views without groups: the index is taken at the top level, with no parent.
    static QColor background(QWidget* form, const char* grid, int row, int column) {
        QTreeView* v = view(form, grid);
        return background(form, grid, v->model()->index(row, column));
    }
    // Double-clicks the row (under its group when the view groups).
    static void doubleClick(QWidget* form, const char* grid, const QModelIndex& index) {
        QTreeView* v = view(form, grid);
        // A row under a collapsed group has no valid rectangle, so the groups are opened before
        // the position is asked for.
        v->expandAll();
        const QRect cell = v->visualRect(index);
        ASSERT_TRUE(cell.isValid()) << grid;
        // The view accepts a double click only on the index it last saw pressed, hence the single
        // click first. Both go to the viewport, which is the widget that receives the mouse.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // A cell of the first data row of a view that groups its rows by one column.
    static QModelIndex firstInGroup(QWidget* form, const char* grid, int column) {
        QAbstractItemModel* m = model(form, grid);
        const QModelIndex group = m->index(0, 0);
        // If the first top-level row has no children, the view is flat and that row is itself the
        // data row.
        return m->hasChildren(group) ? m->index(0, column, group) : m->index(0, column);
    }
    // Deletes before it inserts, so calling it again with another value replaces the setting and
    // does not add a second row.
    void setSetting(const char* name, bool on) {
        exec(QStringLiteral("delete from dbo.VarLvl where MasterID = dbo.VarID() and FieldName = $1"),
             {Variant(QString::fromLatin1(name))});
        exec(QStringLiteral("insert into dbo.VarLvl (MasterID, FieldName, LVL) values (dbo.VarID(), $1, $2)"),
             {Variant(QString::fromLatin1(name)), Variant(on)});
    }
};

// The mark for a balance cell; darker than Qt::green, which is 0, 255, 0.
const QColor green(0, 128, 0);

TEST_F(HuxViews, CellsAreMarkedByWhatTheyHold) {
    // A marked cell has its text in the palette's base colour, the usual background of a view, so
    // that it reads on green.
    const QColor window = QApplication::palette().color(QPalette::Base);
    struct Saldo {
        int currency;
        const char* field;
        double debit, credit, ks;
        bool marked;
    };
    // The cases fit debit less credit compared with the control sum to the cent: 100 against 150
    // is marked, 100.004 against 100 is not, and 70 - 20 = 50 against 50.01 is. Pul_D_A is not a
    // closing field, and a currency other than 0 turns the mark off. The last case shows that the
    // case of the field name does not matter.
    const Saldo saldo[] = {
        {0, "Pul_D_E", 100, 0, 150, true},   {0, "Pul_C_E", 0, 40, 10, true},
        {0, "Pul_D_E", 100, 0, 100, false},  {0, "Pul_D_E", 100.004, 0, 100, false},
        {0, "Pul_D_A", 100, 0, 150, false},  {840, "Pul_D_E", 100, 0, 150, false},
        {0, "pul_c_e", 70, 20, 50.01, true},
    };
    for (const Saldo& c : saldo) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.currency));
        const GridCellColours colours =
            hux::saldoCellColours(c.currency, QString::fromLatin1(c.field), c.debit, c.credit, c.ks);
        // An invalid QColor means that no colour is set for the cell.
        EXPECT_EQ(colours.background, c.marked ? green : QColor());
        EXPECT_EQ(colours.text, c.marked ? window : QColor());
    }
    struct Commission {
        const char* field;
        double san, pul;
        bool red;
    };
    // San turns red when either figure is below zero, so 2 with -5 is enough. Pul stays plain even
    // with both negative.
    const Commission commission[] = {
        {"San", -1, 10, true}, {"San", 2, -5, true}, {"San", 0, 0, false}, {"Pul", -1, -1, false}};
    for (const Commission& c : commission) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.san) + " " + std::to_string(c.pul));
        EXPECT_EQ(hux::commissionCellColours(QString::fromLatin1(c.field), c.san, c.pul).background,
                  c.red ? QColor(Qt::red) : QColor());
    }
}

// Two cells of one account and counterparty under different third analytics: each closing is a part of
// the control sum of both, so both rows show green, and only in their closing cells; a counterparty with
// one cell, or one kept in another currency, shows none.
TEST_F(HuxViews, BalanceRowsWhoseClosingIsNotTheControlSumShowGreen) {
    const QString split = object("CONTRAGENT", "701", "Альфа");
    const QString one = object("CONTRAGENT", "702", "Бета");
    // The closings are 100 and 50 against a control sum of 150, so neither row matches it. The
    // other counterparty's single closing of 80 is its own control sum.
    post(split, QDate(2024, 2, 3), 100, object("CONTRACT", "K1", "Договор 1"));
    post(split, QDate(2024, 2, 4), 50, object("CONTRACT", "K2", "Договор 2"));
    post(one, QDate(2024, 2, 4), 80);
    struct Case {
        QString hux;
        int currency;
        bool green;
    };
    const Case cases[] = {{split, 0, true}, {one, 0, false}, {split, 840, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hux.toStdString() + " " + std::to_string(c.currency));
        // The same counterparty comes up twice with different currencies, so any earlier setting
        // is cleared before the case sets its own.
        exec("delete from dbo.VarIvl where MasterID = $1::uuid and FieldName = 'VALUTE'", {Variant(c.hux)});
        if (c.currency)
            exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'VALUTE', $2)",
                 {Variant(c.hux), Variant(c.currency)});
        RecDll rec = record(c.hux);
        open(rec, [&](QWidget* form) {
            // Without this, an empty view would pass, since the loop below would check nothing.
            ASSERT_GT(rows(form, "V_Saldo"), 0);
            for (int row = 0; row < rows(form, "V_Saldo"); ++row) {
                // These are model columns, with account and document in front: 6 and 7 are the
                // closing debit and credit, and 4 is the turnover debit. Both closing cells are
                // marked, even the one that holds no amount.
                EXPECT_EQ(background(form, "V_Saldo", row, 6) == green, c.green) << row;
                EXPECT_EQ(background(form, "V_Saldo", row, 7) == green, c.green) << row;
                EXPECT_NE(background(form, "V_Saldo", row, 4), green) << row;
            }
        });
    }
}

// A consignor's batches: the tab shows for the month they are kept in, the batch whose quantity went below
// zero is red in "К-во", and a row opens the goods card.
TEST_F(HuxViews, TheCommissionTabListsTheBatchesTheCounterpartyGaveOnCommission) {
    const QString consignor = object("CONTRAGENT", "703", "Комитент");
    const QString other = object("CONTRAGENT", "704", "Другой");
    const QString stock = object("STOCK", "S1", "Склад");
    const QString goods = object("GOODS", "G1", "Чай");
    const QString a41 = object("ACCOUNT", "41.9", "Товары на комиссии");
    const QString a60 = object("ACCOUNT", "60.9", "Комитенты");
    // Adds a batch of the goods at price 20, tied to the consignor through HuxID, and returns its
    // id for use as an analytic in the postings.
    auto batch = [&](const char* code) {
        return value("insert into dbo.Aso (MasterID, Code, Price, HuxID) values ($1::uuid, $2, 20, $3::uuid) "
                     "returning Rowguid",
                     {Variant(goods), Variant(QString::fromLatin1(code)), Variant(consignor)})
            .toString();
    };
    const QString kept = batch("L1");
    const QString oversold = batch("L2");
    // 5 taken in on L1; 2 given out of L2 that came in on nothing.
    exec("select dbo.Post_Entry(null, null, null, 10, 1, '2024-02-03', $1::uuid, $2::uuid, $3::uuid, "
         "$4::uuid, "
         "$5::uuid, $6::uuid, null, null, 100, 5)",
         {Variant(a41), Variant(stock), Variant(goods), Variant(kept), Variant(a60), Variant(consignor)});
    // The sides are swapped, so the goods leave: 40 for 2 pieces. Nothing came in on this batch,
    // which leaves its quantity at -2.
    exec("select dbo.Post_Entry(null, null, null, 10, 1, '2024-02-04', $1::uuid, $2::uuid, null, null, "
         "$3::uuid, $4::uuid, $5::uuid, $6::uuid, 40, 2)",
         {Variant(a60), Variant(consignor), Variant(a41), Variant(stock), Variant(goods), Variant(oversold)});

    RecDll rec = record(other);
    // The other counterparty has no batches, so the tab stays hidden although the database holds
    // some.
    open(rec, [&](QWidget* form) { EXPECT_FALSE(child<QTabWidget>(form, "Grid")->isTabVisible(3)); });

    rec = record(consignor);
    open(rec, [&](QWidget* form) {
        auto* tabs = child<QTabWidget>(form, "Grid");
        ASSERT_TRUE(tabs->isTabVisible(3));
        tabs->setCurrentIndex(3);
        // Fatal, because the loop and the double click below address rows 0 and 1 directly.
        ASSERT_EQ(rows(form, "V_GoodsC"), 2);
        QAbstractItemModel* m = model(form, "V_GoodsC");
        int negative = 0;
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(m->index(row, 1).data().toString(), "Чай");
            // The negative batch is found by the minus sign in its shown quantity, so the test
            // does not depend on the order of the rows.
            const bool below = m->index(row, 4).data().toString().startsWith(u'-');
            negative += below;
            EXPECT_EQ(background(form, "V_GoodsC", row, 4) == QColor(Qt::red), below) << row;
            EXPECT_NE(background(form, "V_GoodsC", row, 5), QColor(Qt::red)) << row;
        }
        // Exactly one row may be negative; with none, the colour check would never have seen a red
        // cell.
        EXPECT_EQ(negative, 1);
        doubleClick(form, "V_GoodsC", m->index(0, 1));
    });
    // No nested handler is set, so the hook notes the window's name and closes it at once.
    EXPECT_EQ(shown, QStringList{QStringLiteral("TForm_Goods")});
}

// A goods document opens from the documents tab in the module its kind names; a posting whose kind names
// none opens in the plain document view.
TEST_F(HuxViews, DocumentsOpenFromTheTabsInTheModulesOfTheirKinds) {
    const QString hux = object("CONTRAGENT", "705", "Покупатель");
    // This kind gets a DLLID that points to a module; the second kind below gets none, and that is
    // the only difference the opening should depend on.
    const QString kind = object("VDC", "V310", "Приход товара");
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'DLLID', "
         "dbo.ObjectID('CLASS_DLL', 'FENDRALI'))",
         {Variant(kind)});
    exec("insert into dbo.DocHeader (VDCID, TypeDoc, DocNum, DocDate, Date_Up, AgentID, DocSum) "
         "values ($1::uuid, 310, 5, '2024-02-12', '2024-02-01', $2::uuid, 300)",
         {Variant(kind), Variant(hux)});
    const QString plain = object("VDC", "V10", "Справка");
    // The new document's id goes into the posting as its first argument, so the posting leads back
    // to a document of the kind without a module.
    const Variant note = value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up) values "
                               "($1::uuid, 10, 6, '2024-02-13', '2024-02-01') returning Rowguid",
                               {Variant(plain)});
    // Usually post() creates the accounts; this test calls Post_Entry itself and so has to ask for
    // them.
    accounts();
    exec("select dbo.Post_Entry($1::uuid, null, $2::uuid, 10, 6, '2024-02-13', $3::uuid, $4::uuid, null, "
         "null, "
         "$5::uuid, null, null, null, 75)",
         {note, Variant(plain), Variant(a62), Variant(hux), Variant(a90)});

    RecDll rec = record(hux);
    open(rec, [&](QWidget* form) {
        auto* tabs = child<QTabWidget>(form, "Grid");
        tabs->setCurrentIndex(0);
        ASSERT_EQ(rows(form, "V_Doc"), 1);
        EXPECT_FALSE(child<QWidget>(form, "V_Doc_Empty")->isVisible());
        // The view may group its rows, and a group row is no document, so the click goes to the
        // first data row.
        doubleClick(form, "V_Doc", firstInGroup(form, "V_Doc", 3));
        tabs->setCurrentIndex(4);
        // The posting is dated the 13th, after the working date of the 10th where the range
        // starts, so it is listed without widening the range.
        ASSERT_EQ(rows(form, "V_Act"), 1);
        doubleClick(form, "V_Act", firstInGroup(form, "V_Act", 1));
    });
    // The names stand in the order of the two double clicks: the goods document first, then the
    // plain view.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("TForm_Goods"), QStringLiteral("TForm_Quistel")}));
    // Neither opening may bring up a message box.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(HuxViews, AnEmptyDocumentsViewSaysSo) {
    const QString hux = object("CONTRAGENT", "706", "Пустой");
    RecDll rec = record(hux);
    open(rec, [&](QWidget* form) {
        // The tab is made current first, since a widget on a page that is not shown does not count
        // as visible.
        child<QTabWidget>(form, "Grid")->setCurrentIndex(0);
        auto* empty = child<QLabel>(form, "V_Doc_Empty");
        // Stops here if the label is missing, before the pointer is used.
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->isVisible());
        EXPECT_EQ(empty->text(), "Данные отсутсвуют");
    });
}

TEST_F(HuxViews, ASingleCurrencyDatabaseShowsNoCurrencyColumns) {
    const QString hux = object("CONTRAGENT", "707", "Гамма");
    // Collects the captions of the columns not hidden. A hidden column stays in the model, so the
    // model's headers alone would not tell the two cases apart.
    auto captions = [&](QWidget* form, const char* grid) {
        QStringList out;
        QTreeView* v = view(form, grid);
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (!v->isColumnHidden(c))
                out << v->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    };
    // The fixture leaves VarID unset. Here it gets the id of the object under which setSetting
    // stores its values.
    srm.VarID = value(QStringLiteral("select dbo.VarID()"));
    // Both values are tried on the same counterparty, so the setting is the only thing that
    // changes between the openings.
    for (bool single : {false, true}) {
        SCOPED_TRACE(single);
        setSetting("VALUTESINGLE", single);
        RecDll rec = record(hux);
        open(rec, [&](QWidget* form) {
            // Hidden columns can be read on pages that are not current, so the tabs need not be
            // switched.
            for (const char* grid : {"V_Doc", "V_Money", "V_Act"})
                EXPECT_EQ(captions(form, grid).contains(QStringLiteral("Валюта")), !single) << grid;
            // isVisibleTo asks whether the button would show within the form, whatever the state
            // of the form itself.
            EXPECT_EQ(child<QWidget>(form, "C_PulBtn")->isVisibleTo(form), !single);
        });
    }
}

} // namespace
