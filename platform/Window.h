#pragma once

#include "Export.h"

#include <QEvent>
#include <QRect>
#include <QtGlobal>

class QWidget;

namespace zelm {

// Window handles are opaque integers issued by one registry of live widgets; 0 is no window.
// A handle outlives its widget harmlessly: it then names nothing.
using WindowHandle = qint64;

ZELM_PLATFORM_EXPORT WindowHandle handleOf(QWidget* widget);
ZELM_PLATFORM_EXPORT QWidget* widgetOf(WindowHandle handle);

constexpr int WM_USER = 0x400;

// A WM_USER notice delivered synchronously; the receiver may set a result.
class ZELM_PLATFORM_EXPORT NoticeEvent : public QEvent {
public:
    static constexpr QEvent::Type eventType = static_cast<QEvent::Type>(QEvent::User + WM_USER);

    NoticeEvent(int wParam, qint64 lParam) : QEvent(eventType), wParam_(wParam), lParam_(lParam) {}
    int wParam() const { return wParam_; }
    qint64 lParam() const { return lParam_; }
    qint64 result() const { return result_; }
    void setResult(qint64 result) { result_ = result; }

private:
    int wParam_;
    qint64 lParam_;
    qint64 result_ = 0;
};

// Sends the notice and returns when the receiver has acted on it; a dead or unknown handle gets nothing
// and the answer is 0.
ZELM_PLATFORM_EXPORT qint64 sendNotice(WindowHandle target, int wParam, qint64 lParam);
ZELM_PLATFORM_EXPORT qint64 sendNotice(QWidget* target, int wParam, qint64 lParam);

// Moves and shows a window at (x1, y1) sized (x2 - x1) x (y2 - y1); false for a dead handle.
ZELM_PLATFORM_EXPORT bool setWindowPos(WindowHandle window, int x1, int y1, int x2, int y2);
// Gives the window a new parent window (0: a top-level window) and answers the previous parent.
ZELM_PLATFORM_EXPORT WindowHandle setParentWindow(WindowHandle window, WindowHandle newParent);

} // namespace zelm
