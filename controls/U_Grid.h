#pragma once

// Helpers of the data grids: columns added with their share of the grid's width, fitting, copying.

#include "mGrid.h"

namespace zelm {

// Every column's width scaled by the factor that makes the visible ones fill the grid's width less 50.
void GridFitColumns(TmGrid& grid);
// Appends a column; its tag keeps round(width x 100 / grid width), the width's share of the grid.
TmGridColumn* GridAddColumn(TmGrid& grid, const QString& fieldName, int width, const QString& caption,
                            const QString& displayFormat);
// When the grid has rows: the selected rows as text on the clipboard (TmGrid::selectionText).
void GridCopyToClipboard(const TmGrid& grid);

} // namespace zelm
