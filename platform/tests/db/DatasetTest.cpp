/*
 * Tests a Dataset against a live PostgreSQL session and, in the last test, without a connection.
 * The database tests create temp tables, change rows through the dataset, and then read the table
 * with separate SQL or a fresh dataset, so the cached row and the stored row are checked
 * independently. Temp tables exist in a single session, so the dataset and the helper queries must
 * share the fixture's conn. A write runs as open, then edit or append, then setValue, then post or
 * cancel. Failed opens, posts and moves return false and fill lastError(), while bad field access
 * throws DbException.
 */
#include "platform/db/Dataset.h"
#include "DbTest.h"

#include <QDate>
#include <QDateTime>

namespace zelm::db::test {
namespace {

using DatasetTest = DbTest;

// Every column type written through a dataset, read back by a fresh one, and Null in each.
TEST_F(DatasetTest, EveryFieldTypeRoundTripsThroughATable) {
    // A session zone other than the program's: timestamptz must travel as an instant.
    exec("set timezone = 'Asia/Ashgabat'");
    exec("create temp table kinds (id int primary key, u uuid, t text, vc varchar(20), ci citext, i2 int2, "
         "i4 int4, "
         "i8 int8, n numeric(19,4), f4 float4, f8 float8, d date, ts timestamp, tz timestamptz, b boolean, "
         "by bytea)");
    // The 125 ms part makes a lost fraction visible. The same value goes to both TS and TZ.
    const QDateTime stamp(QDate(2023, 12, 31), QTime(23, 59, 58, 125));
    struct Case {
        const char* field;
        Variant value;
        FieldType type;
    };
    // Most numbers sit at or near the edge of their type: -32768 is the lowest int2, 2147483647
    // the highest int4. Currency counts ten-thousandths, so N is -92233720368547.7580, which needs
    // 14 of the 15 integer digits that numeric(19,4) has. 1.5 has an exact binary form and so
    // survives the narrower float4 column.
    const Case cases[] = {
        {"U", Variant("{0F8FAD5B-D9CB-469F-A165-70867728950E}"), FieldType::Uuid},
        {"T", Variant("Текст с 'кавычками'; и ещё"), FieldType::Text},
        {"VC", Variant("Ýüzlük"), FieldType::Text},
        {"CI", Variant("MixedCase"), FieldType::Text},
        {"I2", Variant(std::int32_t(-32768)), FieldType::Int32},
        {"I4", Variant(std::int32_t(2147483647)), FieldType::Int32},
        {"I8", Variant(std::int64_t(-9223372036854775807LL)), FieldType::Int64},
        {"N", Variant::currency(-922337203685477580LL), FieldType::Numeric},
        {"F4", Variant(1.5), FieldType::Double},
        {"F8", Variant(-2.2250738585072014e-308), FieldType::Double},
        {"D", Variant::fromDate(QDate(1899, 12, 30)), FieldType::Date},
        {"TS", Variant::fromDateTime(stamp), FieldType::DateTime},
        {"TZ", Variant::fromDateTime(stamp), FieldType::DateTimeTz},
        {"B", Variant(false), FieldType::Bool},
    };
    // The length is explicit because the data begins with a zero byte, where a C string would end.
    // The quote and backslash would break the value if it were pasted into SQL unescaped.
    const QByteArray bytes("\x00\x01\xff'\\x", 6);

    Dataset ds(&conn);
    ds.setSql("select * from kinds order by id");
    // Table, key and field names are spelled in a different case from the columns, so the test
    // also relies on matching that ignores case.
    ds.setUpdateTable("Kinds", {"ID"});
    ASSERT_TRUE(ds.open()) << ds.lastError().message.toStdString();
    for (int id : {1, 2}) {
        ASSERT_TRUE(ds.append());
        ds.field("Id").setValue(Variant(std::int32_t(id)));
        // Row 2 gets its key and nothing else, which makes it the all-Null row that is checked
        // below.
        if (id == 1) {
            for (const Case& c : cases)
                ds.field(c.field).setValue(c.value);
            ds.field("By").setBytes(bytes);
        }
        ASSERT_TRUE(ds.post()) << ds.lastError().message.toStdString();
    }

    Dataset back(&conn);
    back.setSql("select * from kinds order by id");
    ASSERT_TRUE(back.open());
    ASSERT_EQ(back.recordCount(), 2);
    // The current row after open() is row 0, with id 1. fieldAt(1, ...) reads the second row
    // without moving there.
    for (const Case& c : cases) {
        const Field f = back.field(c.field);
        EXPECT_EQ(f.type(), c.type) << c.field;
        EXPECT_TRUE(f.asVariant() == c.value) << c.field << ": " << f.asString().toStdString();
        EXPECT_TRUE(back.fieldAt(1, f.index()).isNull()) << c.field;
    }
    EXPECT_EQ(back.field("by").asBytes(), bytes);
    EXPECT_TRUE(back.fieldAt(1, back.fieldIndex("by")).isNull());
    EXPECT_EQ(back.field("u").asString(), "{0F8FAD5B-D9CB-469F-A165-70867728950E}");
    // The stored value ends in .7580; the text form drops the trailing zero.
    EXPECT_EQ(back.field("n").asString(), "-92233720368547.758");
    EXPECT_EQ(back.field("ts").asDateTime(), stamp);
    // Compared as epoch milliseconds, because a timestamptz is an instant and the session zone
    // must not matter.
    EXPECT_EQ(back.field("tz").asDateTime().toMSecsSinceEpoch(), stamp.toMSecsSinceEpoch());
    EXPECT_EQ(back.field("d").asDate(), QDate(1899, 12, 30));
}

// Text keeps the digits of a numeric, while asCurrency() rounds to four places with halves going
// away from zero: 2.00005 is 20000.5 ten-thousandths and gives 20001, -2.00005 gives -20001, and
// 2.00004999 gives 20000.
TEST_F(DatasetTest, NumericStaysExact) {
    Dataset ds(&conn);
    // The values travel as one text array, so no binary floating point touches them before the
    // cast. The ordinality column k keeps them in array order, which the loop over rows depends
    // on.
    ds.setSql("select v::numeric as v from unnest($1::text[]) with ordinality as x(v, k) order by k");
    ds.setParam(1, Variant("{2.00005,-2.00005,2.00004999,999999999999999.9999,0.1,123.4500}"));
    ASSERT_TRUE(ds.open()) << ds.lastError().message.toStdString();
    struct Row {
        const char* text;
        std::int64_t currency; // 0: out of range
    };
    // 999999999999999.9999 would be 9999999999999999999 ten-thousandths, above the int64 limit of
    // 9223372036854775807, so its conversion must fail. Its 0 is a marker, which works because no
    // other row expects a zero.
    const Row rows[] = {{"2.00005", 20001},          {"-2.00005", -20001}, {"2.00004999", 20000},
                        {"999999999999999.9999", 0}, {"0.1", 1000},        {"123.45", 1234500}};
    for (const Row& r : rows) {
        EXPECT_EQ(ds.field("v").asString(), r.text);
        if (r.currency != 0) {
            EXPECT_EQ(ds.field("v").asCurrency(), r.currency) << r.text;
        } else {
            try {
                ds.field("v").asCurrency();
                ADD_FAILURE() << r.text << " converted";
            } catch (const DbException& e) {
                EXPECT_EQ(e.error().sqlstate, "22003");
            }
        }
        ds.next();
    }
}

TEST_F(DatasetTest, BadNamesAndValuesAreClearErrors) {
    Dataset ds(&conn);
    ds.setSql("select 'abc'::text as t, 5 as i, date '2024-01-01' as d");
    ASSERT_TRUE(ds.open());
    struct Case {
        std::function<void()> action;
        const char* sqlstate;
    };
    // The order matters. The fourth case needs the dataset still in browse state; the fifth calls
    // edit(), and the last two rely on that edit state to get as far as the value check.
    // 31.02.2024 has a date's form but names no real day, and 1 << 40 does not fit an int4.
    const Case cases[] = {
        {[&] { ds.field("Nope"); }, "42703"},
        {[&] { ds.field("t").asInt(); }, "22P02"},
        {[&] { ds.field("d").asInt(); }, "42804"},
        {[&] { ds.field("i").setValue(Variant(1)); }, "55000"}, // not in edit state
        {[&] {
             ds.edit();
             ds.field("d").setValue(Variant("31.02.2024"));
         },
         "22007"},
        {[&] { ds.field("i").setValue(Variant("12x")); }, "22P02"},
        {[&] { ds.field("i").setValue(Variant(std::int64_t(1) << 40)); }, "22003"},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << "no error, expected " << c.sqlstate;
        } catch (const DbException& e) {
            EXPECT_EQ(e.error().sqlstate, c.sqlstate) << e.what();
            // The thrown error must also be kept in the dataset, so callers can read it either
            // way.
            EXPECT_EQ(ds.lastError().sqlstate, c.sqlstate);
        }
    }
    // A refused setValue() leaves the old value and its kind in place, even though the dataset is
    // still in edit state.
    EXPECT_EQ(ds.field("i").asInt(), 5);
    EXPECT_EQ(ds.field("d").asDate(), QDate(2024, 1, 1));
    EXPECT_EQ(ds.field("i").asVariant().kind(), Variant::Kind::Int32);

