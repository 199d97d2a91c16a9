#include "F_Rights.h"

#include "F_DataSetObjects.h"
#include "F_DataSetSql.h"
#include "F_DataSetValues.h"

#include <array>

namespace zelm {

using fds::openValue;

namespace {

// Place of the action's flag in a rights text (from 0); -1 for an unknown action.
int actionPlace(const QString& action) {
    static constexpr std::array<const char*, 5> actions = {"CREATE", "ACTIVE", "DEACTIVE", "EDIT", "DELETE"};
    for (int i = 0; i < int(actions.size()); ++i)
        if (action.compare(QLatin1String(actions[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

Variant GetLoginID(db::Query& Q_Var) {
    const Variant login = openValue(Q_Var, QStringLiteral("select session_user::text"));
    return GetObjectID(Q_Var, Variant("USERS"), login);
}

bool CheckUserRight(db::Query& Q_Var, const Variant& RightName, const QString& Action) {
    const int place = actionPlace(Action);
    if (place < 0 || RightName.isBlank())
        return false;
    // Without a user object there is nobody whose rights could be read: refused, not allowed.
    const Variant user = GetLoginID(Q_Var);
    if (user.isBlank())
        return false;
    const QString rights = ReadMvl(Q_Var, user, RightName);
    return place >= rights.size() || rights.at(place) != u'1';
}

bool IsRoleMember(db::Query& Q_Var, const QString& RoleName, const QString& UserName) {
    if (RoleName.isEmpty() || UserName.isEmpty())
        return false;
    return openValue(Q_Var, QStringLiteral("select dbo.is_role_member($1::text, $2::text)"),
                     {Variant(RoleName), Variant(UserName)})
               .toInt() == 1;
}

bool IsServerRole(db::Query& Q_Var, const Variant& RoleName) {
    if (RoleName.isBlank())
        return false;
    return openValue(Q_Var, QStringLiteral("select dbo.is_server_role($1::text)"),
                     {Variant(RoleName.toString())})
               .toInt() == 1;
}

} // namespace zelm
