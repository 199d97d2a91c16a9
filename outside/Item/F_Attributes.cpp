#include "F_Attributes.h"

#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"

#include <QDate>
#include <cmath>
#include <optional>

namespace zelm::item {

namespace {

// Each kind's table and value column; names are fixed here, never taken from outside.
const char* tableOf(AttrKind kind) {
    switch (kind) {
    case AttrKind::Integer:
        return "VarIvl";
    case AttrKind::Logical:
        return "VarLvl";
    case AttrKind::Date:
        return "VarDvl";
    case AttrKind::Reference:
        return "VarRvl";
    case AttrKind::Float:
        return "VarFvl";
    case AttrKind::LongText:
        return "VarTvl";
    case AttrKind::Text:
        break;
    }
    return "VarMvl";
}

void removeRow(db::Query& q, const Variant& owner, const Attribute& a) {
    fds::execStatement(
        q,
        QStringLiteral("delete from dbo.%1 where MasterID = $1::uuid and FieldName = $2::text::citext")
            .arg(QLatin1String(tableOf(a.kind))),
        {owner, Variant(a.name)});
}

Parsed fail(const QString& text) {
    return {Variant(), text};
}

std::optional<QDate> readDate(const QString& text) {
    for (const char* format : {"d.M.yyyy", "yyyy-M-d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(text, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

} // namespace

AttrKind kindOfTypeField(const Variant& typeField) {
    switch (typeField.isBlank() ? 0 : typeField.toInt()) {
    case 2:
    case 26:
        return AttrKind::Integer;
    case 3:
        return AttrKind::Logical;
    case 4:
        return AttrKind::Date;
    case 5:
    case 28:
        return AttrKind::Reference;
    case 6:
        return AttrKind::Float;
    case 16:
        return AttrKind::LongText;
    default:
        return AttrKind::Text;
    }
}

std::vector<Attribute> loadAttributes(db::Query& q, const Variant& owner, const QString& key) {
    // Registered fields and present rows meet on kind and name; a row in a table other than the one its
    // registered kind names is listed on its own, so nothing stored stays hidden.
    static const QString sql = QStringLiteral(
        "with v (kind, FieldName, val, rvl) as ("
        " select 2, FieldName, IVL::text, null::uuid from dbo.VarIvl where MasterID = $1::uuid"
        " union all select 3, FieldName, '1', null from dbo.VarLvl where MasterID = $1::uuid and LVL"
        " union all select 4, FieldName, to_char(DVL, 'DD.MM.YYYY'), null from dbo.VarDvl"
        "  where MasterID = $1::uuid"
        " union all select 5, FieldName, null, RVL from dbo.VarRvl where MasterID = $1::uuid"
        " union all select 6, FieldName, FVL::text, null from dbo.VarFvl where MasterID = $1::uuid"
        " union all select 16, FieldName, TVL, null from dbo.VarTvl where MasterID = $1::uuid"
        " union all select 1, FieldName, MVL, null from dbo.VarMvl where MasterID = $1::uuid),"
        " f as (select FieldName, Title, DomainName, Ord,"
        "  case when TypeField in (2, 26) then 2 when TypeField = 3 then 3 when TypeField = 4 then 4"
        "   when TypeField in (5, 28) then 5 when TypeField = 6 then 6 when TypeField = 16 then 16"
        "   else 1 end as kind"
        "  from dbo.Object_Field where ClassID = $2::text::citext) "
        "select coalesce(f.kind, v.kind) as kind, coalesce(f.FieldName, v.FieldName)::text as name,"
        " f.Title, coalesce(f.DomainName, r.ClassID)::text as domain, v.kind is not null as present,"
        " coalesce(r.Code::text, v.rvl::text, v.val) as val, r.Title as hint "
        "from f full join v on v.kind = f.kind and v.FieldName = f.FieldName "
        "left join dbo.Object r on r.RowGuid = v.rvl "
        "order by f.Ord is null, f.Ord, lower(coalesce(f.FieldName, v.FieldName)::text), 1");
    fds::execStatement(q, sql, {owner, Variant(key)});
    std::vector<Attribute> rows;
    for (bool more = q.first(); more && !q.eof(); more = q.next()) {
        Attribute a;
        a.kind = static_cast<AttrKind>(q.value(0).toInt());
        a.name = q.value(1).toString();
        a.title = q.value(2).toString();
        a.domain = q.value(3).toString();
        a.present = q.value(4).toBool();
        a.text = q.value(5).toString();
        a.hint = q.value(6).toString();
        rows.push_back(a);
    }
    return rows;
}

Parsed parseValue(db::Query& q, const Attribute& a, const QString& text) {
    const QString t = text.trimmed();
    switch (a.kind) {
    case AttrKind::Text:
    case AttrKind::LongText:
        // Texts are kept exactly as typed; only an all-blank text means "no value".
        return {t.isEmpty() ? Variant() : Variant(text), {}};
    case AttrKind::Logical:
        return {Variant(t == u"1"), {}};
    default:
        break;
    }
    if (t.isEmpty())
        return {};
    switch (a.kind) {
    case AttrKind::Integer: {
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("«%1» — не целое число").arg(t));
        return {Variant(n), {}};
    }
    case AttrKind::Float: {
        bool ok = false;
        const double d = QString(t).replace(u',', u'.').toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return fail(QStringLiteral("«%1» — не число").arg(t));
        return {Variant(d), {}};
    }
    case AttrKind::Date: {
        const auto d = readDate(t);
        if (!d)
            return fail(QStringLiteral("«%1» — не дата; введите дату как ДД.ММ.ГГГГ").arg(t));
        return {Variant::fromDate(*d), {}};
    }
    case AttrKind::Reference: {
        if (a.domain.isEmpty())
            return fail(QStringLiteral("Для атрибута «%1» не указан класс объектов").arg(a.name));
        const Variant id = GetObjectID(q, Variant(a.domain), Variant(t));
        if (id.isBlank())
            return fail(QStringLiteral("В классе «%1» нет объекта с кодом «%2»").arg(a.domain, t));
        return {id, {}};
    }
    default:
        return {};
    }
}

void storeValue(db::Query& q, const Variant& owner, const Attribute& a, const Variant& value) {
    const Variant name(a.name);
    if (a.kind == AttrKind::Logical) {
        WriteLvl(q, owner, name, value.toBool());
        return;
    }
    if (value.isBlank()) {
        removeRow(q, owner, a);
        return;
    }
    switch (a.kind) {
    case AttrKind::Integer:
        WriteIvl(q, owner, name, value.toInt());
        break;
    case AttrKind::Float:
        WriteFvl(q, owner, name, value.toDouble());
        break;
    case AttrKind::Date:
        WriteDvl(q, owner, name, value);
        break;
    case AttrKind::Reference:
        WriteRvl(q, owner, name, value);
        break;
    case AttrKind::LongText:
        fds::execStatement(q,
                           QStringLiteral("insert into dbo.VarTvl (MasterID, FieldName, TVL) "
                                          "values ($1::uuid, $2::text, $3::text) on conflict (MasterID, "
                                          "FieldName) do update set TVL = excluded.TVL"),
                           {owner, name, value});
        break;
    default:
        WriteMvl(q, owner, name, value);
        break;
    }
}

} // namespace zelm::item
