#pragma once

// A test that goes on as a plain user of the suite: a login of the users' group with a user object, the
// access lists of the test's own login and no administrator rights, made inside the connection's open
// transaction and gone with it. Every statement after the call runs as that login (session and current user
// both), seeing what the test wrote before.

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace zelm::test {

// roles: codes of ROLES objects the user also holds (1001: today's documents only).
inline QString becomePlainUser(db::Connection& conn, const QStringList& roles = {}) {
    const QString login = QStringLiteral("zelm_pu_%1").arg(QCoreApplication::applicationPid());
    EXPECT_NE(PQtransactionStatus(conn.handle()), PQTRANS_IDLE) << "the login would outlive the test";
    const struct {
        QString sql;
        bool withLogin;
    } steps[] = {
        {QStringLiteral("select dbo.Login_Register($1, null)"), true},
        {QStringLiteral("insert into dbo.Object (ClassID, Code, Title) values ('USERS', $1, 'Пользователь')"),
         true},
        // The same lists as the test's own login (role menus, departments ...), its rights texts none.
        {QStringLiteral("select dbo.User_AccessCopy(dbo.ObjectID('USERS', $1), dbo.login_user(), "
                        "dbo.access_masks()::text[])"),
         true},
    };
    for (const auto& step : steps) {
        db::Query q(conn, step.sql);
        if (step.withLogin)
            q.setParams({Variant(login)});
        EXPECT_TRUE(q.exec()) << step.sql.toStdString() << ": " << q.lastError().message.toStdString();
    }
    for (const QString& role : roles) {
        db::Query q(conn, QStringLiteral("select dbo.User_MskSet(dbo.ObjectID('USERS', $1), 'ROLESUSER', "
                                         "dbo.ObjectID('ROLES', $2), true)"));
        q.setParams({Variant(login), Variant(role)});
        EXPECT_TRUE(q.exec()) << q.lastError().message.toStdString();
    }
    db::Query become(conn, QStringLiteral("set session authorization ") + conn.escapeIdentifier(login));
    EXPECT_TRUE(become.exec()) << become.lastError().message.toStdString();
    return login;
}

} // namespace zelm::test
