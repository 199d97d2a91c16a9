#pragma once

#include "platform/Window.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>

namespace zelm::test {

// A window that records the notices it receives and may act on each before the sender goes on.
class NoticeRecorder : public QWidget {
public:
    using Notice = QPair<int, qint64>;
    explicit NoticeRecorder(QWidget* parent = nullptr) : QWidget(parent) {}

    QList<Notice> notices;
    std::function<void(int wParam, qint64 lParam)> onNotice;

    WindowHandle handle() { return handleOf(this); }

protected:
    bool event(QEvent* e) override {
        if (e->type() == NoticeEvent::eventType) {
            auto* n = static_cast<NoticeEvent*>(e);
            notices.append({n->wParam(), n->lParam()});
            if (onNotice)
                onNotice(n->wParam(), n->lParam());
            return true;
        }
        return QWidget::event(e);
    }
};

} // namespace zelm::test
