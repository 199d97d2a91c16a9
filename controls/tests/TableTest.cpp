/*
 * Tests the helpers that add fields to a dataset by kind and by type number, and the one that
 * counts records. Fields may be added before or after opening, and what happens then depends on
 * whether the dataset has a statement: with one, the columns come from the result and only
 * calculated or lookup fields are added; without one, the data fields themselves form an in-memory
 * table. Display formats are kept per field and read back by name.
 */
#include "controls/F_Table.h"
#include "controls/uTable.h"
#include "platform/tests/db/DbTest.h"

using namespace zelm;
using db::Dataset;
using db::FieldType;

namespace {

class DatasetFields : public db::test::DbTest {};

} // namespace

TEST_F(DatasetFields, RecordCountIsMinusOneClosedAndZeroForAnOpenEmptyResult) {
    Dataset q(&conn);
    q.setSql(QStringLiteral("select g as n from generate_series(1, $1) g"));
    // The series from 1 to 0 has no rows, which separates an open but empty result (0) from a
    // closed dataset (-1).
    q.setParam(1, Variant(0));
    EXPECT_EQ(QueryRecordCount(q), -1);
    ASSERT_TRUE(q.open());
    EXPECT_EQ(QueryRecordCount(q), 0);
    q.setParam(1, Variant(3));
    // A new parameter value takes effect when the statement runs again, here through refresh().
    ASSERT_TRUE(q.refresh());
    EXPECT_EQ(QueryRecordCount(q), 3);
    q.close();
    EXPECT_EQ(QueryRecordCount(q), -1);
}

TEST_F(DatasetFields, ACalculatedFieldAddedBeforeTheFirstOpeningKeepsTheStatementsColumns) {
    Dataset q(&conn);
    q.setSql(QStringLiteral("select 2::numeric(19,4) as san, 3.5::numeric(19,4) as price"));
    // The handler fills Pul_P for a row from its other columns: 2 times 3.5 gives the 7 expected
    // below.
    q.events().onCalcFields = [](Dataset& d) {
        d.field(QStringLiteral("Pul_P"))
            .setValue(Variant(d.field("san").asDouble() * d.field("price").asDouble()));
    };
    // The form adds its fields before every load: twice is once.
    for (int load = 0; load < 2; ++load) {
        // On the second round the closed dataset already knows Pul_P, and adding it again must not
        // create a fourth column beside san, price and Pul_P.
        AddQueryField(q, FieldType::Double, TFieldKind::fkCalculated, 0, QStringLiteral("Pul_P"));
        ASSERT_TRUE(q.open()) << q.lastError().text().toStdString();
        ASSERT_EQ(q.fieldCount(), 3);
        EXPECT_EQ(q.field("san").asDouble(), 2.0);
        EXPECT_DOUBLE_EQ(q.field("pul_p").asDouble(), 7.0);
        EXPECT_TRUE(q.field("pul_p").isCalculated());
        q.close();
    }
    // An existing field stays as it is, open or not.
    ASSERT_TRUE(q.open());
    // The name matches san without regard to case, so the requested type and kind are ignored and
    // the column stays a data field.
    AddQueryField(q, FieldType::Text, TFieldKind::fkCalculated, 20, QStringLiteral("SAN"));
    EXPECT_EQ(q.fieldCount(), 3);
    EXPECT_FALSE(q.field("san").isCalculated());
    // A calculated field added to an open dataset is there at once.
    AddQueryField(q, FieldType::Text, TFieldKind::fkLookup, 20, QStringLiteral("Title"));
    EXPECT_EQ(q.fieldCount(), 4);
    // A lookup field is treated as a calculated one as well: its value does not come from the
    // statement.
    EXPECT_TRUE(q.field("title").isCalculated());
}

TEST_F(DatasetFields, DataFieldsMakeAnInMemoryTableAndAreLeftToAStatement) {
    Dataset memory;
    // With neither connection nor statement, the added fields define the table, and open()
    // succeeds on them alone.
    AddQueryField(memory, FieldType::Text, TFieldKind::fkData, 40, QStringLiteral("Code"));
    AddQueryField(memory, FieldType::Int32, TFieldKind::fkData, 0, QStringLiteral("Ord"));
    ASSERT_TRUE(memory.open());
    EXPECT_EQ(memory.fieldCount(), 2);
    EXPECT_EQ(memory.field("ord").type(), FieldType::Int32);

    Dataset q(&conn);
    q.setSql(QStringLiteral("select 1 as code"));
    AddQueryField(q, FieldType::Text, TFieldKind::fkData, 40, QStringLiteral("Code"));
    ASSERT_TRUE(q.open());
    // The statement already returns code, so the data field of the same name adds no second
    // column.
    EXPECT_EQ(q.fieldCount(), 1);
}

