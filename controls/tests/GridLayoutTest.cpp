/*
 * Checks the helpers that keep a grid's column layout in an ini file, fit column widths to the
 * window, and read or copy records. Each test gets its own ini path in a temporary folder. Changes
 * reach the file through the grid's signals or direct save calls, and a second grid with the same
 * columns then loads them back. The fitting tests fix the grid's size first, so that the expected
 * widths can be worked out by hand.
 */
#include "GridFixture.h"
#include "controls/U_Grid.h"
#include "controls/U_cxGrid.h"
#include "controls/mGridModel.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

using namespace zelm;
using zelm::test::GridFixture;

namespace {

class GridLayout : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // ExePath has to be set before GridLayoutFile reads it. The trailing slash is optional:
        // the first test also tries the folder without it.
        srm.ExePath = Variant(folder.path() + u'/');
        ini = GridLayoutFile(srm);
    }

    // The columns of the goods window as a form builds them.
    static void build(TmGrid& g) {
        // The tests address columns by this order: code 0, title 1, grp 2, pul 3. Keys in the file
        // start with the field name, as in title_Width, so a second grid built the same way finds
        // its values.
        g.addColumn("code", "Код", 60);
        g.addColumn("title", "Наименование", 150);
        g.addColumn("grp", "Группа", 100);
        g.addColumn("pul", "Сумма", 90);
    }

    // Saves as the forms do: state when a column is moved, width when it is resized.
    void keep(TmGrid& g) {
        // The lambdas hold g and the fixture by reference. With g as the sender, the connections
        // end when the grid is destroyed.
        QObject::connect(&g, &TmGrid::columnMoved,
                         [&](TmGridColumn* c) { ViewSaveColumnState(g, ini, "KELVANE", c); });
        QObject::connect(&g, &TmGrid::columnResized,
                         [&](TmGridColumn* c) { ViewSaveColumnWidth(g, ini, "KELVANE", c); });
    }

    QTemporaryDir folder;
    VarSrm srm;
    QString ini;
};

} // namespace

TEST_F(GridLayout, TheFileIsZelmIniInTheFolderOfExePath) {
    EXPECT_EQ(ini, folder.path() + QStringLiteral("/Zelm.ini"));
    srm.ExePath = Variant(folder.path());
    EXPECT_EQ(GridLayoutFile(srm), folder.path() + QStringLiteral("/Zelm.ini"));
}

TEST_F(GridLayout, WhatTheUserChangedComesBackNextTime) {
    build(grid);
    keep(grid);
    grid.show();
    // Nothing saves this column explicitly: the resize reaches the columnResized handler from
    // keep, which writes title_Width.
    header()->resizeSection(1, 210); // the user drags a border
    grid.column(2)->setVisible(false);
    grid.column(2)->setWidth(130);
    // State and width are separate saves. Visibility goes out with the first and the width 130
    // with the second, so a hidden column needs both to come back whole.
    ViewSaveColumnState(grid, ini, "KELVANE", grid.column(2));
    ViewSaveColumnWidth(grid, ini, "KELVANE", grid.column(2));
    grid.column(3)->setGroupIndex(0);
    ViewSaveColumnState(grid, ini, "KELVANE", grid.column(3));

    const IniFile file(ini);
    EXPECT_EQ(file.readString("KELVANE", "title_Width"), QStringLiteral("210"));
    EXPECT_EQ(file.readString("KELVANE", "grp_Visible"), QStringLiteral("0"));
    EXPECT_EQ(file.readString("KELVANE", "pul_GroupIndex"), QStringLiteral("0"));
    // Showing the grid and changing other columns must not write a width for a column nobody
    // resized.
    EXPECT_FALSE(file.valueExists("KELVANE", "code_Width"));

    // A second grid on the same dataset plays the next start of the program. Its columns are built
    // first with the designed widths, then the load adjusts them.
    TmGrid next;
    next.setDataset(&ds);
    build(next);
    ViewLoadColumns(next, ini, "KELVANE");
    EXPECT_EQ(next.column(1)->width(), 210);
    EXPECT_FALSE(next.column(2)->visible()); // hidden stays hidden, its width still restored
    EXPECT_EQ(next.column(2)->width(), 130);
    EXPECT_EQ(next.column(3)->groupIndex(), 0);
    EXPECT_EQ(next.column(0)->width(), 60); // no key: as designed
    EXPECT_TRUE(qobject_cast<GridModel*>(next.view()->model())->isGrouped());
}

