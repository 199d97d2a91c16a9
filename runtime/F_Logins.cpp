/*
 * Has the server set a login's password through one of two administration routines that take the
 * same two parameters, the login and a verifier computed here.
 */
#include "F_Logins.h"

#include "F_DataSetSql.h"

namespace zelm {

namespace {

void withVerifier(db::Query& Q_Var, const char* routine, const QString& Login, const QString& Password) {
    const QString verifier = QString::fromLatin1(Q_Var.connection().passwordVerifier(Login, Password));
    // The routine name becomes part of the SQL text, so pass only constants from this code.
    fds::execStatement(Q_Var, QStringLiteral("select dbo.%1($1::text, $2::text)").arg(QLatin1String(routine)),
                       {Variant(Login), Variant(verifier)});
}

} // namespace

void RegisterLogin(db::Query& Q_Var, const QString& Login, const QString& Password) {
    withVerifier(Q_Var, "Login_Register", Login, Password);
}

void ChangePassword(db::Query& Q_Var, const QString& Login, const QString& Password) {
    withVerifier(Q_Var, "Login_Password", Login, Password);
}

} // namespace zelm
