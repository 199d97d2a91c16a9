/*
 * Checks the window helpers that work through integer handles, the scripted dialogs and the modal
 * loop. A handle is obtained from a widget and resolved back to it until the widget dies;
 * afterwards it resolves to null and notices sent to it return 0. Dialog answers are queued before
 * the call that takes them, and a modal hook acts on the form while runModal is waiting.
 */
#include "platform/Window.h"
#include "platform/Dialogs.h"
#include "platform/Modal.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace zelm;
using zelm::test::NoticeRecorder;

TEST(Window, NoticesAreSynchronousAndDeadHandlesIgnored) {
    auto receiver = std::make_unique<NoticeRecorder>();
    int seenBeforeReturn = 0;
    receiver->onNotice = [&](int, qint64) { ++seenBeforeReturn; };
    const WindowHandle h = receiver->handle();
    EXPECT_EQ(handleOf(receiver.get()), h);
    EXPECT_EQ(widgetOf(h), receiver.get());

    sendNotice(h, 900, 0);
    // The count is already 1 here with no event loop run, so the notice was handled inside
    // sendNotice.
    EXPECT_EQ(seenBeforeReturn, 1);
    EXPECT_EQ(receiver->notices, (QList<NoticeRecorder::Notice>{{900, 0}}));

    receiver.reset();
    EXPECT_EQ(widgetOf(h), nullptr);
    EXPECT_EQ(sendNotice(h, 998, 1), 0);
    EXPECT_EQ(sendNotice(WindowHandle(0), 998, 1), 0);
    EXPECT_EQ(sendNotice(WindowHandle(0x7fffffff), 998, 1), 0);
}

TEST(Window, PositionAndParent) {
    QWidget host;
    QWidget child;
    const WindowHandle c = handleOf(&child);
    // The numbers are left, top, right and bottom edges, so the size is 110 - 10 by 70 - 20.
    EXPECT_TRUE(setWindowPos(c, 10, 20, 110, 70));
    EXPECT_EQ(child.geometry(), QRect(10, 20, 100, 50));
    EXPECT_EQ(setParentWindow(c, handleOf(&host)), 0);
    EXPECT_EQ(child.parentWidget(), &host);
    // The previous parent's handle is returned; the earlier call gave 0 because the child had
    // none.
    EXPECT_EQ(setParentWindow(c, 0), handleOf(&host));
    EXPECT_EQ(child.parentWidget(), nullptr);
    EXPECT_FALSE(setWindowPos(0, 0, 0, 1, 1));
}

TEST(Dialogs, ScriptedAnswersAndTitles) {
    test::ScriptedDialogs dialogs;
    dialogs.answers.enqueue(Answer::Yes);
    EXPECT_TRUE(confirm(nullptr, QStringLiteral("Удалить?")));
    // The single queued Yes was used by the first call.
    EXPECT_FALSE(confirm(nullptr, QStringLiteral("Удалить?"))); // the default answer is No
    showInfo(nullptr, QStringLiteral("Готово"));
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Окно потверждение"));
    EXPECT_EQ(dialogs.messages[2].title, QStringLiteral("Окно информации"));
    dialogs.inputTexts.enqueue(QStringLiteral("12"));
    EXPECT_EQ(askText(nullptr, {"t", "p", ""}), std::optional<QString>("12"));
    // With the queue empty the input counts as cancelled, which nullopt keeps apart from an empty
    // text.
    EXPECT_EQ(askText(nullptr, {"t", "p", ""}), std::nullopt);
}

TEST(Modal, HookActsOnTheFormAndTheResultComesBack) {
    QWidget form;
    bool sawVisibleModal = false;
    // The hook has to close the form, otherwise runModal would keep waiting; the result is set
    // before closing so that it can be returned.
    ScopedModalHook hook([&](QWidget* w) {
        sawVisibleModal = w == &form && w->isVisible() && w->isModal();
        setModalResult(w, 7);
        w->close();
    });
    EXPECT_EQ(runModal(&form), 7);
    EXPECT_TRUE(sawVisibleModal);
    EXPECT_FALSE(form.isVisible());
}

TEST(Modal, FormDestroyedWhileShownEndsTheLoop) {
    auto* form = new QWidget;
    // Deletion is deferred to the event loop, so the form dies while runModal is running, and the
    // call must return 0 without touching it.
    ScopedModalHook hook([](QWidget* w) { w->deleteLater(); });
    EXPECT_EQ(runModal(form), 0);
}
