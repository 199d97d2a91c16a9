/*
 * Gives widgets integer handles that stand in for pointers, and uses them to send notices, place
 * windows and change parents. handleOf issues a handle on the first request and records it both in
 * the registry and on the widget; widgetOf turns it back into the widget. The calls that take a
 * handle go through widgetOf first, so a handle whose widget is gone ends in 0 or false.
 */
#include "Window.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace zelm {

namespace {

// The registry lives in the shared platform library, so the host and every module see one set of handles.
struct Registry {
    QHash<WindowHandle, QPointer<QWidget>> widgets;
    WindowHandle next = 0x1000;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

const char* const handleProperty = "zelm_windowHandle";

} // namespace

WindowHandle handleOf(QWidget* widget) {
    if (!widget)
        return 0;
    const QVariant known = widget->property(handleProperty);
    if (known.isValid())
        return known.toLongLong();
    Registry& r = registry();
    const WindowHandle handle = r.next++;
    r.widgets.insert(handle, widget);
    widget->setProperty(handleProperty, handle);
    // Numbers count upward and are not reused, so an old handle finds nothing rather than a later
    // widget.
    QObject::connect(widget, &QObject::destroyed, [handle] { registry().widgets.remove(handle); });
    return handle;
}

QWidget* widgetOf(WindowHandle handle) {
    if (handle == 0)
        return nullptr;
    return registry().widgets.value(handle).data();
}

qint64 sendNotice(QWidget* target, int wParam, qint64 lParam) {
    if (!target)
        return 0;
    NoticeEvent notice(wParam, lParam);
    QCoreApplication::sendEvent(target, &notice);
    return notice.result();
}

qint64 sendNotice(WindowHandle target, int wParam, qint64 lParam) {
    return sendNotice(widgetOf(target), wParam, lParam);
}

bool setWindowPos(WindowHandle window, int x1, int y1, int x2, int y2) {
    QWidget* w = widgetOf(window);
    if (!w)
        return false;
    w->setGeometry(x1, y1, x2 - x1, y2 - y1);
    w->show();
    return true;
}

WindowHandle setParentWindow(WindowHandle window, WindowHandle newParent) {
    QWidget* w = widgetOf(window);
    if (!w)
        return 0;
    // Read before the change; a parent that had no handle yet is issued one here.
    const WindowHandle previous = handleOf(w->parentWidget());
    QWidget* parent = widgetOf(newParent);
    // QWidget::setParent hides the widget, so its visibility is noted first and restored
    // afterwards.
    const bool visible = w->isVisible();
    w->setParent(parent, parent ? Qt::Widget : Qt::Window);
    if (visible)
        w->show();
    return previous;
}

} // namespace zelm