    Dataset broken(&conn);
    // A statement the server rejects makes open() return false instead of throwing, and the
    // dataset stays inactive.
    broken.setSql("select * from zelm_missing_table");
    EXPECT_FALSE(broken.open());
    EXPECT_EQ(broken.lastError().sqlstate, "42P01");
    EXPECT_FALSE(broken.isActive());
}

// Starts each test with three goods in name order, Apple, Bread and Cheese at rows 0 to 2, already
// open for writing with Id as the key.
class DatasetWriteTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Name has no default, so a new row needs at least that; the other columns are filled by
        // the server or may be null. The unique constraint on Name lets a test provoke a failed
        // insert.
        exec("create temp table Goods (Id uuid primary key default gen_random_uuid(), Name text unique not "
             "null, "
             "Price numeric(19,4) not null default 0, Qty int, Stamp timestamp default '2024-05-01 10:00')");
        exec("insert into goods (name, price, qty) values ('Apple', 1.25, 10), ('Bread', 0.5, 3), ('Cheese', "
             "7, 1)");
        ds.setSql("select * from goods order by name");
        ds.setUpdateTable("Goods", {"Id"});
        ASSERT_TRUE(ds.open());
    }
    // Reads the table itself, past the dataset's cached rows, as name:price:qty in name order. The
    // float8 cast drops trailing zeros and -1 stands for a null Qty, so the starting data reads
    // "Apple:1.25:10 Bread:0.5:3 Cheese:7:1".
    QString names() {
        return scalar("select string_agg(name || ':' || price::float8 || ':' || coalesce(qty, -1), ' ' "
                      "order by name) from goods")
            .toString();
    }

    // As a member of the derived class it is destroyed before the inherited conn that it points
    // to.
    Dataset ds{&conn};
};

