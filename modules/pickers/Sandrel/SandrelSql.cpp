/*
 * Builds the SQL of the dictionary browser as text together with its list of parameters. Small
 * helpers give the common select parts, and the public functions append conditions and bind values
 * through Statement::param, which numbers the placeholders. The object and search statements add
 * order keys as columns and leave the sorting to the caller; orderFields and ordered name those
 * same keys and must stay in step with them.
 */
#include "SandrelSql.h"

namespace zelm::sandrel {

// The placeholder number is the size of the list after the append, so the first value gives $1 and
// the second $2; values must stay in the order they were added.
QString Statement::param(const Variant& value) {
    params.push_back(value);
    return QStringLiteral("$%1").arg(params.size());
}

namespace {

// The text ends inside a where clause, so a caller can go on with "and" or "order by" directly.
QString classColumns() {
    return QStringLiteral("select o.RowGuid, o.ParentID, o.Code::text as Code, o.ParentCode::text as "
                          "ParentCode, o.Title, o.Ord, "
                          "coalesce(dbo.GetMvl(o.RowGuid, 'GROUPER'), '') as GROUPER, "
                          "coalesce(dbo.MskPart('CLASSDLGFORM', o.RowGuid, '01'), 0) = 1 as Section, "
                          "coalesce(dbo.GetLvl(o.RowGuid, 'MultiLevel'), 0) = 1 as MultiLevel "
                          "from dbo.Object o where o.ClassID = 'CLASS'");
}

// The closing from clause is also a marker: objectStatement and searchStatement look for exactly
// this text to put the order keys before it, so the three must change together.
QString selectOf(const ClassView& view) {
    QString sql = QStringLiteral("select M.*");
    for (const QString& e : view.extras)
        sql += QStringLiteral(", ") + e;
    return sql + QStringLiteral(" from dbo.Object M");
}

// The order keys as computed columns, so that a paged read can continue after the last row. They are the
// expressions of the order indexes of Object, so that a page is read from an index, and none is Null, so that
// the page after a row is a range of it: the objects without a parent come after the others.
QString orderColumns(bool numericCodes) {
    if (numericCodes)
        return QStringLiteral(", M.ParentCode is null as ord_top, coalesce(dbo.code_number(M.ParentCode), 0) "
                              "as ord_parent, coalesce(dbo.code_number(M.Code), 0) as ord_code");
    return QStringLiteral(
        ", M.ParentCode is null as ord_top, coalesce(M.ParentCode::text, '') as ord_parent, "
        "M.Code::text as ord_code");
}

} // namespace

// RowGuid comes last to settle ties between equal codes; without it a page could not tell which of
// the tied rows had already been read.
QStringList orderFields() {
    return {QStringLiteral("ord_top"), QStringLiteral("ord_parent"), QStringLiteral("ord_code"),
            QStringLiteral("RowGuid")};
}

QString ordered(const QString& sql) {
    return sql + QStringLiteral(" order by ord_top, ord_parent, ord_code, RowGuid");
}

Statement userClassesStatement(const QString& userId) {
    Statement s;
    const QString user = s.param(Variant(userId));
    // The user is one parameter used twice, as arg replaces both %1 with $1. A class is listed
    // when its '03' mask part is null and at least one of the two user masks is not.
    s.sql =
        classColumns() + QStringLiteral(" and dbo.MskPart('CLASSDLGFORM', o.RowGuid, '03') is null"
                                        " and (dbo.MskPart('ROLESUSER', %1::uuid, '0000') is not null"
                                        " or dbo.MskPart('DOMAINUSER', %1::uuid, o.Code::text) is not null)"
                                        " order by o.ParentCode, o.Ord, o.Code")
                             .arg(user);
    return s;
}

Statement allClassesStatement() {
    return {classColumns() + QStringLiteral(" order by o.ParentCode, o.Code"), {}};
}

Statement groupsStatement(const QString& groupClass, bool numericCodes) {
    Statement s;
    const QString cls = s.param(Variant(groupClass));
    // The cast to bigint fails on a code that is not a number, so numericCodes may be true only
    // when all codes of the group class convert.
    s.sql =
        QStringLiteral(
            "select RowGuid, ParentID, Code::text as Code, Title from dbo.Object where ClassID = %1 "
            "order by %2")
            .arg(cls, numericCodes ? QStringLiteral("btrim(Code::text)::bigint") : QStringLiteral("Code"));
    return s;
}

Statement textCodesStatement(const QString& classCode) {
    Statement s;
    s.sql =
        QStringLiteral("select exists (select 1 from dbo.Object where ClassID = %1 and dbo.IsNum(Code) = 0)")
            .arg(s.param(Variant(classCode)));
    return s;
}

Statement nodeFactsStatement(const QString& nodeId, const QString& classCode) {
    Statement s;
    const QString node = s.param(Variant(nodeId));
    const QString cls = s.param(Variant(classCode));
    // Subqueries rather than the mask and attribute readers, whose calls the server sets up anew each time.
    s.sql = QStringLiteral("select exists (select 1 from dbo.Object_Msk m where m.MasterID = 'CLASSDLGFORM' "
                           "and m.CodeID = %1::uuid and m.CodeMsk = '01') as section, "
                           "coalesce((select v.MVL from dbo.VarMvl v where v.MasterID = %1::uuid "
                           "and v.FieldName = 'GROUPER'), '') as grouper, "
                           "exists (select 1 from dbo.Object where ClassID = %2 and dbo.IsNum(Code) = 0) "
                           "as textcodes")
                .arg(node, cls);
    return s;
}

Statement objectStatement(const ObjectScope& scope) {
    Statement s;
    const ClassView& view = classView(scope.classCode);
    // replace acts on each occurrence, so a computed column of a view must not itself contain this
    // from clause. The outer select turns the keys into plain columns that a condition can name,
    // which a where clause cannot do with aliases of its own select.
    s.sql = QStringLiteral("select * from (") +
            selectOf(view).replace(QStringLiteral(" from dbo.Object M"),
                                   orderColumns(scope.numericCodes) + QStringLiteral(" from dbo.Object M"));
    s.sql += QStringLiteral(" where M.ClassID = %1").arg(s.param(Variant(scope.classCode)));
    // A group id wins over a group class; with neither, the whole class is shown. The class code
    // is $1 in all three cases and the group value, if there is one, is $2.
    if (!scope.groupId.isEmpty()) {
        s.sql += QStringLiteral(" and exists (select 1 from dbo.VarRvl v where v.MasterID = M.RowGuid "
                                "and v.FieldName = 'GROUP' and v.RVL = %1::uuid)")
                     .arg(s.param(Variant(scope.groupId)));
    } else if (!scope.groupClass.isEmpty()) {
        // The class of the object's one group, looked up per row of the order index: as an anti-join the
        // planner, misjudging how many objects are grouped, compared every row with every grouped object.
        s.sql += QStringLiteral(
                     " and (select g.ClassID from dbo.VarRvl v join dbo.Object g on g.RowGuid = v.RVL "
                     "where v.MasterID = M.RowGuid and v.FieldName = 'GROUP') is distinct from %1::citext")
                     .arg(s.param(Variant(scope.groupClass)));
    }
    s.sql += QStringLiteral(") r");
    return s;
}

Statement searchStatement(const ObjectScope& scope, const QString& text) {
    Statement s;
    const ClassView& view = classView(scope.classCode);
    s.sql = QStringLiteral("select * from (") +
            selectOf(view).replace(QStringLiteral(" from dbo.Object M"),
                                   orderColumns(scope.numericCodes) + QStringLiteral(" from dbo.Object M"));
    const QString cls = s.param(Variant(scope.classCode));
    const QString code = s.param(Variant(text));
    const QString title = s.param(Variant(text));
    // The code is compared whole, the title in lower case and within its first 200 characters, so
    // a match further on is not found. The group fields of the scope are not read.
    s.sql += QStringLiteral(" where M.ClassID = %1 and (M.Code = %2 or strpos(lower(left(M.Title, 200)), "
                            "lower(%3)) > 0)) r")
                 .arg(cls, code, title);
    return s;
}

// The class only chooses the computed columns; the row is found by its id alone.
Statement refreshStatement(const QString& classCode, const QString& rowGuid) {
    Statement s;
    s.sql = selectOf(classView(classCode)) +
            QStringLiteral(" where M.RowGuid = %1::uuid").arg(s.param(Variant(rowGuid)));
    return s;
}

} // namespace zelm::sandrel
