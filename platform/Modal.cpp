/*
 * Runs a form as an application-modal dialog inside a local event loop. The form is given a window
 * and a position, shown, and the loop then runs until an event filter sees it hide or its
 * destroyed signal arrives. The result travels as a dynamic property on the form, so a plain
 * QWidget will do. A replaceable hook, when set, is called with the form once the loop is running.
 */
#include "Modal.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace zelm {

namespace {

ModalHook& currentHook() {
    static ModalHook hook;
    return hook;
}

const char* const resultProperty = "zelm_modalResult";

// Ends the local loop when the form hides or goes away.
class LoopQuitter : public QObject {
public:
    explicit LoopQuitter(QEventLoop& loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            loop_.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

// A form that was given no place of its own opens centred over the window the user was working in (its
// parent's window, else the active one), not in a corner of the screen.
void centreOverOwner(QWidget* form) {
    // Qt sets this attribute when a position was given explicitly; such a form stays where it was
    // put.
    if (form->testAttribute(Qt::WA_Moved))
        return;
    QWidget* owner = form->parentWidget() ? form->parentWidget()->window() : QApplication::activeWindow();
    if (!owner || owner == form || !owner->isVisible())
        return;
    // The size must be settled before centring, or the frame would be centred by a size the form
    // does not keep.
    if (!form->testAttribute(Qt::WA_Resized))
        form->adjustSize();
    QRect frame(QPoint(), form->size());
    frame.moveCenter(owner->frameGeometry().center());
    if (const QScreen* screen = owner->screen()) {
        // Kept on the owner's screen.
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which clamp
        // requires. A form wider than the screen is thus aligned to the left edge, and below a
        // taller one to the top.
        frame.moveLeft(
            std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
        frame.moveTop(
            std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    }
    form->move(frame.topLeft());
}

} // namespace

ScopedModalHook::ScopedModalHook(ModalHook hook) : previous_(std::move(currentHook())) {
    currentHook() = std::move(hook);
}

ScopedModalHook::~ScopedModalHook() {
    currentHook() = std::move(previous_);
}

void setModalResult(QWidget* form, int result) {
    if (form)
        form->setProperty(resultProperty, result);
}

int modalResult(const QWidget* form) {
    return form ? form->property(resultProperty).toInt() : 0;
}

int runModal(QWidget* form) {
    if (!form)
        return 0;
    // The form may be deleted while the loop runs, so afterwards it is reached only through this
    // guard.
    QPointer<QWidget> guard(form);
    QEventLoop loop;
    LoopQuitter quitter(loop);
    form->installEventFilter(&quitter);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    // A child widget would otherwise appear inside its parent instead of as a window.
    if (!form->isWindow())
        form->setWindowFlags(form->windowFlags() | Qt::Dialog);
    form->setWindowModality(Qt::ApplicationModal);
    centreOverOwner(form);
    form->show();
    // The zero timer delays the hook until events are processed in the loop, so closing the form
    // there ends the loop. With the form as context, the call is dropped if the form dies first.
    if (ModalHook hook = currentHook())
        QTimer::singleShot(0, form, [guard, hook] {
            if (guard)
                hook(guard);
        });
    // A form that closed itself while being shown has already sent its Hide; entering the loop
    // then would wait for an event that is past.
    if (guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!guard)
        return 0;
    guard->removeEventFilter(&quitter);
    return modalResult(guard);
}

} // namespace zelm
