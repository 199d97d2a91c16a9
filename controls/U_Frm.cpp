#include "U_Frm.h"

#include <QEvent>
#include <QFrame>
#include <QVBoxLayout>

namespace zelm {

namespace {
void frameLook(QDialog* form, int width, int height) {
    form->resize(width, height);
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    form->setPalette(pal);
    form->setAutoFillBackground(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    form->setFont(f);
}
} // namespace

TFrm::TFrm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Frm"));
    frameLook(this, 628, 206);
}

bool TFrm::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QDialog::event(event);
}

void TFrm::FormDeactivate() {
    sendNotice(ParentForm, 500, MessageID);
}

void TFrm::popUpUnder(QWidget* button) {
    if (button)
        move(button->mapToGlobal(QPoint(0, button->height())));
    show();
    activateWindow();
}

TBox::TBox(QWidget* owner) : TFrm(owner) {
    setObjectName(QStringLiteral("Box"));
    setWindowFlags(Qt::Tool);
    frameLook(this, 614, 197);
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
