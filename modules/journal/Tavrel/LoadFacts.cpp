/*
 * Collects the settings, role, type and rights values for a load in one round trip. Both
 * subselects in the from clause yield exactly one row, so a missing user object or an empty kind
 * gives nulls in that row, not an empty result.
 */
#include "LoadFacts.h"

#include "runtime/F_DataSetSql.h"

namespace zelm::tavrel {

LoadFacts ReadLoadFacts(db::Query& q, const Variant& settingsId, const Variant& userId, const QString& kindId,
                        const QString& typeCode) {
    // The same server readers as the single-value helpers, whose blanks read as false or empty.
    LoadFacts facts;
    // openValue returns column 0 and leaves q on the row, so it must run before the q.value calls
    // below.
    facts.valuteSingle =
        fds::openValue(
            q,
            QStringLiteral("select coalesce(dbo.GetLvl($1::uuid, 'VALUTESINGLE'), 0) = 1, "
                           "coalesce(dbo.MskPart('ROLESUSER', $2::uuid, '1002'), 0) = 1, "
                           "dbo.ObjectID('TYPEDOC', $3::text), u.id is not null, dbo.GetMvl(u.id, $4::text), "
                           "coalesce(dbo.GetLvl(k.id, 'TORGAGENT'), 0) = 1, dbo.GetMvl(k.id, 'TYPEDOC') "
                           "from (select dbo.ObjectID('USERS', session_user::text) as id) u, "
                           "(select nullif($4, '')::uuid as id) k"),
            {fds::idParam(settingsId), fds::idParam(userId), Variant(typeCode), Variant(kindId)})
            .toBool();
    facts.ownDocuments = q.value(1).toBool();
    facts.typeDocId = q.value(2);
    // The rights belong to the session login's USERS object, whereas role 1002 is checked for
    // userId.
    facts.rights = UserRights(!kindId.isEmpty() && q.value(3).toBool(), q.value(4).toString());
    facts.torgAgent = q.value(5).toBool();
    facts.typeDocText = q.value(6).toString();
    return facts;
}

} // namespace zelm::tavrel
