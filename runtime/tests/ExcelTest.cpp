// The spreadsheet routines on an in-memory sheet, and the written workbook as the desktop would get it.
#include "platform/DesktopOpen.h"
#include "runtime/U_Excel.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/XlsxReadBack.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zelm;
using xlsx::CellRange;
using xlsx::HAlign;
using xlsx::Style;
using xlsx::VAlign;

namespace {

class ExcelTest : public ::testing::Test {
protected:
    xlsx::Workbook book;
    // A reference into book, so book must stay declared before it. The fixture is built anew for
    // each test, which therefore starts with an empty sheet.
    xlsx::Sheet& sheet = book.addSheet();
};

// Joins the merged ranges in the sheet's own order, as in "C2:F2 A4:B5", so one comparison checks
// their number, place and order.
std::string merges(const xlsx::Sheet& sheet) {
    QStringList out;
    for (const CellRange& m : sheet.merges())
        out << m.address();
    return out.join(u' ').toStdString();
}

} // namespace

// The Xl routines take row, column, row count and column count, numbered from 1, while the sheet's
// own accessors count from 0. Row 2, column 3, one row by four columns is C2:F2, and its first
// cell is value(1, 2).
TEST_F(ExcelTest, CellBlocksAreMergedFirst) {
    XlCellText(sheet, 2, 3, 1, 4, 1, 1, Variant(1234.5));
    EXPECT_EQ(merges(sheet), "C2:F2");
    EXPECT_EQ(sheet.value(1, 2), xlsx::Value(1234.5)); // a number stays a number
    // F2, the last cell of the block: alignment reaches the merged cells beyond the first.
    EXPECT_EQ(sheet.style(1, 5).horizontal, HAlign::Center);
    EXPECT_EQ(sheet.style(1, 5).vertical, VAlign::Center);

    // Asking for an address merges the block too, as the list of merges below shows with A4:B5.
    EXPECT_EQ(XlCellAddress(sheet, 4, 1, 2, 2).toStdString(), "$A$4:$B$5");
    EXPECT_EQ(XlCellAddress(sheet, 9, 2, 1, 1).toStdString(), "$B$9");
    EXPECT_EQ(XlCellRange(sheet, 7, 1, 1, 3), CellRange::parse("A7:C7"));
    EXPECT_EQ(merges(sheet), "C2:F2 A4:B5 A7:C7"); // the single cell was not merged

    const QDateTime date(QDate(2024, 3, 15), QTime(0, 0));
    XlCellText(sheet, 10, 1, 1, 1, 0, 0, Variant::fromDateTime(date));
    EXPECT_EQ(sheet.value(9, 0), xlsx::Value(date));
    XlCellText(sheet, 11, 1, 1, 1, 0, 0, Variant(QStringLiteral("Итого")));
    EXPECT_EQ(sheet.value(10, 0), xlsx::Value(QStringLiteral("Итого")));
    // A null empties the cell, which held text from the call before.
    XlCellText(sheet, 11, 1, 1, 1, 0, 0, Variant::null());
    EXPECT_EQ(sheet.value(10, 0), xlsx::Value());
}

// Codes 0 and 1 mean left or top and centre, 2 means right or bottom. The last case shows that 7
// and -1 are not refused but act like 2.
TEST_F(ExcelTest, AlignmentCodes) {
    struct Case {
        int h, v;
        HAlign horizontal;
        VAlign vertical;
    };
    for (const Case& c :
         {Case{0, 0, HAlign::Left, VAlign::Top}, Case{1, 1, HAlign::Center, VAlign::Center},
          Case{2, 2, HAlign::Right, VAlign::Bottom}, Case{7, -1, HAlign::Right, VAlign::Bottom}}) {
        XlRangeAlign(sheet, QStringLiteral("A1:B2"), c.h, c.v);
        // B2 is the far corner of the range, so a routine that dressed only the first cell would
        // fail here.
        EXPECT_EQ(sheet.style(1, 1).horizontal, c.horizontal) << c.h;
        EXPECT_EQ(sheet.style(1, 1).vertical, c.vertical) << c.v;
    }
}

