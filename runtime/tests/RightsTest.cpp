// The user's object, rights on document kinds, and membership of group and server roles.
#include "FDataSetFixture.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_Logins.h"
#include "runtime/F_Rights.h"

#include <QCoreApplication>

namespace zelm::test {
namespace {

// The user object is looked up once, by the login's name, and each test gets a kind of its own.
// The tests break the link between login and object by changing the object's Code, so both lookups
// have to be made before a test body runs.
class RightsTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        // session_user is read here while the suite's own login is in force, so the id in user
        // stays that login's even after becomePlainLogin changes the session.
        user = value("select dbo.ObjectID('USERS', session_user)").toString();
        kind = object("VDC", "RIGHTS", "Вид документа");
    }
    // Roles are the cluster's: names of this program only, gone with the transaction.
    QString role(const char* name) const {
        // Roles are shared by the databases of a cluster, so the process id keeps two test
        // programs running at the same time from creating the same name.
        return QStringLiteral("zelm_rt_%1_%2")
            .arg(QLatin1String(name))
            .arg(QCoreApplication::applicationPid());
    }
    // Continues the test as a plain login of the suite's users, for the rest of the transaction.
    void becomePlainLogin(const QString& login) {
        // The grant has to come before the switch: afterwards the session has only the plain
        // login's rights and could not grant the role to itself.
        exec(QStringLiteral("grant zelm_user to %1").arg(login));
        // Unlike set role, session authorization changes session_user too, which the user object
        // is looked up by. With local the switch ends with the transaction.
        exec(QStringLiteral("set local session authorization %1").arg(login));
    }
    QString user;
    QString kind;
};

TEST_F(RightsTest, TheLoginsUserObject) {
    ASSERT_FALSE(user.isEmpty()) << "the login that made the database has a user object";
    EXPECT_EQ(GetLoginID(Q_Var).toString(), user);
    // The object itself stays, under the same id; only its Code no longer matches the login. The
    // null answer below therefore comes from the search by code.
    exec("update dbo.Object set Code = 'somebody else' where RowGuid = $1::uuid", {Variant(user)});
    EXPECT_TRUE(GetLoginID(Q_Var).isNull());
}

TEST_F(RightsTest, RightsTextForbidsByPlace) {
    struct Case {
        const char* rights; // null: no rights row
        const char* action;
        bool allowed;
    };
    // Each action has its place in the rights text, and a 1 there forbids it. "01" allows CREATE
    // by its first character and forbids ACTIVE by its second; in "00001" the fifth forbids
    // DELETE. Places past the end of the text are allowed, as is a known action with no row at
    // all. An unknown or empty action is refused either way, letter case does not matter, and a
    // strange character such as x does not shift the places after it.
    const Case cases[] = {
        {"01", "CREATE", true},     {"01", "ACTIVE", false},   {"01", "active", false},
        {"01", "DEACTIVE", true},   {"01", "EDIT", true},      {"01", "DELETE", true},
        {"01", "PRINT", false},     {"01", "", false},         {"11111", "DELETE", false},
        {"00001", "Delete", false}, {"x1", "ACTIVE", false},   {nullptr, "CREATE", true},
        {nullptr, "DELETE", true},  {nullptr, "PRINT", false},
    };
    for (const Case& c : cases) {
        // The cases share one user and one kind, so a case without rights has to write null, or it
        // would be judged by the text of the case before it.
        WriteMvl(Q_Var, user, kind, c.rights ? Variant(c.rights) : Variant::null());
        EXPECT_EQ(CheckUserRight(Q_Var, kind, c.action), c.allowed)
            << (c.rights ? c.rights : "no row") << " " << c.action;
        // Rights read once and then asked have to agree with the query made for a single action,
        // since callers may use either way.
        EXPECT_EQ(ReadUserRights(Q_Var, kind).may(c.action), c.allowed)
            << (c.rights ? c.rights : "no row") << " " << c.action << ", read once";
    }
}

TEST_F(RightsTest, NoKindOrNoUserObjectIsRefused) {
    // With dead the arguments alone decide the answer: a null or empty kind, or an unknown action,
    // is refused. A missing user object needs a real search, so that part goes through Q_Var.
    EXPECT_FALSE(CheckUserRight(dead, Variant::null(), "CREATE"));
    EXPECT_FALSE(CheckUserRight(dead, Variant(QString()), "EDIT"));
    EXPECT_FALSE(CheckUserRight(dead, kind, "PRINT"));
    // No rights row means allowed, but no user object means refused. CREATE and DELETE would both
    // pass for this kind if the user were still found.
    exec("update dbo.Object set Code = 'somebody else' where RowGuid = $1::uuid", {Variant(user)});
    EXPECT_FALSE(CheckUserRight(Q_Var, kind, "CREATE"));
    EXPECT_FALSE(ReadUserRights(Q_Var, kind).may("DELETE"));
    EXPECT_FALSE(ReadUserRights(dead, Variant::null()).may("CREATE"));
}

