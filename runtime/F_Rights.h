#pragma once

// The logged-in user's object, the user's rights on a document kind, and membership of roles. The
// server's roles are PostgreSQL roles: a database role is a group role, a server role any role of the
// cluster, the server administrator (sysadmin) a superuser or a member of zelm_admin. Database errors
// throw DbException.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>

namespace zelm {

// The RowGuid of the object of class USERS whose Code is the login of the connection; Null when none.
Variant GetLoginID(db::Query& Q_Var);

// Whether the current user may perform the action (CREATE, ACTIVE, DEACTIVE, EDIT, DELETE, in any
// letter case) on documents of the kind: the user's rights text named by the kind's identifier forbids
// an action with "1" at its place, and a shorter or missing text allows it. An unknown action, an empty
// kind and a login without a user object are refused.
bool CheckUserRight(db::Query& Q_Var, const Variant& RightName, const QString& Action);

// Whether the role named UserName is a member of the group role RoleName; false when either is missing.
bool IsRoleMember(db::Query& Q_Var, const QString& RoleName, const QString& UserName);
// Whether the login of the connection is a member of the server role.
bool IsServerRole(db::Query& Q_Var, const Variant& RoleName);

} // namespace zelm
