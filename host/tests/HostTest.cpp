#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

using namespace zelm;
using zelm::host::HostSession;
using zelm::host::HostWindow;

TEST(HostSession, FillsTheHostRecordFromTheDatabase) {
    HostSession session;
    QString error;
    ASSERT_TRUE(session.start({}, &error)) << error.toStdString();
    const VarSrm& srm = session.srm();
    db::Query q(session.connection(), "select session_user::text, RowGuid, dbo.VarID() from Object "
                                      "where ClassID = 'USERS' and Code = session_user::text");
    ASSERT_TRUE(q.open());
    EXPECT_EQ(srm.Login.toString(), q.value(0).toString());
    EXPECT_EQ(srm.UserID, q.value(1));
    EXPECT_TRUE(srm.UserID.toString().startsWith(u'{'));
    EXPECT_EQ(srm.VarID, q.value(2));
    EXPECT_FALSE(srm.VarID.isBlank());
    EXPECT_EQ(srm.Ado, &session.connection());
    EXPECT_EQ(srm.Date_Cur, Variant::fromDate(QDate::currentDate()).toDateDays());
    EXPECT_FALSE(srm.ConnectSql.toString().contains(QStringLiteral("password")));
}

TEST(HostSession, RefusesWhatItCannotUse) {
    QString error;
    HostSession unreachable;
    EXPECT_FALSE(unreachable.start("host=/nonexistent-socket-dir", &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось подключиться"))) << error.toStdString();

    // A login without its user object gets no further.
    HostSession admin;
    ASSERT_TRUE(admin.start({}, &error));
    db::Query remove(admin.connection(),
                     "delete from Object where ClassID = 'USERS' and Code = session_user::text");
    ASSERT_TRUE(remove.exec()) << remove.lastError().text().toStdString();
    HostSession stranger;
    EXPECT_FALSE(stranger.start({}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("не зарегистрирован"))) << error.toStdString();
    db::Query restore(admin.connection(), "insert into Object (ClassID, Code, Title) "
                                          "values ('USERS', session_user::text, 'Администратор')");
    EXPECT_TRUE(restore.exec());
}

TEST(HostWindow, RunsAFormModuleAndHearsItsNotices) {
    HostSession session;
    QString error;
    ASSERT_TRUE(session.start({}, &error)) << error.toStdString();
    VarSrm& srm = session.srm();
    HostWindow window(&srm, &session.dataset());
    window.show();
    EXPECT_EQ(srm.FrmHnd.toInt64(), handleOf(&window));
    EXPECT_TRUE(HostWindow::formModules().contains(QStringLiteral("TestModule")));

    QPointer<QWidget> form = window.openModule(QStringLiteral("TestModule.dll"), 14);
    ASSERT_TRUE(form);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(window.openForms(), 1);
    // The module's queries share the host's connection.
    EXPECT_EQ(static_cast<TModuleForm*>(form.data())->connection(), &session.connection());

    sendNotice(handleOf(&window), 900, 0);
    EXPECT_EQ(window.busyDepth(), 1);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    sendNotice(handleOf(&window), 900, 1);
    EXPECT_EQ(window.busyDepth(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Asked to close, the form says so, and the host frees it with its sub-window.
    sendNotice(handleOf(form), 999, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(window.openForms(), 0);
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
}

TEST(HostWindow, TellsTheUserWhatCannotBeOpened) {
    test::ScriptedDialogs dialogs;
    HostWindow window(nullptr, nullptr);
    EXPECT_EQ(window.openModule(QStringLiteral("NoSuchModule.dll"), 1), nullptr);
    EXPECT_EQ(window.openModule(QStringLiteral("../TestModule"), 1), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Окно информации"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("NoSuchModule")));
    EXPECT_EQ(window.openForms(), 0);
}