TEST_F(ExcelTest, FontsColoursAndBorders) {
    XlCellFont(sheet, 1, 1, 1, 1, QString(), 14, 1); // only the size
    Style expected;
    expected.fontSize = 14;
    // Comparing the whole style shows that the empty font name and the style code 1 changed
    // nothing else.
    EXPECT_EQ(sheet.style(0, 0), expected);
    XlRangeFont(sheet, QStringLiteral("A1"), QStringLiteral("Arial"), 9, 2);
    EXPECT_EQ(sheet.style(0, 0).fontName.toStdString(), "Arial");
    EXPECT_TRUE(sheet.style(0, 0).bold);
    XlRangeFont(sheet, QStringLiteral("A1"), QString(), 9, 0); // bold stays
    EXPECT_TRUE(sheet.style(0, 0).bold);

    // Two zero colours leave the look alone, yet the block is still merged; the style checked next
    // is that of B4.
    XlCellColor(sheet, 3, 1, 2, 2, 0, 0); // only the merge
    EXPECT_EQ(merges(sheet), "A3:B4");
    EXPECT_EQ(sheet.style(3, 1), Style());
    XlRangeColor(sheet, QStringLiteral("A3"), 0x0000FF, 0x804020); // colour numbers are 0x00BBGGRR
    EXPECT_EQ(sheet.style(2, 0).fill, QColor(0xFF, 0, 0));
    // 0x804020 holds blue 80, green 40 and red 20, so the red, green, blue order of QColor turns
    // it round.
    EXPECT_EQ(sheet.style(2, 0).fontColor, QColor(0x20, 0x40, 0x80));

    XlCellBorder(sheet, 6, 1, 1, 3, 0);
    EXPECT_EQ(merges(sheet), "A3:B4 A6:C6");
    EXPECT_EQ(sheet.style(5, 2).border, xlsx::Border::Thin);
    // Unlike in XlCellColor above, a border colour of 0 is a real colour and not a request to
    // change nothing.
    EXPECT_EQ(sheet.style(5, 2).borderColor, QColor(0, 0, 0)); // 0 is black
    XlRangeBorder(sheet, QStringLiteral("D9"), 0x00FF00);
    EXPECT_EQ(sheet.style(8, 3).borderColor, QColor(0, 0xFF, 0));
}

TEST_F(ExcelTest, RangesSizesAndValues) {
    XlRangeText(sheet, QStringLiteral("A1:B2"), QStringLiteral("x")); // every cell of a plain range
    EXPECT_EQ(sheet.value(1, 1), xlsx::Value(QStringLiteral("x")));
    XlRangeWrap(sheet, QStringLiteral("A1:B2"), true);
    XlRangeErase(sheet, QStringLiteral("A1:B2"));
    EXPECT_EQ(sheet.value(1, 1), xlsx::Value());
    EXPECT_TRUE(sheet.style(1, 1).wrap); // looks stay
    XlRangeWrap(sheet, QStringLiteral("B2"), false);
    EXPECT_FALSE(sheet.style(1, 1).wrap);

    XlCellHeight(sheet, 3, 30);
    XlCellWidth(sheet, 1, 4, 12);
    // Rows 5 and 6 are indexes 4 and 5; index 6, the row after them, must still have no height of
    // its own.
    XlRangeHeight(sheet, QStringLiteral("A5:B6"), 20);
    XlRangeWidth(sheet, QStringLiteral("F1:G1"), 15);
    EXPECT_EQ(sheet.rowHeight(2), 30);
    EXPECT_EQ(sheet.columnWidth(3), 12);
    EXPECT_EQ(sheet.rowHeight(4), 20);
    EXPECT_EQ(sheet.rowHeight(5), 20);
    EXPECT_EQ(sheet.rowHeight(6), std::nullopt);
    EXPECT_EQ(sheet.columnWidth(5), 15);
    EXPECT_EQ(sheet.columnWidth(6), 15);

    sheet.changeStyle(CellRange::cell(0, 0), [](Style& s) { s.numberFormat = QStringLiteral("0.00"); });
    // Code 2 keeps the number format set just before, and code 1 below clears it.
    XlCellFormat(sheet, 1, 1, 2);
    EXPECT_EQ(sheet.style(0, 0).numberFormat.toStdString(), "0.00");
    XlCellFormat(sheet, 1, 1, 1);
    EXPECT_TRUE(sheet.style(0, 0).numberFormat.isEmpty());

    // The answers describe the top left cell, counted from 1: B7 is row 7, column 2.
    EXPECT_EQ(XlRangeRow(sheet, QStringLiteral("B7:D9")), 7);
    EXPECT_EQ(XlRangeCol(sheet, QStringLiteral("B7:D9")), 2);
    XlSheetName(sheet, QStringLiteral("Ведомость"));
    EXPECT_EQ(sheet.name().toStdString(), "Ведомость");
}

