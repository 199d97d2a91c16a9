/*
 * Drives a grid over the goods list and compares what the model, header, footer, clipboard and
 * database hold afterwards. Control runs both ways: a click or key in the view moves the dataset's
 * current row, and a move or post in the dataset reaches the view. While the grid is flat, model
 * rows match dataset rows; once it is grouped or a tree, rows are reached through their parents.
 * Tests that click show the grid and wait for it first, because click positions come from the
 * layout.
 */
#include "GridFixture.h"
#include "controls/F_TreeList.h"
#include "controls/mGridFooter.h"
#include "controls/mGridModel.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QTest>

using namespace zelm;
using zelm::test::GridFixture;

namespace {

class Grid : public GridFixture {
protected:
    void SetUp() override {
        // The default locale is process-wide. Fixing it keeps expected texts such as 1,234.50
        // independent of the machine, and TearDown puts the system's locale back.
        QLocale::setDefault(QLocale::c());
        GridFixture::SetUp();
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Looks at top-level rows only, so in a grouped grid it would read group rows. Null and an
    // empty text both come back as an empty string.
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
    // Types text as a keyboard would, letters beyond ASCII included.
    static void type(QWidget* w, const QString& text) {
        // The character travels as the event's text, so no key code is needed for Cyrillic.
        // sendEvent delivers at once, which lets the events live on the stack.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    }
    // Clicks a row of the shown model as a user would.
    void click(const QModelIndex& index, Qt::KeyboardModifiers modifiers = {}) {
        // visualRect answers in viewport coordinates, so the click must go to the viewport and not
        // to the view. The row has to be laid out and in sight.
        const QRect r = grid.view()->visualRect(index);
        QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, modifiers, r.center());
    }
};

} // namespace

TEST_F(Grid, ShowsItsColumnsWithCaptionsWidthsFormatsAndAlignment) {
    grid.addColumn("code", "Код", 60);
    grid.addColumn("title", "Наименование", 150);
    TmGridColumn* pul = grid.addColumn("pul", "Сумма", 90);
    pul->setDisplayFormat(",0.00");
    // The slashes come out as dots: 2024-01-05 is shown as 05.01.24.
    grid.addColumn("made", "Дата", 80)->setDisplayFormat("dd/mm/yy");
    // The goods table has no such field. The column must still take its place in the model, so san
    // after it is column 5.
    grid.addColumn("nothing", "", 40);
    grid.addColumn("san");

    ASSERT_EQ(model()->columnCount(), 6);
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Наименование"));
    EXPECT_EQ(model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("san")); // the field's own
    EXPECT_EQ(header()->sectionSize(1), 150);
    EXPECT_EQ(header()->sectionSize(2), 90);
    EXPECT_EQ(model()->rowCount(), 5);
    EXPECT_EQ(cell(3, 2), QStringLiteral("1,234.50"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("05.01.24"));
    EXPECT_EQ(cell(1, 3), QString());
    EXPECT_EQ(cell(0, 4), QString()); // a column without a field shows nothing
    EXPECT_EQ(cell(2, 5), QString()); // Null
    EXPECT_EQ(cell(0, 5), QStringLiteral("3"));
    // The alignment follows the field's type: numbers stand right, text left.
    EXPECT_TRUE(model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);

    // Changes made after the grid is built must reach the model's header and the view's section at
    // once.
    pul->setCaption(QStringLiteral("Итого"));
    pul->setWidth(120);
    EXPECT_EQ(model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Итого"));
    EXPECT_EQ(header()->sectionSize(2), 120);
    // Both lookups ignore the case of the name.
    EXPECT_EQ(grid.columnByName("PUL"), pul);
    EXPECT_EQ(grid.columnByField("Made")->caption(), QStringLiteral("Дата"));
}

TEST_F(Grid, FooterSumsExactlyAndCountsWhileZeroShowsEmpty) {
    grid.setFooterVisible(true);
    TmGridColumn* code = grid.addColumn("code", "Код", 60);
    code->setFooter(TSummaryKind::skCount, "0");
    TmGridColumn* pul = grid.addColumn("pul", "Сумма", 90);
    pul->setFooter(TSummaryKind::skSum, "0.00");
    pul->setDisplayFormat("0.00");
    // This affects the cells alone; the zero in row 4 still takes part in the footer's sum.
    pul->setZeroAsEmpty(true);
    TmGridColumn* san = grid.addColumn("san", "К-во", 60);
    san->setFooter(TSummaryKind::skCount);
    TmGridColumn* rest = grid.addColumn("rest", "Остаток", 60);
    rest->setFooter(TSummaryKind::skSum);
    grid.addColumn("title", "Наименование", 100);

    // Currency is held in ten-thousandths, so 1265.1 is 12651000. Sums such as 10.1 + 20.2 have no
    // exact form in binary floating point, which is why the value is compared and not just its
    // text.
    EXPECT_EQ(grid.footerValue(pul), Variant::currency(12651000)); // 10.1 + 20.2 + 0.3 + 1234.5 + 0
    EXPECT_EQ(grid.footerText(pul), QStringLiteral("1265.10"));
    EXPECT_EQ(grid.footerText(code), QStringLiteral("5"));
    EXPECT_EQ(grid.footerText(san), QStringLiteral("4")); // non-empty values only
    // Null adds nothing: 0 + 5 + 0 + 7 = 12, with row 3 empty.
    EXPECT_EQ(grid.footerText(rest), QStringLiteral("12"));
    EXPECT_EQ(cell(4, 1), QString()); // zero shown empty
    EXPECT_EQ(cell(2, 1), QStringLiteral("0.30"));
    EXPECT_EQ(cell(2, 3), QStringLiteral("0")); // zero shown where not asked otherwise

    // The footer follows edits of the rows.
    ds.first();
    ds.edit();
    ds.field("pul").setValue(Variant(QStringLiteral("100")));
    ASSERT_TRUE(ds.post());
    // Replacing 10.1 by 100 gives 1265.1 - 10.1 + 100 = 1355.
    EXPECT_EQ(grid.footerText(pul), QStringLiteral("1355.00"));

    // Painted under their columns: text pixels in the sum's cell, none under a column without a footer.
    grid.show();
    QApplication::processEvents();
    auto* footer = grid.findChild<GridFooter*>();
    ASSERT_NE(footer, nullptr);
    const QImage im = footer->grab().toImage();
    // Counts the pixels that differ from the cell's ground. The ground is sampled just inside the
    // top left corner, and a margin of 3 pixels keeps the cell's borders out of the count.
    auto inked = [&](const QRect& r) {
        int n = 0;
        const QColor ground = im.pixelColor(r.left() + 3, r.top() + 3);
        for (int y = r.top() + 3; y < r.bottom() - 3; ++y)
            for (int x = r.left() + 3; x < r.right() - 3; ++x)
                n += im.pixelColor(x, y) != ground;
        return n;
    };
    // Column 1 is pul with its sum; column 4 is title, which has no footer.
    EXPECT_GT(inked(footer->cellRect(1)), 10);
    EXPECT_EQ(inked(footer->cellRect(4)), 0);
}

TEST_F(Grid, TheCurrentRowIsTheDatasetsBothWays) {
    grid.addColumn("code", "Код", 60);
    grid.addColumn("title", "Наименование", 150);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    click(model()->index(2, 1));
    EXPECT_EQ(ds.currentRow(), 2);
    EXPECT_EQ(grid.currentRow(), 2);
    // The key goes to the view, and the dataset has to follow from row 2 to row 3.
    QTest::keyClick(grid.view(), Qt::Key_Down);
    EXPECT_EQ(ds.currentRow(), 3);
    ASSERT_TRUE(ds.first());
    // The other direction: the dataset moved, and the view's current index follows without any
    // input.
    EXPECT_EQ(grid.view()->currentIndex().row(), 0);
    EXPECT_EQ(ds.field("code").asString(), QStringLiteral("A1"));
}

TEST_F(Grid, EditsACellIntoTheDatabase) {
    grid.addColumn("code", "Код", 60);
    TmGridColumn* title = grid.addColumn("title", "Наименование", 150);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QModelIndex target = model()->index(1, 1);
    click(target);
    QTest::keyClick(grid.view(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    // F2 must have opened an editor that took the focus; otherwise the typing below would land in
    // the view.
    ASSERT_NE(editor, grid.view());
    // Selecting the old text first makes the typed word replace it instead of being added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    type(editor, QStringLiteral("Саморезы"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(grid.view(), Qt::Key_Down); // leaving the row posts it
    EXPECT_EQ(scalar("select title from goods where id = 2").toString(), QStringLiteral("Саморезы"));

    // Either switch is enough to lock the cell. The column's is released before the grid's is
    // tried, so each is proved alone.
    title->setReadOnly(true);
    EXPECT_FALSE(model()->flags(target) & Qt::ItemIsEditable);
    title->setReadOnly(false);
    grid.setReadOnly(true);
    EXPECT_FALSE(model()->flags(target) & Qt::ItemIsEditable);
}

TEST_F(Grid, GroupsRowsByColumnsWithSumsPerGroup) {
    grid.addColumn("code", "Код", 60);
    TmGridColumn* grp = grid.addColumn("grp", "Группа", 100);
    TmGridColumn* pul = grid.addColumn("pul", "Сумма", 90);
    // The group sum has its own format. The cells of pul keep the plain one, so chem shows 0.3 in
    // a row and 1234.80 = 0.3 + 1234.5 in its group row.
    pul->setGroupSummary(TSummaryKind::skSum, "0.00");
    grp->setGroupIndex(0);
    grid.show();

    auto* m = qobject_cast<GridModel*>(model());
    ASSERT_TRUE(m->isGrouped());
    EXPECT_TRUE(header()->isSectionHidden(1)); // the grouping column leaves the row
    ASSERT_EQ(m->rowCount(), 3);               // empty first, then by value
    // E5 has no group and lands in the first one; A1 and B2 share the second, C3 and D4 the third.
    // Column numbers stay as added, so pul is still 2 although section 1 is hidden.
    const QModelIndex empty = m->index(0, 0), tools = m->index(1, 0), chem = m->index(2, 0);
    EXPECT_EQ(empty.data(GridModel::GroupTextRole).toString(), QStringLiteral("Группа : "));
    EXPECT_EQ(tools.data(GridModel::GroupTextRole).toString(), QStringLiteral("Группа : Скобяные"));
    EXPECT_EQ(chem.data(GridModel::GroupTextRole).toString(), QStringLiteral("Группа : Химия"));
    EXPECT_EQ(m->rowCount(chem), 2);
    EXPECT_EQ(m->index(0, 0, chem).data().toString(), QStringLiteral("C3"));
    EXPECT_EQ(m->index(0, 2, chem).data().toString(), QStringLiteral("0.3"));
    EXPECT_EQ(m->index(2, 2).data().toString(), QStringLiteral("1234.80")); // the group row's sum
    EXPECT_EQ(m->index(1, 2).data().toString(), QStringLiteral("30.30"));
    EXPECT_TRUE(grid.view()->isExpanded(chem));

    // The dataset's row finds its place inside its group, and a click on a row moves the dataset.
    ds.moveTo(3);
    // Dataset row 3 is D4, the second child of chem. datasetRow translates the view's index back,
    // since its own row number counts within the group.
    EXPECT_EQ(m->datasetRow(grid.view()->currentIndex()), 3);
    EXPECT_EQ(grid.view()->currentIndex().parent(), chem);

    // A change of a grouping value moves the row to its new group.
    ds.moveTo(4);
    // E5 is the only row of the empty group, so moving it also removes that group and two remain.
    ds.edit();
    ds.field("grp").setValue(Variant(QStringLiteral("Химия")));
    ASSERT_TRUE(ds.post());
    ASSERT_EQ(m->rowCount(), 2);
    // The rows have been regrouped, so the index is asked for anew; chem was taken before the
    // change and must not be used here.
    EXPECT_EQ(m->rowCount(m->index(1, 0)), 3);
    // The selection stays with the record: selectedRows gives the dataset row 4, not a position
    // within the group.
    EXPECT_EQ(grid.selectedRows(), QList<int>{4});

    // Group index -1 means not grouped, and the column returns to the row.
    grp->setGroupIndex(-1);
    EXPECT_FALSE(m->isGrouped());
    EXPECT_FALSE(header()->isSectionHidden(1));
    EXPECT_EQ(m->rowCount(), 5);
}

TEST_F(Grid, ColumnsMoveByTheUserAndByTheirIndex) {
    TmGridColumn* code = grid.addColumn("code", "Код", 60);
    TmGridColumn* title = grid.addColumn("title", "Наименование", 150);
    TmGridColumn* pul = grid.addColumn("pul", "Сумма", 90);
    QList<TmGridColumn*> moved;
    QObject::connect(&grid, &TmGrid::columnMoved, [&](TmGridColumn* c) { moved << c; });
    header()->moveSection(2, 0); // as a drag of the header would
    // The two columns pushed aside shift as well, but only the dragged one is reported.
    EXPECT_EQ(moved, QList<TmGridColumn*>{pul});
    EXPECT_EQ(pul->index(), 0);
    EXPECT_EQ(grid.visibleColumns(), (QList<TmGridColumn*>{pul, code, title}));
    // index is the position on screen. Taking code from 1 to 2 lets title slide forward.
    code->setIndex(2);
    EXPECT_EQ(grid.visibleColumns(), (QList<TmGridColumn*>{pul, title, code}));
    title->setVisible(false);
    EXPECT_EQ(grid.visibleColumns(), (QList<TmGridColumn*>{pul, code}));
    // A reload keeps the columns as they were set.
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(grid.visibleColumns(), (QList<TmGridColumn*>{pul, code}));
    // Sections are numbered in the order the columns were added, so 0 is code with its width of 60
    // even though it is now drawn last.
    EXPECT_EQ(header()->sectionSize(0), 60);
    // Setting an index, hiding a column and reloading must not be reported as moves; a form that
    // saves on columnMoved would otherwise write each time.
    EXPECT_EQ(moved.size(), 1);
}

TEST_F(Grid, CopiesTheSelectedRowsAsText) {
    grid.setMultiSelect(true);
    grid.addColumn("code", "Код", 60);
    grid.addColumn("title", "Наименование", 150);
    grid.addColumn("pul", "Сумма", 90)->setDisplayFormat("0.00");
    grid.addColumn("grp", "Группа", 90)->setVisible(false);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Row 3 is clicked before row 1 to show that rows are listed and copied in dataset order, not
    // in the order of the clicks.
    click(model()->index(3, 0));
    click(model()->index(1, 0), Qt::ControlModifier);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{1, 3}));
    grid.copyToClipboard();
    // The text is what the grid shows: formatted values such as 20.20, visible columns only,
    // titles on the first line.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Код\tНаименование\tСумма\nB2\tШурупы\t20.20\nD4\tКраска\t1234.50\n"));
}

TEST_F(Grid, ShowsATreeOverTheDataset) {
    exec("create temp table kinds (id text, parent text, title text)");
    // Two roots, 1 and 3. The second carries a chain of three levels: 3, then 4, then 5.
    exec("insert into kinds values ('1', null, 'Приход'), ('2', '1', 'Накладная'), ('3', null, 'Расход'), "
         "('4', '3', 'Счёт'), ('5', '4', 'Копия')");
    db::Dataset kinds(&conn);
    kinds.setSql("select * from kinds order by id");
    ASSERT_TRUE(kinds.open());
    TmGrid tree;
    tree.setDataset(&kinds);
    tree.addColumn("title", "Вид", 200);
    tree.setTree("id", "parent");
    // Created after setTree, so it checks the finished tree. Being declared after the grid, it is
    // also destroyed before it.
    QAbstractItemModelTester check(tree.view()->model(),
                                   QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel* m = tree.view()->model();
    ASSERT_EQ(m->rowCount(), 2);
    const QModelIndex out = m->index(1, 0);
    EXPECT_EQ(out.data().toString(), QStringLiteral("Расход"));
    ASSERT_EQ(m->rowCount(out), 1);
    EXPECT_EQ(m->index(0, 0, m->index(0, 0, out)).data().toString(), QStringLiteral("Копия"));
    // The tree-list search works on it.
    const QModelIndex copy = FindNodeByValue(m, Variant(QStringLiteral("Копия")), 0);
    EXPECT_EQ(copy.data().toString(), QStringLiteral("Копия"));
    // The value lies two levels down, so the search must descend into children; its grandparent is
    // the second root.
    EXPECT_EQ(copy.parent().parent(), out);
}

TEST_F(Grid, APagedDatasetShowsItsFirstRowsWithFootersOverEveryRow) {
    // The model tester reads on by itself as soon as it may; the pages are counted here instead.
    tester.reset();
    // Adds 200 rows to the five, 205 in all, each with pul 1, no san and the same group.
    exec("insert into goods select g, 'X' || g, 'Товар ' || g, 'Прочее', 1, null, 0, null "
         "from generate_series(6, 205) g");
    ds.setSql("select * from goods");
    // Pages of 20 rows follow the id key, which is why the query needs no order of its own and
    // X205 ends up last.
    ds.setPaging({"id"}, 20);
    ASSERT_TRUE(ds.open());
    TmGridColumn* code = grid.addColumn("code", "Код", 60);
    code->setFooter(TSummaryKind::skCount, "0");
    TmGridColumn* pul = grid.addColumn("pul", "Сумма", 90);
    pul->setFooter(TSummaryKind::skSum, "0.00");
    TmGridColumn* san = grid.addColumn("san", "К-во", 60);
    san->setFooter(TSummaryKind::skSum);
    TmGridColumn* grp = grid.addColumn("grp", "Группа", 100);
    grp->setFooter(TSummaryKind::skCount);
    grid.show();
    QCoreApplication::processEvents();
    // The view reads what fills it, not more.
    const int shown = model()->rowCount();
    EXPECT_GE(shown, 20);
    EXPECT_LT(shown, 205);
    // The same footers while rows remain on the server as once they are all read.
    const auto footers = [&] {
        return QStringList{grid.footerText(code), grid.footerText(pul), grid.footerText(san),
                           grid.footerText(grp)};
    };
    // Worked out over all 205 rows: the sum is 1265.1 + 200 = 1465.10, san is 3 + 4 + 1 + 2 = 10,
    // and grp counts 204 because E5 has none.
    const QStringList all{"205", "1465.10", "10", "204"};
    EXPECT_EQ(footers(), all);
    // Scrolling to the bottom reads the next page.
    grid.view()->scrollToBottom();
    EXPECT_GT(model()->rowCount(), shown);
    while (model()->canFetchMore({}))
        model()->fetchMore({});
    EXPECT_EQ(model()->rowCount(), 205);
    EXPECT_EQ(footers(), all);
    EXPECT_EQ(cell(204, 0), QStringLiteral("X205"));

    // Grouping needs every row: it reads them.
    ASSERT_TRUE(ds.open());
    // Opening again drops back to the first rows; without this check the full count below would
    // prove nothing about grouping.
    ASSERT_LT(ds.recordCount(), 205);
    grp->setGroupIndex(0);
    auto* m = qobject_cast<GridModel*>(model());
    ASSERT_TRUE(m->isGrouped());
    EXPECT_EQ(ds.recordCount(), 205);
    // The four groups are the empty one, the two of the original goods and the one of the added
    // rows.
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_FALSE(m->canFetchMore({}));
}
