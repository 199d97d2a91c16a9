/*
 * Builds a tool-window variant of TFrm around one framed panel, hidden at first, and silences the
 * focus notice while MessageID is 0.
 */
#include "U_Box.h"

#include <QFrame>
#include <QVBoxLayout>

namespace zelm {

TBox::TBox(QWidget* owner) : TFrm(owner) {
    setObjectName(QStringLiteral("Box"));
    // Replaces the flags TFrm's constructor passed, the frameless hint among them.
    setWindowFlags(Qt::Tool);
    FrameLook(this, 614, 197);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    Panel_Border = new QFrame(this);
    Panel_Border->setObjectName(QStringLiteral("Panel_Border"));
    Panel_Border->setFrameShape(QFrame::Box);
    Panel_Border->hide();
    box->addWidget(Panel_Border);
}

void TBox::FormDeactivate() {
    if (MessageID != 0)
        TFrm::FormDeactivate();
}

} // namespace zelm
