#include "MainFormSql.h"

namespace zelm::domain {

namespace {

// Parents before their children: a row whose parent comes later would stand at the top level, so the
// rows without a parent code (Null) sort first.
const QString baseColumns = QStringLiteral("O.RowGuid, O.ParentID, O.ParentCode::text as ParentCode, "
                                           "O.ClassID::text as ClassID, O.Code::text as Code");

QString upper(const PickerScope& scope) {
    return scope.classCode.toUpper();
}

// The row's title; for DISCOUNT that of the object its HUXID names, when there is one.
QString titleColumn(const PickerScope& scope) {
    if (upper(scope) == u"DISCOUNT")
        return QStringLiteral(
            "coalesce(dbo.ObjectTitle(1, dbo.GetRvl(O.RowGuid, 'HUXID')), O.Title) as Title");
    return QStringLiteral("O.Title");
}

QString priceColumn(Statement& s, const PickerScope& scope) {
    return QStringLiteral(
               "dbo.P_Price(%1::text, null::timestamp, null::uuid, O.RowGuid, null::uuid) as Price")
        .arg(s.param(scope.priceType.isNull() || scope.priceType.isEmpty()
                         ? Variant(QString())
                         : Variant(scope.priceType.toString())));
}

// With MULTIUSER on, warehouses and departments only of the user's mask. A login without a USERS object
// has no members, so it sees none of them.
QString maskCondition(Statement& s, const PickerScope& scope) {
    QString mask;
    if (upper(scope) == u"STOCK")
        mask = QStringLiteral("STOCKUSER");
    else if (upper(scope) == u"DEPARTMENT")
        mask = QStringLiteral("DEPARTMENTUSER");
    else
        return QString();
    return QStringLiteral(
               " and (coalesce(dbo.GetLvl(%1::uuid, 'MULTIUSER'), 0) <> 1 or coalesce(dbo.MskPart(%2, "
               "(select u.RowGuid from dbo.Object u where u.ClassID = 'USERS' and u.Code = "
               "session_user::text), "
               "O.Code::text), 0) = 1)")
        .arg(s.param(scope.settingsId), s.param(mask));
}

QString numericOrder(const PickerScope& scope, const QString& fallback) {
    if (scope.numericCodes)
        return QStringLiteral(" order by case when dbo.IsNum(O.ParentCode::text) = 1 then "
                              "cast(O.ParentCode::text as bigint) end "
                              "nulls first, cast(O.Code::text as bigint)");
    return fallback;
}

Variant blankToNull(const Variant& v) {
    return v.isEmpty() || v.isNull() || v.toString().isEmpty() ? Variant::null() : v;
}

} // namespace

QString Statement::param(const Variant& value) {
    params.push_back(value);
    return QStringLiteral("$%1").arg(params.size());
}

Statement objectStatement(const PickerScope& scope) {
    Statement s;
    QString conditions = maskCondition(s, scope);
    if (upper(scope) == u"VDC")
        conditions += QStringLiteral(" and dbo.GetLvl(O.RowGuid, 'ACTIVEDOC') = 1");
    const QString day =
        s.param(scope.workDate.isValid() ? Variant(scope.workDate.toString(Qt::ISODate)) : Variant::null());
    conditions += QStringLiteral(" and (O.ValidFrom is null or O.ValidFrom <= %1::date)"
                                 " and (O.ValidTo is null or O.ValidTo >= %1::date)")
                      .arg(day);
    if (!scope.callerSql.isEmpty()) {
        // A subquery takes only a query: the caller's text cannot change data through this picker.
        s.sql = QStringLiteral("select * from (%1%2\n) as caller").arg(scope.callerSql, conditions);
        return s;
    }
    const QString cls = s.param(scope.classCode);
    s.sql = QStringLiteral("select %1, %2 from dbo.Object O where O.ClassID = %3%4")
                .arg(baseColumns, titleColumn(scope), cls, conditions);
    s.sql += upper(scope) == u"ACCOUNT"
                 ? QStringLiteral(" order by O.ParentCode nulls first, O.Code")
                 : numericOrder(scope, QStringLiteral(" order by O.ParentCode nulls first, O.Code"));
    return s;
}

Statement groupObjectStatement(const PickerScope& scope, const QString& groupId) {
    Statement s;
    const QString cls = s.param(scope.classCode);
    const QString group = s.param(blankToNull(Variant(groupId)));
    const QString inGroup =
        QStringLiteral(
            "exists (select 1 from dbo.VarRvl r where r.MasterID = O.RowGuid and r.FieldName = 'GROUP' "
            "and r.RVL = %1::uuid)")
            .arg(group);
    if (scope.priceMode) {
        s.sql = QStringLiteral("select %1, O.Title, %2 from dbo.Object O where O.ClassID = %3 and %4")
                    .arg(baseColumns, priceColumn(s, scope), cls, inGroup);
        return s;
    }
    s.sql = QStringLiteral("select %1, O.Title, ''::text as Size, ''::text as Quality from dbo.Object O "
                           "where O.ClassID = %2 and %3%4")
                .arg(baseColumns, cls, inGroup, maskCondition(s, scope));
    if (upper(scope) == u"PERSON") {
        // Dismissed employees (move type 90 and above by the day before the working date) are not offered.
        const QString before =
            s.param(scope.workDate.isValid() ? Variant(scope.workDate.addDays(-1).toString(Qt::ISODate))
                                             : Variant::null());
        s.sql += QStringLiteral(" and coalesce(dbo.PersonMoveType(O.RowGuid, %1::timestamp), 10) < 90")
                     .arg(before);
    }
    s.sql += numericOrder(scope, QStringLiteral(" order by O.ParentCode nulls first, O.Title"));
    return s;
}

Statement groupStatement(const PickerScope& scope, const QString& groupClass) {
    Statement s;
    s.sql = QStringLiteral("select O.RowGuid, O.ParentID, O.Title, "
                           "O.Code::text as Code from dbo.Object O where O.ClassID = %1")
                .arg(s.param(groupClass));
    // The picked class decides the order; a group code that is no number sorts as if it were none.
    if (scope.numericCodes)
        s.sql += QStringLiteral(
            " order by case when dbo.IsNum(O.ParentCode::text) = 1 then cast(O.ParentCode::text as bigint) "
            "end nulls first, "
            "case when dbo.IsNum(O.Code::text) = 1 then cast(O.Code::text as bigint) end, O.Code");
    else
        s.sql += QStringLiteral(" order by O.ParentCode nulls first, O.Code");
    return s;
}

QStringList searchWords(const QString& text) {
    return text.trimmed().split(u' ');
}

Statement searchStatement(const PickerScope& scope, const QString& text) {
    Statement s;
    QString columns = baseColumns + QStringLiteral(", ") + titleColumn(scope);
    if (scope.priceMode)
        columns += QStringLiteral(", ") + priceColumn(s, scope);
    s.sql = QStringLiteral("select %1 from dbo.Object O where O.ClassID = %2")
                .arg(columns, s.param(scope.classCode));
    if (!text.isEmpty()) {
        // strpos, not LIKE: a typed "%" or "_" is a letter like any other.
        QString words;
        for (const QString& word : searchWords(text))
            words +=
                QStringLiteral(" and strpos(lower(left(coalesce(O.Title, ''), 200)), lower(%1::text)) > 0")
                    .arg(s.param(word));
        s.sql += QStringLiteral(" and (strpos(lower(O.Code::text), lower(%1::text)) > 0 or (true%2))")
                     .arg(s.param(text), words);
    }
    s.sql += maskCondition(s, scope) + QStringLiteral(" order by Title");
    return s;
}

} // namespace zelm::domain