TEST_F(DatasetWriteTest, EditPostCancelInsertDeleteReachTheTable) {
    ASSERT_TRUE(ds.moveTo(1));
    ASSERT_TRUE(ds.edit());
    // 5500 ten-thousandths is 0.55.
    ds.field("Price").setValue(Variant::currency(5500));
    ds.field("Qty").setValue(Variant::null());
    ASSERT_TRUE(ds.post()) << ds.lastError().message.toStdString();
    EXPECT_EQ(names(), "Apple:1.25:10 Bread:0.55:-1 Cheese:7:1");

    // The key itself may change: the row is found by its old value.
    ASSERT_TRUE(ds.edit());
    ds.field("Id").setValue(Variant("{00000000-0000-0000-0000-0000000000B2}"));
    ASSERT_TRUE(ds.post()) << ds.lastError().message.toStdString();
    EXPECT_EQ(
        scalar("select name from goods where id = $1", {Variant("{00000000-0000-0000-0000-0000000000b2}")})
            .toString(),
        "Bread");

    // cancel() brings back the last posted values, and the table is read again to show that
    // nothing was sent.
    ASSERT_TRUE(ds.edit());
    ds.field("Name").setValue(Variant("Butter"));
    ds.cancel();
    EXPECT_EQ(ds.field("Name").asString(), "Bread");
    EXPECT_EQ(names(), "Apple:1.25:10 Bread:0.55:-1 Cheese:7:1");

    ASSERT_TRUE(ds.append());
    ds.field("Name").setValue(Variant("Dates"));
    ASSERT_TRUE(ds.post()) << ds.lastError().message.toStdString();
    // Server defaults come back into the row.
    EXPECT_FALSE(ds.field("Id").isNull());
    EXPECT_EQ(ds.field("Price").asCurrency(), 0);
    EXPECT_EQ(ds.field("Stamp").asDateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    EXPECT_EQ(scalar("select id from goods where name = 'Dates'").toString(), ds.field("id").asString());

    // The appended row was current, so the test goes back to Apple first. After remove() the
    // following row, Bread, takes the place of the deleted one.
    ASSERT_TRUE(ds.first());
    ASSERT_TRUE(ds.remove());
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.field("Name").asString(), "Bread");
    EXPECT_EQ(names(), "Bread:0.55:-1 Cheese:7:1 Dates:0:-1");

    // Moving off a changed row posts it.
    ASSERT_TRUE(ds.edit());
    // Text is converted to the column's type, so "4" is stored as the integer 4.
    ds.field("Qty").setValue(Variant("4"));
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(names(), "Bread:0.55:4 Cheese:7:1 Dates:0:-1");
}

