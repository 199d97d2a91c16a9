#pragma once

#include "Export.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <variant>
#include <vector>

// A spreadsheet workbook kept in memory and written as an .xlsx file (through libxlsxwriter). Rows and
// columns count from 0; addresses are the spreadsheet's own ("A1" is row 0, column 0).
namespace zelm::xlsx {

constexpr int maxRows = 1048576;
constexpr int maxColumns = 16384;

// What the spreadsheet program itself would refuse: a range text it does not know, a cell outside the
// sheet, a size out of its limits, a sheet name it does not take.
class ZELM_PLATFORM_EXPORT XlsxError : public std::runtime_error {
public:
    explicit XlsxError(const QString& text);
    QString text() const { return QString::fromUtf8(what()); }
};

// "A" for column 0, "AA" for column 26.
ZELM_PLATFORM_EXPORT QString columnName(int column);

// A block of cells from its top-left to its bottom-right cell.
struct ZELM_PLATFORM_EXPORT CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    static CellRange cell(int row, int column) { return {row, column, row, column}; }
    // The block between two corner cells given in any order.
    static CellRange corners(int row1, int column1, int row2, int column2);
    // "B7", "B7:D9", "$C$2:$F$2", in any case, corners in any order; throws XlsxError for anything else.
    static CellRange parse(const QString& address);

    // "C2:F2" ("$C$2:$F$2" when absolute); a single cell without the colon.
    QString address(bool absolute = false) const;
    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    qint64 cellCount() const { return qint64(rowCount()) * columnCount(); }
    bool isSingleCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
    bool contains(int row, int column) const;
    bool intersects(const CellRange& other) const;
    bool operator==(const CellRange&) const = default;
};

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Center, Top };
enum class Border { None, Thin, Medium, Thick };

// The look of a cell. Invalid colours mean "automatic".
struct ZELM_PLATFORM_EXPORT Style {
    QString fontName; // empty: the workbook's font
    double fontSize = 11;
    bool bold = false;
    bool italic = false;
    QColor fontColor;
    QColor fill;
    Border border = Border::None; // on all four sides
    QColor borderColor;
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    bool wrap = false;
    QString numberFormat; // empty: General; dates then show in the reader's short date form

    bool operator==(const Style&) const = default;
};

// A cell's value: nothing, a text, a number, a logical value or a date-time (local, no time zone).
using Value = std::variant<std::monostate, QString, double, bool, QDateTime>;

class Workbook;

class ZELM_PLATFORM_EXPORT Sheet {
public:
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    const QString& name() const { return name_; }
    // Up to 31 characters, none of []:*?/\, no apostrophe at either end, not the name of another sheet of
    // the workbook (without regard to case); throws XlsxError otherwise.
    void setName(const QString& name);

    // Texts up to 32,767 characters, finite numbers, dates from 1900 to 9999; XlsxError otherwise.
    void setValue(int row, int column, const Value& value);
    void setText(int row, int column, const QString& text) { setValue(row, column, Value(text)); }
    void setNumber(int row, int column, double number) { setValue(row, column, Value(number)); }
    void setDate(int row, int column, const QDate& date);
    void setDateTime(int row, int column, const QDateTime& dateTime) {
        setValue(row, column, Value(dateTime));
    }
    // Every cell of the range takes the value, except the cells a merged block hides behind its top-left.
    void fill(const CellRange& range, const Value& value);
    // Empties the cells of the range; their looks stay.
    void clear(const CellRange& range);
    Value value(int row, int column) const;

    Style style(int row, int column) const;
    void setStyle(const CellRange& range, const Style& style);
    // Applies a change to the style of every cell of the range.
    void changeStyle(const CellRange& range, const std::function<void(Style&)>& change);

    // Joins the range into one cell, as the spreadsheet program does: merged blocks it touches are taken
    // into it, only the top-left value stays and every cell takes the top-left cell's look. A single cell
    // is left alone.
    void merge(const CellRange& range);
    const std::vector<CellRange>& merges() const { return merges_; }

    // Widths in characters of the default font (0 to 255), heights in points (0 to 409).
    void setColumnWidth(int column, double width);
    std::optional<double> columnWidth(int column) const;
    void setRowHeight(int row, double height);
    std::optional<double> rowHeight(int row) const;

private:
    friend class Workbook;
    friend class Writer;
    Sheet(Workbook& book, QString name);

    struct Cell {
        Value value;
        int style = 0;
    };
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    static void check(const CellRange& range);
    static void checkCell(int row, int column);
    int intern(const Style& style);
    void setCell(int row, int column, const Value& value);
    void setStyleIndex(int row, int column, int style);
    int styleIndex(int row, int column) const;
    const CellRange* mergeAt(int row, int column) const;

    Workbook& book_;
    QString name_;
    std::unordered_map<quint64, Cell> cells_;
    std::vector<Style> styles_; // index 0 is the default look
    std::vector<CellRange> merges_;
    std::unordered_map<int, double> widths_;
    std::unordered_map<int, double> heights_;
};

class ZELM_PLATFORM_EXPORT Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // A new last sheet; without a name it is called "Лист<n>", as the spreadsheet program names them.
    Sheet& addSheet(const QString& name = {});
    int sheetCount() const { return int(sheets_.size()); }
    Sheet& sheet(int index) { return *sheets_.at(index); }
    const Sheet& sheet(int index) const { return *sheets_.at(index); }
    const Sheet* findSheet(const QString& name) const;

    // Writes the workbook as an .xlsx file, completely or not at all: a file that was there stays as it
    // was when the write fails. False with errorText() saying why.
    bool save(const QString& path);
    const QString& errorText() const { return errorText_; }

private:
    std::vector<std::unique_ptr<Sheet>> sheets_;
    QString errorText_;
};

} // namespace zelm::xlsx
