/*
 * Turns toolkit-neutral dialog requests into answers through one replaceable handler. The free
 * functions build or pass on a request and send it to the handler in the shared slot, which starts
 * out as the Qt implementation. That one maps icons, buttons and answers to their Qt counterparts,
 * blocks until the user responds and maps the result back. A scoped guard swaps the slot, so
 * nested guards must end in reverse order of their creation.
 */
#include "Dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

namespace zelm {

namespace {

class QtDialogs final : public DialogHandler {
public:
    Answer message(QWidget* parent, const MessageRequest& r) override {
        QMessageBox box(parent);
        box.setWindowTitle(r.title);
        box.setText(r.text);
        switch (r.icon) {
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        }
        switch (r.buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        // Must follow the standard buttons, because the default is looked up among the buttons the
        // box already has.
        box.setDefaultButton(toButton(r.defaultAnswer));
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        // Covers the Cancel button and whatever else ends the box without one of the three results
        // above.
        default:
            return Answer::Cancel;
        }
    }

    std::optional<QString> input(QWidget* parent, const InputRequest& r) override {
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, r.title, r.prompt, QLineEdit::Normal, r.value, &ok);
        // A cancelled dialog also returns an empty string, so only ok tells it from an empty text
        // that was accepted.
        if (!ok)
            return std::nullopt;
        return text;
    }

private:
    static QMessageBox::StandardButton toButton(Answer a) {
        switch (a) {
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Ok:
            break;
        }
        return QMessageBox::Ok;
    }
};

// Local statics are built on first use, so the slot is ready even for a caller that runs during
// start-up. It is returned by reference so the guard can assign to it.
DialogHandler*& currentHandler() {
    static QtDialogs qtDialogs;
    static DialogHandler* current = &qtDialogs;
    return current;
}

} // namespace

// The handler is borrowed, not owned: it has to be a live object for as long as the guard stands,
// since messages go straight through the pointer.
ScopedDialogHandler::ScopedDialogHandler(DialogHandler* handler) : previous_(currentHandler()) {
    currentHandler() = handler;
}

ScopedDialogHandler::~ScopedDialogHandler() {
    currentHandler() = previous_;
}

DialogHandler* currentDialogHandler() {
    return currentHandler();
}

Answer showMessage(QWidget* parent, const MessageRequest& request) {
    return currentHandler()->message(parent, request);
}

std::optional<QString> askText(QWidget* parent, const InputRequest& request) {
    return currentHandler()->input(parent, request);
}

void showInfo(QWidget* parent, const QString& text, const QString& title) {
    showMessage(parent, {title, text, MessageIcon::Information, MessageButtons::Ok, Answer::Ok});
}

void showError(QWidget* parent, const QString& text, const QString& title) {
    showMessage(parent, {title, text, MessageIcon::Error, MessageButtons::Ok, Answer::Ok});
}

// No is the default button, so a stray Enter does not confirm; an answer other than Yes gives
// false.
bool confirm(QWidget* parent, const QString& text, const QString& title) {
    return showMessage(parent, {title, text, MessageIcon::Question, MessageButtons::YesNo, Answer::No}) ==
           Answer::Yes;
}

} // namespace zelm