TEST_F(DatasetWriteTest, FailedWritesKeepTheRowAndTheError) {
    ASSERT_TRUE(ds.append());
    // Apple exists already, so the server answers 23505, unique violation. The dataset stays in
    // Insert state with the row intact, so the caller can correct it and post again or cancel,
    // which drops it.
    ds.field("Name").setValue(Variant("Apple"));
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(ds.lastError().sqlstate, "23505");
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 3);

    // A row someone else deleted cannot be updated or deleted.
    exec("delete from goods where name = 'Apple'");
    ASSERT_TRUE(ds.first());
    ASSERT_TRUE(ds.edit());
    ds.field("Qty").setValue(Variant(1));
    // An update that matches no key is not an error to the server; the dataset itself has to treat
    // zero affected rows as a failure and name the table in its message.
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_TRUE(ds.lastError().message.contains("goods", Qt::CaseInsensitive));
    ds.cancel();
    // The failed delete keeps the cached row too, so the count stays at 3.
    EXPECT_FALSE(ds.remove());
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST_F(DatasetWriteTest, EventsFireInOrderAndBeforeHandlersCanRefuse) {
    QStringList log;
    auto note = [&log](const char* what) { return [&log, what](Dataset&) { log << what; }; };
    auto& ev = ds.events();
    ev.afterOpen = note("afterOpen");
    // The comma operator logs the name and then returns true, which lets the action go ahead.
    ev.beforeScroll = [&log](Dataset&) { return log << "beforeScroll", true; };
    ev.afterScroll = note("afterScroll");
    ev.beforePost = [&log](Dataset&) { return log << "beforePost", true; };
    ev.afterPost = note("afterPost");
    ev.beforeDelete = [&log](Dataset&) { return log << "beforeDelete", true; };
    ev.afterDelete = note("afterDelete");

    // SetUp() opened the dataset before any handler was set, so it is opened again here to log the
    // opening events.
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.next());
    ASSERT_TRUE(ds.edit());
    ds.field("Qty").setValue(Variant(2));
    ASSERT_TRUE(ds.post());
    ASSERT_TRUE(ds.remove());
    // Opening fires afterScroll without a beforeScroll. So does remove(), because another row
    // becomes current without a move that could be refused.
    EXPECT_EQ(log, QStringList({"afterOpen", "afterScroll", "beforeScroll", "afterScroll", "beforePost",
                                "afterPost", "beforeDelete", "afterDelete", "afterScroll"}));

    // Refusals: by returning false, or by throwing; nothing is written.
    ev.beforePost = [](Dataset&) { return false; };
    ASSERT_TRUE(ds.edit());
    ds.field("Qty").setValue(Variant(99));
    // A refused post stays in Edit with the 99 still pending, so the throwing handler can be tried
    // without a second edit().
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    ev.beforePost = [](Dataset&) -> bool {
        throw DbException({"P0001", QStringLiteral("Количество не проверено"), {}});
    };
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(ds.lastError().message, QStringLiteral("Количество не проверено"));
    EXPECT_FALSE(ds.next()); // cannot leave the row it cannot post
    // Neither the two refused posts nor the post attempted by next() may have reached the table.
    EXPECT_EQ(scalar("select count(*) from goods where qty = 99").toInt(), 0);
    ds.cancel();

    ev.beforeScroll = [](Dataset&) { return false; };
    // Bread was removed above, so Cheese is now current at row 1 and first() would really have to
    // move. The refusal must leave the position as it was.
    const int row = ds.currentRow();
    EXPECT_FALSE(ds.first());
    EXPECT_EQ(ds.currentRow(), row);
    ev.beforeDelete = [](Dataset&) { return false; };
    EXPECT_FALSE(ds.remove());
    EXPECT_EQ(scalar("select count(*) from goods").toInt(), 2);
}

