/*
 * Resolves a code to the identifiers of a dictionary's objects in two queries. The first finds
 * whether the code names a class or a group and yields the class code and, for a group, its
 * identifier; the second lists the objects. A blank or unknown code gives nothing, whereas a known
 * class or group without objects gives an empty list.
 */
#include "DictionaryScope.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace zelm::salvorn {

std::optional<QStringList> dictionaryObjects(db::Connection& connection, const QString& code) {
    if (code.trimmed().isEmpty())
        return std::nullopt;
    // The rank lets a class win over a group with the same code; among several groups the lowest
    // class code wins.
    db::Query q(connection, QStringLiteral("select 0 as rank, c.Code::text, null::uuid from dbo.Object c "
                                           " where c.ClassID = 'CLASS' and c.Code = $1::text::citext "
                                           "union all "
                                           "select 1, k.Code::text, g.RowGuid from dbo.Object g "
                                           "  join dbo.Object k on k.ClassID = 'CLASS' "
                                           "   and dbo.GetMvl(k.RowGuid, 'GROUPER')::citext = g.ClassID "
                                           " where g.Code = $1::text::citext and g.ClassID <> 'CLASS' "
                                           "order by 1, 2 limit 1"));
    q.setParams({Variant(code.trimmed())});
    if (!q.open())
        throw db::DbException(q.lastError());
    if (q.rowCount() == 0)
        return std::nullopt;
    // Both values are taken out before the close, because q is reused below. A null group means
    // that a class was found.
    const Variant classCode = q.value(1);
    const Variant group = q.value(2);

    q.close();
    q.setSql(
        group.isNull()
            ? QStringLiteral(
                  "select o.RowGuid from dbo.Object o where o.ClassID = $1::text::citext order by o.Code")
            : QStringLiteral("select o.RowGuid from dbo.Object o "
                             "  join dbo.VarRvl r on r.MasterID = o.RowGuid and r.FieldName = 'GROUP' "
                             " where o.ClassID = $1::text::citext and r.RVL = $2::uuid order by o.Code"));
    // The number of parameters must match the statement chosen above: $2 occurs only in the one
    // for groups.
    q.setParams(group.isNull() ? std::vector<Variant>{classCode} : std::vector<Variant>{classCode, group});
    if (!q.open())
        throw db::DbException(q.lastError());
    QStringList ids;
    for (int r = 0; r < q.rowCount(); ++r, q.next())
        ids << q.value(0).toString();
    return ids;
}

} // namespace zelm::salvorn
