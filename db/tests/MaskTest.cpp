// Mask rows: member and owner codes follow their ids, positions continue each list.
#include "DbSession.h"

#include <chrono>
#include <memory>
#include <thread>

namespace zelm::dbtest {
namespace {

// Gives each test two owners and two members. Tests write rows through add and compare the whole
// list as one string, so a wrong code, position or extra row shows up in the same check.
class MaskTest : public DbSession {
protected:
    void SetUp() override {
        DbSession::SetUp();
        user = object("USERS", "ivanov");
        other = object("USERS", "petrov");
        stock1 = object("STOCK", "S1");
        stock2 = object("STOCK", "S2");
    }
    // Arguments left out are sent as nulls, which leaves the code and position for the database to
    // fill in. The Result is returned unchecked so that a test can expect a refusal.
    Result add(const std::string& mask, const std::string& owner, const Value& member, const Value& code = {},
               const Value& ord = {}) {
        return run(
            "insert into dbo.Object_Msk (MasterID, CodeID, MskID, CodeMsk, Ord) values ($1, $2, $3, $4, $5)",
            {mask, owner, member, code, ord});
    }
    // One owner:member:position entry per row, such as ivanov:S1:1, with a dash for a missing
    // member code. Rows sharing a position are ordered by code, which keeps the text stable; an
    // empty list gives an empty string.
    std::string list(const std::string& mask, const std::string& owner) {
        return value("select string_agg(Code || ':' || coalesce(CodeMsk, '-') || ':' || Ord, ' ' order by "
                     "Ord, CodeMsk) "
                     "from dbo.Object_Msk where MasterID = $1 and CodeID = $2",
                     {mask, owner})
            .value_or("");
    }
    std::string user, other, stock1, stock2;
};

TEST_F(MaskTest, MembersTakeTheirCodesAndTheNextPosition) {
    EXPECT_TRUE(add("STOCKUSER", user, stock1).ok);
    EXPECT_TRUE(add("stockuser", user, stock2).ok); // mask names ignore case: the same list
    // A member may be given by code alone, without an object behind it, and still takes the next
    // position.
    EXPECT_TRUE(add("STOCKUSER", user, std::nullopt, "S9").ok);
    EXPECT_EQ(list("STOCKUSER", user), "ivanov:S1:1 ivanov:S2:2 ivanov:S9:3");

    // Each owner and each mask has its own numbering; a given position is kept and the next continues from
    // it.
    EXPECT_TRUE(add("STOCKUSER", other, stock2).ok);
    EXPECT_TRUE(add("GOODSUSER", user, stock1, std::nullopt, "10").ok);
    EXPECT_TRUE(add("GOODSUSER", user, stock2).ok);
    EXPECT_EQ(list("STOCKUSER", other), "petrov:S2:1");
    EXPECT_EQ(list("GOODSUSER", user), "ivanov:S1:10 ivanov:S2:11");

    // A copy of a whole list in one statement numbers its rows one after another.
    EXPECT_TRUE(
        run("insert into dbo.Object_Msk (MasterID, CodeID, MskID) "
            "select 'DEPARTMENTUSER', $1, RowGuid from dbo.Object where ClassID = 'STOCK' order by Code",
            {other})
            .ok);
    // The select's order by Code is what makes S1 first and S2 second.
    EXPECT_EQ(list("DEPARTMENTUSER", other), "petrov:S1:1 petrov:S2:2");
}

TEST_F(MaskTest, AMemberIsListedOnceWithoutRegardToCase) {
    EXPECT_TRUE(add("ROLESUSER", user, std::nullopt, "zelm").ok);
    // 23505 is PostgreSQL's unique violation. Neither the case of the code nor that of the mask
    // name makes a row different, while another owner may hold the same code.
    EXPECT_REFUSED(add("ROLESUSER", user, std::nullopt, "ZELM"), "23505");
    EXPECT_REFUSED(add("RolesUser", user, std::nullopt, "Zelm"), "23505");
    EXPECT_TRUE(add("ROLESUSER", other, std::nullopt, "ZELM").ok);
    EXPECT_TRUE(add("STOCKUSER", user, stock1).ok);
    EXPECT_REFUSED(add("STOCKUSER", user, stock1), "23505");
}

TEST_F(MaskTest, CodesFollowChangesOfTheObjectsAndOfTheIds) {
    add("STOCKUSER", user, stock1);
    add("STOCKUSER", other, stock1);
    // This row has no member id, so the renaming of stock1 below must leave its code alone.
    add("STOCKUSER", user, std::nullopt, "S1-OLD");

    value("update dbo.Object set Code = 'S1-NEW' where RowGuid = $1", {stock1});
    value("update dbo.Object set Code = 'Ivanov' where RowGuid = $1", {user});
    EXPECT_EQ(list("STOCKUSER", user), "Ivanov:S1-NEW:1 Ivanov:S1-OLD:2");
    EXPECT_EQ(list("STOCKUSER", other), "petrov:S1-NEW:1");

    // Pointing a row at another member or owner moves its code along, unless the writer gave one.
    value("update dbo.Object_Msk set MskID = $2 where CodeID = $1 and CodeMsk = 'S1-NEW'", {other, stock2});
    // The row changes its member but keeps position 1.
    EXPECT_EQ(list("STOCKUSER", other), "petrov:S2:1");
    value("update dbo.Object_Msk set CodeID = $2 where CodeID = $1", {other, user});
    // The moved row brings its position 1 along, so two rows now share it and the code decides
    // their order: S1-NEW before S2.
    EXPECT_EQ(list("STOCKUSER", user), "Ivanov:S1-NEW:1 Ivanov:S2:1 Ivanov:S1-OLD:2");
    value("update dbo.Object_Msk set MskID = $1, CodeMsk = 'KEEP' where CodeMsk = 'S1-OLD'", {stock1});
    // The list now holds stock1 twice, as S1-NEW and as KEEP: a member repeats by its code, not by
    // its id.
    EXPECT_EQ(list("STOCKUSER", user), "Ivanov:S1-NEW:1 Ivanov:S2:1 Ivanov:KEEP:2");
}

// Uses two connections of its own, since the second writer must meet a row that the first has not
// committed yet. Both insert into the same list without giving a position.
TEST(MaskConcurrency, ListsFilledAtOnceGetDistinctPositions) {
    using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
    using Res = std::unique_ptr<PGresult, decltype(&PQclear)>;
    Conn a(PQconnectdb(""), &PQfinish), b(PQconnectdb(""), &PQfinish);
    ASSERT_EQ(PQstatus(a.get()), CONNECTION_OK);
    ASSERT_EQ(PQstatus(b.get()), CONNECTION_OK);
    const char* insert = "insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) "
                         "values ('CONCURRENT', '7e570000-0000-4000-8000-000000000001', $1) returning Ord";
    // Copies the text, because PQgetvalue points into memory owned by the result.
    const auto ord = [](PGresult* r) { return std::string(PQgetvalue(r, 0, 0)); };

    Res(PQexec(a.get(), "begin"), &PQclear);
    const char* first[] = {"A"};
    Res ra(PQexecParams(a.get(), insert, 1, nullptr, first, nullptr, nullptr, 0), &PQclear);
    ASSERT_EQ(PQresultStatus(ra.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(ra.get());
    // The second writer has to wait for the first one's commit to see its number.
    const char* second[] = {"B"};
    // Sent without waiting for the answer: a blocking call would hold this thread while b waits
    // for a commit that only this thread can issue.
    ASSERT_EQ(PQsendQueryParams(b.get(), insert, 1, nullptr, second, nullptr, nullptr, 0), 1);
    // Gives b time to reach the wait. If b is slower, it simply inserts after the commit and still
    // gets 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Res(PQexec(a.get(), "commit"), &PQclear);
    Res rb(PQgetResult(b.get()), &PQclear);
    ASSERT_EQ(PQresultStatus(rb.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(rb.get());
    // libpq needs the results read until null before the connection can take another command.
    while (PGresult* rest = PQgetResult(b.get()))
        PQclear(rest);

    EXPECT_EQ(ord(ra.get()), "1");
    EXPECT_EQ(ord(rb.get()), "2");
    // Both rows were really committed, so they are deleted here; otherwise the next run would not
    // start from 1.
    Res(PQexec(a.get(), "delete from dbo.Object_Msk where MasterID = 'CONCURRENT'"), &PQclear);
}

} // namespace
} // namespace zelm::dbtest
