/*
 * Fills and styles worksheet cells, then saves the workbook and opens it. Calls that give a block
 * by row, column, height and width pass through merged, which makes a zero-based range and merges
 * it; calls that give an address text pass through CellRange::parse. Both kinds share setFont,
 * setBorder, setColors and setAlign, which edit only the style fields they name and leave the rest
 * as it was. No state is held here between calls; it lives in the sheet or workbook passed in.
 */
#include "U_Excel.h"

#include "platform/DesktopOpen.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace zelm {

using xlsx::CellRange;
using xlsx::Style;

namespace {

// X is the row and Y the column, counted from 1, while CellRange counts from 0 and includes both
// corners, hence the -1 and -2. X=2, Y=3, R=1, C=4 gives corners (1, 2, 1, 5), which is C2:F2.
CellRange block(int X, int Y, int R, int C) {
    return CellRange::corners(X - 1, Y - 1, X + R - 2, Y + C - 2);
}

// Merging is part of getting the range, so even a caller that only wants the address, as
// XlCellAddress does, changes the sheet.
CellRange merged(xlsx::Sheet& sheet, int X, int Y, int R, int C) {
    const CellRange range = block(X, Y, R, C);
    sheet.merge(range);
    return range;
}

xlsx::HAlign horizontal(int code) {
    return code == 0 ? xlsx::HAlign::Left : code == 1 ? xlsx::HAlign::Center : xlsx::HAlign::Right;
}

xlsx::VAlign vertical(int code) {
    return code == 0 ? xlsx::VAlign::Top : code == 1 ? xlsx::VAlign::Center : xlsx::VAlign::Bottom;
}

// The lowest byte is red and the highest blue: 255 gives pure red, 16711680 (0xFF0000) pure blue.
// Negative numbers are refused too.
QColor colorOf(int bgr) {
    if (bgr < 0 || bgr > 0xFFFFFF)
        throw xlsx::XlsxError(QStringLiteral("Недопустимый цвет: %1").arg(bgr));
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

xlsx::Value valueOf(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        return {};
    case Variant::Kind::Bool:
        return v.toBool();
    case Variant::Kind::Date:
        return v.toDateTime();
    case Variant::Kind::Text:
        return v.toString();
    // Kinds not named above are taken as numbers, so a kind that holds something else needs a case
    // of its own.
    default:
        return v.toDouble();
    }
}

void setFont(xlsx::Sheet& sheet, const CellRange& range, const QString& name, double size, int style) {
    sheet.changeStyle(range, [&](Style& s) {
        if (!name.isEmpty())
            s.fontName = name;
        s.fontSize = size;
        // Bold is only switched on here: a style of 0 or 1 leaves the cell's bold as it was.
        if (style > 1)
            s.bold = true;
    });
}

void setBorder(xlsx::Sheet& sheet, const CellRange& range, int color) {
    const QColor c = colorOf(color);
    sheet.changeStyle(range, [&](Style& s) {
        s.border = xlsx::Border::Thin;
        s.borderColor = c;
    });
}

void setColors(xlsx::Sheet& sheet, const CellRange& range, int fill, int font) {
    // Zero becomes an invalid QColor, the mark for "leave as it is", so 0 does not mean black here
    // as it does in setBorder. Both colours are converted before the first style changes, so a
    // refused font colour does not leave a fill behind.
    const QColor fillColor = fill ? colorOf(fill) : QColor();
    const QColor fontColor = font ? colorOf(font) : QColor();
    sheet.changeStyle(range, [&](Style& s) {
        if (fillColor.isValid())
            s.fill = fillColor;
        if (fontColor.isValid())
            s.fontColor = fontColor;
    });
}

void setAlign(xlsx::Sheet& sheet, const CellRange& range, int h, int v) {
    sheet.changeStyle(range, [&](Style& s) {
        s.horizontal = horizontal(h);
        s.vertical = vertical(v);
    });
}

} // namespace

CellRange XlCellRange(xlsx::Sheet& Sheet, int X, int Y, int R, int C) {
    return merged(Sheet, X, Y, R, C);
}

QString XlCellAddress(xlsx::Sheet& Sheet, int X, int Y, int R, int C) {
    return merged(Sheet, X, Y, R, C).address(true);
}

void XlCellText(xlsx::Sheet& Sheet, int X, int Y, int R, int C, int HAlign, int VAlign,
                const Variant& Value) {
    const CellRange range = merged(Sheet, X, Y, R, C);
    setAlign(Sheet, range, HAlign, VAlign);
    Sheet.fill(range, valueOf(Value));
}

void XlCellFont(xlsx::Sheet& Sheet, int X, int Y, int R, int C, const QString& FontName, double Size,
                int Style) {
    setFont(Sheet, merged(Sheet, X, Y, R, C), FontName, Size, Style);
}

void XlCellBorder(xlsx::Sheet& Sheet, int X, int Y, int R, int C, int Color) {
    setBorder(Sheet, merged(Sheet, X, Y, R, C), Color);
}

void XlCellColor(xlsx::Sheet& Sheet, int X, int Y, int R, int C, int FillColor, int FontColor) {
    setColors(Sheet, merged(Sheet, X, Y, R, C), FillColor, FontColor);
}

