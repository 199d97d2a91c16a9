/*
 * Exports a grid to an xlsx file and reads the file back to compare cells, styles and number
 * formats. The sheet follows the grid as shown: titles in row 1, then group rows and records, then
 * the footer. Values stay numbers, and their look is carried by number formats. The files go to a
 * temporary folder that disappears with the test.
 */
#include "GridFixture.h"
#include "tests/support/XlsxReadBack.h"

#include <QTemporaryDir>

using namespace zelm;
using zelm::test::GridFixture;
using zelm::test::XlsxReadBack;

namespace {

class GridExport : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("Товары.xlsx"));
    }
    QTemporaryDir folder;
    QString path;
};

} // namespace

TEST_F(GridExport, WritesTheShownColumnsRowsGroupsAndFooter) {
    grid.addColumn("code", "Код", 70)->setFooter(TSummaryKind::skCount, "0");
    // The grouping column gets no column in the sheet, so pul takes B, rest C and made D. Its
    // values appear in the group rows.
    grid.addColumn("grp", "Группа", 100)->setGroupIndex(0);
    TmGridColumn* pul = grid.addColumn("pul", "Сумма", 91);
    pul->setDisplayFormat(",0.00");
    pul->setFooter(TSummaryKind::skSum, "0.00");
    pul->setGroupSummary(TSummaryKind::skSum, "0.00");
    grid.addColumn("rest", "Остаток", 60)->setZeroAsEmpty(true);
    grid.addColumn("made", "Дата", 80);
    grid.addColumn("title", "Наименование", 120)->setVisible(false);

    QString error;
    ASSERT_TRUE(grid.exportXlsx(path, &error)) << error.toStdString();
    const XlsxReadBack file(path);
    const auto cells = file.cells(1);
    EXPECT_EQ(cells.value("A1").value, QStringLiteral("Код"));
    EXPECT_EQ(cells.value("B1").value, QStringLiteral("Сумма"));
    EXPECT_TRUE(file.look(1, "A1").bold);
    EXPECT_FALSE(cells.contains("F1"));                        // hidden columns stay out
    // Widths are stored in characters; at about 7 pixels each, 91 pixels make 13.
    EXPECT_NEAR(file.columnWidths(1).value(2), 91 / 7.0, 1.0); // pixels as characters, near enough

    // Rows as shown: the empty group, then "Скобяные" with two rows, then "Химия" with two.
    EXPECT_EQ(cells.value("A2").value, QStringLiteral("Группа : "));
    EXPECT_TRUE(file.look(1, "A2").bold);
    EXPECT_EQ(cells.value("A3").value, QStringLiteral("E5"));
    EXPECT_EQ(cells.value("A4").value, QStringLiteral("Группа : Скобяные"));
    EXPECT_EQ(cells.value("B4").type, QString());
    // The group row carries its sum under pul: 10.1 + 20.2.
    EXPECT_DOUBLE_EQ(cells.value("B4").value.toDouble(), 30.3);
    EXPECT_EQ(cells.value("A5").value, QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(cells.value("B5").value.toDouble(), 10.1);
    // The sections of a number format apply to positive, negative and zero values in turn, so one
    // display format is spelled out three times.
    EXPECT_EQ(file.look(1, "B5").numFmt, QStringLiteral("#,##0.00;-#,##0.00;#,##0.00"));
    // For a column with zeros shown empty the third section is left blank, which hides the zero
    // without touching the value.
    EXPECT_EQ(file.look(1, "C5").numFmt, QStringLiteral("General;-General;"));
    EXPECT_DOUBLE_EQ(cells.value("C5").value.toDouble(), 0.0); // zero stays a number, shown empty
    EXPECT_EQ(file.look(1, "D5").numFmt, QStringLiteral("dd.mm.yyyy"));
    EXPECT_DOUBLE_EQ(cells.value("D5").value.toDouble(), 45296.0); // 5 January 2024
    EXPECT_TRUE(cells.value("D6").value.isEmpty());                // Null
    EXPECT_EQ(cells.value("A7").value, QStringLiteral("Группа : Химия"));
    EXPECT_EQ(cells.value("A9").value, QStringLiteral("D4"));

    // The footer after the last row.
    EXPECT_DOUBLE_EQ(cells.value("A10").value.toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(cells.value("B10").value.toDouble(), 1265.1);
    EXPECT_TRUE(file.look(1, "B10").bold);
    EXPECT_EQ(file.look(1, "B10").numFmt, QStringLiteral("0.00;-0.00;0.00"));
}

TEST_F(GridExport, AFileThatCannotBeWrittenSaysWhy) {
    grid.addColumn("code", "Код", 70);
    QString error;
    // The folders in this path do not exist, so the export fails and must return false with a
    // message.
    EXPECT_FALSE(grid.exportXlsx(folder.filePath(QStringLiteral("нет/такой/папки.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());

    // An empty grid still makes a sheet with its titles.
    db::Dataset none(&conn);
    none.setSql("select * from goods where false");
    ASSERT_TRUE(none.open());
    grid.setDataset(&none);
    // A sum over a text column without any rows is a corner case that must not make the export
    // fail.
    grid.column(0)->setFooter(TSummaryKind::skSum);
    ASSERT_TRUE(grid.exportXlsx(path, &error)) << error.toStdString();
    EXPECT_EQ(XlsxReadBack(path).cell(1, "A1").value, QStringLiteral("Код"));
}

TEST_F(GridExport, APagedDatasetGoesOutWithEveryRow) {
    tester.reset(); // it would read on by itself
    ds.setSql("select * from goods");
    // Five rows in pages of 2 take three reads, so an export of just the loaded rows would stop
    // short of E5 in A6.
    ds.setPaging({"id"}, 2);
    ASSERT_TRUE(ds.open());
    grid.addColumn("code", "Код", 70)->setFooter(TSummaryKind::skCount, "0");
    QString error;
    ASSERT_TRUE(grid.exportXlsx(path, &error)) << error.toStdString();
    const auto cells = XlsxReadBack(path).cells(1);
    EXPECT_EQ(cells.value("A2").value, QStringLiteral("A1"));
    EXPECT_EQ(cells.value("A6").value, QStringLiteral("E5"));
    EXPECT_DOUBLE_EQ(cells.value("A7").value.toDouble(), 5.0);
}
