// The in-memory workbook and what it writes, read back from the file itself.
#include "platform/Xlsx.h"
#include "tests/support/XlsxReadBack.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace zelm::xlsx;
using zelm::test::XlsxReadBack;

namespace {

// Converts to std::string so that a failed comparison prints readable text.
std::string str(const QString& s) {
    return s.toStdString();
}

} // namespace

// Parsing accepts either letter case, dollar signs and corners in any order, and normalises them;
// writing gives back the relative or the absolute form.
TEST(XlsxAddress, ParsesAndWritesRanges) {
    struct Case {
        const char* text;
        // Zero-based and inclusive: first row, first column, last row, last column. B7:D9 is
        // therefore {6, 1, 8, 3}.
        CellRange range;
        const char* relative;
        const char* absolute;
    };
    // The list covers swapped corners, the step from Z (column 25) to AA (column 26), and the last
    // cell of a sheet, XFD1048576.
    for (const Case& c : std::initializer_list<Case>{
             {"A1", {0, 0, 0, 0}, "A1", "$A$1"},
             {"B7:D9", {6, 1, 8, 3}, "B7:D9", "$B$7:$D$9"},
             {"d9:b7", {6, 1, 8, 3}, "B7:D9", "$B$7:$D$9"},
             {"$C$2:$F$2", {1, 2, 1, 5}, "C2:F2", "$C$2:$F$2"},
             {"Z1:AA1", {0, 25, 0, 26}, "Z1:AA1", "$Z$1:$AA$1"},
             {"XFD1048576", {1048575, 16383, 1048575, 16383}, "XFD1048576", "$XFD$1048576"},
         }) {
        const CellRange r = CellRange::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(r, c.range) << c.text;
        EXPECT_EQ(str(r.address()), c.relative);
        EXPECT_EQ(str(r.address(true)), c.absolute);
    }
    // Refused are row 0, a column or row one past the last, unfinished or triple ranges, stray
    // spaces, and a sheet name in front.
    for (const char* bad :
         {"", "A0", "A1:", "1A", "XFE1", "A1048577", "A1:B2:C3", " A1", "A1;B2", "Лист1!A1"})
        EXPECT_THROW(CellRange::parse(QString::fromUtf8(bad)), XlsxError) << bad;
}

// Rows and columns are zero-based in these calls, so (1, 2) is C2 and (1, 5) is F2.
TEST(XlsxSheet, MergeKeepsTheTopLeftAndAbsorbsBlocksItTouches) {
    Workbook book;
    Sheet& sheet = book.addSheet();
    Style red;
    red.fill = Qt::red;
    sheet.setStyle(CellRange::cell(1, 2), red);
    sheet.setNumber(1, 2, 5);
    sheet.setText(1, 3, QStringLiteral("пропадёт"));
    sheet.merge(CellRange::parse("C2:F2"));
    EXPECT_EQ(sheet.value(1, 2), Value(5.0));
    // D2 lost its text when the merge covered it; only the top-left value survives.
    EXPECT_EQ(sheet.value(1, 3), Value());
    // F2 was never styled itself: the merge spread the look of C2 over the whole block.
    EXPECT_EQ(sheet.style(1, 5).fill, QColor(Qt::red));

    sheet.merge(CellRange::parse("E2:G3")); // touches C2:F2: the block grows over it
    ASSERT_EQ(sheet.merges().size(), 1u);
    // C2:F2 and E2:G3 together span columns C to G and rows 2 to 3, so one block replaces both and
    // C2 stays its top-left cell.
    EXPECT_EQ(str(sheet.merges().front().address()), "C2:G3");
    EXPECT_EQ(sheet.value(1, 2), Value(5.0));

    // Merging a single cell adds no block.
    sheet.merge(CellRange::parse("A1"));
    EXPECT_EQ(sheet.merges().size(), 1u);

    // A value given to a range lands in every cell that shows, not behind a merged block.
    sheet.fill(CellRange::parse("B2:H2"), Value(QStringLiteral("x")));
    // B2 and H2 lie outside the block C2:G3 and C2 is its top-left cell, so these three receive
    // the text, while D2, hidden inside the block, stays empty.
    EXPECT_EQ(sheet.value(1, 1), Value(QStringLiteral("x")));
    EXPECT_EQ(sheet.value(1, 2), Value(QStringLiteral("x")));
    EXPECT_EQ(sheet.value(1, 3), Value());
    EXPECT_EQ(sheet.value(1, 7), Value(QStringLiteral("x")));

    sheet.clear(CellRange::parse("A1:H9"));
    EXPECT_EQ(sheet.value(1, 2), Value());
    EXPECT_EQ(sheet.style(1, 2).fill, QColor(Qt::red)); // looks stay
}

