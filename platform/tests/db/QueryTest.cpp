/*
 * Tests Query against a live server: how parameters and results convert, how rows are walked and
 * looked up, and which statements exec() and open() accept. A query takes its SQL and parameters
 * first and is then run, with open() for rows to read or exec() for a statement's effect. After
 * open() the cursor is already on the first row.
 */
#include "DbTest.h"

#include <QDate>
#include <QDateTime>

namespace zelm::db::test {
namespace {

using QueryTest = DbTest;

TEST_F(QueryTest, ParametersArriveAsTheirValues) {
    const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 45, 30, 250));
    struct Case {
        Variant in;
        const char* cast;
        Variant out;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would show. Currency 5 is 0.0005. A uuid comes back in braces and upper case whatever case
    // was sent, and a default Variant arrives as Null.
    const Case cases[] = {
        {Variant(std::int32_t(-42)), "int4", Variant(std::int32_t(-42))},
        {Variant(std::int64_t(9007199254740993LL)), "int8", Variant(std::int64_t(9007199254740993LL))},
        {Variant(true), "boolean", Variant(true)},
        {Variant(0.1), "float8", Variant(0.1)},
        {Variant::currency(-12345678), "numeric(19,4)", Variant::currency(-12345678)},
        {Variant::currency(5), "numeric", Variant::currency(5)},
        {Variant::fromDate(QDate(2024, 2, 29)), "date", Variant::fromDate(QDate(2024, 2, 29))},
        {Variant::fromDateTime(stamp), "timestamp", Variant::fromDateTime(stamp)},
        {Variant("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"), "uuid",
         Variant("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")},
        {Variant("Ашхабад, Türkmenistan"), "text", Variant("Ашхабад, Türkmenistan")},
        {Variant::null(), "text", Variant::null()},
        {Variant(), "int4", Variant::null()},
    };
    for (const Case& c : cases) {
        // A type name cannot be a bound parameter, so it is put into the text through %1, while
        // the value itself is bound to $1.
        const Variant got = scalar(QStringLiteral("select $1::%1").arg(QLatin1String(c.cast)), {c.in});
        EXPECT_TRUE(got == c.out) << c.cast << ": " << got.toString().toStdString() << " kind "
                                  << int(got.kind());
        // The kind is compared as well as the value, so a number coming back as text fails even if
        // it looks the same.
        EXPECT_EQ(got.kind(), c.out.kind()) << c.cast;
    }
}

TEST_F(QueryTest, ParametersCannotChangeTheStatement) {
    exec("create temp table victim (t text)");
    // Pasted into the statement, this text would close the literal and drop the table. Bound as a
    // parameter it must be stored and matched character for character.
    const QString hostile = QStringLiteral("x'); drop table victim; select ('\\\"; --");
    exec("insert into victim values ($1)", {Variant(hostile)});
    EXPECT_EQ(scalar("select t from victim").toString(), hostile);
    EXPECT_EQ(scalar("select count(*) from victim where t = $1", {Variant(hostile)}).toInt(), 1);
}

TEST_F(QueryTest, ReadsRowsByNameAndIndex) {
    Query q(conn, "select n as RowNum, case when n = 2 then null else n * 10 end as Val "
                  "from generate_series(1, 3) n order by n");
    ASSERT_TRUE(q.open());
    EXPECT_EQ(q.rowCount(), 3);
    // The server folds the unquoted alias RowNum to lower case, so the lookup has to ignore case.
    EXPECT_EQ(q.columnIndex("ROWNUM"), 0);
    EXPECT_EQ(q.columnType(1), FieldType::Int32);
    QStringList seen;
    for (q.first(); !q.eof(); q.next())
        seen << (q.isNull("val") ? QStringLiteral("null") : q.value("Val").toString());
    EXPECT_EQ(seen, QStringList({"10", "null", "30"}));
    EXPECT_TRUE(q.value(0).isNull()); // past the end
    // A loop from first() while it answers true reads no row of an empty result.
    Query none(conn, "select 1 where false");
    ASSERT_TRUE(none.open());
    EXPECT_FALSE(none.first());
    // first() also brings back a query that has run past its end, so its rows can be read again.
    EXPECT_TRUE(q.first());
    try {
        q.value("Missing");
        ADD_FAILURE() << "no error for a missing field";
    } catch (const DbException& e) {
        EXPECT_EQ(e.error().sqlstate, "42703");
        EXPECT_TRUE(e.error().message.contains("Missing"));
    }
}

TEST_F(QueryTest, ExecAndOpenExpectWhatTheyAreFor) {
    exec("create temp table n (v int)");
    Query ins(conn, "insert into n select generate_series(1, 5)");
    ASSERT_TRUE(ins.exec());
    EXPECT_EQ(ins.rowsAffected(), 5);
    Query upd(conn, "update n set v = v + 1");
    EXPECT_FALSE(upd.open()); // no rows to read
    EXPECT_FALSE(upd.lastError().message.isEmpty());
    // Blank text counts as a failure, not as a statement that did nothing.
    Query empty(conn, "  ");
    EXPECT_FALSE(empty.exec());
    // Two statements in one text are refused with 42601, syntax error.
    Query two(conn, "select 1; select 2");
    EXPECT_FALSE(two.exec());
    EXPECT_EQ(two.lastError().sqlstate, "42601");
}

TEST_F(QueryTest, QueriesShareOneConnectionInTurn) {
    // The outer result must stay readable while other queries run on the same connection between
    // its rows: 100 + 200 + 300 = 600.
    Query outer(conn, "select n from generate_series(1, 3) n order by n");
    ASSERT_TRUE(outer.open());
    int sum = 0;
    for (; !outer.eof(); outer.next()) {
        Query inner(conn, "select $1::int * 100");
        inner.setParam(1, outer.value(0));
        ASSERT_TRUE(inner.open());
        sum += inner.value(0).toInt();
    }
    EXPECT_EQ(sum, 600);
}

} // namespace
} // namespace zelm::db::test
