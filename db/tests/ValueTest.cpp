// Attribute values: one row per owner and name, written by upsert; translations keyed by exact text.
#include "DbSession.h"

namespace zelm::dbtest {
namespace {

using ValueTest = DbSession;

// Runs the same steps on each value table: insert, repeat under another spelling, insert for
// another owner, upsert under a third spelling, then read back.
TEST_F(ValueTest, OneRowPerOwnerAndNameWithoutRegardToCase) {
    struct Table {
        const char* name;
        const char* column;
        const char* first;
        const char* second;
    };
    // The two values differ in each table, so the refusal can come only from owner and name, and
    // the read shows which value was kept.
    const Table tables[] = {
        {"VarIvl", "IVL", "1", "2"},
        {"VarMvl", "MVL", "один", "два"},
        {"VarRvl", "RVL", "00000000-0000-4000-8000-000000000001", "00000000-0000-4000-8000-000000000002"},
        {"VarLvl", "LVL", "true", "false"},
        {"VarFvl", "FVL", "1.5", "2.5"},
        {"VarDvl", "DVL", "2024-01-31", "2024-02-29"},
        {"VarTvl", "TVL", "один", "два"},
        {"VarTxt", "Txt", "один", "два"},
    };
    const std::string owner = "5ea10000-0000-4000-8000-000000000001";
    const std::string another = "5ea10000-0000-4000-8000-000000000002";
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        const std::string insert = std::string("insert into dbo.") + t.name + " (MasterID, FieldName, " +
                                   t.column + ") values ($1, $2, $3)";
        // Naming (MasterID, FieldName) as the conflict target works only while a unique index
        // covers exactly these columns.
        const std::string upsert = insert + " on conflict (MasterID, FieldName) do update set " + t.column +
                                   " = excluded." + t.column;
        // Count and value come back in one string: "1 2" for VarIvl means a single row that now
        // holds the second value.
        const std::string read = std::string("select count(*) || ' ' || max(") + t.column +
                                 "::text) from dbo." + t.name + " where MasterID = $1 and FieldName = $2";

        ASSERT_TRUE(run(insert, {owner, "NAME", t.first}).ok);
        // 23505 is PostgreSQL's code for a unique violation.
        EXPECT_REFUSED(run(insert, {owner, "name", t.second}), "23505");
        EXPECT_TRUE(run(insert, {another, "NAME", t.second}).ok);
        EXPECT_TRUE(run(upsert, {owner, "Name", t.second}).ok);
        EXPECT_EQ(value(read, {owner, "NAME"}), std::string("1 ") + t.second);
        // Without this, the first insert into VarTxt would meet the NAME row left by VarTvl and be
        // refused.
        run("delete from dbo.VarTvl"); // VarTvl and VarTxt share their rows
    }
    // The view's rows are the long-text rows.
    value("insert into dbo.VarTxt (MasterID, FieldName, Txt) values ($1, 'B_Text_1', 'этикетка')", {owner});
    // Written through one name and read through the other, in different case.
    EXPECT_EQ(value("select TVL from dbo.VarTvl where MasterID = $1 and FieldName = 'B_TEXT_1'", {owner}),
              "этикетка");
}

TEST_F(ValueTest, AnOwnerMayHoldSeveralPicturesOfOneName) {
    const std::string owner = "5ea10000-0000-4000-8000-000000000003";
    for (int i = 1; i <= 2; ++i)
        EXPECT_TRUE(
            run("insert into dbo.VarPic (MasterID, FieldName, Ord, Pic) values ($1, 'scan.pdf', $2, '\\x01')",
                {owner, std::to_string(i)})
                .ok);
    // Two distinct row ids show that the second picture was added beside the first and did not
    // replace it.
    EXPECT_EQ(count("select count(distinct RowGuid) from dbo.VarPic where MasterID = $1", {owner}), 2);
}

TEST_F(ValueTest, TranslationsAreKeyedByTheExactTextOfAnyLength) {
    // With no conflict target, a repeated key is skipped silently and the statement still
    // succeeds, so the counts below, not the result, show what was stored.
    const std::string add =
        "insert into dbo.Lang (LangID, ClassID, Code, Txt) values ($1, $2, $3, $4) on conflict do nothing";
    // Comparing digests makes the match exact in case and spaces, whatever the column's own
    // comparison does.
    const std::string rows =
        "select count(*) from dbo.Lang where LangID = $1 and ClassID = $2 and md5(Code) = md5($3)";

    EXPECT_TRUE(run(add, {"419", "Товары", "Файл", "Faýl"}).ok);
    // Same language, class and code: skipped, so the first translation stays.
    EXPECT_TRUE(run(add, {"419", "Товары", "Файл", "другой"}).ok);
    // This and the next two each differ in one thing, the case, a trailing space or the class, and
    // each gets its own row.
    EXPECT_TRUE(run(add, {"419", "Товары", "файл", "faýl"}).ok);
    EXPECT_TRUE(run(add, {"419", "Товары", "Файл ", "faýl"}).ok);
    EXPECT_TRUE(run(add, {"419", "Склады", "Файл", "faýl"}).ok);
    EXPECT_EQ(count(rows, {"419", "Товары", "Файл"}), 1);
    EXPECT_EQ(value("select Txt from dbo.Lang where ClassID = 'Товары' and Code = 'Файл'"), "Faýl");
    // Five inserts less the skipped one.
    EXPECT_EQ(count("select count(*) from dbo.Lang where LangID = 419"), 4);

    // A text far longer than an index entry may be.
    const std::string longText =
        *value("select string_agg(md5(i::text), '') from generate_series(1, 2000) i");
    EXPECT_TRUE(run(add, {"419", "Отчёты", longText, "перевод"}).ok);
    EXPECT_EQ(count(rows, {"419", "Отчёты", longText}), 1);
}

} // namespace
} // namespace zelm::dbtest
