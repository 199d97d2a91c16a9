#include "mGridColumn.h"

#include "mGrid.h"

#include <algorithm>

namespace zelm {

TmGridColumn::TmGridColumn(TmGrid* grid, const QString& fieldName, const QString& name)
    : QObject(grid), grid_(grid), fieldName_(fieldName) {
    setObjectName(name.isEmpty() ? fieldName : name);
}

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

int TmGridColumn::index() const {
    const auto& order = grid_->order_;
    return int(std::find(order.begin(), order.end(), this) - order.begin());
}

void TmGridColumn::setIndex(int position) {
    auto& order = grid_->order_;
    const auto at = std::find(order.begin(), order.end(), this);
    if (at == order.end())
        return;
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

} // namespace zelm
