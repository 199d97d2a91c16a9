#pragma once

// The server side of a user: the login named like the user object's code, whether it administers the
// database (the administrators' group stands where the database owners' role stood), registration with
// a password and removal, all through the server's administration routines. Failures throw DbException.

#include "platform/db/Query.h"

#include <QString>

namespace zelm::qiv {

struct LoginState {
    bool registered = false; // a login of the suite's users
    bool admin = false;      // an administrator (or a superuser)
};
LoginState ReadLoginState(db::Query& q, const QString& login);

// Whether the login of the connection administers the database.
bool IsAdministrator(db::Query& q);

// The built-in administrator's name, in any letter case.
bool IsBuiltInAdmin(const QString& login);

void SetAdministrator(db::Query& q, const QString& login, bool admin);
// Removes the login; the user object and its lists stay.
void RemoveLogin(db::Query& q, const QString& login);

} // namespace zelm::qiv