TEST_F(GridLayout, AMissingSectionAnAbsentOrBrokenFileLeaveTheColumnsAsDesigned) {
    build(grid);
    ViewLoadColumns(grid, ini, "KELVANE"); // no file at all
    {
        // The inner block closes the file at its end, so the bytes are written out before the
        // loads below read them.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first KELVANE header lacks its closing bracket, and the values after it are
        // unusable. The well-formed section holds a negative width and a group index that is not a
        // number. The designed values must survive all of it.
        static const char broken[] =
            "[OTHER]\ntitle_Width=999\n[KELVANE\ncode_Width=abc\ngarbage\xff\xfe\x00\x01\n"
            "title_Visible=maybe\n[KELVANE]\npul_Width=-5\ngrp_GroupIndex=x\n";
        // The text contains a zero byte, so its length comes from sizeof less the terminator;
        // strlen would cut it short.
        f.write(broken, sizeof(broken) - 1);
    }
    // No section has this name, and title_Width=999 under OTHER must not leak into the result.
    ViewLoadColumns(grid, ini, "FORMDOMAIN");
    EXPECT_EQ(grid.column(1)->width(), 150);
    ViewLoadColumns(grid, ini, "KELVANE");
    EXPECT_EQ(grid.column(0)->width(), 60);
    EXPECT_TRUE(grid.column(1)->visible());
    EXPECT_EQ(grid.column(1)->width(), 150);
    EXPECT_EQ(grid.column(2)->groupIndex(), -1);
    EXPECT_EQ(grid.column(3)->width(), 90); // a negative width is no width
}

TEST_F(GridLayout, ViewFitColumnsFillsTheClientWidthLessFifty) {
    grid.addColumn("code", "", 100);
    grid.addColumn("title", "", 100);
    grid.addColumn("pul", "", 200);
    grid.addColumn("grp", "", 77)->setVisible(false);
    grid.show();
    grid.resize(900, 300);
    QApplication::processEvents();
    // The outer width exceeds the client width by what the grid's own parts take up, so the second
    // resize adds the difference. If 900 outside gave 898 inside, the new width would be 900 + 850
    // - 898 = 852.
    grid.resize(grid.width() + 850 - grid.clientWidth(), 300);
    QApplication::processEvents();
    ASSERT_EQ(grid.clientWidth(), 850);
    // 850 less 50 leaves 800 for visible widths of 100 + 100 + 200, a factor of 2. The hidden
    // column neither counts nor changes.
    ViewFitColumns(grid);
    EXPECT_EQ(grid.column(0)->width(), 200);
    EXPECT_EQ(grid.column(1)->width(), 200);
    EXPECT_EQ(grid.column(2)->width(), 400);
    EXPECT_EQ(grid.column(3)->width(), 77);
    EXPECT_EQ(header()->sectionSize(2), 400);
}

// A long title keeps its width; the others share what is left of the view.
TEST_F(GridLayout, ViewFitColumnsWholeCutsNoTitle) {
    const QString longTitle = QStringLiteral("Наименование товара на складе «Ашхабад» по карточке");
    grid.addColumn("title", longTitle, 100);
    grid.addColumn("a", "Код", 300);
    grid.addColumn("b", "Цена", 300);
    grid.show();
    grid.resize(900, 300);
    QApplication::processEvents();
    grid.resize(grid.width() + 850 - grid.clientWidth(), 300);
    QApplication::processEvents();
    ASSERT_EQ(grid.clientWidth(), 850);
    const QFontMetrics titles(header()->font());
    // A plain proportional share would be 800 * 100 / 700 = 114 pixels. The test proves something
    // only if the title needs more than that in the current font.
    ASSERT_GT(titles.horizontalAdvance(longTitle), 800 * 100 / 700);
    ViewFitColumnsWhole(grid);
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(grid.column(i)->width(), titles.horizontalAdvance(grid.column(i)->caption()));
        total += grid.column(i)->width();
    }
    // The tolerance leaves room for rounding the columns to whole pixels.
    EXPECT_NEAR(total, 800, 2);
    EXPECT_GT(grid.column(0)->width(), grid.column(1)->width());
}

