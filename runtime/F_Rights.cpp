/*
 * Answers questions about the connected login and about roles, each with one statement on the
 * caller's query. An action's rights are one character in a text: ReadUserRights fetches that text
 * once, and UserRights::may then judges any number of actions without the server.
 */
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
    // The order is the layout of the stored rights text, so a new action may only be added at the
    // end.
    static constexpr std::array<const char*, 5> actions = {"CREATE", "ACTIVE", "DEACTIVE", "EDIT", "DELETE"};
    for (int i = 0; i < int(actions.size()); ++i)
        if (action.compare(QLatin1String(actions[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

Variant GetLoginID(db::Query& Q_Var) {
    return openValue(Q_Var, QStringLiteral("select dbo.ObjectID('USERS', session_user::text)"));
}

UserRights ReadUserRights(db::Query& Q_Var, const Variant& RightName) {
    if (RightName.isBlank())
        return {};
    // Without a user object there is nobody whose rights could be read: refused, not allowed.
    const bool known =
        openValue(Q_Var,
                  QStringLiteral("select u.id is not null, dbo.GetMvl(u.id, $1::text) "
                                 "from (select dbo.ObjectID('USERS', session_user::text) as id) u"),
                  {Variant(fds::textOf(RightName))})
            .toBool();
    // The second column is read from the row openValue left open, so nothing may use Q_Var between
    // the two.
    return UserRights(known, Q_Var.value(1).toString());
}

bool UserRights::may(const QString& Action) const {
    const int place = actionPlace(Action);
    // With the text "01", ACTIVE (place 1) is refused, while EDIT (place 3) lies past the end and
    // is allowed.
    return known_ && place >= 0 && (place >= text_.size() || text_.at(place) != u'1');
}

bool CheckUserRight(db::Query& Q_Var, const Variant& RightName, const QString& Action) {
    // The action is tested first so that an unknown one is refused without a statement.
    return actionPlace(Action) >= 0 && ReadUserRights(Q_Var, RightName).may(Action);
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