// Each refused call throws XlsxError, and the names and the style checked afterwards are
// unchanged.
TEST(XlsxSheet, RefusesWhatTheSpreadsheetRefuses) {
    Workbook book;
    Sheet& first = book.addSheet();
    Sheet& second = book.addSheet();
    EXPECT_EQ(str(first.name()), "Лист1");
    EXPECT_EQ(str(second.name()), "Лист2");
    // Besides forbidden characters and a quote at either end, the list has the first sheet's name
    // in another case and a name of 34 characters, where the format allows 31.
    for (const char* bad : {"", "a[1]", "a:b", "a*", "a?", "a/b", "a\\b", "'a", "a'", "лист1",
                            "0123456789012345678901234567890123"})
        EXPECT_THROW(second.setName(QString::fromUtf8(bad)), XlsxError) << bad;
    EXPECT_EQ(str(second.name()), "Лист2");
    second.setName(QStringLiteral("ЛИСТ2")); // its own name in another case
    // Names are compared without regard to case, so this clashes with the second sheet's new name.
    EXPECT_THROW(book.addSheet(QStringLiteral("лист2")), XlsxError);

    Style huge;
    huge.fontSize = 410;
    EXPECT_THROW(first.setStyle(CellRange::cell(0, 0), huge), XlsxError);
    // The changed style is checked after the callback has run, so a callback cannot bring in a
    // font size that setStyle would refuse.
    EXPECT_THROW(first.changeStyle(CellRange::cell(0, 0), [](Style& s) { s.fontSize = 0; }), XlsxError);
    EXPECT_THROW(first.setColumnWidth(0, 256), XlsxError);
    EXPECT_THROW(first.setRowHeight(0, -1), XlsxError);
    // Rows count from 0, so maxRows is the first row past the end.
    EXPECT_THROW(first.setText(maxRows, 0, QStringLiteral("x")), XlsxError);
    // One character more than the 32767 a cell can hold.
    EXPECT_THROW(first.setText(0, 0, QString(32768, u'x')), XlsxError);
    EXPECT_THROW(first.setDate(0, 0, QDate(1899, 12, 31)), XlsxError);
    EXPECT_THROW(first.setNumber(0, 0, std::numeric_limits<double>::infinity()), XlsxError);
    // Even a callback that changes nothing is refused here: the range covers 26 x 1048576 cells,
    // over 27 million.
    EXPECT_THROW(first.changeStyle(CellRange::parse("A1:Z1048576"), [](Style&) {}), XlsxError);
    EXPECT_EQ(first.style(0, 0), Style());
}