void XlCellHeight(xlsx::Sheet& Sheet, int X, double Height) {
    Sheet.setRowHeight(X - 1, Height);
}

// Width belongs to the whole column, so Y alone picks what changes and X is only checked.
void XlCellWidth(xlsx::Sheet& Sheet, int X, int Y, double Width) {
    // The cell must lie on the sheet, its row as well as its column.
    if (X < 1 || X > xlsx::maxRows)
        throw xlsx::XlsxError(QStringLiteral("Ячейка вне листа: строка %1, столбец %2").arg(X).arg(Y));
    Sheet.setColumnWidth(Y - 1, Width);
}

void XlCellFormat(xlsx::Sheet& Sheet, int Row, int Col, int Format) {
    if (Format == 1)
        Sheet.changeStyle(CellRange::cell(Row - 1, Col - 1), [](Style& s) { s.numberFormat.clear(); });
}

void XlSheetName(xlsx::Sheet& Sheet, const QString& Name) {
    Sheet.setName(Name);
}

void XlRangeText(xlsx::Sheet& Sheet, const QString& Range, const QString& Text) {
    Sheet.fill(CellRange::parse(Range), xlsx::Value(Text));
}

void XlRangeMerge(xlsx::Sheet& Sheet, const QString& Range) {
    Sheet.merge(CellRange::parse(Range));
}

void XlRangeAlign(xlsx::Sheet& Sheet, const QString& Range, int HAlign, int VAlign) {
    setAlign(Sheet, CellRange::parse(Range), HAlign, VAlign);
}

void XlRangeFont(xlsx::Sheet& Sheet, const QString& Range, const QString& FontName, double Size, int Style) {
    setFont(Sheet, CellRange::parse(Range), FontName, Size, Style);
}

void XlRangeBorder(xlsx::Sheet& Sheet, const QString& Range, int Color) {
    setBorder(Sheet, CellRange::parse(Range), Color);
}

void XlRangeColor(xlsx::Sheet& Sheet, const QString& Range, int FillColor, int FontColor) {
    setColors(Sheet, CellRange::parse(Range), FillColor, FontColor);
}

void XlRangeHeight(xlsx::Sheet& Sheet, const QString& Range, double Height) {
    const CellRange r = CellRange::parse(Range);
    // The parsed range is zero-based and includes its last row: A3:B5 runs over 2, 3 and 4.
    for (int row = r.firstRow; row <= r.lastRow; ++row)
        Sheet.setRowHeight(row, Height);
}

void XlRangeWidth(xlsx::Sheet& Sheet, const QString& Range, double Width) {
    const CellRange r = CellRange::parse(Range);
    for (int column = r.firstColumn; column <= r.lastColumn; ++column)
        Sheet.setColumnWidth(column, Width);
}

void XlRangeWrap(xlsx::Sheet& Sheet, const QString& Range, bool Wrap) {
    Sheet.changeStyle(CellRange::parse(Range), [Wrap](Style& s) { s.wrap = Wrap; });
}

void XlRangeErase(xlsx::Sheet& Sheet, const QString& Range) {
    Sheet.clear(CellRange::parse(Range));
}

void XlRangeSet(xlsx::Sheet& Sheet, const QString& Range, const QString& Text, bool Border, bool Wrap,
                int Align1, int Align2, double Size) {
    const CellRange range = CellRange::parse(Range);
    Sheet.merge(range);
    // Without Border the existing borders stay, while wrapping is set either way below, so a false
    // Wrap turns it off.
    if (Border)
        setBorder(Sheet, range, 0);
    setAlign(Sheet, range, Align1, Align2);
    Sheet.changeStyle(range, [&](Style& s) {
        s.fontSize = Size;
        s.wrap = Wrap;
    });
    Sheet.fill(range, xlsx::Value(Text));
}

int XlRangeRow(xlsx::Sheet&, const QString& Range) {
    return CellRange::parse(Range).firstRow + 1;
}

int XlRangeCol(xlsx::Sheet&, const QString& Range) {
    return CellRange::parse(Range).firstColumn + 1;
}

bool ShowWorkbook(xlsx::Workbook& Book, QWidget* Parent) {
    QString path;
    {
        // This block ends before the save, so the temporary file is closed by the time Book.save
        // writes to its path. Qt replaces the XXXXXX to make the name unique.
        QTemporaryFile file(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                .filePath(QStringLiteral("Книга-XXXXXX.xlsx")));
        // Otherwise the destructor would delete the file at the end of this block.
        file.setAutoRemove(false);
        if (!file.open()) {
            showError(Parent, QStringLiteral("Не удалось создать файл книги: %1").arg(file.errorString()));
            return false;
        }
        path = file.fileName();
    }
    if (!Book.save(path)) {
        // The file created above would otherwise stay behind in the temporary folder.
        QFile::remove(path);
        showError(Parent, Book.errorText());
        return false;
    }
    // From here on the file is kept, even on failure: the other program may read it after this
    // function has returned, and the message names the path so that the user can find it.
    if (!openDocument(path)) {
        showError(
            Parent,
            QStringLiteral("Нет программы, которая открыла бы книгу %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

} // namespace zelm
