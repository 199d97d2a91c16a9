/*
 * Lets a callback decide how the cells of a grid look. The delegate installs itself on the grid's
 * view, and for each cell it fills the standard style option, then overrides only what the
 * callback sets.
 */
#include "GridCellColours.h"

#include "mGrid.h"
#include "mGridModel.h"

#include <QTreeView>

namespace zelm {

GridCellDelegate::GridCellDelegate(TmGrid* grid, Colours colours)
    : QStyledItemDelegate(grid->view()), grid_(grid), colours_(std::move(colours)) {
    grid->view()->setItemDelegate(this);
}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* model = qobject_cast<const GridModel*>(index.model());
    const TmGridColumn* column = grid_->column(index.column());
    const int row = model ? model->datasetRow(index) : -1;
    // Without a dataset row or a grid column the callback is not asked and the standard look
    // stays.
    if (row < 0 || !column)
        return;
    const GridCellColours c = colours_(row, column);
    if (c.background.isValid())
        option->backgroundBrush = c.background;
    if (c.text.isValid()) {
        option->palette.setColor(QPalette::Text, c.text);
        // Set as well so that the colour also holds while the cell is selected.
        option->palette.setColor(QPalette::HighlightedText, c.text);
    }
    if (c.shown)
        option->text = *c.shown;
}

} // namespace zelm
