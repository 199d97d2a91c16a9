#pragma once

// A test that goes on as a plain user of the suite: a login of the users' group with a user object, the
// access lists of the test's own login and no administrator rights, made inside the connection's open
// transaction and gone with it. Every statement after the call runs as that login (session and current user
// both), seeing what the test wrote before.

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace zelm::test {

inline QString becomePlainUser(db::Connection& conn) {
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
        {QStringLiteral("set session authorization ") + conn.escapeIdentifier(login), false},
    };
    for (const auto& step : steps) {
        db::Query q(conn, step.sql);
        if (step.withLogin)
            q.setParams({Variant(login)});
        EXPECT_TRUE(q.exec()) << step.sql.toStdString() << ": " << q.lastError().message.toStdString();
    }
    return login;
}

} // namespace zelm::test
