/*
 * Keeps sheets as sparse cell tables, with range addresses, values, looks, merged blocks and
 * column and row sizes. Public setters check their input and throw XlsxError; the private setters
 * below them store without checking. A cell holds a value and an index into its sheet's list of
 * distinct styles, and a cell with neither a value nor a look of its own is not stored at all.
 * Merging rewrites the cells it covers as well as the list of blocks, and filling later consults
 * that list.
 */
#include "Xlsx.h"

#include <QRegularExpression>
#include <cmath>

namespace zelm::xlsx {

namespace {

// One call may touch at most this many cells: a mistyped range must not exhaust the memory.
constexpr qint64 maxCellsPerCall = 1'000'000;

// Reads the letters as a base-26 number whose digits run from A = 1 to Z = 26, then shifts to a
// count from 0. "AA" gives 1 * 26 + 1 = 27, so column 26.
int columnNumber(const QString& letters) {
    int n = 0;
    for (const QChar c : letters)
        n = n * 26 + (c.toUpper().unicode() - u'A' + 1);
    return n - 1;
}

QString cellText(int row, int column, bool absolute) {
    const QString dollar = absolute ? QStringLiteral("$") : QString();
    return dollar + columnName(column) + dollar + QString::number(row + 1);
}

} // namespace

// The text is kept as UTF-8 in the base class, which is why text() decodes what() as UTF-8.
XlsxError::XlsxError(const QString& text) : std::runtime_error(text.toStdString()) {}

QString columnName(int column) {
    QString name;
    // There is no zero digit, so 1 is taken off before each remainder and division. Column 26
    // starts at n = 27: 26 % 26 gives "A", 26 / 26 leaves 1, which gives another "A", and the
    // result is "AA".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

CellRange CellRange::corners(int row1, int column1, int row2, int column2) {
    return {std::min(row1, row2), std::min(column1, column2), std::max(row1, row2),
            std::max(column1, column2)};
}

CellRange CellRange::parse(const QString& address) {
    // At most seven digits keeps the row within an int. Three letters still reach past the sheet,
    // since "ZZZ" is column 18277, so the limits are tested separately below.
    static const QRegularExpression pattern(
        QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})(?::\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7}))?$"));
    const QRegularExpressionMatch m = pattern.match(address);
    if (!m.hasMatch())
        throw XlsxError(QStringLiteral("Недопустимый адрес диапазона: \"%1\"").arg(address));
    const int row1 = m.captured(2).toInt() - 1;
    const int column1 = columnNumber(m.captured(1));
    const bool pair = m.hasCaptured(3);
    const int row2 = pair ? m.captured(4).toInt() - 1 : row1;
    const int column2 = pair ? columnNumber(m.captured(3)) : column1;
    // Row "0" becomes -1 here and is refused. Columns need no such lower test, because at least
    // one letter always gives 0 or more.
    for (const int row : {row1, row2})
        if (row < 0 || row >= maxRows)
            throw XlsxError(QStringLiteral("Недопустимый адрес диапазона: \"%1\"").arg(address));
    for (const int column : {column1, column2})
        if (column >= maxColumns)
            throw XlsxError(QStringLiteral("Недопустимый адрес диапазона: \"%1\"").arg(address));
    return corners(row1, column1, row2, column2);
}

QString CellRange::address(bool absolute) const {
    const QString first = cellText(firstRow, firstColumn, absolute);
    return isSingleCell() ? first : first + u':' + cellText(lastRow, lastColumn, absolute);
}

bool CellRange::contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
}

// Both ends are inclusive, so blocks that share a single cell intersect while blocks that merely
// lie side by side do not. Both ranges must have their corners in order.
bool CellRange::intersects(const CellRange& o) const {
    return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn &&
           o.firstColumn <= lastColumn;
}

// ---------------------------------------------------------------------------------------------------

Sheet::Sheet(Workbook& book, QString name) : book_(book), name_(std::move(name)), styles_(1) {}

void Sheet::checkCell(int row, int column) {
    if (row < 0 || row >= maxRows || column < 0 || column >= maxColumns)
        throw XlsxError(
            QStringLiteral("Ячейка вне листа: строка %1, столбец %2").arg(row + 1).arg(column + 1));
}

// The corners are tested before the size, so the count is taken from an ordered range inside the
// sheet. A whole column, A1:A1048576, has 1,048,576 cells and is refused as too large.
void Sheet::check(const CellRange& range) {
    checkCell(range.firstRow, range.firstColumn);
    checkCell(range.lastRow, range.lastColumn);
    if (range.firstRow > range.lastRow || range.firstColumn > range.lastColumn)
        throw XlsxError(QStringLiteral("Недопустимый диапазон"));
    if (range.cellCount() > maxCellsPerCall)
        throw XlsxError(QStringLiteral("Слишком большой диапазон: %1").arg(range.address()));
}