TEST_F(DatasetWriteTest, CalculatedFieldsFollowTheirSources) {
    int factor = 1;
    ds.addCalculatedField("Total", FieldType::Numeric);
    // factor is captured by reference, so a later change to it is seen the next time the handler
    // runs.
    ds.events().onCalcFields = [&factor](Dataset& d) {
        d.field("Total").setValue(
            Variant::currency(d.field("Price").asCurrency() * d.field("Qty").asInt() * factor));
    };
    ASSERT_TRUE(ds.open());
    // 12500 ten-thousandths times 10 pieces is 125000, that is 12.5.
    EXPECT_EQ(ds.field("total").asString(), "12.5");
    EXPECT_TRUE(ds.field("Total").isCalculated());

    ASSERT_TRUE(ds.edit());
    // Code outside the handler may not assign a calculated field; inside onCalcFields the same
    // setValue() is allowed.
    EXPECT_THROW(ds.field("Total").setValue(Variant(1)), DbException);
    ds.field("Qty").setValue(Variant(4));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(ds.field("Total").asCurrency(), 50000);

    // Changing factor touches no field, so the new totals have to be asked for. recalculate()
    // reaches rows other than the current one: Cheese at row 2 becomes 70000 * 1 * 2 = 140000,
    // that is 14.
    factor = 2;
    ds.recalculate();
    EXPECT_EQ(ds.fieldAt(2, ds.fieldIndex("Total")).asString(), "14");
    // The calculated column is not written back.
    EXPECT_EQ(names(), "Apple:1.25:4 Bread:0.5:3 Cheese:7:1");
}

TEST_F(DatasetWriteTest, RefreshShowsNewRowsAndKeepsTheRowByKey) {
    ASSERT_TRUE(ds.moveTo(1));
    const QString id = ds.field("Id").asString();
    exec("insert into goods (name) values ('Aaa')");
    exec("update goods set qty = 42 where name = 'Bread'");
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(ds.recordCount(), 4);
    // Aaa sorts ahead of Apple, which moves Bread from row 1 to row 2. The dataset must find the
    // row again by its key rather than by its old position.
    EXPECT_EQ(ds.currentRow(), 2);
    EXPECT_EQ(ds.field("Id").asString(), id);
    EXPECT_EQ(ds.field("Qty").asInt(), 42);
}

// Without a connection the columns are declared with addField() before open(), and post() changes
// nothing but the rows in memory.
TEST(DatasetMemory, AnInMemoryTableEditsWithoutADatabase) {
    Dataset ds;
    ds.addField("Code", FieldType::Text);
    ds.addField("Sum", FieldType::Numeric);
    ASSERT_TRUE(ds.open());
    EXPECT_TRUE(ds.bof() && ds.eof());
    for (const char* code : {"b", "c"}) {
        ASSERT_TRUE(ds.append());
        ds.field("code").setValue(Variant(code));
        // A decimal comma is accepted in text, so "1,5" reads back as 1.5.
        ds.field("sum").setValue(Variant("1,5"));
        ASSERT_TRUE(ds.post());
    }
    ASSERT_TRUE(ds.first());
    // insert() puts the new row before the current one, while append() puts it at the end. Its Sum
    // is left null, which gives the empty text in "a=".
    ASSERT_TRUE(ds.insert());
    ds.field("code").setValue(Variant("a"));
    ASSERT_TRUE(ds.post());
    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.field("Code").asString() + "=" + ds.field("Sum").asString();
    EXPECT_EQ(seen, QStringList({"a=", "b=1.5", "c=1.5"}));
    // The loop ended at eof with the last row, c, still current, so c is removed and b at row 1
    // becomes current.
    ASSERT_TRUE(ds.remove());
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.currentRow(), 1);

    // Leaving an untouched new row drops it; the row picked below it is still the one reached.
    ASSERT_TRUE(ds.first());
    ASSERT_TRUE(ds.insert());
    // Index 2 is counted with the blank row present: blank, a, b. Dropping the blank row moves b
    // to index 1, yet b is still the row reached.
    ASSERT_TRUE(ds.moveTo(2));
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.field("Code").asString(), "b");
}

} // namespace
} // namespace zelm::db::test