TEST_F(GridLayout, GridFitColumnsScalesEveryColumnByTheVisibleOnes) {
    grid.resize(450, 300);
    // The tag records the designed width as a whole percentage of the grid's width when the column
    // is added, so the grid is resized first. 45 * 100 / 450 gives 10.
    TmGridColumn* code = GridAddColumn(grid, "code", 90, "Код", "");
    GridAddColumn(grid, "pul", 45, "Сумма", "0.00");
    GridAddColumn(grid, "grp", 40, "Группа", "")->setVisible(false);
    EXPECT_EQ(code->tag, 20); // 90 of 450
    EXPECT_EQ(grid.column(1)->displayFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(grid.column(1)->tag, 10);
    // The factor is (450 - 50) / (90 + 45) = 2.963, so 90 becomes 266.7, rounded to 267. The
    // hidden column stays out of the sum but is still scaled, 40 to 118.5 and so 119, unlike in
    // ViewFitColumns.
    GridFitColumns(grid); // factor 400 / 135
    EXPECT_EQ(grid.column(0)->width(), 267);
    EXPECT_EQ(grid.column(1)->width(), 133);
    EXPECT_EQ(grid.column(2)->width(), 119);

    // A grid of zero width must give tag 0 instead of dividing by zero.
    TmGrid unshown;
    EXPECT_EQ(GridAddColumn(unshown, "code", 90, "Код", "")->tag,
              unshown.width() > 0 ? 90 * 100 / unshown.width() : 0);
}

TEST_F(GridLayout, ValuesByItemNameAndSelection) {
    build(grid);
    grid.column(3)->setDisplayFormat("0.00");
    // Row 3 is D4 with 1234.5. The lookup ignores case and returns the field's value, 12345000
    // ten-thousandths, not the text made by the display format.
    const QModelIndex record = model()->index(3, 0);
    EXPECT_EQ(ItemIDByName(record, "PUL"), 3);
    EXPECT_EQ(RecordValueByName(record, "pul"), Variant::currency(12345000));
    EXPECT_EQ(RecordValueByName(record, "title").toString(), QStringLiteral("Краска"));
    EXPECT_EQ(ItemIDByName(record, "nothing"), -1);
    EXPECT_TRUE(RecordValueByName(record, "nothing").isNull());
    EXPECT_TRUE(RecordValueByName(QModelIndex(), "pul").isNull());

    grid.setMultiSelect(true);
    grid.view()->clearSelection();
    // The lower row is selected first, yet ViewSelectedValue counts by position: 0 is row 1 (B2)
    // and 1 is row 4 (E5). Number 2 is past the end and gives Null.
    grid.view()->selectionModel()->select(model()->index(4, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.view()->selectionModel()->select(model()->index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(ViewSelectedValue(grid, "code", 0).toString(), QStringLiteral("B2"));
    EXPECT_EQ(ViewSelectedValue(grid, "Code", 1).toString(), QStringLiteral("E5"));
    EXPECT_TRUE(ViewSelectedValue(grid, "code", 2).isNull());
}

TEST_F(GridLayout, GridCopyToClipboardCopiesOnlyWhenThereAreRows) {
    build(grid);
    QGuiApplication::clipboard()->setText("before");
    // Nothing is selected by hand here; moving the dataset decides which row is copied.
    ds.moveTo(1);
    GridCopyToClipboard(grid);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Код\tНаименование\tГруппа\tСумма\nB2\tШурупы\tСкобяные\t20.2\n"));

    db::Dataset empty(&conn);
    empty.setSql("select * from goods where false");
    ASSERT_TRUE(empty.open());
    TmGrid none;
    none.setDataset(&empty);
    build(none);
    QGuiApplication::clipboard()->setText("before");
    // Without rows not even the titles are copied, so the earlier clipboard text stays.
    GridCopyToClipboard(none);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(GridLayout, GroupRowsArePaintedInTheGroupStyleAcrossTheRow) {
    build(grid);
    grid.column(2)->setGroupIndex(0);
    grid.setGroupStyle({QColor(235, 235, 235), QColor(Qt::darkRed), QFont()});
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The empty group sorts first, so row 1 is a named group. The pixel is taken near the top
    // right corner of that row's last column, away from the caption, to show that the ground
    // colour runs across.
    const QModelIndex group = model()->index(1, 0);
    const QRect r = grid.view()->visualRect(model()->index(1, 3));
    const QImage im = grid.view()->viewport()->grab().toImage();
    EXPECT_EQ(im.pixelColor(r.right() - 2, r.top() + 2), QColor(235, 235, 235));
    EXPECT_TRUE(model()->hasChildren(group));
}
