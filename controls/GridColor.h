#pragma once

// A colour scheme put on a form's grid: contents, column headers, group rows, footers and the selected
// row, each from its fields of the record.

#include "mGrid.h"
#include "runtime/ZelmVar.h"

namespace zelm {

// Contents from the Fon fields, headers from the Title fields, group rows from the Group fields, footers
// from the Footer fields, the selected row from SelRowColor and SelRowFontColor. Fonts are taken over the
// grid's own font (SchemeFont).
void ApplyGridColor(TmGrid* Grid, const mColor& Color);

} // namespace zelm
