/*
 * Holds the settings of a grid's columns and of the bands over them. Setters store the value first
 * and then call the grid's columnChanged(), which therefore finds the new state in place. The
 * left-to-right order is kept in the grid's order_, not in the column, and index() and setIndex()
 * work on it directly. Bands link upward only, from column to band to parent band, so finding what
 * lies under a band means going through the visible columns.
 */
#include "mGridColumn.h"

#include "mGrid.h"

#include <algorithm>
#include <cmath>

namespace zelm {

TmGridColumn::TmGridColumn(TmGrid* grid, const QString& fieldName, const QString& name)
    : QObject(grid), grid_(grid), fieldName_(fieldName) {
    setObjectName(name.isEmpty() ? fieldName : name);
}

// Field, group, sort and filter changes pass true for structure; captions, widths, formats,
// position and the like pass false.
void TmGridColumn::changed(bool structure) {
    grid_->columnChanged(this, structure);
}

void TmGridColumn::setFieldName(const QString& fieldName) {
    fieldName_ = fieldName;
    changed(true);
}

void TmGridColumn::setCaption(const QString& caption) {
    caption_ = caption;
    changed(false);
}

void TmGridColumn::setWidth(int width) {
    width_ = std::max(width, 0);
    changed(false);
}

void TmGridColumn::setVisible(bool visible) {
    visible_ = visible;
    changed(false);
}

void TmGridColumn::setGroupIndex(int level) {
    groupIndex_ = level < 0 ? -1 : level;
    changed(true);
}

// A column that is not in order_ gives the size of order_, one past the last position, not -1.
int TmGridColumn::index() const {
    const auto& order = grid_->order_;
    return int(std::find(order.begin(), order.end(), this) - order.begin());
}

void TmGridColumn::setIndex(int position) {
    auto& order = grid_->order_;
    const auto at = std::find(order.begin(), order.end(), this);
    if (at == order.end())
        return;
    // Taken out before the clamp, so position is the final place: in A, B, C, moving A to 2 leaves
    // B, C and puts A at the end.
    order.erase(at);
    position = std::clamp(position, 0, int(order.size()));
    order.insert(order.begin() + position, this);
    changed(false);
}

void TmGridColumn::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    changed(false);
}

void TmGridColumn::setDisplayFormat(const QString& format) {
    displayFormat_ = format;
    changed(false);
}

void TmGridColumn::setZeroAsEmpty(bool on) {
    zeroAsEmpty_ = on;
    changed(false);
}

void TmGridColumn::setFooter(TSummaryKind kind, const QString& format) {
    footerKind_ = kind;
    footerFormat_ = format;
    changed(false);
}

void TmGridColumn::setFooterColors(const QColor& color, const QColor& textColor) {
    // Unlike the other column setters, this one does not notify the grid when the values are the
    // same.
    if (color == footerColor_ && textColor == footerTextColor_)
        return;
    footerColor_ = color;
    footerTextColor_ = textColor;
    changed(false);
}

void TmGridColumn::setGroupSummary(TSummaryKind kind, const QString& format) {
    groupKind_ = kind;
    groupFormat_ = format;
    changed(false);
}

void TmGridColumn::setReadOnly(bool on) {
    readOnly_ = on;
    changed(false);
}

// Every negative index is stored as -1; the order is stored even then.
void TmGridColumn::setSort(int index, Qt::SortOrder order) {
    sortIndex_ = index < 0 ? -1 : index;
    sortOrder_ = order;
    changed(true);
}

void TmGridColumn::setFilter(const QStringList& values, const QString& text) {
    filterValues_ = values;
    filterText_ = text;
    changed(true);
}

void TmGridColumn::setBand(TmGridBand* band) {
    band_ = band;
    changed(false);
}

// The grid is the QObject parent of nested bands too, so deleting a band does not delete the bands
// under it.
TmGridBand::TmGridBand(TmGrid* grid, const QString& name, const QString& caption, TmGridBand* parent)
    : QObject(grid), grid_(grid), caption_(caption), parent_(parent) {
    setObjectName(name);
}

void TmGridBand::setCaption(const QString& caption) {
    caption_ = caption;
    grid_->columnChanged(nullptr, false);
}

void TmGridBand::setVisible(bool visible) {
    visible_ = visible;
    grid_->columnChanged(nullptr, false);
}

// One hidden band hides everything nested in it, whatever the inner bands' own flags say.
bool TmGridBand::isShown() const {
    for (const TmGridBand* b = this; b; b = b->parentBand())
        if (!b->visible())
            return false;
    return true;
}

namespace {
bool under(const TmGridColumn* c, const TmGridBand* band) {
    for (const TmGridBand* b = c->band(); b; b = b->parentBand())
        if (b == band)
            return true;
    return false;
}
} // namespace

// Counts columns in nested bands as well; hidden columns add nothing, so the result is 0 when none
// is shown.
int TmGridBand::width() const {
    int sum = 0;
    for (const TmGridColumn* c : grid_->visibleColumns())
        if (under(c, this))
            sum += c->width();
    return sum;
}

void TmGridBand::setWidth(int width) {
    const int now = this->width();
    // A width of 0 now would leave no proportions to share by, and would be the divisor below.
    if (now <= 0 || width <= 0 || width == now)
        return;
    grid_->beginUpdate();
    int given = 0;
    QList<TmGridColumn*> mine;
    for (TmGridColumn* c : grid_->visibleColumns())
        if (under(c, this))
            mine << c;
    // Shares follow the old widths: 50, 30 and 20 widened to 155 become 78, 47 and, for the last,
    // 155 - 125 = 30.
    for (int i = 0; i < mine.size(); ++i) {
        // The last column takes what rounding left over.
        const int w =
            i + 1 == mine.size() ? width - given : int(std::lround(double(mine[i]->width()) * width / now));
        // No column goes below 1, so a very small width can be exceeded: three equal columns set
        // to 2 end up as 3. The width is read back so that given counts what was really stored.
        mine[i]->setWidth(std::max(w, 1));
        given += mine[i]->width();
    }
    grid_->endUpdate();
}

} // namespace zelm