// Builds one sheet with every kind of value and a full style, saves it, and checks the file
// through XlsxReadBack. The Sheet calls count rows and columns from 0, while the reader takes
// sheet numbers from 1 and cell addresses.
TEST(XlsxWorkbook, WritesValuesLooksMergesAndSizes) {
    QTemporaryDir dir;
    Workbook book;
    Sheet& sheet = book.addSheet(QStringLiteral("Отчёт"));
    // An unnamed sheet is numbered by its position, so the second one becomes Лист2 although the
    // first has a name of its own.
    book.addSheet();
    sheet.setText(0, 0, QStringLiteral("Сумма"));
    sheet.setNumber(0, 1, 1234.5);
    sheet.setDate(0, 2, QDate(2024, 3, 15));
    sheet.setDateTime(0, 3, QDateTime(QDate(2024, 3, 15), QTime(12, 30)));
    sheet.setValue(0, 4, Value(true));

    Style title;
    title.fontName = QStringLiteral("Arial");
    title.fontSize = 14;
    title.bold = true;
    title.italic = true;
    title.fontColor = QColor(0, 0, 0); // black is a colour, not "none"
    title.fill = QColor(0x11, 0x22, 0x33);
    title.border = Border::Thin;
    title.borderColor = QColor(0xff, 0, 0);
    title.horizontal = HAlign::Center;
    title.vertical = VAlign::Top;
    title.wrap = true;
    sheet.setStyle(CellRange::parse("B3"), title);
    // The style was set on B3 before its value and before the merge; both must leave it in place.
    sheet.setNumber(2, 1, 7);
    sheet.merge(CellRange::parse("B3:D4"));
    // Only the number format changes; the value already in B1 must stay a number and not turn into
    // formatted text.
    sheet.changeStyle(CellRange::parse("B1"), [](Style& s) { s.numberFormat = QStringLiteral("#,##0.00"); });
    sheet.setColumnWidth(1, 20);
    sheet.setRowHeight(2, 30);

    const QString path = dir.filePath(QStringLiteral("книга.xlsx"));
    ASSERT_TRUE(book.save(path)) << str(book.errorText());
    const XlsxReadBack file(path);

    EXPECT_EQ(file.sheetNames(), QStringList({QStringLiteral("Отчёт"), QStringLiteral("Лист2")}));
    const auto cells = file.cells(1);
    EXPECT_EQ(str(cells["A1"].value), "Сумма");
    EXPECT_EQ(str(cells["B1"].value), "1234.5");
    EXPECT_EQ(str(cells["C1"].value), "45366");                         // days since 30 December 1899
    // Half past twelve is 12.5 / 24 of a day, about 0.5208, added to the day number.
    EXPECT_NEAR(cells["D1"].value.toDouble(), 45366 + 12.5 / 24, 1e-9); // 12:30
    EXPECT_EQ(str(cells["E1"].type), "b");
    EXPECT_EQ(str(cells["B3"].value), "7");
    // No format was set on C1 or D1, so built-in formats 14 and 22 were chosen from the kind of
    // value, a date or a date with time.
    EXPECT_EQ(file.look(1, "C1").numFmtId, 14); // the reader's short date
    EXPECT_EQ(file.look(1, "D1").numFmtId, 22);
    EXPECT_EQ(str(file.look(1, "B1").numFmt), "#,##0.00");

    EXPECT_EQ(file.merges(1), QStringList{QStringLiteral("B3:D4")});
    // D4 is the far corner of the merged block, so the look has to be written to its covered cells
    // too, or the border would break off.
    for (const char* ref : {"B3", "D4"}) {
        const auto look = file.look(1, ref);
        EXPECT_EQ(str(look.fontName), "Arial") << ref;
        EXPECT_EQ(look.fontSize, 14);
        EXPECT_TRUE(look.bold);
        EXPECT_TRUE(look.italic);
        EXPECT_EQ(str(look.fontColor), "000000");
        EXPECT_EQ(str(look.fill), "112233");
        EXPECT_EQ(str(look.border), "thin");
        EXPECT_EQ(str(look.borderColor), "FF0000");
        EXPECT_TRUE(look.allBordersAlike);
        EXPECT_EQ(str(look.horizontal), "center");
        EXPECT_EQ(str(look.vertical), "top");
        EXPECT_TRUE(look.wrap);
    }
    EXPECT_EQ(file.look(1, "A1").fontSize, 11); // untouched cells keep the workbook's font
    EXPECT_FALSE(file.look(1, "A1").bold);
    // Keys count from 1 in the file, so column 1 of the sheet is read as 2 and row 2 as 3. The
    // width may differ by up to 1.
    EXPECT_NEAR(file.columnWidths(1).value(2), 20, 1);
    EXPECT_EQ(file.rowHeights(1).value(3), 30);
}

// A failed save returns false and keeps a readable reason in errorText instead of throwing.
TEST(XlsxWorkbook, SaveFailuresSayWhyAndLeaveNoScratchFiles) {
    QTemporaryDir dir;
    Workbook book;
    book.addSheet().setText(0, 0, QStringLiteral("x"));
    EXPECT_FALSE(book.save(dir.filePath(QStringLiteral("нет/такой/папки.xlsx"))));
    EXPECT_TRUE(book.errorText().contains(QStringLiteral("Не удалось записать файл")));
    // The target is an existing folder, which cannot be replaced by a file.
    EXPECT_FALSE(book.save(dir.path()));
    EXPECT_FALSE(book.errorText().isEmpty());

    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    ASSERT_TRUE(book.save(path));
    book.sheet(0).setText(0, 0, QStringLiteral("y"));
    ASSERT_TRUE(book.save(path)); // an existing file is replaced
    EXPECT_EQ(str(XlsxReadBack(path).cell(1, "A1").value), "y");
    // Hidden files are listed too, so a temporary file left by any of the four saves would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.xlsx")});
}
