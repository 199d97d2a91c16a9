#include "DictionaryClass.h"

#include "platform/db/Query.h"

namespace zelm::brascot {

QString dictionaryClass(db::Query& q, const QString& code) {
    if (code.trimmed().isEmpty())
        return QString();
    // A class first; of the groups with that code, the first class by code that groups by them.
    q.close();
    q.setSql(QStringLiteral("select c.Code::text, 0 as rank from dbo.Object c "
                            " where c.ClassID = 'CLASS' and c.Code = $1::text::citext "
                            "union all "
                            "select k.Code::text, 1 from dbo.Object g "
                            "  join dbo.Object k on k.ClassID = 'CLASS' "
                            "   and dbo.GetMvl(k.RowGuid, 'GROUPER')::citext = g.ClassID "
                            " where g.Code = $1::text::citext and g.ClassID <> 'CLASS' "
                            "order by 2, 1 limit 1"));
    q.setParams({Variant(code.trimmed())});
    if (!q.open())
        throw db::DbException(q.lastError());
    return q.rowCount() ? q.value(0).toString() : QString();
}

} // namespace zelm::brascot