TEST_F(RightsTest, GroupRoleMembership) {
    const QString group = role("group"), other = role("other"), member = role("member");
    exec(QStringLiteral("create role %1 nologin").arg(group));
    exec(QStringLiteral("create role %1 nologin").arg(other));
    // "in role" makes the new login a member of the first group at once; the second group exists
    // only to show that an existing role without the member answers false.
    exec(QStringLiteral("create role %1 login in role %2").arg(member, group));
    struct Case {
        QString role;
        QString user;
        bool member;
    };
    // An unknown role or user answers false and raises no error. The text with a quote and a
    // semicolon has to be taken as one name, which no role bears.
    const Case cases[] = {
        {group, member, true},
        {other, member, false},
        {member, member, false}, // a login is no group role
        {role("none"), member, false},
        {group, role("none"), false},
        {"x'; drop table dbo.Object; --", member, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRoleMember(Q_Var, c.role, c.user), c.member) << c.role.toStdString();
    EXPECT_FALSE(IsRoleMember(dead, QString(), member));
    EXPECT_FALSE(IsRoleMember(dead, group, QString()));
}

TEST_F(RightsTest, ServerRolesOfTheLogin) {
    const QString group = role("srv"), login = role("login");
    exec(QStringLiteral("create role %1 nologin").arg(group));
    exec(QStringLiteral("create role %1 login in role %2").arg(login, group));
    // PostgreSQL has no "create role if not exists", and the cluster may already hold zelm_admin,
    // so the block looks first. A plain create would fail there and abort the test's transaction.
    exec("do $$ begin if not exists (select 1 from pg_roles where rolname = 'zelm_admin') then "
         "create role zelm_admin nologin; end if; end $$");
    // The suite may run under a superuser or not, so the expected answer is taken from the server.
    const bool super = value("select rolsuper from pg_roles where rolname = session_user").toBool();
    EXPECT_EQ(IsServerRole(Q_Var, "sysadmin"), super);
    EXPECT_FALSE(IsServerRole(dead, Variant::null()));

    becomePlainLogin(login);
    EXPECT_FALSE(IsServerRole(Q_Var, "sysadmin"));
    EXPECT_TRUE(IsServerRole(Q_Var, group));
    EXPECT_FALSE(IsServerRole(Q_Var, role("none")));
    // The plain login may not hand out zelm_admin, so the session returns to its first login for
    // the grant and then switches again.
    exec("reset session authorization");
    exec(QStringLiteral("grant zelm_admin to %1").arg(login));
    becomePlainLogin(login);
    // Membership of zelm_admin is the only thing that changed since sysadmin was refused above.
    // The name is also matched without regard to case.
    EXPECT_TRUE(IsServerRole(Q_Var, "SysAdmin"));
}

TEST_F(RightsTest, LoginsGetTheirPasswordsAsVerifiersOnly) {
    const QString login = role("pw");
    const auto stored = [&] {
        return value("select rolpassword from pg_authid where rolname = $1", {Variant(login)}).toString();
    };
    // The quotes and Cyrillic letters in the password check that it reaches the server whole,
    // since a password cannot be an ordinary parameter of a role statement.
    RegisterLogin(Q_Var, login, QStringLiteral("Пароль 'один'"));
    const QString first = stored();
    EXPECT_TRUE(first.startsWith(QLatin1String("SCRAM-SHA-256$"))) << first.toStdString();
    EXPECT_EQ(value("select registered from dbo.Login_State($1)", {Variant(login)}).toBool(), true);
    ChangePassword(Q_Var, login, QStringLiteral("два"));
    EXPECT_NE(stored(), first);
    // A failed statement aborts a PostgreSQL transaction. Returning to the savepoint makes it
    // usable again, which the switch of login below needs.
    exec("savepoint unknown");
    EXPECT_THROW(ChangePassword(Q_Var, role("none"), QStringLiteral("три")), db::DbException);
    exec("rollback to savepoint unknown");

    becomePlainLogin(login);
    // The error is caught by hand because its code and the text shown to the user are both
    // checked, which EXPECT_THROW could not do.
    try {
        RegisterLogin(Q_Var, role("other"), QStringLiteral("x"));
        ADD_FAILURE() << "a plain login registered another";
    } catch (const db::DbException& e) {
        EXPECT_EQ(e.error().sqlstate, "ZL082");
        EXPECT_EQ(e.error().message, "Это может сделать только администратор");
    }
}

} // namespace
} // namespace zelm::test
