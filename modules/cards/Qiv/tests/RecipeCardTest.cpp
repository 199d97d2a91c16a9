// The recipe card: its composition, the price a component brings, the sums, and another recipe copied in.
#include "CardGrid.h"
#include "QivFixture.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

using namespace zelm;
using namespace zelm::test;

namespace {

// Fills the grid of the recipe card by hand and compares what is then stored in dbo.Recipe with
// the strings made by rows(). SetUp stores a recipe and what can go into it: paper with a measure,
// goods without one and an expense item. In a test the callback runs for the card and again for
// each picker opened from it, so it branches on the form's name. A row is started with Btn_Ins_C,
// typed cell by cell and stored with Btn_Pst_C.
class RecipeCard : public QivTest {
protected:
    void SetUp() override {
        QivTest::SetUp();
        recipe = object("POLYDEVICE", "R1", "Буклет А4");
        measure = object("MEASURE", "KG", "кг");
        // The rate divides the sum of raw material: 500 of paper at price 10 makes 500 * 10 / 1000
        // = 5.
        exec("insert into dbo.VarFvl (MasterID, FieldName, FVL) values ($1::uuid, 'RATE', 1000)",
             {Variant(measure)});
        paper = object("GOODS", "P80", "Бумага 80 г/м2");
        exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'Measure', $2::uuid)",
             {Variant(paper), Variant(measure)});
        // It is left without a measure on purpose, which is what makes its sum 0.
        loose = object("GOODS", "L1", "Краска без единицы");
        object("CHZ", "C7", "Электроэнергия");
    }
    // Chooses the row's kind from its list (F2 on its cell); the picker that opens chooses the code.
    static void chooseKind(QWidget* form, int kind) {
        QTreeView* v = gridView(form);
        const int column = gridColumn(cardGrid(form), "StateName");
        v->setFocus();
        v->setCurrentIndex(v->model()->index(v->currentIndex().row(), column));
        // The timer is set before F2 is sent: the key opens a menu that holds up this function,
        // and the queued call works the menu from inside.
        QTimer::singleShot(0, [kind] {
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_TRUE(menu);
            // The first Down lands on the first entry, so kind + 1 presses are needed: kind 1
            // takes two.
            for (int i = 0; i <= kind; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::keyClick(v, Qt::Key_F2);
    }
    static void pickIn(QWidget* picker, const QString& code) {
        auto* tree = picker->findChild<QAbstractItemView*>("TreeDomain");
        ASSERT_TRUE(tree);
        QAbstractItemModel* m = tree->model();
        // Looks for the code in each column, top-level rows only, and makes the match current;
        // Enter then takes the current row.
        for (int column = 0; column < m->columnCount(); ++column) {
            const QModelIndexList found =
                m->match(m->index(0, column), Qt::DisplayRole, code, 1, Qt::MatchExactly);
            if (!found.isEmpty())
                tree->setCurrentIndex(found.first());
        }
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Return);
    }
    // "Ord:State:Code:San:Price:Pul" of the recipe's rows.
    QStringList rows(const QString& id) {
        // concat_ws leaves out nulls together with their separator, so a row with an empty field
        // comes out shorter: "8:0:P80:0:0" has five parts and not six.
        db::Query q(conn, "select concat_ws(':', Ord, State, Code, San, Price, Pul::float8) from dbo.Recipe "
                          "where MasterID = $1::uuid order by Ord");
        q.setParams({Variant(id)});
        EXPECT_TRUE(q.open());
        QStringList out;
        for (bool more = q.first(); more; more = q.next())
            out << q.value(0).toString();
        return out;
    }
    QString recipe, measure, paper, loose;
};

// Raw material counts in its measure's units whichever of quantity and price comes last; a cost row is
// quantity times price; goods without a measure sum to 0.
TEST_F(RecipeCard, RowsTypedInGetTheirSumsAndTheFooterTheTotal) {
    RecDll rec = record(recipe, "POLYDEVICE");
    QStringList pickers;
    QString footer, tab, caption, shownBeforeSave;
    caption = open("Qiv_POLYDEVICE", rec, [&](QWidget* form) {
        // Typing a known code opens no picker, so only the change of kind leads here, and just one
        // title is expected.
        if (form->objectName() != "TForm_POLYDEVICE") {
            pickers << form->windowTitle();
            pickIn(form, "C7");
            return;
        }
        tab = child<QTabWidget>(form, "PageControl")
                  ->tabText(child<QTabWidget>(form, "PageControl")->currentIndex());
        EXPECT_TRUE(child(form, "Tab_General")->findChild<QWidget*>()); // Item's attribute page
        click(form, "Btn_Ins_C");
        typeCell(form, "Code", "P80");
        TmGrid* grid = cardGrid(form);
        // Kind, title and measure show before the row is stored.
        shownBeforeSave = grid->displayText(0, grid->columnByField("StateName")) + "|" +
                          grid->displayText(0, grid->columnByField("Title")) + "|" +
                          grid->displayText(0, grid->columnByField("Title_Measure"));
        // The first row gets the price before the quantity and the second row the other way round;
        // both have to come to 5.
        typeCell(form, "Price", "10");
        typeCell(form, "San", "500");
        click(form, "Btn_Pst_C");
        click(form, "Btn_Ins_C");
        typeCell(form, "Code", "P80");
        typeCell(form, "San", "500");
        typeCell(form, "Price", "10");
        click(form, "Btn_Pst_C");
        click(form, "Btn_Ins_C");
        chooseKind(form, 1); // the picker of expense items: C7
        typeCell(form, "Price", "2.5");
        typeCell(form, "San", "3");
        click(form, "Btn_Pst_C");
        click(form, "Btn_Ins_C");
        typeCell(form, "Code", "L1");
        typeCell(form, "San", "4");
        typeCell(form, "Price", "3");
        click(form, "Btn_Pst_C");
        // The footer adds up the four sums: 5 + 5 + 7.5 + 0 = 17.5.
        footer = grid->footerText(grid->columnByField("Pul"));
    });
    EXPECT_EQ(caption, "Печатные машины");
    EXPECT_EQ(tab, "Общие");
    EXPECT_EQ(shownBeforeSave, "Сырьё|Бумага 80 г/м2|кг");
    EXPECT_EQ(pickers.size(), 1);
    EXPECT_EQ(rows(recipe),
              QStringList({"1:0:P80:500:10:5", "2:0:P80:500:10:5", "3:1:C7:3:2.5:7.5", "4:0:L1:4:3:0"}))
        << rows(recipe).join('|').toStdString();
    // Spaces and the decimal comma are evened out, so the check does not depend on how the locale
    // writes numbers.
    EXPECT_EQ(footer.remove(' ').replace(',', '.'), "17.50");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
}

TEST_F(RecipeCard, ANewRowIsNumberedAfterTheLastAndAChangedKindStartsTheRowAgain) {
    // The only row has number 7, so the next one must get 8, which a plain count of rows would not
    // give.
    exec("insert into dbo.Recipe (PriceID, MasterID, Ord, State, Code, CodeID, San, Price, Pul) values "
         "($1::uuid, $1::uuid, 7, 1, 'C7', dbo.ObjectID('CHZ', 'C7'), 3, 2, 6)",
         {Variant(recipe)});
    RecDll rec = record(recipe, "POLYDEVICE");
    open("Qiv_POLYDEVICE", rec, [&](QWidget* form) {
        if (form->objectName() != "TForm_POLYDEVICE")
            return; // the picker closed without a choice
        click(form, "Btn_Ins_C");
        typeCell(form, "Code", "P80");
        click(form, "Btn_Pst_C");
        QTreeView* v = gridView(form);
        // The current row is still the new one, so the stored row has to be chosen again before
        // its kind is changed.
        v->setCurrentIndex(v->model()->index(0, 0));
        chooseKind(form, 2);
        click(form, "Btn_Pst_C");
    });
    // The change of kind sets the quantity, price and sum of row 7 from 3, 2 and 6 to 0. The text
    // C7 stays, as nothing was picked for the new kind.
    EXPECT_EQ(rows(recipe), QStringList({"7:2:C7:0:0:0", "8:0:P80:0:0"}))
        << rows(recipe).join('|').toStdString();
    // The row whose kind changed has lost its link to the expense item, while the paper row has
    // one.
    EXPECT_EQ(count("select count(*) from dbo.Recipe where MasterID = $1::uuid and CodeID is null",
                    {Variant(recipe)}),
              1);
}

TEST_F(RecipeCard, CopyingAppendsTheOtherRecipesRowsAfterTheOwnOnes) {
    const QString other = object("POLYDEVICE", "R2", "Листовка");
    exec("insert into dbo.Recipe (PriceID, MasterID, Ord, State, Code, CodeID, San, Price, Pul) values "
         "($1::uuid, $1::uuid, 1, 0, 'P80', dbo.ObjectID('GOODS', 'P80'), 500, 10, 5), "
         "($1::uuid, $1::uuid, 2, 1, 'C7', dbo.ObjectID('CHZ', 'C7'), 3, 2.5, 7.5), "
         "($1::uuid, $1::uuid, 3, 0, 'L1', dbo.ObjectID('GOODS', 'L1'), 1, 1, 0), "
         "($2::uuid, $2::uuid, 1, 1, 'C7', dbo.ObjectID('CHZ', 'C7'), 1, 1, 1)",
         {Variant(other), Variant(recipe)});
    RecDll rec = record(recipe, "POLYDEVICE");
    int shown = 0;
    open("Qiv_POLYDEVICE", rec, [&](QWidget* form) {
        if (form->objectName() != "TForm_POLYDEVICE") {
            pickIn(form, "R2");
            return;
        }
        click(form, "Btn_Copy_C");
        // One own row and three copied ones: the grid shows them at once, without the card being
        // opened again.
        shown = gridView(form)->model()->rowCount();
    });
    EXPECT_EQ(shown, 4);
    // The copied rows keep their order but are numbered on from the own row, so 1, 2 and 3 become
    // 2, 3 and 4. Their quantities, prices and sums come over unchanged.
    EXPECT_EQ(rows(recipe),
              QStringList({"1:1:C7:1:1:1", "2:0:P80:500:10:5", "3:1:C7:3:2.5:7.5", "4:0:L1:1:1:0"}));
}

TEST_F(RecipeCard, TheCostAndTheDivisionTheCardAsksOfTheServer) {
    EXPECT_DOUBLE_EQ(value("select dbo.mydiv(1, 4, 0)::float8").toDouble(), 0.25);
    // The third argument is the result when the division cannot be done: 7 for a divisor of 0
    // here, and 0 for a null divisor on the next line.
    EXPECT_DOUBLE_EQ(value("select dbo.mydiv(1, 0, 7)::float8").toDouble(), 7);
    EXPECT_DOUBLE_EQ(value("select dbo.mydiv(1, null, 0)::float8").toDouble(), 0);
    EXPECT_DOUBLE_EQ(value("select dbo.Cost($1::uuid, 1, null)::float8", {Variant(paper)}).toDouble(), 0);
}

} // namespace
