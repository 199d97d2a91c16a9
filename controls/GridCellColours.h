#pragma once

// Cells of a grid coloured by what they hold: a delegate that asks, for each cell it draws, the colours of
// its dataset row and column.

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace zelm {

class TmGrid;
class TmGridColumn;

struct GridCellColours {
    GridCellColours() = default;
    GridCellColours(const QColor& back, const QColor& fore = {}) : background(back), text(fore) {}
    QColor background; // invalid: the grid's own
    QColor text;
    std::optional<QString> shown; // set: the text drawn instead of the cell's own
};

class GridCellDelegate : public QStyledItemDelegate {
public:
    using Colours = std::function<GridCellColours(int datasetRow, const TmGridColumn* column)>;
    // Sets itself as the delegate of the grid's view.
    GridCellDelegate(TmGrid* grid, Colours colours);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TmGrid* grid_;
    Colours colours_;
};

} // namespace zelm
