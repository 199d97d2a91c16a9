#pragma once

// A text over a grid's rows area while the grid holds no rows ("Данные отсутсвуют"), greyed and in the
// middle, out of the way of the mouse.

#include <QString>

class QLabel;

namespace zelm {

class TmGrid;

// Keeps the text shown whenever the grid has no rows; the label is named after the grid with "_Empty".
QLabel* ShowWhenEmpty(TmGrid* grid, const QString& text);

} // namespace zelm
