/*
 * Keeps the text last passed to showValue, so that changed() can compare what is typed with it and
 * revert() can bring it back.
 */
#include "FieldEdit.h"
#include "controls/ShippedIcons.h"

#include <QAction>
#include <QStyle>

namespace zelm::ulmaro {

FieldEdit::FieldEdit(const QString& objectName, const QString& fieldName, QWidget* parent)
    : QLineEdit(parent), field_(fieldName) {
    setObjectName(objectName);
}

void FieldEdit::showValue(const QString& text) {
    shown_ = text;
    setText(text);
    // setText leaves the cursor at the end; moving it back shows the start of a long value.
    setCursorPosition(0);
}

QAction* FieldEdit::picker() {
    if (!picker_) {
        picker_ = addAction(shippedIcon(ShippedIcon::Find), TrailingPosition);
        picker_->setObjectName(objectName() + QStringLiteral("_Btn"));
    }
    return picker_;
}

void FieldEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (onDoubleClick)
        onDoubleClick();
    else
        QLineEdit::mouseDoubleClickEvent(event);
}

} // namespace zelm::ulmaro
