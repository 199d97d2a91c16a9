/*
 * Reads and changes server logins through dbo routines on the caller's query object, raising a
 * failed open as an exception and closing the query after each successful read so that it can be
 * used again.
 */
#include "UserLogin.h"

#include "runtime/F_DataSetSql.h"

namespace zelm::qiv {

LoginState ReadLoginState(db::Query& q, const QString& login) {
    LoginState state;
    // An empty login is not looked up; it gives both flags false, the same as an answer without
    // rows.
    if (login.isEmpty())
        return state;
    q.setSql(QStringLiteral("select registered, admin from dbo.Login_State($1::text)"));
    q.setParams({Variant(login)});
    if (!q.open())
        fds::raise(q.lastError());
    if (q.rowCount()) {
        state.registered = q.value(0).toBool();
        state.admin = q.value(1).toBool();
    }
    q.close();
    return state;
}

bool IsAdministrator(db::Query& q) {
    const bool admin = fds::openValue(q, QStringLiteral("select dbo.is_admin()")).toBool();
    q.close();
    return admin;
}

bool IsBuiltInAdmin(const QString& login) {
    // "sa" and "Sa" match too, but a name with an added blank does not.
    return login.compare(QLatin1String("SA"), Qt::CaseInsensitive) == 0;
}

void SetAdministrator(db::Query& q, const QString& login, bool admin) {
    fds::execStatement(q, QStringLiteral("select dbo.Login_Admin($1::text, $2::boolean)"),
                       {Variant(login), Variant(admin)});
}

void RemoveLogin(db::Query& q, const QString& login) {
    fds::execStatement(q, QStringLiteral("select dbo.Login_Remove($1::text)"), {Variant(login)});
}

} // namespace zelm::qiv
