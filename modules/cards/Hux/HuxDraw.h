#pragma once

// How the card's views mark their cells: a commission batch whose quantity or sum went below zero red
// in "К-во"; a balance row whose closing differs from the control sum of its cells green in the two
// closing cells (in the base currency only, where the two are comparable).

#include "controls/GridCellColours.h"

#include <QString>

namespace zelm::hux {

// Red "К-во" (field San) of a commission row whose quantity or sum is below zero.
GridCellColours commissionCellColours(const QString& field, double san, double pul);
// Green closing cells (Pul_D_E, Pul_C_E) of a balance row whose closing debit less credit is not its
// control sum; currency is the counterparty's, 0 the base one.
GridCellColours saldoCellColours(int currency, const QString& field, double debitEnd, double creditEnd,
                                 double controlSum);

} // namespace zelm::hux
