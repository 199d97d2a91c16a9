// The user card driven as an administrator drives it: a second user made, given a password, roles and
// rights, then logging in with exactly those; and removed again.

#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "outside/common/TypeText.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_Rights.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

using namespace zelm;
using zelm::host::HostSession;
using zelm::host::HostWindow;

namespace {

// The text keeps QUuid's braces, in upper case.
QString newId() {
    return QUuid::createUuid().toString().toUpper();
}

template <class W = QWidget> W* child(QWidget* form, const char* name) {
    auto* w = form->findChild<W*>(QString::fromLatin1(name));
    // A missing widget is reported by name, and null is returned to the caller.
    EXPECT_TRUE(w) << name;
    return w;
}

// Focuses the access list with that key, which loads it.
void focusList(QWidget* form, const QString& key) {
    auto* lists = child<QTreeWidget>(form, "TreeMSK");
    // Column 0 of the list tree holds the key that the tests name.
    const auto found = lists->findItems(key, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1) << key.toStdString();
    lists->setFocus();
    lists->setCurrentItem(found[0]);
}

// Ticks or clears a box of the entry with that code as the user does: the cell focused, then Space.
void setBox(QTreeWidget* tree, const QString& code, int codeColumn, int column, bool on) {
    const auto found = tree->findItems(code, Qt::MatchExactly | Qt::MatchRecursive, codeColumn);
    ASSERT_EQ(found.size(), 1) << code.toStdString();
    QTreeWidgetItem* node = found[0];
    // Space flips the box, so one that already stands as wanted must be left alone.
    if ((node->checkState(column) == Qt::Checked) == on)
        return;
    tree->setFocus();
    // The current column matters as much as the row: Space acts on the box in that cell.
    tree->setCurrentItem(node, column);
    QTest::keyClick(tree, Qt::Key_Space);
    // Checked again afterwards, because the card could refuse the change and put the box back.
    ASSERT_EQ(node->checkState(column) == Qt::Checked, on) << code.toStdString();
}

// Fixture with a real administrator session and the card loaded from its module. The tests create
// a real login on the server, so TearDown removes both the user object and the login, whichever of
// them a test got as far as making.
class UserCard : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(admin.start({}, &error)) << error.toStdString();
        ASSERT_TRUE(qiv.isLoaded()) << qiv.errorText().toStdString();
        // The card is reached only through its exported function, found by name; open calls it
        // with the administrator's dataset.
        card = qiv.function<exports::ObjectForm>("Qiv_USERS");
        ASSERT_TRUE(card);
    }
    void TearDown() override {
        run("delete from dbo.Object where ClassID = 'USERS' and Code = $1", {Variant(login)});
        // The where clause gives no row for a login that is not registered, so the removal is not
        // called for one that was never made or is already gone.
        run("select dbo.Login_Remove($1) from dbo.Login_State($1) where registered", {Variant(login)});
    }
    Variant value(const QString& sql, std::vector<Variant> params = {}) {
        db::Query q(admin.connection(), sql);
        q.setParams(std::move(params));
        EXPECT_TRUE(q.open()) << q.lastError().text().toStdString();
        // Null stands for a failed query and for an empty result alike; only the failed one also
        // fails the test.
        return q.isActive() && q.rowCount() ? q.value(0) : Variant::null();
    }
    void run(const QString& sql, std::vector<Variant> params = {}) {
        db::Query q(admin.connection(), sql);
        q.setParams(std::move(params));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    bool registered() {
        return value("select registered from dbo.Login_State($1)", {Variant(login)}).toBool();
    }

    // Opens the card on the record; act runs on it once it shows, nested forms are left to dialogs.
    void open(RecDll& rec, const std::function<void(QWidget*)>& act) {
        // Without this flag a card that never appeared would skip all the checks in act and the
        // test would pass.
        bool acted = false;
        ScopedModalHook hook([&](QWidget* form) {
            // The class is recognised by name through Qt's meta-object, so its header is not
            // needed here.
            if (form->inherits("zelm::qiv::TFormUser")) {
                QWidget* user = form;
                acted = true;
                act(user);
                // The card runs until it is closed, so a form that act left open is closed here to
                // let the call below return.
                if (user->isVisible())
                    user->close();
                return;
            }
            // The password dialog is known by its field. Both fields get the same password and
            // Return accepts it, so a test only has to press the button that opens the dialog.
            if (auto* first = form->findChild<QLineEdit*>("C_Psw")) {
                test::typeText(first, password);
                test::typeText(form->findChild<QLineEdit*>("C_Psw2"), password);
                QTest::keyClick(form->findChild<QLineEdit*>("C_Psw2"), Qt::Key_Return);
            }
            if (form->isVisible())
                form->close();
        });
        card(&admin.dataset(), 0, &rec, &admin.srm());
        EXPECT_TRUE(acted);
    }

    HostSession admin;
    Module qiv{QStringLiteral("Qiv.dll")};
    exports::ObjectForm* card = nullptr;
    // The process number keeps runs side by side on one server from sharing a login.
    const QString login = QStringLiteral("zelm_uc_%1").arg(QCoreApplication::applicationPid());
    // Quotes, a space and Cyrillic letters make sure the password is quoted properly on its way
    // into the server and into the connection string.
    const QString password = QStringLiteral("Пароль 'a' b");
    test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(UserCard, ASecondUserLogsInWithExactlyTheRightsAndMenuGiven) {
    const QString kind = value("insert into dbo.Object (ClassID, Code, Title) values ('VDC', $1, 'Вид') "
                               "returning RowGuid",
                               {Variant(login + "_kind")})
                             .toString();
    // Without ACTIVEDOC the kind would not appear among the documents, and setBox would not find
    // it.
    run("insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, 'ACTIVEDOC', true)",
        {Variant(kind)});

    RecDll rec;
    rec.RowGuid = Variant(newId());
    rec.New = true;
    rec.MessageID = 903;
    open(rec, [&](QWidget* form) {
        auto* code = child<QLineEdit>(form, "C_Code");
        auto* title = child<QLineEdit>(form, "C_Title");
        // Inside this function the name means the check box, not the session; registered still
        // asks the session.
        auto* admin = child<QCheckBox>(form, "Ch_User");
        EXPECT_FALSE(admin->isEnabled()) << "no login yet";
        EXPECT_FALSE(child(form, "Btn_UserDel")->isEnabled());
        code->setFocus();
        test::typeText(code, login);
        title->setFocus();
        test::typeText(title, QStringLiteral("Второй пользователь"));
        QTest::keyClick(title, Qt::Key_Return);
        // The record is shared by reference: Return in the title saves it, and the card clears the
        // flag.
        EXPECT_FALSE(rec.New) << "saved";

        QTest::mouseClick(child<QToolButton>(form, "Btn_Psw"), Qt::LeftButton);
        EXPECT_TRUE(registered());
        // The login now exists under this code, so the code may not be edited while it does.
        EXPECT_TRUE(code->isReadOnly());
        EXPECT_TRUE(admin->isEnabled());
        EXPECT_FALSE(admin->isChecked()) << "a registered user administers nothing";

        // One tree shows the entries of whichever list has the focus, so focusList has to come
        // before setBox each time.
        auto* entries = child<QTreeWidget>(form, "TreeList");
        focusList(form, "Роли");
        // Column 2 holds the code and column 1 the membership box.
        setBox(entries, "02", 2, 1, true);
        setBox(entries, "13", 2, 1, true);
        focusList(form, "Документы");
        setBox(entries, login + "_kind", 2, 1, true);
        // Columns 4 and 8 answer to the first and the fifth place of the rights text. Clearing
        // both and leaving those between ticked gives the "10001" checked below.
        setBox(entries, login + "_kind", 2, 4, false); // creating
        setBox(entries, login + "_kind", 2, 8, false); // deleting
    });

    // No message was expected so far. The list is emptied afterwards because the removal counts
    // its messages from zero.
    for (const auto& m : dialogs.messages)
        ADD_FAILURE() << m.text.toStdString();
    dialogs.messages.clear();
    EXPECT_EQ(
        value("select dbo.GetMvl(dbo.ObjectID('USERS', $1), $2)", {Variant(login), Variant(kind)}).toString(),
        "10001");
    const QByteArray info = "user=" + login.toUtf8();
    HostSession user;
    QString error;
    // The wrong password goes first: if it were accepted, the login that follows would prove
    // nothing.
    EXPECT_FALSE(user.start(HostSession::withPassword(info, "другой"), &error));
    ASSERT_TRUE(user.start(HostSession::withPassword(info, password), &error)) << error.toStdString();
    {
        // The block ends the window before the session it uses is closed.
        HostWindow window(&user.srm(), &user.dataset());
        QStringList titles;
        for (QAction* item : window.roleMenu()->actions())
            titles << item->data().toString();
        // Exactly the two roles ticked in the card, and nothing more.
        EXPECT_EQ(titles, (QStringList{"02", "13"}));
    }
    // The query runs on the new user's own connection, so the server judges him and not the
    // administrator.
    db::Query uq(user.connection());
    EXPECT_FALSE(CheckUserRight(uq, Variant(kind), "CREATE"));
    EXPECT_TRUE(CheckUserRight(uq, Variant(kind), "EDIT"));
    EXPECT_FALSE(CheckUserRight(uq, Variant(kind), "DELETE"));
    // Nor can the new user give himself more.
    uq.setSql("select dbo.User_RightsSet(dbo.login_user(), $1::uuid, '00000')");
    uq.setParams({Variant(kind)});
    EXPECT_FALSE(uq.exec());
    // The exact state shows that the server's own rule refused the call, not some unrelated error.
    EXPECT_EQ(uq.lastError().sqlstate, "ZL082");
    user.connection().close();

    // Made an administrator, then removed: the object stays, the login goes.
    RecDll again;
    again.RowGuid = value("select dbo.ObjectID('USERS', $1)::text", {Variant(login)});
    again.MessageID = 903;
    // The answer has to be queued before the card opens, as the question comes up while the button
    // click is still running.
    dialogs.answers.enqueue(Answer::Yes);
    open(again, [&](QWidget* form) {
        EXPECT_TRUE(registered());
        auto* admin = child<QCheckBox>(form, "Ch_User");
        QTest::keyClick(admin, Qt::Key_Space);
        // Read from the server right after the key, with no save between: the box takes effect at
        // once.
        EXPECT_TRUE(value("select admin from dbo.Login_State($1)", {Variant(login)}).toBool());
        QTest::keyClick(admin, Qt::Key_Space);
        EXPECT_FALSE(value("select admin from dbo.Login_State($1)", {Variant(login)}).toBool());
        QTest::mouseClick(child<QToolButton>(form, "Btn_UserDel"), Qt::LeftButton);
        EXPECT_FALSE(registered());
        // With the login gone, the code is free to edit again and the administrator box is
        // disabled, as it was before the login was made.
        EXPECT_FALSE(child<QLineEdit>(form, "C_Code")->isReadOnly());
        EXPECT_FALSE(admin->isEnabled());
    });
    QStringList shown;
    for (const auto& m : dialogs.messages)
        shown << m.text;
    ASSERT_EQ(dialogs.messages.size(), 1) << shown.join(" | ").toStdString();
    EXPECT_EQ(dialogs.messages[0].text, "Вы уверены что хотите удалить пользователя базы данных?");
    EXPECT_FALSE(value("select registered from dbo.Login_State($1)", {Variant(login)}).toBool());
    EXPECT_FALSE(value("select dbo.ObjectID('USERS', $1)", {Variant(login)}).isNull());
    // The same name and password that worked above are now refused.
    EXPECT_FALSE(user.start(HostSession::withPassword(info, password), &error));
}

TEST_F(UserCard, CancelledPasswordAndTheBuiltInAdministrator) {
    RecDll rec;
    rec.RowGuid = Variant(newId());
    rec.New = true;
    rec.Code = Variant(login);
    rec.MessageID = 903;
    open(rec, [&](QWidget* form) {
        auto* code = child<QLineEdit>(form, "C_Code");
        EXPECT_EQ(code->text(), login);
        QTest::keyClick(code, Qt::Key_Return);
        // This hook stands in for the one set by open until the block ends, so the password dialog
        // is closed instead of filled in.
        ScopedModalHook cancel([](QWidget* dialog) { dialog->close(); });
        QTest::mouseClick(child<QToolButton>(form, "Btn_Psw"), Qt::LeftButton);
        EXPECT_FALSE(registered()) << "cancelled: nothing on the server";
    });
    EXPECT_FALSE(value("select registered from dbo.Login_State($1)", {Variant(login)}).toBool());
    // Cancelling the password leaves the user object in place; only the login is missing.
    EXPECT_FALSE(value("select dbo.ObjectID('USERS', $1)", {Variant(login)}).isNull());

    // "sa" in any case: the name fixed and the box ticked, whatever the server says.
    run("update dbo.Object set Code = 'Sa' where ClassID = 'USERS' and Code = $1", {Variant(login)});
    RecDll sa;
    sa.RowGuid = value("select dbo.ObjectID('USERS', 'Sa')::text");
    open(sa, [&](QWidget* form) {
        EXPECT_TRUE(child<QLineEdit>(form, "C_Code")->isReadOnly());
        // No login was registered for this user, so the tick can come only from the name.
        EXPECT_TRUE(child<QCheckBox>(form, "Ch_User")->isChecked());
        EXPECT_FALSE(child(form, "Btn_Prev")->isEnabled()) << "Mov is off";
    });
    // The name is put back because TearDown looks for the object by the login's code and would
    // otherwise leave it behind.
    run("update dbo.Object set Code = $1 where ClassID = 'USERS' and Code = 'Sa'", {Variant(login)});
}

