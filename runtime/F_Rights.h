#pragma once

// The logged-in user's object, the user's rights on a document kind, and membership of roles. The
// server's roles are PostgreSQL roles: a database role is a group role, a server role any role of the
// cluster, the server administrator (sysadmin) a superuser or a member of zelm_admin. Database errors
// throw DbException.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>
#include <utility>

namespace zelm {

// The RowGuid of the object of class USERS whose Code is the login of the connection; Null when none.
Variant GetLoginID(db::Query& Q_Var);

// Whether the current user may perform the action (CREATE, ACTIVE, DEACTIVE, EDIT, DELETE, in any
// letter case) on documents of the kind: the user's rights text named by the kind's identifier forbids
// an action with "1" at its place, and a shorter or missing text allows it. An unknown action, an empty
// kind and a login without a user object are refused.
bool CheckUserRight(db::Query& Q_Var, const Variant& RightName, const QString& Action);

// The current user's rights on a kind, read in one statement, for callers that ask about several actions.
class UserRights {
public:
    UserRights() = default; // refuses everything
    // known: a kind was named and the login has a user object; text: the user's rights text on it.
    UserRights(bool known, QString text) : known_(known), text_(std::move(text)) {}
    // By the rules of CheckUserRight.
    bool may(const QString& Action) const;

private:
    bool known_ = false;
    QString text_;
};
UserRights ReadUserRights(db::Query& Q_Var, const Variant& RightName);

// Whether the role named UserName is a member of the group role RoleName; false when either is missing.
bool IsRoleMember(db::Query& Q_Var, const QString& RoleName, const QString& UserName);
// Whether the login of the connection is a member of the server role.
bool IsServerRole(db::Query& Q_Var, const Variant& RoleName);

} // namespace zelm
