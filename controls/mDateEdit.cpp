#include "mDateEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace zelm {

TmDateEdit::TmDateEdit(QWidget* parent) : QDateEdit(parent) {}

bool TmDateEdit::wholeSelected() const {
    const QLineEdit* edit = lineEdit();
    return edit->hasSelectedText() && edit->selectedText() == edit->text();
}

void TmDateEdit::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    selectOnRelease_ = event->reason() == Qt::MouseFocusReason;
    // After the spin box placed its cursor.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void TmDateEdit::mouseReleaseEvent(QMouseEvent* event) {
    QDateEdit::mouseReleaseEvent(event);
    if (selectOnRelease_) {
        selectOnRelease_ = false;
        selectAll();
    }
}

void TmDateEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool digit = text.size() == 1 && text[0].isDigit() && event->modifiers() == Qt::NoModifier;
    const bool separator = text.size() == 1 && QStringLiteral(".,/-").contains(text[0]);
    if (separator && advanced_) {
        // A part filled up moved on by itself: the separator typed after it is already done.
        advanced_ = false;
        return;
    }
    // Typing over the whole date starts at its first part; each part full moves to the next.
    if (digit && wholeSelected())
        setSelectedSection(sectionAt(0));
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    advanced_ = digit && currentSection() != before;
}

} // namespace zelm
