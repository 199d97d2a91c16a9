#pragma once

// How the sheets show their cells: counted amounts greyed where no stocktaking document holds the goods,
// negative book balances red, surpluses and shortages yellow.

#include "controls/GridCellColours.h"
#include "platform/Variant.h"

namespace zelm::kelvane {

// The colours of a cell: its field, its value and whether a stocktaking document holds the row's goods.
GridCellColours inwCellColours(const QString& field, const Variant& value, bool counted);

// Puts the colours on the sheet's grid.
void colourInwCells(TmGrid* grid);

} // namespace zelm::kelvane
