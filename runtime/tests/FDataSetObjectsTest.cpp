// Objects: identifiers, titles, codes, new objects and codes, class fields, lists of a class.
#include "FDataSetFixture.h"
#include "runtime/F_DataSet.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QDate>
#include <functional>
#include <memory>

namespace zelm::test {
namespace {

using ObjectsTest = FDataSetTest;

// Checks the helpers that look up and create objects against a live database. A test puts rows in
// with object() or plain SQL, calls a helper through the shared query Q_Var, and compares the
// answer or the table itself with literals. Calls through dead prove the opposite: that connection
// refuses statements, so a neutral answer there means nothing was sent. Where the server is
// expected to refuse a statement, an inner transaction encloses the failure. Classes named TEST...
// keep the rows a test counts or numbers apart from the codes of other classes.
TEST_F(ObjectsTest, EmptyKeysAnswerWithoutAStatement) {
    const Variant none = Variant::null();
    const Variant blank(QString{});
    // Without its braces this text does not count as an identifier for GetObjectTitle and
    // GetObjectCode, which answer as if no key had been given.
    const Variant unbraced("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    struct Case {
        const char* what;
        // The call is kept in a lambda so that it runs inside EXPECT_NO_THROW in the loop, and so
        // that text, Variant and bool answers all reduce to one bool.
        std::function<bool()> neutral;
    };
    // The neutral answer depends on the helper: empty text for titles and class identifiers, Null
    // for codes, parents and groupers, false for existence checks and for AddObjectField.
    // IsNumericClass is the exception that answers true, as it also does for a class without
    // codes.
    const Case cases[] = {
        {"GetClassID", [&] { return GetClassID(dead, blank).isEmpty(); }},
        {"GetObjectClassID", [&] { return GetObjectClassID(dead, none).isEmpty(); }},
        {"GetObjectTitle empty", [&] { return GetObjectTitle(dead, 1, blank).isEmpty(); }},
        {"GetObjectTitle unbraced", [&] { return GetObjectTitle(dead, 1, unbraced).isEmpty(); }},
        {"GetTitleByID", [&] { return GetTitleByID(dead, Variant()).isEmpty(); }},
        {"GetTitleByCode", [&] { return GetTitleByCode(dead, "GOODS", none).isEmpty(); }},
        {"DomainItemTitle", [&] { return DomainItemTitle(dead, 1, none, "GOODS").isEmpty(); }},
        {"GetTitleByClassCode", [&] { return GetTitleByClassCode(dead, 1, "GOODS", none).isEmpty(); }},
        {"GetTitle", [&] { return GetTitle(dead, 1, none, blank, "01").isEmpty(); }},
        {"GetShortTitle", [&] { return GetShortTitle(dead, none).isEmpty(); }},
        {"GetClassTitle", [&] { return GetClassTitle(dead, 1, QString()).isEmpty(); }},
        {"GetClassGrouper", [&] { return GetClassGrouper(dead, blank).isNull(); }},
        {"GetObjectCode empty", [&] { return GetObjectCode(dead, none).isNull(); }},
        {"GetObjectCode unbraced", [&] { return GetObjectCode(dead, unbraced).isNull(); }},
        {"GetParentID", [&] { return GetParentID(dead, none).isNull(); }},
        {"GetObjectExists", [&] { return !GetObjectExists(dead, "GOODS", QString()); }},
        {"GetObjectIdExists", [&] { return !GetObjectIdExists(dead, blank); }},
        {"IsNumericClass", [&] { return IsNumericClass(dead, none); }},
        {"SqlObjectExists", [&] { return !SqlObjectExists(dead, QString(), "P"); }},
        {"GetNewCode", [&] { return GetNewCode(dead, none).isNull(); }},
        {"GetNewCodeEx", [&] { return GetNewCodeEx(dead, blank, "a", "b", "c").isNull(); }},
        {"AddObjectField", [&] { return !AddObjectField(dead, "GOODS", "", "", "", "", "", ""); }},
    };
    for (const Case& c : cases) {
        // Starts as false, so a call that throws before the assignment fails the second
        // expectation too.
        bool neutral = false;
        EXPECT_NO_THROW(neutral = c.neutral()) << c.what;
        EXPECT_TRUE(neutral) << c.what;
    }
    // The closed connection does refuse a statement.
    EXPECT_THROW(GetObjectID(dead, "GOODS", "1"), db::DbException);
}

TEST_F(ObjectsTest, TitlesAndCodesOfAnObject) {
    const QString parent = object("STOCK", "P1", "Склады");
    // Written as a full insert because the test needs four different titles and a parent. The
    // returned RowGuid is the identifier used below.
    const QString id =
        value("insert into dbo.Object (ClassID, Code, Title, TitleAlt, ShortTitle, ShortTitleAlt, "
              "ParentID) values ('STOCK', 'S1', 'Склад', 'Ammar', 'Скл', 'Amm', $1::uuid) "
              "returning RowGuid",
              {Variant(parent)})
            .toString();

    // The row holds STOCK and S1, yet the lower-case keys must find it: class and code are matched
    // without regard to letter case.
    EXPECT_EQ(GetObjectID(Q_Var, "stock", "s1").toString(), id);
    EXPECT_TRUE(GetObjectID(Q_Var, "STOCK", "S2").isNull());
    EXPECT_TRUE(GetObjectID(Q_Var, "NOCLASS", "S1").isNull());
    EXPECT_EQ(GetClassID(Q_Var, id), "STOCK");
    // Lowering the letters of the identifier leaves the braces in place and must still name the
    // same row.
    EXPECT_EQ(GetObjectClassID(Q_Var, id.toLower()), "STOCK");
    EXPECT_EQ(GetObjectCode(Q_Var, id).toString(), "S1");
    EXPECT_EQ(GetParentID(Q_Var, id).toString(), parent);
    // The parent row was created without a parent of its own, which reads as Null and not as empty
    // text.
    EXPECT_TRUE(GetParentID(Q_Var, parent).isNull());
    EXPECT_TRUE(GetObjectExists(Q_Var, "Stock", "s1"));
    EXPECT_FALSE(GetObjectExists(Q_Var, "STOCK", "S2"));
    EXPECT_TRUE(GetObjectIdExists(Q_Var, id));
    // Checked straight after a hit: GetObjectIdExists must hand Q_Var back closed even when it
    // found a row.
    EXPECT_FALSE(Q_Var.isActive());
    // A well-formed identifier that belongs to no row is a plain false, not an error.
    EXPECT_FALSE(GetObjectIdExists(Q_Var, "{00000000-0000-4000-8000-000000000000}"));

    struct Kind {
        Variant kind;
        const char* title;
    };
    // Kind 1 picks Title, 2 TitleAlt, 3 ShortTitle and 4 ShortTitleAlt. An empty kind acts like 1,
    // and 7, which lies past the list, acts like 4.
    const Kind kinds[] = {{Variant(), "Склад"}, {1, "Склад"}, {2, "Ammar"},
                          {3, "Скл"},           {4, "Amm"},   {7, "Amm"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind.toString().toStdString());
        EXPECT_EQ(GetObjectTitle(Q_Var, k.kind, id), k.title);
        // DomainItemTitle takes the code before the class, the reverse of GetTitleByClassCode.
        // Swapped arguments would find no row.
        EXPECT_EQ(DomainItemTitle(Q_Var, k.kind, "s1", "stock"), k.title);
        // The object has no reference attribute of this name, so the answer stays empty for each
        // kind and does not fall back to the object's own title.
        EXPECT_EQ(ReadRvlTitle(Q_Var, k.kind, id, "none"), "");
    }
    EXPECT_EQ(GetTitleByID(Q_Var, id), "Склад");
    EXPECT_EQ(GetTitleByCode(Q_Var, "STOCK", "S1"), "Склад");
    EXPECT_EQ(GetShortTitle(Q_Var, id), "Скл");
    EXPECT_EQ(GetTitleByClassCode(Q_Var, 1, "STOCK", "S1"), "Склад");
    EXPECT_EQ(GetTitleByClassCode(Q_Var, 2, "STOCK", "S1"), "Ammar");
    // The class has rows but none with this code, and the title is then empty text.
    EXPECT_EQ(GetTitleByClassCode(Q_Var, 1, "STOCK", "S2"), "");
    EXPECT_EQ(GetTitle(Q_Var, 2, id, "GOODS", "nothing"), "Ammar"); // the identifier wins
    // Without an identifier the class and code decide: kind 3 of STOCK and S1 is the short title.
    EXPECT_EQ(GetTitle(Q_Var, 3, Variant(), "STOCK", "S1"), "Скл");
    EXPECT_EQ(GetTitle(Q_Var, 1, Variant(), "STOCK", "S2"), "");
    EXPECT_EQ(GetClassTitle(Q_Var, 1, "goods"), "Товары");
    EXPECT_EQ(GetClassTitle(Q_Var, 1, "NOCLASS"), "");
    EXPECT_EQ(GetClassID(Q_Var, "{00000000-0000-4000-8000-000000000000}"), "");
}

// The class goes in as WorkPosition and must come out in upper case from both readers. The check
// holds whether the conversion happens on storing or on reading.
TEST_F(ObjectsTest, AClassWrittenInMixedCaseComesBackInUpperCase) {
    const QString id = object("WorkPosition", "1", "Бухгалтер");
    EXPECT_EQ(GetClassID(Q_Var, id), "WORKPOSITION");
    EXPECT_EQ(GetObjectClassID(Q_Var, id), "WORKPOSITION");
}

// Text that is neither empty nor a GUID is passed on by GetClassID, and the server's error must
// reach the caller instead of turning into an empty answer.
TEST_F(ObjectsTest, AnIdentifierThatIsNoGuidIsRefusedByTheServer) {
    // PostgreSQL refuses further statements in a transaction once one has failed, so the expected
    // error gets a scope of its own.
    db::Transaction inner(conn);
    try {
        GetClassID(Q_Var, "not a guid");
        // A call that returned normally would otherwise leave the test without a failed check.
        ADD_FAILURE() << "no error";
    } catch (const db::DbException& e) {
        // 22P02 is PostgreSQL's code for text that cannot be read as the wanted type, here uuid.
        EXPECT_EQ(e.error().sqlstate, "22P02") << e.error().text().toStdString();
    }
}

// A class without a grouper and an unknown class both answer Null, so a caller cannot tell the two
// apart from this helper.
TEST_F(ObjectsTest, GroupersOfClasses) {
    EXPECT_EQ(GetClassGrouper(Q_Var, "GOODS").toString(), "GROUPGOODS");
    EXPECT_EQ(GetClassGrouper(Q_Var, "contragent").toString(), "CONTRAGENTGROUP");
    EXPECT_TRUE(GetClassGrouper(Q_Var, "STOCK").isNull());
    EXPECT_TRUE(GetClassGrouper(Q_Var, "NOCLASS").isNull());
}

TEST_F(ObjectsTest, NumericClasses) {
    struct Case {
        std::vector<const char*> codes;
        bool numeric;
    };
    // A code counts as numeric when it is a whole number; a minus sign and a leading blank are
    // accepted, a decimal point and empty text are not. One bad code decides for the class, so 001
    // with A1 gives false, while a class without codes gives true.
    const Case cases[] = {{{"001", "A1"}, false},
                          {{"001", "002", "10"}, true},
                          {{}, true},
                          {{"-5", " 7"}, true},
                          {{"1.5"}, false},
                          {{""}, false}};
    int n = 0;
    for (const Case& c : cases) {
        // A fresh class for each case, TESTNUM1 onwards, keeps the codes of earlier cases from
        // changing the answer.
        const QString cls = QStringLiteral("TESTNUM%1").arg(++n);
        for (const char* code : c.codes)
            object(cls, code);
        EXPECT_EQ(IsNumericClass(Q_Var, cls), c.numeric) << cls.toStdString();
    }
}

TEST_F(ObjectsTest, CatalogueObjects) {
    struct Case {
        const char* name;
        const char* type;
        bool exists;
    };
    // The name may be bare, qualified with dbo or bracketed, in any letter case, and an empty type
    // accepts whatever kind is found. A wrong type or a wrong schema gives false: Object is a
    // table and so no P, and ObjectID is not found under public.
    const Case cases[] = {
        {"ObjectID", "FN", true},
        {"dbo.NewCode", "FN", true},
        {"[dbo].[Object]", "U", true},
        {"Object", "P", false},
        {"VarTxt", "V", true},
        {"objectid", "", true},
        {"NoSuchRoutine", "", false},
        {"public.ObjectID", "", false},
        {"x'; drop table dbo.Object; --", "U", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlObjectExists(Q_Var, c.name, c.type), c.exists) << c.name << " " << c.type;
    EXPECT_FALSE(Q_Var.isActive());
    // The table can still be read and keeps its row, so the name with the drop statement was
    // treated as data.
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'CLASS' and Code = 'CLASS'"), 1);
}

TEST_F(ObjectsTest, NewCodesFollowTheGreatestNumericCode) {
    struct Case {
        std::vector<const char*> codes;
        const char* next;
    };
    // The next code is the greatest numeric code plus one, padded to that code's width: 009 gives
    // 10, written 010. Codes such as A7 are passed over, and the width grows when needed, so 99
    // gives 100. With 0999 and 12 the greater number, not the later row, decides. An empty class
    // starts at 1.
    const Case cases[] = {
        {{}, "1"},
        {{"1", "2"}, "3"},
        {{"001", "009"}, "010"},
        {{"99", "A7"}, "100"},
        {{"0999", "12"}, "1000"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString cls = QStringLiteral("TESTCODE%1").arg(++n);
        for (const char* code : c.codes)
            object(cls, code);
        EXPECT_EQ(GetNewCode(Q_Var, cls).toString(), c.next) << cls.toStdString();
        // No row was added since the call above, so the same code is expected again: asking for a
        // code does not reserve it.
        EXPECT_EQ(GetNewCodeEx(Q_Var, cls, "x", Variant(), Variant()).toString(), c.next);
    }
}

TEST_F(ObjectsTest, NewCodeGetsTheFurtherValuesInItsPatterns) {
    // A stand-in for the server routine that answers what reached it.
    exec("create or replace function dbo.NewCode(p_class text, p1 text default null, p2 text default null, "
         "p3 text default null) returns text language sql as "
         "$$ select concat_ws('|', p_class, coalesce(p1, '-'), coalesce(p2, '-'), coalesce(p3, '-')) $$");
    // Null arguments show up as a dash in the answer of the replaced routine, which makes visible
    // what was passed on.
    const Variant n = Variant::null();
    struct Case {
        Variant p1, p2, p3;
        const char* got;
    };
    // The third value travels only together with the first two: a, Null, c arrives as a alone, and
    // Null, b, c as b alone. The second may go without the first. An empty Variant is treated like
    // Null.
    const Case cases[] = {
        {n, n, n, "C|-|-|-"},     {n, n, "c", "C|-|-|-"},     {"a", n, n, "C|a|-|-"},
        {"a", n, "c", "C|a|-|-"}, {n, "b", n, "C|-|b|-"},     {n, "b", "c", "C|-|b|-"},
        {"a", "b", n, "C|a|b|-"}, {"a", "b", "c", "C|a|b|c"}, {Variant(), "b", Variant(), "C|-|b|-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNewCodeEx(Q_Var, "C", c.p1, c.p2, c.p3).toString(), c.got)
            << c.p1.toString().toStdString() << "," << c.p2.toString().toStdString() << ","
            << c.p3.toString().toStdString();
}

TEST_F(ObjectsTest, NewObjectWritesItsRow) {
    ScriptedDialogs dialogs;
    // Gives the class a numeric code, so that the object created without a code below has
    // something to follow.
    object("TESTNEW", "007");
    const Variant given =
        NewObject(Q_Var, "TESTNEW", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "A1", "Первый");
    EXPECT_EQ(given.toString(), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    // With neither identifier nor code given, both are made up: a new braced GUID and the next
    // code. The A1 just inserted is not numeric, so 007 is followed by 008.
    const Variant made = NewObject(Q_Var, "TESTNEW", Variant(), Variant(QString()), "Второй");
    // The identifier is the key of the query below, so the test stops here if it is malformed.
    ASSERT_TRUE(made.toString().startsWith('{') && made.toString().endsWith('}'))
        << made.toString().toStdString();

    struct Row {
        Variant id;
        const char* code;
        const char* title;
    };
    for (const Row& r : {Row{given, "A1", "Первый"}, Row{made, "008", "Второй"}}) {
        // The row is read with a separate query, so the check does not rest on the helpers under
        // test.
        db::Query row(conn, QStringLiteral("select ClassID, Code, Title, ValidFrom from dbo.Object "
                                           "where RowGuid = $1::uuid"));
        row.setParams({r.id});
        ASSERT_TRUE(row.open());
        ASSERT_EQ(row.rowCount(), 1);
        EXPECT_EQ(row.value(0).toString(), "TESTNEW");
        EXPECT_EQ(row.value(1).toString(), r.code);
        EXPECT_EQ(row.value(2).toString(), r.title);
        // The start date was not among the arguments. The row must still carry this fixed one,
        // whether its code was given or made.
        EXPECT_EQ(row.value(3).toDate(), QDate(1991, 10, 27));
    }
    // NewObject reports database errors in a dialog and not by an exception, so silence here shows
    // that both inserts went through.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ObjectsTest, NewObjectShowsADatabaseErrorAndAnswersEmpty) {
    ScriptedDialogs dialogs;
    object("TESTNEW", "A1");
    struct Case {
        Variant cls, code;
    };
    // The first case collides with the existing A1, because codes differing in letter case count
    // as the same. The second has no class at all.
    for (const Case& c : {Case{"TESTNEW", "a1"}, Case{Variant(), "B1"}}) {
        // Each refusal is confined to its own transaction, so that the next case and the count at
        // the end still find a usable connection.
        db::Transaction inner(conn);
        const Variant got = NewObject(Q_Var, c.cls, Variant(), c.code, "Дубль");
        // The failure answer is empty text and not Null; isEmpty alone might not tell the two
        // apart, hence the check of the kind.
        EXPECT_TRUE(got.kind() == Variant::Kind::Text && got.toString().isEmpty());
    }
    // One message for each refused object. The texts are checked for being filled, not for their
    // wording.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].title, infoTitle);
    EXPECT_FALSE(dialogs.messages[0].text.isEmpty());
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'TESTNEW'"), 1);
}

TEST_F(ObjectsTest, AwkwardCodesAndTitlesPassUnchanged) {
    ScriptedDialogs dialogs;
    int n = 0;
    for (const QString& text : awkwardTexts) {
        // The running number makes the codes distinct even if two texts were alike.
        const QString code = text + QString::number(++n);
        const Variant id = NewObject(Q_Var, "TESTTEXT", Variant(), code, text);
        ASSERT_FALSE(id.toString().isEmpty()) << text.toStdString();
        EXPECT_EQ(GetObjectID(Q_Var, "TESTTEXT", code).toString(), id.toString());
        EXPECT_EQ(GetObjectCode(Q_Var, id).toString(), code);
        EXPECT_EQ(GetTitleByCode(Q_Var, "TESTTEXT", code), text);
        EXPECT_EQ(GetTitle(Q_Var, 1, Variant(), "TESTTEXT", code), text);
        EXPECT_TRUE(GetObjectExists(Q_Var, "TESTTEXT", code));
        // The text now stands in the place of the class. The code exists under TESTTEXT alone, so
        // this must be a clean miss and not an SQL error.
        EXPECT_EQ(GetObjectID(Q_Var, text, code).isNull(), true);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'TESTTEXT'"), n);
}

TEST_F(ObjectsTest, FieldsOfAClassAreNumberedInOrder) {
    // Joins the columns of one field into a single string for comparison. The coalesce calls are
    // needed because joining a null in SQL makes the whole result null; in exchange, null and
    // empty text look the same. A missing row gives an empty string.
    const auto field = [&](const char* cls, const char* name) {
        db::Query q(conn, QStringLiteral(
                              "select Ord || '|' || coalesce(Title, '') || '|' || coalesce(TypeField::text, "
                              "'') || '|' || coalesce(DomainName, '') || '|' || coalesce(LCL, '') || "
                              "'|' || coalesce(MaskName, '') from dbo.Object_Field "
                              "where ClassID = $1 and FieldName = $2"));
        q.setParams({Variant(cls), Variant(name)});
        return q.open() && q.rowCount() ? q.value(0).toString() : QString();
    };
    EXPECT_TRUE(AddObjectField(Q_Var, "TESTFIELD", "COLOR", "Цвет", "5", "COLORGOODS", "L", "M"));
    EXPECT_EQ(field("TESTFIELD", "COLOR"), "1|Цвет|5|COLORGOODS|L|M");
    EXPECT_TRUE(AddObjectField(Q_Var, "TESTFIELD", "NOTE", "Примечание", "", "", "", ""));
    EXPECT_EQ(field("TESTFIELD", "NOTE"), "2|Примечание||||");
    // The names differ from the first field in letter case alone, so this is a duplicate: the
    // answer is false and the stored field must keep its old title and type.
    EXPECT_FALSE(AddObjectField(Q_Var, "testfield", "color", "Другой", "2", "", "", ""));
    EXPECT_EQ(field("TESTFIELD", "COLOR"), "1|Цвет|5|COLORGOODS|L|M");

    exec("insert into dbo.Object_Field (ClassID, FieldName, Ord) values ('TESTFOUR', 'A', 4), ('TESTFOUR', "
         "'B', 2)");
    // The new number follows the greatest one and not the number of fields: with 4 and 2 present
    // it is 5, where counting would give 3.
    EXPECT_TRUE(AddObjectField(Q_Var, "TESTFOUR", "C", "", "", "", "", ""));
    EXPECT_EQ(field("TESTFOUR", "C").section('|', 0, 0), "5");
}

TEST_F(ObjectsTest, ListsOfAClass) {
    // Inserted out of order on purpose. The list must come back sorted by code, which here differs
    // from both the insertion order and the alphabetical order of the titles.
    object("TESTLIST", "2", "Второй");
    object("TESTLIST", "1", "Первый");
    object("TESTLIST", "3", "Третий");
    QStringList titles{"было"}, codes{"0"};
    // The lists are appended to, not cleared, so the entries already there stay in front and the
    // two lists keep matching positions.
    FillClassLists(Q_Var, titles, codes, "testlist", false);
    EXPECT_EQ(titles, QStringList({"было", "Первый", "Второй", "Третий"}));
    EXPECT_EQ(codes, QStringList({"0", "1", "2", "3"}));

    // With UseOpen the caller's own selection is read from its current row on.
    Q_Var.setSql(
        QStringLiteral("select Code, Title from dbo.Object where ClassID = 'TESTLIST' order by Code desc"));
    ASSERT_TRUE(Q_Var.open());
    // Moves from code 3 to code 2, so the filled list must be 2, 1. The class name passed below
    // plays no part in this mode.
    Q_Var.next();
    titles.clear();
    codes.clear();
    FillClassLists(Q_Var, titles, codes, "ignored", true);
    EXPECT_EQ(codes, QStringList({"2", "1"}));

    QComboBox combo;
    FillClassCombo(Q_Var, &combo, "TESTLIST", false);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.itemText(2), "Третий");
    // Positions count from zero: 2 is the third item, with code 3, and 3 is already past the end
    // and gives a null pointer.
    ASSERT_NE(ComboItemZat(&combo, 2), nullptr);
    EXPECT_EQ(ComboItemZat(&combo, 2)->Code().toString(), "3");
    EXPECT_EQ(ComboItemZat(&combo, 3), nullptr);

    QComboBox empty;
    // A class without objects leaves the box empty, and nothing is selected.
    FillClassCombo(Q_Var, &empty, "TESTNOTHING", false);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.currentIndex(), -1);
}

TEST_F(ObjectsTest, TheCallersOwnStatements) {
    EXPECT_EQ(GetSqlValue(Q_Var, "select 'Ашхабад'::text").toString(), "Ашхабад");
    // A statement that returns no row answers Null and does not throw.
    EXPECT_TRUE(GetSqlValue(Q_Var, "select 1 where false").isNull());
    ExecSqlText(Q_Var, "insert into dbo.Object (ClassID, Code) values ('TESTSQL', '1')");
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'TESTSQL'"), 1);

    db::Transaction inner(conn);
    try {
        // Repeats the class and code inserted above. ExecSqlText lets the unique violation, 23505,
        // through to the caller, whereas NewObject turns such an error into a dialog.
        ExecSqlText(Q_Var, "insert into dbo.Object (ClassID, Code) values ('TESTSQL', '1')");
        ADD_FAILURE() << "no error";
    } catch (const db::DbException& e) {
        EXPECT_EQ(e.error().sqlstate, "23505");
    }
}

} // namespace
} // namespace zelm::test
