/*
 * Catches key presses ahead of the controls and turns some of them into moves, a save or a close.
 * A press reaches handleKey through the event filter, or through keyPressEvent when it arrives at
 * the form itself, and one that is not handled goes on as usual. Enter ends in commit, which hands
 * changed text to setFieldText.
 */
#include "KeyedForm.h"

#include "runtime/UserAction.h"

#include <QKeyEvent>

namespace zelm::ulmaro {

// Enter commits here, and the focus change that follows may commit again; by then the editor holds
// its shown text, so the second call returns at once.
void KeyedForm::commit(FieldEdit* edit) {
    if (!edit->changed())
        return;
    if (!rowOpen() || edit->isReadOnly() || !setFieldText(edit->fieldName(), edit->text()))
        edit->revert();
}

void KeyedForm::commitEditor(QObject* target) {
    auto* e = dynamic_cast<FieldEdit*>(target ? target : focusWidget());
    if (e && isAncestorOf(e))
        commit(e);
}

void KeyedForm::filterKeys() {
    // Only controls that exist now get the filter, so call this after the last one is built.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool KeyedForm::handleKey(QKeyEvent* event, QObject* target) {
    // The mask drops the keypad flag, so Enter on the number pad counts as a plain key.
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Home:
        if (mods != Qt::NoModifier)
            return false;
        close();
        return true;
    case Qt::Key_End:
        return mods == Qt::ControlModifier && saveKey();
    case Qt::Key_Right:
    case Qt::Key_Left:
        if (mods != Qt::ControlModifier)
            return false;
        focusNextPrevChild(event->key() == Qt::Key_Right);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier)
            return false;
        commitEditor(target);
        focusNextPrevChild(true);
        return true;
    default:
        return false;
    }
}

bool KeyedForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        bool handled = true; // a key that failed half-way was still ours
        guarded(this, [&] { handled = handleKey(static_cast<QKeyEvent*>(event), watched); });
        if (handled)
            return true;
    }
    return TModuleForm::eventFilter(watched, event);
}

void KeyedForm::keyPressEvent(QKeyEvent* event) {
    bool handled = true;
    guarded(this, [&] { handled = handleKey(event, nullptr); });
    if (!handled)
        TModuleForm::keyPressEvent(event);
}

} // namespace zelm::ulmaro
