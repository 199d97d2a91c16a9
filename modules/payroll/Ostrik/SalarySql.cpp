/*
 * Builds SQL texts with their parameter lists and runs nothing itself. The form passes each
 * Statement to a dataset and reads the tree and report columns by position, so the order of those
 * select lists is part of the contract. Dates travel as the integers made by ymd and become dates
 * again on the server.
 */
#include "SalarySql.h"

namespace zelm::ostrik {

namespace {
// Codes that are numbers sort as numbers; the others after them, as texts.
QString numericOrder(const QString& column) {
    return QStringLiteral("case when %1 ~ '^\\s*[-+]?[0-9]{1,18}\\s*$' then trim(%1)::bigint end nulls first")
        .arg(column);
}
} // namespace

// 17 March 2026 gives 20260000 + 300 + 17 = 20260317.
int ymd(const QDate& date) {
    return date.year() * 10000 + date.month() * 100 + date.day();
}

// Tag 0 and every unlisted tag give departments. The mixed case is harmless because treeStatement
// compares the class as citext.
QString treeClass(int tag) {
    switch (tag) {
    case 1:
        return QStringLiteral("WorkPosition");
    case 2:
        return QStringLiteral("PERSONCATEGORY");
    case 3:
        return QStringLiteral("TypeOccupation");
    default:
        return QStringLiteral("DEPARTMENT");
    }
}

Statement treeStatement(int tag, int dateYmd, bool multiUser) {
    QString sql = QStringLiteral("select o.RowGuid, o.Code, o.Title, o.ParentCode from dbo.Object o "
                                 "where o.ClassID = $1::citext "
                                 "and dbo.dateValid(dbo.inttodate($2::integer), o.ValidFrom, o.ValidTo) = 1");
    // Only the department tree is filtered by user; the other three list every valid object.
    if (tag == 0 && !multiUser)
        sql += QStringLiteral(" and dbo.UserQiv('DEPARTMENTUSER', null, o.Code) = 1");
    // Rows without a numeric parent code, roots with a blank one among them, come first, so they
    // are already in the tree when LoadList looks for parents.
    sql += QStringLiteral(" order by %1, %2, o.Code")
               .arg(numericOrder(QStringLiteral("o.ParentCode")), numericOrder(QStringLiteral("o.Code")));
    return {sql, {Variant(treeClass(tag)), Variant(dateYmd)}};
}

// If either payout day is 0, the window is the calendar month; otherwise it starts in this month
// and ends in the next. Comparing with d2 + 1 keeps all of the last day, whatever the time in
// DocDate. The lateral sum yields one row even without balances, so such a card stays in the sheet
// with nulls.
Statement sheetStatement(int monthYmd, const SheetFilter& filter) {
    QString sql = QStringLiteral(
        "with p as (select dbo.inttodate($1::integer) as m, "
        "coalesce(dbo.GetIvl(dbo.VarID(), 'SALARYDAYSTART'), 0) as ds, "
        "coalesce(dbo.GetIvl(dbo.VarID(), 'SALARYDAYEND'), 0) as de, "
        "dbo.TemaUnitID('A_70') as a70, dbo.TemaUnitID('A_50') as a50), "
        "w as (select p.*, "
        "case when ds = 0 or de = 0 then m else dbo.DateSet(m, ds) end as d1, "
        "case when ds = 0 or de = 0 then dbo.DateLast('m', m) "
        "else dbo.DateSet((m + interval '1 month')::date, de) end as d2 from p) "
        "select r.*, dbo.ObjectTitle(1, r.PersonId) as Person_Title, "
        "s.Pul_D_S, s.Pul_C_S, s.Pul_D_E, s.Pul_C_E, "
        "coalesce((select sum(a.Pul_D_A) from dbo.UnAct a "
        "where a.Un_1_ID = r.PersonId and a.CorID = w.a50 "
        "and a.DocDate >= w.d1 and a.DocDate < w.d2 + 1 "
        "and (a.UnitID = w.a70 or dbo.TemaMskID('A_70', a.UnitID) = 1)), 0)::numeric(19, 4) as Snu_Kassa "
        "from dbo.RLS01 r cross join w "
        "left join lateral (select sum(u.Pul_D_S) as Pul_D_S, sum(u.Pul_C_S) as Pul_C_S, "
        "sum(u.Pul_D_E) as Pul_D_E, sum(u.Pul_C_E) as Pul_C_E from dbo.UnSaldo u "
        "where u.Date_Up = w.m and u.UnitID = w.a70 and u.Un_1_ID = r.PersonId) s on true "
        "where r.Date_Up = w.m");
    std::vector<Variant> params{Variant(monthYmd)};
    if (filter.departmentUser)
        sql += QStringLiteral(" and dbo.UserQiv('DEPARTMENTUSER', null, r.Department) = 1");
    if (!filter.nodeId.isEmpty()) {
        QString condition;
        // The comparison is case-sensitive, so the caller passes the class in upper case.
        if (filter.nodeClass == u"DEPARTMENT")
            condition = QStringLiteral("dbo.IsChild($2::uuid, r.DepartmentID, 1) = 1");
        else if (filter.nodeClass == u"WORKPOSITION")
            condition = QStringLiteral("dbo.PersonPosition(r.PersonId, null) = $2::uuid");
        else if (filter.nodeClass == u"PERSONCATEGORY")
            condition = QStringLiteral("dbo.PersonCategory(r.PersonId, null) = $2::uuid");
        else if (filter.nodeClass == u"TYPEOCCUPATION")
            condition = QStringLiteral("dbo.PersonStatus(r.PersonId, null) = $2::uuid");
        // $2 is bound only when a condition uses it; a node of another class leaves the sheet
        // unnarrowed.
        if (!condition.isEmpty()) {
            sql += QStringLiteral(" and ") + condition;
            params.emplace_back(filter.nodeId);
        }
    }
    sql += QStringLiteral(" order by r.PersonCode");
    return {sql, std::move(params)};
}

// The third column is never null: a report without a REPORTNAME gives an empty text, which the
// form tests.
Statement reportsStatement(int roleId) {
    return {QStringLiteral("select o.RowGuid, o.Title, coalesce(dbo.GetMvl(o.RowGuid, 'REPORTNAME'), '') "
                           "from dbo.Object o where o.ClassID = 'BALANSREPORT' "
                           "and dbo.GetLvl(o.RowGuid, 'ACTIVE') = 1 "
                           "and dbo.MskPart('ROLESREPORT', o.RowGuid, $1::text) = 1 order by o.Code"),
            {Variant(QString::number(roleId))}};
}

} // namespace zelm::ostrik
