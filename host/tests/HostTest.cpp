/*
 * Integration tests that start host sessions against a live PostgreSQL database and work the host
 * window as its user does, by triggering menu actions and letting queued events run. A session
 * supplies the record, dataset and connection over which a window is built; the checks then look
 * at the MDI area, the collected dialogs, the open form count or the report text. The tests share
 * one database, so logins, role entries and renamed objects are put back before a test ends. The
 * demo company is different: it is generated once per process and stays for later runs.
 */
#include "db/generator/Generator.h"
#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "modules/reports/Ravello/ReportData.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Query.h"
#include "platform/report/ReportEngine.h"
#include "runtime/F_Logins.h"
#include "runtime/TModuleForm.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <optional>

using namespace zelm;
using zelm::host::HostSession;
using zelm::host::HostWindow;

// The expected values come from a separate query on the session's own connection, so the record is
// compared with what the database says about the logged-in user and not with constants.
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
    // The value from the uuid column carries braces, and the record must keep that form. Text cast
    // with ::text on the server has none, which is why the reports test below adds them by hand.
    EXPECT_TRUE(srm.UserID.toString().startsWith(u'{'));
    EXPECT_EQ(srm.VarID, q.value(2));
    // Two blank values would pass the comparison above, so the VarID is also required to hold
    // something.
    EXPECT_FALSE(srm.VarID.isBlank());
    EXPECT_EQ(srm.Ado, &session.connection());
    EXPECT_EQ(srm.Date_Cur, Variant::fromDate(QDate::currentDate()).toDateDays());
    EXPECT_FALSE(srm.ConnectSql.toString().contains(QStringLiteral("password")));
}

