/*
 * Holds a fixed table of list views, one per class code, each pairing the grid columns with the
 * SQL select items that supply values beyond the object row's own. Small builders turn attribute,
 * reference and list lookups into text, and makeViews combines them into entries. The table is
 * built on the first call to classViews and then shared unchanged. classView picks an entry by
 * code and falls back to the last one, so the order of entries matters. The SQL is only composed
 * here: the query that takes it must give the object row the alias M.
 */
#include "ClassViews.h"

namespace zelm::sandrel {

namespace {

constexpr auto C = ColumnKind::Centred;
constexpr auto X = ColumnKind::Check;
constexpr auto P = ColumnKind::Plain;

// Captions are Cyrillic literals and are decoded as UTF-8; field names go through Latin-1, so they
// must stay plain ASCII. A column given no kind is Plain.
ViewColumn col(const char* caption, const char* field, int width, ColumnKind kind = P) {
    return {QString::fromUtf8(caption), QString::fromLatin1(field), width, kind};
}

// The extra columns read the attributes as correlated subqueries rather than through the reader functions:
// the planner runs a subquery as a plan of its own, kept for every row, where a function call is set up
// again for each row it is called on; both are left until after the page's rows are chosen.
QString attribute(const char* table, const char* value, const char* field) {
    // As a scalar subquery this yields null when the object lacks the attribute, and PostgreSQL
    // raises an error if two rows match, so it relies on one row per object and field name. The
    // arguments enter the SQL unescaped and must be constant names. Passing them in one arg call
    // fills the markers in a single pass, by number and not by place in the text.
    return QStringLiteral("(select v.%2 from dbo.%1 v where v.MasterID = M.RowGuid and v.FieldName = '%3')")
        .arg(QLatin1String(table), QLatin1String(value), QLatin1String(field));
}
// The alias is unquoted, so PostgreSQL folds it to lower case: MODEL and Model both come back as
// model. That is why the spelling of a column's field and of its alias may differ in case in the
// views below.
QString mvl(const char* field, const char* alias) {
    return attribute("VarMvl", "MVL", field) + QStringLiteral(" as ") + QLatin1String(alias);
}
QString ivl(const char* field, const char* alias) {
    return attribute("VarIvl", "IVL", field) + QStringLiteral(" as ") + QLatin1String(alias);
}
// Uses exists instead of reading the value, so a missing attribute, a null and a stored false all
// come out as false and the column is never null.
QString lvl(const char* field, const char* alias) {
    return QStringLiteral("exists (select 1 from dbo.VarLvl v where v.MasterID = M.RowGuid and v.FieldName = "
                          "'%1' and v.LVL) as %2")
        .arg(QLatin1String(field), QLatin1String(alias));
}
// The title or the code of the object a reference attribute names.
QString rvlObject(const char* column, const char* field, const char* alias) {
    // The inner join makes the result null both when the attribute is absent and when it refers to
    // an object that no longer exists.
    return QStringLiteral("(select o.%1 from dbo.VarRvl v join dbo.Object o on o.RowGuid = v.RVL "
                          "where v.MasterID = M.RowGuid and v.FieldName = '%2') as %3")
        .arg(QLatin1String(column), QLatin1String(field), QLatin1String(alias));
}
QString rvlTitle(const char* field, const char* alias) {
    return rvlObject("Title", field, alias);
}
QString rvlCode(const char* field, const char* alias) {
    return rvlObject("Code", field, alias);
}
// The members of a list in their order, joined by ",".
QString mskList(const char* mask, const char* alias) {
    // Here MasterID holds the list's name and the current row is matched by CodeID, the reverse of
    // the attribute tables, where MasterID is the row. An object with no members gives null, not
    // an empty string. CodeMsk and RowGuid break ties in Ord, so the order is stable between runs.
    return QStringLiteral("(select string_agg(l.CodeMsk::text, ',' order by l.Ord, l.CodeMsk, l.RowGuid) "
                          "from dbo.Object_Msk l where l.MasterID = '%1' and l.CodeID = M.RowGuid) as %2")
        .arg(QLatin1String(mask), QLatin1String(alias));
}
// The member at a place of a list, counted from 1.
QString mskCode(const char* mask, int place, const char* alias) {
    // Sorts by the same keys as mskList, so place 2 is the second item of the joined text. Place 1
    // becomes offset 0; a place past the end gives null, and a place below 1 would make a negative
    // offset, which PostgreSQL rejects.
    return QStringLiteral("(select l.CodeMsk from dbo.Object_Msk l where l.MasterID = '%1' and l.CodeID = "
                          "M.RowGuid order by l.Ord, l.CodeMsk, l.RowGuid offset %2 limit 1) as %3")
        .arg(QLatin1String(mask))
        .arg(place - 1)
        .arg(QLatin1String(alias));
}
// Tests membership by the member's code and yields true or false, never null, which suits a check
// column.
QString mskPart(const char* mask, const char* member, const char* alias) {
    return QStringLiteral("exists (select 1 from dbo.Object_Msk l where l.MasterID = '%1' and l.CodeID = "
                          "M.RowGuid and l.CodeMsk = '%2') as %3")
        .arg(QLatin1String(mask), QLatin1String(member), QLatin1String(alias));
}
// The title of the object of a class whose code is an integer or a text attribute.
QString codeTitle(const char* classCode, const char* table, const char* value, const char* field,
                  const char* alias) {
    // The cast through text lets integer and text attributes share one comparison with Code: an
    // integer 2 finds the object coded '2', but not one coded '02'. A value with no matching
    // object in the class gives null.
    return QStringLiteral("(select o.Title from dbo.%2 v join dbo.Object o on o.ClassID = '%1' and o.Code = "
                          "v.%3::text::citext where v.MasterID = M.RowGuid and v.FieldName = '%4') as %5")
        .arg(QLatin1String(classCode), QLatin1String(table), QLatin1String(value), QLatin1String(field),
             QLatin1String(alias));
}
// The class code comes first and the attribute second. They often coincide, as with TYPESTOCK, but
// not in DISCOUNT, where the attribute TYPECARD is looked up in the class TYPEDISCOUNT; swapping
// them would still compile.
QString ivlTitle(const char* classCode, const char* field, const char* alias) {
    return codeTitle(classCode, "VarIvl", "IVL", field, alias);
}
QString mvlTitle(const char* classCode, const char* field, const char* alias) {
    return codeTitle(classCode, "VarMvl", "MVL", field, alias);
}
QString rounding(const char* field) {
    // The attribute's name doubles as the alias. A missing attribute becomes -1 and lands in the
    // else branch, so it reads the same as a stored 2, as does a value outside 0 to 4.
    return QStringLiteral("case coalesce(%2, -1) when 0 then 'до целого' "
                          "when 1 then 'до 0.0' when 2 then 'до 0.00' when 3 then 'до 0.00X' "
                          "when 4 then 'до 0.00XX' else 'до 0.00' end as %1")
        .arg(QLatin1String(field), attribute("VarIvl", "IVL", field));
}

std::vector<ViewColumn> goodsGroupColumns() {
    return {col("Код", "Code", 200, C), col("Наименование", "Title", 300), col("Тип", "TYPEGOODS", 200, C)};
}

std::vector<ClassView> makeViews() {
    std::vector<ClassView> v;
    // Codes must be written in upper case, because classView upper-cases what it is asked for
    // before comparing. Each extra is a complete select item ending in its own alias.
    auto add = [&v](const char* code, std::vector<ViewColumn> columns, QStringList extras) {
        v.push_back({QString::fromLatin1(code), std::move(columns), std::move(extras)});
    };
    // "Наименованиe" ends in a Latin e, "Cтрока" begins with a Latin C: they are translation keys as they
    // are.
    add("STOCK",
        {col("Код", "Code", 90, C), col("Наименованиe", "Title", 300), col("Счет", "Account", 90, C),
         col("Тип", "Type", 90, C), col("Подразделение", "Department", 200)},
        {rvlCode("ACCOUNT", "Account"), ivlTitle("TYPESTOCK", "TYPESTOCK", "Type"),
         rvlTitle("DEPARTMENT", "Department")});
    // The count follows the reference backwards: it takes the HALL attributes that point at this
    // row and keeps those owned by TABLE objects. A hall without tables shows 0, not null.
    add("HALL",
        {col("Код", "Code", 90, C), col("Наименованиe", "Title", 300, C),
         col("К-во столов", "CountTable", 90, C)},
        {QStringLiteral(
            "(select count(*) from dbo.VarRvl v join dbo.Object t on t.RowGuid = v.MasterID "
            "where v.FieldName = 'HALL' and v.RVL = M.RowGuid and t.ClassID = 'TABLE') as CountTable")});
    add("GOODS",
        {col("Код", "Code", 90, C), col("Наименованиe", "Title", 300), col("Тип", "Type", 90, C),
         col("Модель", "Model", 100, C)},
        {rvlCode("ACCOUNT", "Account"), ivlTitle("TYPEGOODS", "TYPEGOODS", "Type"), mvl("MODEL", "MODEL")});
    add("MOL",
        {col("Код", "Code", 90, C), col("Наименованиe", "Title", 300), col("Сотрудник", "Person", 100),
         col("Должность", "Position", 100), col("Телефон", "TELEFON", 100), col("Адрес", "ADRESS", 100)},
        {rvlTitle("PERSON", "PERSON"), ivlTitle("POSITION", "POSITION", "POSITION"),
         mvl("TELEFON", "TELEFON"), mvl("ADRESS", "ADRESS")});
    add("KNU",
        {col("Код", "Code", 90, C), col("Наименованиe", "Title", 300), col("Кор.счет", "CorAccount", 100),
         col("Аналитика кор счета", "CorSubCount", 100), col("Правила расчета суммы", "RuleCalcSum", 100),
         col("Правила расчета дней", "RuleCalcDay", 100)},
        {rvlCode("CORACCOUNT", "CorAccount"), rvlTitle("CONTRAGENT", "CorSubCount"),
         rvlTitle("RULEKNU", "RuleCalcSum"), rvlTitle("RULEKWR", "RuleCalcDay")});
    // The check boxes are memberships in one list, told apart by member code. The codes are quoted
    // text with their leading zero, so '06' must not be shortened to '6'.
    add("CLASS",
        {col("Код", "Code", 150, C), col("Наименованиe", "Title", 300),
         col("Дублирование наименование", "duplication", 140, X), col("Запрет экспорта", "notexport", 120, X),
         col("Запрет импорта", "notimport", 120, X), col("Запрет изменения кода", "notchangecode", 120, X),
         col("Разрешить импорт списка настроек", "allowimportservice", 120, X)},
        {mskPart("CLASSDLGFORM", "06", "duplication"), mskPart("CLASSDLGFORM", "07", "notexport"),
         mskPart("CLASSDLGFORM", "08", "notimport"), mskPart("CLASSDLGFORM", "09", "notchangecode"),
         mskPart("CLASSDLGFORM", "10", "allowimportservice")});
    // Only the first two members of ACCOUNTAGENT are shown: a list of A, B, C fills the two
    // columns with A and B.
    add("ACCOUNT",
        {col("Код", "Code", 100, C), col("Наименованиe", "Title", 300), col("Тип", "TypeAccount", 100, C),
         col("Валюта", "Valute", 100), col("Аналитика 1", "AN_1", 200), col("Аналитика 2", "AN_2", 200),
         col("Группиратор", "Grouper", 200)},
        {mvlTitle("TYPEACCOUNT", "TYPEACCOUNT", "TypeAccount"), ivlTitle("RATEMONEY", "VALUTE", "Valute"),
         mskCode("ACCOUNTAGENT", 1, "An_1"), mskCode("ACCOUNTAGENT", 2, "An_2"),
         mvlTitle("CLASS", "GROUPER", "Grouper")});
    // Two captions occur twice here, so a column of this view can be told apart only by its field.
    add("BALANS",
        {col("№", "Code", 100, C), col("Cтрока", "Ord", 50), col("Код", "CODEACTIVE", 100, C),
         col("Актив", "Title", 200), col("Формула", "LISTACTIVE", 100), col("Код", "CODEPASSIVE", 100),
         col("Пассив", "TitleAlt", 200), col("Формула", "LISTPASSIVE", 100)},
        {mvl("CODEACTIVE", "CODEACTIVE"), mskList("LISTACTIVE", "LISTACTIVE"),
         mvl("CODEPASSIVE", "CODEPASSIVE"), mskList("LISTPASSIVE", "LISTPASSIVE")});
    add("BALANSREPORT",
        {col("Код", "Code", 100, C), col("Наименование отчет", "Title", 300),
         col("Активный", "ACTIVE", 100, X), col("Файл", "REPORTNAME", 200), col("Роли", "ROLESREPORT", 100)},
        {lvl("ACTIVE", "ACTIVE"), mvl("REPORTNAME", "REPORTNAME"), mskList("ROLESREPORT", "ROLESREPORT")});
    add("ACCOUNTTEMA",
        {col("Код", "Code", 100, C), col("Наименование", "Title", 300),
         col("Счет по умолчанию", "Acc", 100, C), col("Список", "LIST", 300)},
        {QStringLiteral("dbo.ObjectCode(dbo.TemaUnitID(M.Code)) as Acc"), mvl("REPORTNAME", "REPORTNAME"),
         mskList("LIST", "LIST")});
    add("ACOR",
        {col("Код", "Code", 100, C), col("Наименование отчет", "Title", 300), col("Д-т", "Acc_DBT", 300, C),
         col("К-т", "Acc_CRT", 300, C)},
        {});
    add("CLASS_DLL",
        {col("Код", "Code", 100, C), col("Наименование", "Title", 300), col("Модуль", "DLL_NAME", 300)},
        {mvl("DLL_NAME", "DLL_NAME")});
    add("BANK",
        {col("Код", "Code", 200, C), col("Наименование", "Title", 300), col("Город", "City", 300),
         col("Кор.счет", "BankCor", 300)},
        {mvl("CITY", "CITY"), mvl("BANKCOR", "BANKCOR")});
    // The cast gives the null argument a type, so PostgreSQL can resolve the function by its
    // parameter types.
    add("RATEMONEY",
        {col("Код", "Code", 100, C), col("Наименование", "Title", 300),
         col("Код валюты", "VALUTECODE", 100, C), col("Курс", "CursValute", 100, C)},
        {mvl("VALUTECODE", "VALUTECODE"),
         QStringLiteral("dbo.GetRate(M.Code::text, null::timestamp) as CursValute")});
    add("COMPANYPRODUCER",
        {col("Код", "Code", 100, C), col("Наименование", "Title", 300), col("Страна", "Country", 300)},
        {rvlTitle("COUNTRY", "Country")});
    add("GRA", {col("Код", "Code", 100, C), col("Наименование", "Title", 300), col("Часы", "Hour", 100, C)},
        {ivl("HOUR", "HOUR")});
    add("PAYREASON",
        {col("Код", "Code", 200, C), col("Наименование", "Title", 300), col("Дебет", "DBT", 200, C),
         col("Кредит", "CRT", 200, C)},
        {QStringLiteral("dbo.AccountCode(M.RowGuid, 'DBT') as DBT"),
         QStringLiteral("dbo.AccountCode(M.RowGuid, 'CRT') as CRT")});
    add("GROUPGOODS", goodsGroupColumns(), {ivlTitle("TYPEGOODS", "TYPEGOODS", "TYPEGOODS")});
    add("FIXROOT", goodsGroupColumns(), {});
    add("FABRICS",
        {col("Код", "Code", 200, C), col("Тип код", "Barcode", 300, C), col("Наименование", "Title", 300),
         col("Измерение", "Measure", 200, C), col("Качество", "Quality", 200, C)},
        {rvlTitle("MEASURE", "Measure"), ivlTitle("QUALITY", "QUALITY", "QUALITY")});
    // The attribute is FLOAT but the column has to name the alias, ISFLOAT. ROLES does likewise
    // with PROCEDURE and PROCEDUR.
    add("MEASURE",
        {col("Код", "Code", 200, C), col("Наименование", "Title", 300),
         col("Дробное число", "ISFLOAT", 200, X)},
        {lvl("FLOAT", "ISFLOAT")});
    add("DISCOUNT",
        {col("Код", "Code", 200, C), col("Владелец карты", "Title", 300),
         col("Тип карты", "TypeCard", 150, C), col("%", "Prc", 100, C), col("Адрес", "ADRESS", 200),
         col("Телефон", "TELEFON", 100)},
        {ivlTitle("TYPEDISCOUNT", "TYPECARD", "TYPECARD"),
         QStringLiteral("dbo.KroPrc(M.RowGuid, 0, null::timestamp) as Prc"), mvl("ADRESS", "ADRESS"),
         mvl("TELEFON", "TELEFON")});
    add("ROLES",
        {col("Код", "Code", 200, C), col("Наименование", "Title", 300), col("Тип", "TYPEROLES", 200, C),
         col("Модуль", "LIBNAME", 200), col("Процедура", "PROCEDUR", 200)},
        {mvlTitle("TYPEROLES", "TYPEROLES", "TYPEROLES"), mvl("LIBNAME", "LIBNAME"),
         mvl("PROCEDURE", "PROCEDUR")});
    add("VDC",
        {col("Код", "Code", 200, C), col("Наименование", "Title", 300), col("Активный", "Active", 100, X),
         col("Тип док.", "TypeDoc", 100, C), col("Отложенные проводки", "OtlojProvodka", 100, X),
         col("Форма расчета", "TypePay", 100, C), col("Тип цены", "PRICETYPE", 100, C),
         col("Отчет", "Report", 100, C), col("Роли", "Roles", 100, C)},
        {lvl("ACTIVEDOC", "ACTIVE"), mvl("TYPEDOC", "TYPEDOC"), mskPart("VDCTUNNING", "16", "OtlojProvodka"),
         ivlTitle("TYPEPAY", "TYPEPAY", "TYPEPAY"), mvlTitle("PRICETYPE", "PRICETYPE", "PRICETYPE"),
         mvl("REPORT", "REPORT"), mskList("VDCROLES", "ROLES")});
    add("USERS",
        {col("Код", "Code", 200, C), col("Наименование", "Title", 300), col("Фамилия И.О.", "PERSON", 300)},
        {rvlTitle("PERSONID", "PERSON")});
    add("TYPEDOC",
        {col("Код", "Code", 200, C), col("Наименование", "Title", 300), col("Таблица", "Table_DOC", 300)},
        {mvl("DOCTABLE", "Table_DOC")});
    add("PRICETYPE",
        {col("Код", "Code", 200, C), col("Наименование", "Title", 300), col("Валюта", "VALUTE", 200),
         col("Округление цены", "PRICEROUND", 300), col("Округление суммы документа", "PRICEROUNDDOC", 300)},
        {ivlTitle("RATEMONEY", "VALUTE", "VALUTE"), rounding("PRICEROUND"), rounding("PRICEROUNDDOC")});
    // The ascending sort with limit 1 takes the earliest DateStart; a person without any moves
    // gets null.
    add("PERSON",
        {col("Код", "Code", 200, C), col("Фамилия И.О.", "Title", 300),
         col("Дата поступления", "DateCome", 300, C), col("Должность", "Position", 300)},
        {QStringLiteral("(select pm.DateStart from dbo.PersonMove pm where pm.PersonID = M.RowGuid "
                        "order by pm.DateStart limit 1) as DateCome"),
         QStringLiteral("dbo.TitleByID(dbo.PersonPosition(M.RowGuid, null)) as Position"),
         QStringLiteral("dbo.PersonOklad(M.RowGuid, null) as oklad")});
    // The fallback view, which must stay the last entry because classView returns the back of the
    // table for an unknown code. New views go above it.
    add("", {col("Код", "Code", 90, C), col("Наименованиe", "Title", 400)}, {});
    return v;
}

} // namespace

// Returns the column fields in display order without Code and Title. Whole names are compared,
// ignoring case, so TitleAlt is kept. For STOCK the result is Account, Type, Department.
QStringList ClassView::refreshFields() const {
    QStringList fields;
    for (const ViewColumn& c : columns)
        if (c.field.compare(u"Code", Qt::CaseInsensitive) != 0 &&
            c.field.compare(u"Title", Qt::CaseInsensitive) != 0)
            fields << c.field;
    // Title was skipped in the loop, so for this class it is put back at the end: Ord, CODEACTIVE,
    // LISTACTIVE, CODEPASSIVE, TitleAlt, LISTPASSIVE, Title.
    if (classCode == u"BALANS")
        fields << QStringLiteral("Title");
    return fields;
}

const std::vector<ClassView>& classViews() {
    // A local static is initialised once, even with concurrent first calls. The vector is const
    // and never resized, so references into it hold until the program's static objects are
    // destroyed.
    static const std::vector<ClassView> views = makeViews();
    return views;
}

const ClassView& classView(const QString& classCode) {
    // Surrounding blanks and letter case are ignored, so " stock " finds STOCK. The scan stops at
    // the first match, so a second entry with the same code would never be reached.
    const QString code = classCode.trimmed().toUpper();
    const auto& views = classViews();
    for (const ClassView& v : views)
        if (!v.classCode.isEmpty() && v.classCode == code)
            return v;
    // An empty or unknown code ends here, so the caller always gets a usable view and cannot tell
    // from the call itself that the code was not found; the returned classCode is then empty.
    return views.back();
}

} // namespace zelm::sandrel