// Pairs a field type number with the type it must create. An empty type means that the number is
// refused and no field is added.
struct TypedCase {
    int number;
    std::optional<FieldType> type;
};

class TypedFields : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedFields, ByTheFieldTypeNumber) {
    const TypedCase& c = GetParam();
    Dataset memory;
    // This field is there in every case, so the dataset can open even when the number is refused,
    // and the field count of 1 or 2 shows whether F was created.
    memory.addField(QStringLiteral("id"), FieldType::Int32);
    EXPECT_EQ(CreateTypedField(memory, c.number, TFieldKind::fkData, QStringLiteral("F")),
              c.type.has_value());
    ASSERT_TRUE(memory.open());
    if (c.type) {
        ASSERT_EQ(memory.fieldCount(), 2);
        EXPECT_EQ(memory.field("f").type(), *c.type);
    } else {
        EXPECT_EQ(memory.fieldCount(), 1);
    }
}

// Several numbers share one type, for example 2, 3, 4 and 14 all give Int32. The entries with {}
// hold an empty optional and lie between or beyond the supported numbers.
INSTANTIATE_TEST_SUITE_P(Numbers, TypedFields,
                         ::testing::Values(TypedCase{1, FieldType::Text}, TypedCase{2, FieldType::Int32},
                                           TypedCase{3, FieldType::Int32}, TypedCase{4, FieldType::Int32},
                                           TypedCase{5, FieldType::Bool}, TypedCase{6, FieldType::Double},
                                           TypedCase{7, FieldType::Numeric}, TypedCase{8, FieldType::Numeric},
                                           TypedCase{9, FieldType::Date}, TypedCase{10, FieldType::DateTime},
                                           TypedCase{11, FieldType::DateTime},
                                           TypedCase{12, FieldType::Bytes}, TypedCase{13, FieldType::Bytes},
                                           TypedCase{14, FieldType::Int32}, TypedCase{15, FieldType::Bytes},
                                           TypedCase{16, FieldType::Text}, TypedCase{17, FieldType::Bytes},
                                           TypedCase{24, FieldType::Text}, TypedCase{25, FieldType::Int64},
                                           TypedCase{32, FieldType::Text}, TypedCase{35, FieldType::Uuid},
                                           TypedCase{37, FieldType::Numeric}, TypedCase{0, {}},
                                           TypedCase{18, {}}, TypedCase{23, {}}, TypedCase{26, {}},
                                           TypedCase{30, {}}, TypedCase{31, {}}, TypedCase{34, {}},
                                           TypedCase{36, {}}, TypedCase{38, {}}));

TEST(TypedFieldFormats, AreKeptForTheIntegerFloatCurrencyAndDateTypesOnly) {
    Dataset memory;
    EXPECT_TRUE(
        CreateTypedFieldFmt(memory, 7, TFieldKind::fkData, QStringLiteral("0.00"), QStringLiteral("Pul")));
    EXPECT_TRUE(CreateTypedFieldFmt(memory, 9, TFieldKind::fkData, QStringLiteral("dd.mm.yyyy"),
                                    QStringLiteral("D")));
    // True means that the field was created, not that its format was kept: numbers 1 and 2 return
    // true here, yet their formats read back empty below. Number 20 creates no field and returns
    // false.
    EXPECT_TRUE(
        CreateTypedFieldFmt(memory, 1, TFieldKind::fkData, QStringLiteral("0.00"), QStringLiteral("Code")));
    EXPECT_TRUE(
        CreateTypedFieldFmt(memory, 2, TFieldKind::fkData, QStringLiteral("0"), QStringLiteral("Small")));
    EXPECT_FALSE(
        CreateTypedFieldFmt(memory, 20, TFieldKind::fkData, QStringLiteral("0"), QStringLiteral("None")));
    // The format is found by field name without regard to case.
    EXPECT_EQ(FieldDisplayFormat(memory, QStringLiteral("PUL")), QStringLiteral("0.00"));
    EXPECT_EQ(FieldDisplayFormat(memory, QStringLiteral("d")), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(FieldDisplayFormat(memory, QStringLiteral("Code")), QString());
    EXPECT_EQ(FieldDisplayFormat(memory, QStringLiteral("Small")), QString());
}
