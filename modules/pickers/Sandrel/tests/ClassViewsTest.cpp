// The class views' extra columns read attributes by subqueries; these tests hold them to the reader functions
// of the server they replace, object by object, with and without the attributes.

#include "SandrelFixture.h"

#include "../ClassViews.h"
#include "../SandrelSql.h"

#include <map>

namespace zelm::test {

namespace {

// Per class, its extra columns as the reader functions give them.
const std::map<QString, QStringList>& readerColumns() {
    // The static map is built on the first call and lives until the program ends, so the returned
    // reference stays valid. The name after the last "as" of an entry has to equal the column name
    // in the view's statement, because rows() fetches values by it.
    static const std::map<QString, QStringList> columns = {
        {"STOCK",
         {"dbo.GetRvlCode(M.RowGuid, 'ACCOUNT') as Account",
          "dbo.ObjectTitle(1, dbo.ObjectID('TYPESTOCK', dbo.GetIvl(M.RowGuid, 'TYPESTOCK'))) as Type",
          "dbo.GetRvlTitle(1, M.RowGuid, 'DEPARTMENT') as Department"}},
        {"HALL",
         {"(select count(*) from dbo.Object t where t.ClassID = 'TABLE' and dbo.GetRvl(t.RowGuid, 'HALL') = "
          "M.RowGuid) as CountTable"}},
        {"GOODS",
         {"dbo.GetRvlCode(M.RowGuid, 'ACCOUNT') as Account",
          "dbo.ObjectTitle(1, dbo.ObjectID('TYPEGOODS', dbo.GetIvl(M.RowGuid, 'TYPEGOODS'))) as Type",
          "dbo.GetMvl(M.RowGuid, 'MODEL') as MODEL"}},
        {"MOL",
         {"dbo.GetRvlTitle(1, M.RowGuid, 'PERSON') as PERSON",
          "dbo.ObjectTitle(1, dbo.ObjectID('POSITION', dbo.GetIvl(M.RowGuid, 'POSITION'))) as POSITION",
          "dbo.GetMvl(M.RowGuid, 'TELEFON') as TELEFON", "dbo.GetMvl(M.RowGuid, 'ADRESS') as ADRESS"}},
        {"KNU",
         {"dbo.GetRvlCode(M.RowGuid, 'CORACCOUNT') as CorAccount",
          "dbo.GetRvlTitle(1, M.RowGuid, 'CONTRAGENT') as CorSubCount",
          "dbo.GetRvlTitle(1, M.RowGuid, 'RULEKNU') as RuleCalcSum",
          "dbo.GetRvlTitle(1, M.RowGuid, 'RULEKWR') as RuleCalcDay"}},
        {"CLASS",
         {"dbo.MskPart('CLASSDLGFORM', M.RowGuid, '06') is not null as duplication",
          "dbo.MskPart('CLASSDLGFORM', M.RowGuid, '08') is not null as notimport"}},
        {"ACCOUNT",
         {"dbo.TitleByCode('TYPEACCOUNT', dbo.GetMvl(M.RowGuid, 'TYPEACCOUNT')) as TypeAccount",
          "dbo.TitleByCode('RATEMONEY', dbo.GetIvl(M.RowGuid, 'VALUTE')) as Valute",
          "dbo.MskCode('ACCOUNTAGENT', M.RowGuid, 1) as An_1",
          "dbo.MskCode('ACCOUNTAGENT', M.RowGuid, 2) as An_2",
          "dbo.TitleByCode('CLASS', dbo.GetMvl(M.RowGuid, 'GROUPER')) as Grouper"}},
        {"BALANS",
         {"dbo.GetMvl(M.RowGuid, 'CODEACTIVE') as CODEACTIVE",
          "dbo.MskList('LISTACTIVE', M.RowGuid) as LISTACTIVE",
          "dbo.MskList('LISTPASSIVE', M.RowGuid) as LISTPASSIVE"}},
        {"BALANSREPORT",
         {"coalesce(dbo.GetLvl(M.RowGuid, 'ACTIVE'), 0) = 1 as ACTIVE",
          "dbo.MskList('ROLESREPORT', M.RowGuid) as ROLESREPORT"}},
        {"GRA", {"dbo.GetIvl(M.RowGuid, 'HOUR') as HOUR"}},
        {"FABRICS",
         {"dbo.GetRvlTitle(1, M.RowGuid, 'MEASURE') as Measure",
          "dbo.TitleByCode('QUALITY', dbo.GetIvl(M.RowGuid, 'QUALITY')) as QUALITY"}},
        {"VDC",
         {"coalesce(dbo.GetLvl(M.RowGuid, 'ACTIVEDOC'), 0) = 1 as ACTIVE",
          "dbo.MskPart('VDCTUNNING', M.RowGuid, '16') is not null as OtlojProvodka",
          "dbo.TitleByCode('TYPEPAY', dbo.GetIvl(M.RowGuid, 'TYPEPAY')) as TYPEPAY",
          "dbo.TitleByCode('PRICETYPE', dbo.GetMvl(M.RowGuid, 'PRICETYPE')) as PRICETYPE",
          "dbo.MskList('VDCROLES', M.RowGuid) as ROLES"}},
        {"PRICETYPE",
         {"dbo.TitleByCode('RATEMONEY', dbo.GetIvl(M.RowGuid, 'VALUTE')) as VALUTE",
          "case coalesce(dbo.GetIvl(M.RowGuid, 'PRICEROUND'), -1) when 0 then 'до целого' when 1 then 'до "
          "0.0' "
          "when 2 then 'до 0.00' when 3 then 'до 0.00X' when 4 then 'до 0.00XX' else 'до 0.00' end as "
          "PRICEROUND"}},
        {"DISCOUNT", {"dbo.TitleByCode('TYPEDISCOUNT', dbo.GetIvl(M.RowGuid, 'TYPECARD')) as TYPECARD"}},
    };
    return columns;
}

// Builds the objects that both sides of the comparison read. lookedUp() has to run before
// fullObject(), which points its references at target.
class ClassViewsTest : public SandrelTest {
protected:
    // An object of the class with every attribute the views read: integers 7 and texts "x7" name objects of
    // the classes looked up by code, references an object of its own, lists two members on one place and
    // more.
    QString fullObject(const QString& classCode) {
        const QString id = object(classCode, QStringLiteral("zz-1"), QStringLiteral("Полный"));
        const QStringList fields{
            "ACCOUNT",   "TYPESTOCK", "DEPARTMENT", "TYPEGOODS",  "MODEL",   "PERSON",  "POSITION",
            "TELEFON",   "ADRESS",    "CORACCOUNT", "CONTRAGENT", "RULEKNU", "RULEKWR", "TYPEACCOUNT",
            "VALUTE",    "GROUPER",   "CODEACTIVE", "ACTIVE",     "HOUR",    "MEASURE", "QUALITY",
            "ACTIVEDOC", "TYPEPAY",   "PRICETYPE",  "PRICEROUND", "TYPECARD"};
        // Every field goes into all four attribute tables, whatever type its column really reads.
        // A view that took the value from the wrong table would then show something like x7 where
        // the reader function gives 7, instead of a null that is easy to overlook.
        for (const QString& f : fields) {
            const std::vector<Variant> p{Variant(id), Variant(f), Variant(target)};
            // The text, integer and boolean inserts have two placeholders and the reference insert
            // three, so the first two values are passed separately there.
            exec(QStringLiteral(
                     "insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, $2, 'x7')"),
                 {p[0], p[1]});
            exec(QStringLiteral("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, $2, 7)"),
                 {p[0], p[1]});
            exec(QStringLiteral("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, $2, "
                                "$3::uuid)"),
                 p);
            exec(QStringLiteral(
                     "insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, $2, true)"),
                 {p[0], p[1]});
        }
        // The five entries probe the order of the lists: a and B share place 1, 06 has place 3, 08
        // place 0 and 16 none. The codes 06, 08 and 16 are also those the CLASS and VDC columns
        // test for with MskPart.
        for (const char* mask : {"LISTACTIVE", "LISTPASSIVE", "ROLESREPORT", "VDCROLES", "ACCOUNTAGENT",
                                 "CLASSDLGFORM", "VDCTUNNING"})
            exec(QStringLiteral("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, Ord) values "
                                "($1, $2::uuid, 'a', 1), ($1, $2::uuid, 'B', 1), ($1, $2::uuid, '06', 3), "
                                "($1, $2::uuid, '16', null), ($1, $2::uuid, '08', 0)"),
                 {Variant(QString::fromLatin1(mask)), Variant(id)});
        return id;
    }
    // The objects looked up by code: "7" for integer attributes, "X7" for text ones (codes compare in any
    // case).
    void lookedUp() {
        // Every reference attribute written later names this object, so the title and code columns
        // read through a reference show its title or T7.
        target = object(QStringLiteral("ZTARGET"), QStringLiteral("T7"), QStringLiteral("Цель"));
        // The update on conflict covers codes the database already holds, and gives them the same
        // predictable title: class TYPEPAY with code 7 is titled "TYPEPAY 7".
        for (const char* cls : {"TYPESTOCK", "TYPEGOODS", "POSITION", "TYPEACCOUNT", "RATEMONEY", "CLASS",
                                "QUALITY", "TYPEPAY", "PRICETYPE", "TYPEDISCOUNT"})
            for (const char* code : {"7", "X7"})
                exec(QStringLiteral(
                         "insert into dbo.Object (ClassID, Code, Title) values ($1::text, $2::text, $1::text "
                         "|| ' ' || "
                         "$2::text) on conflict (ClassID, Code) do update set Title = excluded.Title"),
                     {Variant(QString::fromLatin1(cls)), Variant(QString::fromLatin1(code))});
    }
    // Per object of the statement's rows (by RowGuid), the values of the named columns as text.
    std::map<std::string, std::string> rows(const QString& sql, const std::vector<Variant>& params,
                                            const QStringList& aliases) {
        // Keyed by RowGuid, so the two statements are compared object by object and their row
        // order does not matter.
        std::map<std::string, std::string> out;
        db::Query q(conn, sql);
        q.setParams(params);
        // A failed open is recorded with the statement and the server's message, but does not end
        // the test here.
        EXPECT_TRUE(q.open()) << sql.toStdString() << ": " << q.lastError().message.toStdString();
        for (bool more = q.first(); more && !q.eof(); more = q.next()) {
            QStringList values;
            // Null is written as <null>, which keeps it apart from an empty string. An object with
            // HOUR 7 gives "7", one without it gives "<null>"; several columns are joined with a
            // bar.
            for (const QString& a : aliases)
                values << (q.isNull(a) ? QStringLiteral("<null>") : q.value(a).toString());
            out[q.value(QStringLiteral("RowGuid")).toString().toStdString()] =
                values.join(u'|').toStdString();
        }
        return out;
    }

