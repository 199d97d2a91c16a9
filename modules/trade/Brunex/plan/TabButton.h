#pragma once

// A tool button of the planning, stock-goods and reservation tabs: its caption is its hint, and it takes
// no focus from the grid.

#include <QString>

class QWidget;

namespace zelm {
class TmBtn;
}

namespace zelm::brunex {

TmBtn* TabButton(QWidget* panel, const char* name, const QString& caption);

} // namespace zelm::brunex