void Sheet::setName(const QString& name) {
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    // The length is counted in code points, so a character outside the basic plane counts once
    // although QString stores it as two units.
    if (name.isEmpty() || name.toUcs4().size() > 31 || name.contains(forbidden) || name.startsWith(u'\'') ||
        name.endsWith(u'\''))
        throw XlsxError(QStringLiteral("Недопустимое имя листа: \"%1\"").arg(name));
    const Sheet* other = book_.findSheet(name);
    // Finding this very sheet is allowed, so a name can be changed in letter case alone.
    if (other && other != this)
        throw XlsxError(QStringLiteral("Лист с именем \"%1\" уже есть").arg(name));
    name_ = name;
}

// Returns the index of an equal style, or appends a new one. Styles are never removed or
// reordered, so indexes held by cells stay valid. The negated range test also refuses a NaN size.
int Sheet::intern(const Style& style) {
    if (!(style.fontSize >= 1 && style.fontSize <= 409))
        throw XlsxError(QStringLiteral("Недопустимый размер шрифта: %1").arg(style.fontSize));
    for (std::size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i] == style)
            return int(i);
    styles_.push_back(style);
    return int(styles_.size() - 1);
}

int Sheet::styleIndex(int row, int column) const {
    const auto it = cells_.find(key(row, column));
    return it == cells_.end() ? 0 : it->second.style;
}

void Sheet::setStyleIndex(int row, int column, int style) {
    const auto it = cells_.find(key(row, column));
    if (it != cells_.end()) {
        it->second.style = style;
        // A cell left with no value and the default look is dropped, because a missing cell reads
        // back exactly the same. setCell keeps the same rule from the value side.
        if (style == 0 && std::holds_alternative<std::monostate>(it->second.value))
            cells_.erase(it);
    } else if (style != 0) {
        cells_.emplace(key(row, column), Cell{Value(), style});
    }
}

// Changes the value and leaves the look alone. Emptying a cell that has its own look keeps the
// entry, and emptying one that was never stored does nothing.
void Sheet::setCell(int row, int column, const Value& value) {
    const bool empty = std::holds_alternative<std::monostate>(value);
    const auto it = cells_.find(key(row, column));
    if (it == cells_.end()) {
        if (!empty)
            cells_.emplace(key(row, column), Cell{value, 0});
    } else if (empty && it->second.style == 0) {
        cells_.erase(it);
    } else {
        it->second.value = value;
    }
}

void Sheet::setValue(int row, int column, const Value& value) {
    checkCell(row, column);
    // The length here is in UTF-16 units, unlike the code points counted for sheet names.
    if (const auto* text = std::get_if<QString>(&value); text && text->size() > 32767)
        throw XlsxError(QStringLiteral("Текст ячейки длиннее 32767 знаков"));
    if (const auto* number = std::get_if<double>(&value); number && !std::isfinite(*number))
        throw XlsxError(QStringLiteral("Недопустимое число"));
    if (const auto* date = std::get_if<QDateTime>(&value);
        date && (!date->isValid() || date->date().year() < 1900 || date->date().year() > 9999))
        throw XlsxError(QStringLiteral("Недопустимая дата"));
    setCell(row, column, value);
}

// Stored as midnight of that day; an invalid date makes an invalid date-time, which setValue
// refuses.
void Sheet::setDate(int row, int column, const QDate& date) {
    setValue(row, column, Value(QDateTime(date, QTime(0, 0))));
}

const CellRange* Sheet::mergeAt(int row, int column) const {
    for (const CellRange& m : merges_)
        if (m.contains(row, column))
            return &m;
    return nullptr;
}

void Sheet::fill(const CellRange& range, const Value& value) {
    check(range);
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            // Hidden cells are skipped, not refused. The same value goes to every other cell, so a
            // bad one throws at the first of them, before anything is stored.
            const CellRange* m = mergeAt(row, column);
            if (!m || (m->firstRow == row && m->firstColumn == column))
                setValue(row, column, value);
        }
}

void Sheet::clear(const CellRange& range) {
    check(range);
    // Walks the stored cells instead of the range, so the cost follows what the sheet holds. The
    // key is unpacked as it was built, with the row in the upper 32 bits and the column in the
    // lower.
    for (auto it = cells_.begin(); it != cells_.end();) {
        const int row = int(it->first >> 32);
        const int column = int(it->first & 0xffffffffu);
        if (!range.contains(row, column)) {
            ++it;
        } else if (it->second.style == 0) {
            it = cells_.erase(it);
        } else {
            it->second.value = Value();
            ++it;
        }
    }
}

Value Sheet::value(int row, int column) const {
    const auto it = cells_.find(key(row, column));
    return it == cells_.end() ? Value() : it->second.value;
}