TEST(HostSession, RefusesWhatItCannotUse) {
    QString error;
    HostSession unreachable;
    // To libpq a host that begins with a slash is a directory of Unix sockets, so this attempt
    // fails locally without waiting for a network.
    EXPECT_FALSE(unreachable.start("host=/nonexistent-socket-dir", &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось подключиться"))) << error.toStdString();

    // A login without its user object gets no further. The object steps aside under another code, so
    // that it comes back with its access lists.
    HostSession admin;
    // The administrator connects before the user object is renamed. Its open session can then put
    // the code back, at a moment when a new session of the same login would be refused.
    ASSERT_TRUE(admin.start({}, &error));
    db::Query away(admin.connection(), "update dbo.Object set Code = Code || '~away' "
                                       "where ClassID = 'USERS' and Code = session_user::text");
    ASSERT_TRUE(away.exec()) << away.lastError().text().toStdString();
    HostSession stranger;
    // The checks between the rename and its reversal are EXPECT, not ASSERT: an ASSERT that failed
    // here would leave the test with the object still renamed, and later sessions of this login
    // could not start.
    EXPECT_FALSE(stranger.start({}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("не зарегистрирован"))) << error.toStdString();
    db::Query back(admin.connection(), "update dbo.Object set Code = session_user::text "
                                       "where ClassID = 'USERS' and Code = session_user::text || '~away'");
    EXPECT_TRUE(back.exec());
}

// A user needs two things to get in: a database login with its password, and a USERS object whose
// code is the login. The test makes both, tries the password rules, then removes both.
TEST(HostSession, LogsInAsTheUsersOwnLoginWithItsPassword) {
    EXPECT_FALSE(HostSession::needsPassword({})) << "the cluster's owner needs none";
    // The process number keeps the logins of test programs that run side by side apart.
    const QString login = QStringLiteral("zelm_ht_%1").arg(QCoreApplication::applicationPid());
    // Cyrillic letters, spaces and single quotes make the password a test of quoting, both where
    // the login is registered and where the password is put into the connection string.
    const QString password = QStringLiteral("пароль 'x' y");
    HostSession admin;
    QString error;
    ASSERT_TRUE(admin.start({}, &error)) << error.toStdString();
    db::Query q(admin.connection());
    RegisterLogin(q, login, password);
    db::Query object(admin.connection(),
                     "insert into dbo.Object (ClassID, Code, Title) values ('USERS', $1, 'Гость')");
    object.setParams({Variant(login)});
    ASSERT_TRUE(object.exec()) << object.lastError().text().toStdString();

    const QByteArray info = "user=" + login.toUtf8();
    EXPECT_TRUE(HostSession::needsPassword(info));
    HostSession user;
    // The same session object is started three times: with no password, with a wrong one and with
    // the right one. A refused start must therefore leave it able to start again.
    EXPECT_FALSE(user.start(info, &error));
    EXPECT_FALSE(user.start(HostSession::withPassword(info, QStringLiteral("другой")), &error));
    EXPECT_TRUE(user.start(HostSession::withPassword(info, password), &error)) << error.toStdString();
    EXPECT_EQ(user.srm().Login.toString(), login);
    EXPECT_FALSE(user.srm().ConnectSql.toString().contains(QStringLiteral("пароль")));

    // The object goes first, then the user's own connection is closed, and the login is removed
    // last, through the administrator's connection, so that no session of the login is still open
    // at that point.
    db::Query away(admin.connection(), "delete from dbo.Object where ClassID = 'USERS' and Code = $1");
    away.setParams({Variant(login)});
    EXPECT_TRUE(away.exec());
    user.connection().close();
    db::Query remove(admin.connection(), "select dbo.Login_Remove($1)");
    remove.setParams({Variant(login)});
    EXPECT_TRUE(remove.exec()) << remove.lastError().text().toStdString();
}

namespace {

// A role entry of the database that the administrator may use; gone again with the object.
class RoleEntryRow {
public:
    // The object must be inserted first, because the later statements find it through its code.
    // The code is also part of the title: code "23" gives "Проверка 23", the text by which the
    // tests find the menu item. Entries are created before the window is built, so that its menu
    // can include them.
    RoleEntryRow(db::Connection& conn, const QString& code, const QString& library, const QString& procedure)
        : conn_(conn), code_(code) {
        run("insert into dbo.Object (ClassID, Code, Title) values ('ROLES', $1::text, 'Проверка ' || "
            "$1::text)");
        for (const auto& [name, text] : {std::pair{"LIBNAME", library}, {"PROCEDURE", procedure}})
            run("insert into dbo.VarMvl (MasterID, FieldName, MVL) "
                "values (dbo.ObjectID('ROLES', $1::text), $2, $3)",
                {Variant(name), Variant(text)});
        // The mask row gives the current user access to the new role. It is selected from the
        // user's own USERS object, so it carries that object's RowGuid.
        run("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) select 'ROLESUSER', RowGuid, $1::text "
            "from dbo.Object where ClassID = 'USERS' and Code = session_user::text");
    }
    // The cleanup also runs when an ASSERT leaves the test early. It uses the connection held by
    // reference, so the session has to be declared before the entry and outlive it.
    ~RoleEntryRow() {
        run("delete from dbo.Object_Msk where MasterID = 'ROLESUSER' and CodeMsk = $1::text::citext");
        run("delete from dbo.Object where ClassID = 'ROLES' and Code = $1::text::citext");
    }

private:
    // The code is put in front of the given parameters, so it is $1 in each statement and the
    // extra values start at $2. A failure is reported without stopping, which lets the destructor
    // try both of its deletions.
    void run(const QString& sql, std::vector<Variant> more = {}) {
        db::Query q(conn_, sql);
        more.insert(more.begin(), Variant(code_));
        q.setParams(std::move(more));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    db::Connection& conn_;
    QString code_;
};

// Finds the first role menu item with exactly this text, or returns null. Callers must check the
// result before they trigger it.
QAction* menuItem(const HostWindow& window, const QString& title) {
    for (QAction* item : window.roleMenu()->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

} // namespace

TEST(HostWindow, MainMenuIsTheRoleMenuOfTheUser) {
    HostSession session;
    QString error;
    ASSERT_TRUE(session.start({}, &error)) << error.toStdString();
    HostWindow window(&session.srm(), &session.dataset());
    QStringList titles;
    // An item carries its role code as data and its title as text; joined, they give strings such
    // as "03 Товары". The comparison is exact, so the order of the items and any extra entry count
    // too.
    for (QAction* item : window.roleMenu()->actions())
        titles << item->data().toString() + " " + item->text();
    EXPECT_EQ(titles, (QStringList{"02 Журнал документов", "03 Товары", "11 Торговля", "12 Контрагенты",
                                   "13 Главная книга", "14 Сотрудники и зарплата", "15 Справочники",
                                   "16 Поиск объектов", "17 Журнал событий", "18 Отчёты"}));

    // A window without a record or dataset can still be built. Its role menu then holds a single
    // disabled item in place of the roles.
    HostWindow nobody(nullptr, nullptr);
    ASSERT_EQ(nobody.roleMenu()->actions().size(), 1);
    EXPECT_FALSE(nobody.roleMenu()->actions()[0]->isEnabled());
}

TEST(HostWindow, RunsAFormModuleAndHearsItsNotices) {
    HostSession session;
    QString error;
    ASSERT_TRUE(session.start({}, &error)) << error.toStdString();
    RoleEntryRow entry(session.connection(), "23", "TestModule.dll", "Doc_Prg");
    VarSrm& srm = session.srm();
    HostWindow window(&srm, &session.dataset());
    window.show();
    // The window has written its own handle into the session's record, which is why the record is
    // taken here by a non-const reference. The notices below are sent to that same handle.
    EXPECT_EQ(srm.FrmHnd.toInt64(), handleOf(&window));

    // Opened from its menu item, as the user opens it: an MDI child of role 23.
    QAction* item = menuItem(window, "Проверка 23");
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    // The pointer is guarded because the host deletes the form later in the test: QPointer turns
    // null by itself, so the deletion can be checked without touching freed memory.
    QPointer<QWidget> form = window.mdiArea()->subWindowList().first()->widget();
    ASSERT_TRUE(form);
    EXPECT_EQ(window.openForms(), 1);
    EXPECT_EQ(static_cast<TModuleForm*>(form.data())->RoleID, 23);
    EXPECT_EQ(static_cast<TModuleForm*>(form.data())->TypeInterFace, 1);
    // The module's queries share the host's connection.
    EXPECT_EQ(static_cast<TModuleForm*>(form.data())->connection(), &session.connection());

    // Notice 900 comes as a pair: with 0 it brings the busy depth to 1 and sets the waiting
    // cursor, with 1 it brings both back. No events are processed in between, so the window must
    // have handled the notice when sendNotice returns.
    sendNotice(handleOf(&window), 900, 0);
    EXPECT_EQ(window.busyDepth(), 1);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    sendNotice(handleOf(&window), 900, 1);
    EXPECT_EQ(window.busyDepth(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Asked to close, the form says so, and the host frees it with its sub-window.
    sendNotice(handleOf(form), 999, 1);
    // The form is freed by a deferred deletion. No event loop is running in the test to carry it
    // out, so the pending deletions are delivered by hand before the pointers and counts are
    // checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(window.openForms(), 0);
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
}

TEST(HostWindow, TellsTheUserWhatCannotBeOpened) {
    test::ScriptedDialogs dialogs;
    HostSession session;
    QString error;
    ASSERT_TRUE(session.start({}, &error)) << error.toStdString();
    // Three ways to fail: a module that does not exist, a library name that contains a path, and a
    // module that is there but lacks the procedure. The second gets the same answer as the first,
    // with the name as it was entered.
    RoleEntryRow missing(session.connection(), "19", "NoSuchModule.dll", "Doc_Prg");
    RoleEntryRow path(session.connection(), "20", "../bin/TestModule", "Doc_Prg");
    RoleEntryRow procedure(session.connection(), "21", "TestModule.dll", "Doc_Missing");
    HostWindow window(&session.srm(), &session.dataset());
    for (const char* title : {"Проверка 19", "Проверка 20", "Проверка 21"}) {
        QAction* item = menuItem(window, QString::fromUtf8(title));
        ASSERT_NE(item, nullptr) << title;
        item->trigger();
    }
    QStringList told;
    for (const MessageRequest& m : dialogs.messages) {
        EXPECT_EQ(m.title, QStringLiteral("Окно информации"));
        told << m.text;
    }
    // One message is expected for each entry, in the order of the clicks, and none of the failures
    // may leave an empty sub-window or a counted form behind.
    EXPECT_EQ(told, (QStringList{"Отсутсвут модуль NoSuchModule.dll", "Отсутсвут модуль ../bin/TestModule",
                                 "Процедура Doc_Missing не найдена"}));
    EXPECT_EQ(window.openForms(), 0);
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
}

// Every entry of the role menu on the demo company, opened as the user opens it: a window of the
// host, or a message that says why not. A second click brings the window back instead of a second one.
namespace {

// The demo company of ./run, made once for the test program's database.
void demoCompany() {
    static bool made = false;
    if (made)
        return;
    // The flag is set before the work starts, so a failed attempt is not repeated by the other
    // tests of this process.
    made = true;
    // With an empty connection string libpq takes its parameters from the environment and its
    // defaults.
    PGconn* pg = PQconnectdb("");
    // ASSERT returns from this helper alone and needs a void function for that. The calling test
    // goes on afterwards, with the failure recorded.
    ASSERT_EQ(PQstatus(pg), CONNECTION_OK) << PQerrorMessage(pg);
    const QDate today = QDate::currentDate();
    generator::Result result;
    std::string error;
    // A database that already holds postings (a repeated run) keeps its company.
    if (!generator::generate(pg, generator::recentOptions(3000, 3, today.year(), today.month(), today.day()),
                             &result, &error)) {
        EXPECT_NE(error.find("проводки"), std::string::npos) << error;
    }
    PQfinish(pg);
}

} // namespace

TEST(HostWindow, EveryRoleEntryOfTheDemoCompanyOpensOrSaysWhy) {
    demoCompany();
    test::ScriptedDialogs dialogs;
    HostSession session;
    QString error;
    ASSERT_TRUE(session.start({}, &error)) << error.toStdString();
    HostWindow window(&session.srm(), &session.dataset());
    window.resize(1280, 800);
    window.show();
    const QList<QAction*> items = window.roleMenu()->actions();
    ASSERT_FALSE(items.isEmpty());
    for (QAction* item : items) {
        SCOPED_TRACE(item->text().toStdString());
        // The item's data is the role code, through which the module's library name is read.
        // Whether that module's file exists decides which of the two outcomes below is expected.
        db::Query q(session.connection(),
                    QStringLiteral("select MVL from dbo.VarMvl where FieldName = 'LIBNAME' "
                                   "and MasterID = dbo.ObjectID('ROLES', $1::text)"));
        q.setParams({Variant(item->data().toString())});
        ASSERT_TRUE(q.open());
        const bool built = QFileInfo::exists(Module::fileFor(q.value(0).toString()));
        // Windows and messages pile up from entry to entry, so the checks compare with the counts
        // before the click. With 3 windows and 1 message so far, an absent module must give 3 and
        // 2, a present one 4 and 1.
        const qsizetype told = dialogs.messages.size();
        const qsizetype windows = window.mdiArea()->subWindowList().size();
        item->trigger();
        QApplication::processEvents();
        if (!built) {
            ASSERT_EQ(dialogs.messages.size(), told + 1);
            EXPECT_FALSE(dialogs.messages.last().text.isEmpty());
            EXPECT_EQ(window.mdiArea()->subWindowList().size(), windows);
            continue;
        }
        // A module that is there opens, whatever kind of window it offers.
        EXPECT_EQ(dialogs.messages.size(), told);
        ASSERT_EQ(window.mdiArea()->subWindowList().size(), windows + 1);
        // The sub-window list is in creation order by default, so the last one belongs to this
        // click.
        QMdiSubWindow* sub = window.mdiArea()->subWindowList().last();
        EXPECT_TRUE(sub->widget()->isVisible());
        EXPECT_FALSE(sub->windowTitle().isEmpty());
        EXPECT_EQ(window.mdiArea()->activeSubWindow(), sub);

        // Asked again from another window's front, the open window comes forward.
        if (windows > 0)
            window.mdiArea()->setActiveSubWindow(window.mdiArea()->subWindowList().first());
        // For the first window opened there is no other to switch to, and the second click just
        // has to leave it active without adding another.
        item->trigger();
        QApplication::processEvents();
        EXPECT_EQ(window.mdiArea()->subWindowList().size(), windows + 1);
        EXPECT_EQ(window.mdiArea()->activeSubWindow(), sub);
    }
    EXPECT_EQ(window.openForms(), window.mdiArea()->subWindowList().size());

    // A window closed by the user frees its module, the embedded ones included.
    window.mdiArea()->closeAllSubWindows();
    // Deleting a window can queue further deletions for what it contains, so one pass may not be
    // enough. Each round delivers the deletions that are pending and then lets other events run.
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    EXPECT_EQ(window.openForms(), 0);
}

// The document lists open from the host's own menu, embedded in a window of the host: every kind the
// user may list, the documents of the chosen one for the period, once only, freed when closed.
TEST(HostWindow, TheDocumentListsOpenFromTheHostsMenu) {
    demoCompany();
    test::ScriptedDialogs dialogs;
    HostSession session;
    QString error;
    ASSERT_TRUE(session.start({}, &error)) << error.toStdString();
    HostWindow window(&session.srm(), &session.dataset());
    window.resize(1280, 800);
    window.show();
    ASSERT_EQ(window.documentMenu()->actions().size(), 1);
    QAction* item = window.documentMenu()->actions().first();
    EXPECT_EQ(item->text(), QStringLiteral("Выбор документа"));
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* sub = window.mdiArea()->subWindowList().first();
    // Not "Документы", the journal's title: the menu's words.
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("Выбор документа"));
    auto* tree = sub->findChild<QTreeWidget*>(QStringLiteral("Tree"));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_GT(tree->topLevelItemCount(), 0);
    auto* title = sub->findChild<QLabel*>(QStringLiteral("L_Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Выбор документа"));
    // Choosing hands nothing to the host: the button is not offered.
    auto* select = sub->findChild<QWidget*>(QStringLiteral("Btn_Select"));
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->isHidden());
    // The window lives inside the host's window, filling its sub-window.
    EXPECT_EQ(tree->window(), &window);
    // Only direct children are searched, so the first hit is the embedded list itself and not some
    // control inside it. value(0) gives null for an empty result, which the next check catches.
    auto* list = sub->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), sub->widget()->size());

    // The sales of the day are listed.
    QTreeWidgetItem* sales = nullptr;
    // The iterator walks the nested items as well as the top level, and the search stops at the
    // first kind whose second column reads 310.
    for (QTreeWidgetItemIterator it(tree); *it && !sales; ++it)
        if ((*it)->text(1) == QStringLiteral("310"))
            sales = *it;
    ASSERT_NE(sales, nullptr);
    // Making the item current stands for the user's choice; the events are then processed so that
    // the grid is filled before its rows are counted.
    tree->setCurrentItem(sales);
    QApplication::processEvents();
    auto* grid = sub->findChild<QAbstractItemView*>(QStringLiteral("V_Doc"));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->model(), nullptr);
    EXPECT_GT(grid->model()->rowCount(), 0);
    // The cells are shown whole.
    if (auto* tree = qobject_cast<QTreeView*>(grid))
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            // Here tree is the document grid seen as a QTreeView, not the tree of kinds above.
            // Hidden columns are skipped, and the text of the first row, measured in the view's
            // font, must fit the column width.
            if (tree->isColumnHidden(c))
                continue;
            const QString text = grid->model()->index(0, c).data().toString();
            EXPECT_GE(tree->header()->sectionSize(c), tree->fontMetrics().horizontalAdvance(text))
                << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString() << ": "
                << text.toStdString();
        }

    // Asked again, the same window comes forward.
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(window.openForms(), 1);

    window.mdiArea()->closeAllSubWindows();
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    EXPECT_EQ(window.openForms(), 0);
}

// The templates that come with the program run on the demo company as the report window and the report
// program run them, each with rows of the current month.
TEST(HostWindow, TheShippedReportsRunOnTheDemoCompany) {
    demoCompany();
    HostSession session;
    QString error;
    ASSERT_TRUE(session.start({}, &error)) << error.toStdString();
    // The month is kept with its leading dot so that two pieces can be cut from it. In May 2031 it
    // is ".05.2031": left(4) gives ".05.", found in the dates of the listed documents, and mid(1)
    // gives "05.2031", found in the title.
    const QString month = QDate::currentDate().toString(QStringLiteral(".MM.yyyy"));
    const struct {
        const char* name;
        const char* kindType; // the kind the journal passes, for its registers
        const char* shows;
    } cases[] = {
        {"payroll_sheet", nullptr, "Аманов Мерген Батырович"},
        {"trial_balance", nullptr, "Касса"},
        {"DocReg_310", "310", ".MM."},
        {"DocReg_330", "330", ".MM."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Module::programFolder() + QStringLiteral("/Report/") +
                             QString::fromLatin1(c.name) + QStringLiteral(".fr3");
        std::optional<report::Template> t = report::Template::load(path, &error);
        ASSERT_TRUE(t) << error.toStdString();
        report::ReportEngine engine;
        // The connection and the report data have to be attached to the engine before prepare,
        // which runs the template against them.
        engine.setConnection(&session.connection());
        ravello::ReportData data(session.connection());
        data.attach(engine);
        engine.setTemplate(std::move(*t));
        if (c.kindType) {
            // The register reports need one document kind. The query takes a kind of the wanted
            // type that has documents since the first of this month, so a missing kind fails here
            // and not later as a report without rows.
            db::Query kind(session.connection(),
                           "select RowGuid::text from dbo.Object where ClassID = 'VDC' and "
                           "dbo.GetMvl(RowGuid, 'TYPEDOC') = $1 and exists (select 1 from "
                           "dbo.DocHeader h where h.VDCID = Object.RowGuid and h.DocDate >= "
                           "date_trunc('month', current_date)) limit 1");
            kind.setParams({Variant(QString::fromLatin1(c.kindType))});
            ASSERT_TRUE(kind.open());
            ASSERT_GT(kind.rowCount(), 0);
            // The server's text form of the GUID has no braces, so they are added to match the
            // braced form used in the host record.
            engine.setVariable(QStringLiteral("Var_3"), Variant(u'{' + kind.value(0).toString() + u'}'));
        }
        std::optional<report::PreparedReport> prepared = engine.prepare(&error);
        ASSERT_TRUE(prepared) << error.toStdString();
        ASSERT_GE(prepared->pageCount(), 1);
        const QString text = prepared->pageText(0);
        // Expected texts without ".MM.", such as "Касса", pass through the replacement unchanged.
        const QString shows = QString::fromUtf8(c.shows).replace(QStringLiteral(".MM."), month.left(4));
        EXPECT_TRUE(text.contains(shows)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Итого")));
        EXPECT_TRUE(text.contains(month.mid(1))) << "the title names the month";
    }
}
