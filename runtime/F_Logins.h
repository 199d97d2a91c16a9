#pragma once

// The logins of the suite's users, through the server's administration routines: administrators only,
// one transaction each. A password goes to the server only as its SCRAM verifier, as a parameter.
// Refusals throw DbException with the server's message.

#include "platform/db/Query.h"

#include <QString>

namespace zelm {

// Registers the login with the password, or gives an existing login of the suite the new password.
void RegisterLogin(db::Query& Q_Var, const QString& Login, const QString& Password);
// Gives a registered login a new password.
void ChangePassword(db::Query& Q_Var, const QString& Login, const QString& Password);

} // namespace zelm
