/*
 * Wraps addToolButton so that the tabs' buttons get their hint and focus settings in one place.
 */
#include "TabButton.h"

#include "controls/mBtn.h"

namespace zelm::brunex {

TmBtn* TabButton(QWidget* panel, const char* name, const QString& caption) {
    TmBtn* b = addToolButton(panel, name, caption);
    b->setToolTip(caption);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace zelm::brunex
