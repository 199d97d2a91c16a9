/*
 * Scales, adds and copies columns of a TmGrid.
 */
#include "U_Grid.h"

#include <cmath>

namespace zelm {

void GridFitColumns(TmGrid& grid) {
    qint64 sum = 0;
    for (const TmGridColumn* c : grid.visibleColumns())
        sum += c->width();
    // Guards the division below when no column is visible.
    if (sum <= 0)
        return;
    const qint64 room = grid.width() - 50;
    grid.beginUpdate();
    for (int i = 0; i < grid.columnCount(); ++i) {
        TmGridColumn* c = grid.column(i);
        // Hidden columns scale by the same factor though the sum leaves them out. With a grid 450
        // wide and a visible sum of 200, a column of 50 becomes 400 x 50 / 200 = 100.
        c->setWidth(int(std::nearbyint(double(room * c->width()) / double(sum))));
    }
    grid.endUpdate();
}

TmGridColumn* GridAddColumn(TmGrid& grid, const QString& fieldName, int width, const QString& caption,
                            const QString& displayFormat) {
    // A width of 80 in a grid 400 wide leaves a tag of 20.
    TmGridColumn* c = grid.addColumn(fieldName, caption, width);
    c->setDisplayFormat(displayFormat);
    // A grid not laid out yet has no width to take a share of.
    c->tag = grid.width() > 0 ? int(std::nearbyint(width * 100.0 / grid.width())) : 0;
    return c;
}

void GridCopyToClipboard(const TmGrid& grid) {
    if (grid.dataset() && grid.dataset()->recordCount() > 0)
        grid.copyToClipboard();
}

} // namespace zelm
