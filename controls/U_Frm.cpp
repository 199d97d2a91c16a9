/*
 * Gives pop-up dialogs their common look, places them under a button and turns the loss of
 * activation into notice 500 for ParentForm.
 */
#include "U_Frm.h"

#include <QEvent>

namespace zelm {

void FrameLook(QDialog* form, int width, int height) {
    form->resize(width, height);
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    form->setPalette(pal);
    form->setAutoFillBackground(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    form->setFont(f);
}

TFrm::TFrm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Frm"));
    FrameLook(this, 628, 206);
}

bool TFrm::event(QEvent* event) {
    // Goes through the virtual method, so a subclass can hold the notice back; the dialog still
    // handles the event afterwards.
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

} // namespace zelm