Style Sheet::style(int row, int column) const {
    return styles_[std::size_t(styleIndex(row, column))];
}

void Sheet::setStyle(const CellRange& range, const Style& style) {
    check(range);
    const int index = intern(style);
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        for (int column = range.firstColumn; column <= range.lastColumn; ++column)
            setStyleIndex(row, column, index);
}

void Sheet::changeStyle(const CellRange& range, const std::function<void(Style&)>& change) {
    check(range);
    // Most cells of a range share a few looks: each is changed once.
    std::unordered_map<int, int> changed;
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            const int old = styleIndex(row, column);
            auto it = changed.find(old);
            if (it == changed.end()) {
                // Works on a copy, because intern may append to styles_ and move its elements. The
                // result is remembered by old index, so a range of 500 cells with two looks calls
                // change twice.
                Style s = styles_[std::size_t(old)];
                change(s);
                it = changed.emplace(old, intern(s)).first;
            }
            setStyleIndex(row, column, it->second);
        }
}

void Sheet::merge(const CellRange& range) {
    check(range);
    if (range.isSingleCell())
        return;
    CellRange block = range;
    // Repeats until a pass adds nothing, since a grown block can reach a merge that was passed
    // over earlier. With D3:E3 and B1:D1 stored, merging B1:B3 first skips D3:E3, then grows to
    // B1:D3 over B1:D1; the second pass meets D3:E3 and grows to B1:E3.
    for (bool grown = true; grown;) {
        grown = false;
        for (const CellRange& m : merges_)
            if (m.intersects(block) &&
                !(block.contains(m.firstRow, m.firstColumn) && block.contains(m.lastRow, m.lastColumn))) {
                block = CellRange::corners(
                    std::min(block.firstRow, m.firstRow), std::min(block.firstColumn, m.firstColumn),
                    std::max(block.lastRow, m.lastRow), std::max(block.lastColumn, m.lastColumn));
                grown = true;
            }
    }
    // Growth can push the block over the cell limit, so it is checked again before anything is
    // changed.
    check(block);
    // Every merge that still intersects now lies wholly inside the block. Removing them keeps the
    // stored merges free of overlap, so mergeAt can stop at its first hit.
    std::erase_if(merges_, [&](const CellRange& m) { return m.intersects(block); });
    const int look = styleIndex(block.firstRow, block.firstColumn);
    for (int row = block.firstRow; row <= block.lastRow; ++row)
        for (int column = block.firstColumn; column <= block.lastColumn; ++column) {
            if (row != block.firstRow || column != block.firstColumn)
                setCell(row, column, Value());
            setStyleIndex(row, column, look);
        }
    merges_.push_back(block);
}

void Sheet::setColumnWidth(int column, double width) {
    // Row 0 is always valid, so this tests the column alone.
    checkCell(0, column);
    // Written as a negated test so that NaN is refused too; 0 is accepted.
    if (!(width >= 0 && width <= 255))
        throw XlsxError(QStringLiteral("Недопустимая ширина столбца: %1").arg(width));
    widths_[column] = width;
}

std::optional<double> Sheet::columnWidth(int column) const {
    const auto it = widths_.find(column);
    return it == widths_.end() ? std::nullopt : std::optional<double>(it->second);
}

void Sheet::setRowHeight(int row, double height) {
    checkCell(row, 0);
    if (!(height >= 0 && height <= 409))
        throw XlsxError(QStringLiteral("Недопустимая высота строки: %1").arg(height));
    heights_[row] = height;
}

std::optional<double> Sheet::rowHeight(int row) const {
    const auto it = heights_.find(row);
    return it == heights_.end() ? std::nullopt : std::optional<double>(it->second);
}

// ---------------------------------------------------------------------------------------------------

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

Sheet& Workbook::addSheet(const QString& name) {
    QString chosen = name;
    // Runs only when no name was given, and counts on from the number of sheets until a name is
    // free. With two sheets, one of them called "Лист3", the new one becomes "Лист4". A given name
    // that is already taken is left for setName to refuse.
    for (int n = sheetCount() + 1; chosen.isEmpty() || (name.isEmpty() && findSheet(chosen)); ++n)
        chosen = QStringLiteral("Лист%1").arg(n);
    auto sheet = std::unique_ptr<Sheet>(new Sheet(*this, QString()));
    // Named before it joins the list, so a refused name throws and leaves the workbook as it was.
    sheet->setName(chosen);
    sheets_.push_back(std::move(sheet));
    // The list holds pointers, so this reference stays good when later sheets make the list grow.
    return *sheets_.back();
}

const Sheet* Workbook::findSheet(const QString& name) const {
    for (const auto& s : sheets_)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

} // namespace zelm::xlsx