    QString target; // the object every reference attribute names
};

// Takes the column name behind the last " as " of an expression, so that an earlier one inside the
// expression would not be mistaken for it: "dbo.GetIvl(M.RowGuid, 'HOUR') as HOUR" yields HOUR.
QStringList aliases(const QStringList& columns) {
    QStringList out;
    for (const QString& c : columns)
        out << c.section(QStringLiteral(" as "), -1).trimmed();
    return out;
}

// For each class, compares a filled and an empty object through three statements: the reader
// functions, the browser's load and its refresh of a single object.
TEST_F(ClassViewsTest, ExtraColumnsShowWhatTheReaderFunctionsGive) {
    // Sets target and the lookup objects; fullObject() in the loop would otherwise write
    // references to an empty id.
    lookedUp();
    for (const auto& [classCode, reference] : readerColumns()) {
        SCOPED_TRACE(classCode.toStdString());
        const QString full = fullObject(classCode);
        // The second object has no attributes, so the comparison also covers what a column shows
        // when nothing is found.
        object(classCode, QStringLiteral("zz-2"), QStringLiteral("Пустой"));
        if (classCode == u"HALL") {
            // Two tables of the hall and an object of another class naming it.
            const char* const classes[] = {"TABLE", "TABLE", "ZCHAIR"};
            // The two TABLE objects must be counted and the ZCHAIR must not, although it names the
            // hall in the same way: CountTable is 2 for the full hall and 0 for the empty one.
            for (int i = 0; i < 3; ++i) {
                const QString t = object(QString::fromLatin1(classes[i]), QStringLiteral("zz-t%1").arg(i),
                                         QStringLiteral("Стол"));
                exec(QStringLiteral("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, "
                                    "'HALL', $2::uuid)"),
                     {Variant(t), Variant(full)});
            }
        }
        const QStringList names = aliases(reference);
        // The zz- prefix limits the reference rows to the two objects made here, whatever else the
        // class holds in the database.
        const auto expected =
            rows(QStringLiteral(
                     "select M.RowGuid, %1 from dbo.Object M where M.ClassID = $1 and M.Code like 'zz-%'")
                     .arg(reference.join(QStringLiteral(", "))),
                 {Variant(classCode)}, names);
        // Without this count an empty result would make the loop below pass without comparing
        // anything.
        ASSERT_EQ(expected.size(), 2u);
        const sandrel::Statement load = sandrel::objectStatement({classCode, {}, {}, false});
        // This statement may return further objects of the class, so only the expected ids are
        // looked up. The map is not const because operator[] adds an empty string for an id that
        // was not loaded.
        auto loaded = rows(sandrel::ordered(load.sql), load.params, names);
        for (const auto& [id, values] : expected)
            EXPECT_EQ(loaded[id], values) << id;
        const sandrel::Statement refresh = sandrel::refreshStatement(classCode, full);
        const std::string fullId = full.toStdString();
        // The refresh is compared as a whole map, so it must return the one object asked for and
        // no other.
        const std::map<std::string, std::string> refreshed{{fullId, expected.at(fullId)}};
        EXPECT_EQ(rows(refresh.sql, refresh.params, names), refreshed);
    }
}

} // namespace

} // namespace zelm::test
