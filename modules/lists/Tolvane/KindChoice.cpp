/*
 * Builds the list of document kinds a window may offer by turning the caller's situation into one
 * SQL condition and running it through read. The public functions differ in the condition, its
 * parameters and the balance flag; read adds the active and folder tests, the order and the error
 * handling. All of them work on the Query passed in, which read closes and reopens with its own
 * statement, so a result it held before is lost.
 */
#include "KindChoice.h"

#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/ZelmLibValues.h"

namespace zelm::tolvane {

namespace {

// The active kinds with their type, narrowed by a condition on k (RowGuid, Code, TypeDoc).
QList<ListKind> read(db::Query& q, bool withoutBalances, const QString& condition,
                     std::vector<Variant> params) {
    q.close();
    // The two-argument arg fills %1 and %2 in one pass, so a percent sign inside the condition
    // isn't expanded again; $1 and $2 stay for setParams.
    q.setSql(QStringLiteral("select k.RowGuid::text as RowGuid, k.TypeDoc, k.Title from ("
                            "select o.RowGuid, o.Code::text as Code, o.ParentCode, o.Title, "
                            "coalesce(dbo.GetMvl(o.RowGuid, 'TYPEDOC'), '') as TypeDoc, "
                            "coalesce(dbo.GetLvl(o.RowGuid, 'DOCDIR'), 0) as DocDir from dbo.Object o "
                            "where o.ClassID = 'VDC' and dbo.GetLvl(o.RowGuid, 'ACTIVEDOC') = 1) k "
                            "where k.DocDir <> 1%1 and (%2) order by k.ParentCode nulls first, k.Code")
                 .arg(withoutBalances ? QStringLiteral(" and k.TypeDoc <> '100'") : QString(), condition));
    q.setParams(std::move(params));
    if (!q.open())
        throw db::DbException(q.lastError());
    QList<ListKind> kinds;
    for (bool ok = q.rowCount() > 0; ok && !q.eof(); q.next())
        kinds.append({q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString()});
    q.close();
    return kinds;
}

const QString relatedRule = QStringLiteral(
    "dbo.MskPart('VDCRELDOC', $1::uuid, k.Code) = 1 and dbo.MskPart('VDCUSER', $2::uuid, k.Code) = 1");
// %1 stays open because the user is $1 in ReadAllKinds but $2 in ReadListKinds; one arg call fills
// both places. The top-level "or" relies on the parentheses put round the rule where it is used.
const QString roleRule = QStringLiteral(
    "(dbo.MskPart('ROLESUSER', %1::uuid, 'ZELM') = 1 and dbo.MskPart('VDCROLES', k.RowGuid, 'ZELM') = 1) "
    "or dbo.MskPart('VDCUSER', %1::uuid, k.Code) = 1");

bool hasRelated(db::Query& q, const Variant& kind) {
    return !IsEmptyVar(kind) && GetMskCount(q, Variant("VDCRELDOC"), kind) > 0;
}

// {330, 331} becomes k.TypeDoc in ('330','331').
QString typeList(std::initializer_list<int> types) {
    QStringList t;
    for (int x : types)
        t << QStringLiteral("'%1'").arg(x);
    return QStringLiteral("k.TypeDoc in (") + t.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

// The first rule that fits wins. Without a callerType, docVdcId and typeDoc aren't looked at; with
// no related kinds, a caller of type 311 gets types 330 and 331 even when docVdcId is set.
QList<ListKind> ReadListKinds(db::Query& q, const ListFilter& f) {
    const Variant user = fds::idParam(f.userId);
    if (hasRelated(q, f.vdcId))
        return read(q, true, relatedRule, {f.vdcId, user});
    if (IsEmptyVar(f.callerType)) {
        if (!IsEmptyVar(f.contrId))
            return read(q, true, typeList({10, 13, 23, 16, 310, 311, 313, 330, 331, 333, 391}), {});
        return read(q, true, QStringLiteral("true"), {});
    }
    const QString caller = f.callerType.toString().trimmed();
    if (caller == QLatin1String("16"))
        return read(q, true, typeList({310}), {});
    if (caller == QLatin1String("311") || caller == QLatin1String("313"))
        return read(q, true, typeList({330, 331}), {});
    if (!f.docVdcId.isBlank())
        return read(q, true, QStringLiteral("k.RowGuid = $1::uuid"), {f.docVdcId});
    const Variant type = f.typeDoc.isBlank() ? f.callerType : f.typeDoc;
    return read(q, true,
                QStringLiteral("dbo.MskPart('TYPEDOC', (select t.RowGuid from dbo.Object t where t.ClassID = "
                               "'TYPEDOC' and t.Code = $1::text::citext limit 1), k.TypeDoc) = 1 and (%1)")
                    .arg(roleRule.arg(QStringLiteral("$2"))),
                {Variant(type.toString().trimmed()), user});
}

QList<ListKind> ReadAllKinds(db::Query& q, const Variant& userId) {
    return read(q, true, roleRule.arg(QStringLiteral("$1")), {fds::idParam(userId)});
}

// Passes false for withoutBalances, so kinds of type 100 can appear here, unlike in the other two
// readers.
QList<ListKind> ReadRelatedKinds(db::Query& q, const Variant& masterKind, int typeDoc,
                                 const Variant& userId) {
    const Variant user = fds::idParam(userId);
    if (hasRelated(q, masterKind))
        return read(q, false, relatedRule, {masterKind, user});
    if (typeDoc != 0)
        return read(q, false, QStringLiteral("k.TypeDoc = $1::text"), {Variant(QString::number(typeDoc))});
    // The pattern lets through at most nine digits, which fit an integer; other text gives null,
    // which coalesce makes false. Type 325 falls in the gap between the ranges and is left out,
    // 326 passes.
    return read(q, false,
                QStringLiteral(
                    "dbo.MskPart('VDCUSER', $1::uuid, k.Code) = 1 and coalesce((select n between 310 and 324 "
                    "or n between 326 and 335 or n between 341 and 349 from (select case when k.TypeDoc "
                    "~ '^[0-9]{1,9}$' then k.TypeDoc::integer end as n) t), false)"),
                {user});
}

} // namespace zelm::tolvane
