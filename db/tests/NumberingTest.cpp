// Document numbers: taken by the server inside the inserting transaction.
#include "DbSession.h"

#include <memory>

namespace zelm::dbtest {
namespace {

class NumberingTest : public DbSession {
protected:
    std::string insert(const std::string& kind, const std::string& date, const Value& typed = std::nullopt) {
        return value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, DocNum) "
                     "values ($1, 330, $2::timestamp, $2::date, $3) returning DocNum",
                     {kind, date, typed})
            .value_or("");
    }
};

TEST_F(NumberingTest, NumbersRunPerKindAndYear) {
    const std::string a = object("VDC", "NUM-A");
    const std::string b = object("VDC", "NUM-B");
    struct Step {
        const std::string& kind;
        const char* date;
        Value typed;
        const char* expected;
    };
    const Step steps[] = {
        {a, "2024-03-01", std::nullopt, "1"},
        {a, "2024-03-02", std::nullopt, "2"},
        {b, "2024-03-02", std::nullopt, "1"},
        {a, "2025-01-10", std::nullopt, "1"},
        {a, "2024-04-01", "0", "3"},
        // A free number typed by the user is kept and moves the counter on.
        {a, "2024-04-02", "10", "10"},
        {a, "2024-04-03", std::nullopt, "11"},
        // One already used is replaced by the next.
        {a, "2024-04-04", "2", "12"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.date) + " " + s.typed.value_or("-"));
        EXPECT_EQ(insert(s.kind, s.date, s.typed), s.expected);
    }
    // The look-up only reads: a year, a date or this year.
    EXPECT_EQ(value("select dbo.DocNum($1, 2024)", {a}), "13");
    EXPECT_EQ(value("select dbo.DocNum($1, 20240515)", {a}), "13");
    EXPECT_EQ(value("select dbo.DocNum($1, 2025)", {a}), "2");
    EXPECT_EQ(value("select dbo.DocNum($1, 2030)", {b}), "1");
    EXPECT_EQ(value("select dbo.DocNum($1, 2024)", {a}), "13");
}

TEST_F(NumberingTest, ANumberChangedLaterStaysUniqueInItsKindAndYear) {
    const std::string kind = object("VDC", "NUM-U");
    insert(kind, "2024-03-01");
    const std::string doc = *value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) "
                                   "values ($1, 330, '2024-03-02', '2024-03-01') returning Rowguid",
                                   {kind});
    const std::string update = "update dbo.DocHeader set DocNum = $2 where Rowguid = $1 returning DocNum";
    const Result taken = run(update, {doc, "1"});
    EXPECT_REFUSED(taken, "ZL025");
    EXPECT_NE(taken.message.find("номер 1 уже есть"), std::string::npos) << taken.message;
    // A free number is kept and moves the counter on; an empty one takes the next.
    EXPECT_EQ(value(update, {doc, "7"}), "7");
    EXPECT_EQ(insert(kind, "2024-03-03"), "8");
    EXPECT_EQ(value(update, {doc, "0"}), "9");
    // Moved into a year where its number is taken, it takes that year's next one.
    insert(kind, "2025-01-05", "9");
    EXPECT_EQ(value("update dbo.DocHeader set DocDate = '2025-01-06', Date_Up = '2025-01-01' "
                    "where Rowguid = $1 returning DocNum",
                    {doc}),
              "10");
}

// Two sessions create documents of one kind at once: the second waits for the first and takes the next
// number, so none is given twice.
TEST(NumberingConcurrency, TwoConnectionsNeverGetTheSameNumber) {
    Conn setup = connect();
    const std::string kind = exec(
        setup.get(), "insert into dbo.Object (ClassID, Code) values ('VDC', 'NUM-PAR') returning RowGuid");
    const char* insert = "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) "
                         "values ($1, 330, '2024-06-01', '2024-06-01') returning DocNum";
    const char* const params[] = {kind.c_str()};
    std::vector<std::string> numbers;
    for (int round = 0; round < 3; ++round) {
        Conn a = connect();
        Conn b = connect();
        exec(a.get(), "begin");
        exec(b.get(), "begin");
        numbers.push_back(exec(a.get(), insert, {kind}));
        ASSERT_EQ(PQsendQueryParams(b.get(), insert, 1, nullptr, params, nullptr, nullptr, 0), 1);
        // b is held by a's counter row until a ends.
        PQconsumeInput(b.get());
        EXPECT_EQ(PQisBusy(b.get()), 1);
        exec(a.get(), "commit");
        PGresult* r = PQgetResult(b.get());
        ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        numbers.push_back(PQgetvalue(r, 0, 0));
        PQclear(r);
        while ((r = PQgetResult(b.get())))
            PQclear(r);
        exec(b.get(), "commit");
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    exec(setup.get(), "delete from dbo.DocHeader where VDCID = $1", {kind});
    exec(setup.get(), "delete from dbo.Object where RowGuid = $1", {kind});
}

} // namespace
} // namespace zelm::dbtest
