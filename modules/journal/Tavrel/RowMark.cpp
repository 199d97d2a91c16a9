/*
 * Colours grid rows by the number each row carries in its Color field. The delegate maps the view
 * index to a dataset row, reads the value at paint time and asks MarkColors for the colours.
 */
#include "RowMark.h"

#include "controls/mGrid.h"
#include "controls/mGridModel.h"

namespace zelm::tavrel {

std::optional<std::pair<QColor, QColor>> MarkColors(int mark) {
    switch (mark) {
    case 1:
        return std::pair{QColor(Qt::yellow), QColor(Qt::black)};
    case 2:
        return std::pair{QColor(0, 128, 0), QColor(Qt::white)};
    case 3:
        return std::pair{QColor(Qt::cyan), QColor(Qt::black)};
    case 4:
        return std::pair{QColor(Qt::red), QColor(Qt::white)};
    default:
        return std::nullopt;
    }
}

RowMarkDelegate::RowMarkDelegate(TmGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void RowMarkDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // The base call fills the option from the model, so it must come first or it would overwrite
    // the colours set below.
    QStyledItemDelegate::initStyleOption(option, index);
    if (!enabled)
        return;
    const auto* model = qobject_cast<const GridModel*>(index.model());
    const int row = model ? model->datasetRow(index) : -1;
    if (row < 0)
        return;
    const Variant mark = grid_->value(row, QStringLiteral("Color"));
    if (mark.isNull() || mark.isEmpty())
        return;
    if (const auto colors = MarkColors(mark.toInt())) {
        option->backgroundBrush = colors->first;
        option->palette.setColor(QPalette::Text, colors->second);
        // Selected cells take the mark's text colour too: mark 2 stays white on selection.
        option->palette.setColor(QPalette::HighlightedText, colors->second);
    }
}

} // namespace zelm::tavrel