TEST_F(ExcelTest, RangeSetDressesATitleBlock) {
    // The 0 and 2 are the codes of AlignmentCodes, here left and bottom, and 16 is the font size.
    // The look is checked at E3, the corner opposite the text.
    XlRangeSet(sheet, QStringLiteral("B2:E3"), QStringLiteral("Оборотная ведомость"), true, true, 0, 2, 16);
    EXPECT_EQ(merges(sheet), "B2:E3");
    EXPECT_EQ(sheet.value(1, 1), xlsx::Value(QStringLiteral("Оборотная ведомость")));
    const Style s = sheet.style(2, 4);
    EXPECT_EQ(s.horizontal, HAlign::Left);
    EXPECT_EQ(s.vertical, VAlign::Bottom);
    EXPECT_EQ(s.border, xlsx::Border::Thin);
    EXPECT_EQ(s.fontSize, 16);
    EXPECT_TRUE(s.wrap);
    XlRangeSet(sheet, QStringLiteral("B5:C5"), QStringLiteral("Без рамки"), false, false, 1, 1, 10);
    EXPECT_EQ(sheet.style(4, 2).border, xlsx::Border::None);
}

TEST_F(ExcelTest, WhatTheSpreadsheetRefusesReachesTheCaller) {
    EXPECT_THROW(XlRangeText(sheet, QStringLiteral("A1:"), QStringLiteral("x")), xlsx::XlsxError);
    EXPECT_THROW(XlRangeRow(sheet, QStringLiteral("Итого")), xlsx::XlsxError);
    EXPECT_THROW(XlCellFont(sheet, 1, 1, 1, 1, QString(), 500, 0), xlsx::XlsxError);
    EXPECT_THROW(XlCellBorder(sheet, 1, 1, 1, 1, -1), xlsx::XlsxError);
    // One more than 0xFFFFFF, the largest colour number with three bytes.
    EXPECT_THROW(XlRangeColor(sheet, QStringLiteral("A1"), 0x1000000, 0), xlsx::XlsxError);
    EXPECT_THROW(XlCellText(sheet, 0, 1, 1, 1, 0, 0, Variant(1)), xlsx::XlsxError);
    // Row 0 is refused even though the call sets the width of a column.
    EXPECT_THROW(XlCellWidth(sheet, 0, 1, 10), xlsx::XlsxError);
    EXPECT_THROW(XlCellHeight(sheet, 1, 500), xlsx::XlsxError);
    EXPECT_THROW(XlSheetName(sheet, QStringLiteral("a/b")), xlsx::XlsxError);
}

TEST_F(ExcelTest, TheWorkbookIsWrittenAndOpened) {
    XlCellText(sheet, 2, 3, 1, 4, 1, 1, Variant(QStringLiteral("Баланс")));
    XlCellFont(sheet, 2, 3, 1, 4, QStringLiteral("Arial"), 12, 2);
    QString opened;
    {
        // The lambda takes the place of the desktop: it notes the path and reports success. The
        // block ends its life before the second opener is installed.
        ScopedDocumentOpener opener([&](const QString& path) {
            opened = path;
            return true;
        });
        EXPECT_TRUE(ShowWorkbook(book));
    }
    ASSERT_TRUE(opened.endsWith(QStringLiteral(".xlsx"))) << opened.toStdString();
    const test::XlsxReadBack file(opened);
    EXPECT_EQ(file.merges(1), QStringList{QStringLiteral("C2:F2")});
    EXPECT_EQ(file.cell(1, "C2").value.toStdString(), "Баланс");
    // The text sits in C2 alone, so F2 shows that the look was written for the whole merged block.
    EXPECT_EQ(file.look(1, "F2").horizontal.toStdString(), "center");
    EXPECT_TRUE(file.look(1, "F2").bold);
    // ShowWorkbook leaves its file in place after opening it, so the test removes it.
    QFile::remove(opened);

    test::ScriptedDialogs dialogs;
    ScopedDocumentOpener nobody([&](const QString& path) {
        opened = path;
        return false;
    });
    // With an opener that reports failure, the caller gets false and the user one message. The
    // path is still noted, so that this file can be removed as well.
    EXPECT_FALSE(ShowWorkbook(book));
    // An assertion that stops the test, because the next line indexes the first message.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Нет программы")));
    QFile::remove(opened);
}
