#include "CalcSql.h"

namespace zelm::endrik {

namespace {

// A department its own cards only (not those below it), an employee the one card, any other class or
// none every card of the month; a user without MULTIUSER only the departments of his DEPARTMENTUSER list.
const QString scope =
    QStringLiteral(" where Date_Up = dbo.inttodate($1::integer)"
                   " and case upper($4::text) when 'DEPARTMENT' then DepartmentID = $2::uuid"
                   " when 'PERSON' then PersonId = $2::uuid else true end"
                   " and (coalesce(dbo.GetLvl(coalesce($3::uuid, dbo.VarID()), 'MULTIUSER'), 0) = 1"
                   " or dbo.UserQiv('DEPARTMENTUSER', null, Department::text) = 1)");

} // namespace

QString reopenStatement() {
    return QStringLiteral("update dbo.RLS01 set Pvv = false") + scope + QStringLiteral(" and Pvv");
}

QString openCardsStatement() {
    return QStringLiteral("select PersonCode::text as PersonCode, PersonID from dbo.RLS01") + scope +
           QStringLiteral(" and not Pvv order by PersonCode");
}

QString personControlStatement() {
    return QStringLiteral("select dbo.PersonControl($1::uuid, dbo.inttodate($2::integer), '')");
}

QString stepStatement(const QString& procedure) {
    return QStringLiteral("call dbo.%1($1::uuid, dbo.inttodate($2::integer))").arg(procedure);
}

QString cardStatement(bool noClose) {
    return noClose ? QStringLiteral("call dbo.Calc_Rls01($1::uuid, 0, dbo.inttodate($2::integer))")
                   : QStringLiteral("call dbo.Calc_Rls01($1::uuid, null, dbo.inttodate($2::integer))");
}

} // namespace zelm::endrik
