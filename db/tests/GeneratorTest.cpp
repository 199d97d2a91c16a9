// The demo company: consistent, and its postings are exactly what activating its documents writes.
#include "db/generator/Generator.h"
#include "PgColumn.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zelm::dbtest {
namespace {

struct PgClose {
    void operator()(PGconn* c) const { PQfinish(c); }
};

// Generates the company once for the whole suite, so the tests share one ledger and must leave it
// as they found it. The connection and the result are static because SetUpTestSuite runs before
// any test object exists.
class GeneratorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        conn_ = PQconnectdb("");
        ASSERT_EQ(PQstatus(conn_), CONNECTION_OK) << PQerrorMessage(conn_);
        generator::Options options;
        options.postings = 6000;
        options.months = 3;
        std::string error;
        ASSERT_TRUE(generator::generate(conn_, options, &result_, &error)) << error;
    }
    static void TearDownTestSuite() { PQfinish(conn_); }

    static std::vector<std::string> column(const std::string& sql,
                                           const std::vector<std::string>& params = {}) {
        return pgColumn(conn_, sql, params);
    }

    static PGconn* conn_;
    static generator::Result result_;
};

PGconn* GeneratorTest::conn_ = nullptr;
generator::Result GeneratorTest::result_;

TEST_F(GeneratorTest, FillsAConsistentLedgerOfTheAskedSize) {
    // The asked number of postings is a target that the generator may miss: for 6000 asked,
    // anything from 4001 to 8999 passes. The count it reports must still match the table exactly.
    EXPECT_GT(result_.postings, 4000);
    EXPECT_LT(result_.postings, 9000);
    EXPECT_EQ(column("select count(*) from dbo.UnAct")[0], std::to_string(result_.postings));
    EXPECT_EQ(column("select Problem || ': ' || Detail from dbo.Ledger_Check()"), std::vector<std::string>{});
    EXPECT_EQ(column("select count(*) from dbo.DocHeader where not Closed")[0], "0");
    // The kinds are sorted as text, which is why 100 comes before 13.
    EXPECT_EQ(
        column("select string_agg(distinct TypeDoc::text, ',' order by TypeDoc::text) from dbo.UnAct")[0],
        "100,13,23,310,330");
}

// Relies on the postings SetUpTestSuite made. The refusal must name them in its message and leave
// their number unchanged.
TEST_F(GeneratorTest, RefusesADatabaseThatHasPostings) {
    generator::Result again;
    std::string error;
    EXPECT_FALSE(generator::generate(conn_, generator::Options{}, &again, &error));
    EXPECT_NE(error.find("проводки"), std::string::npos) << error;
    EXPECT_EQ(column("select count(*) from dbo.UnAct")[0], std::to_string(result_.postings));
}

// Deactivating and activating generated documents gives back the very postings and balances.
TEST_F(GeneratorTest, PostingsAreThoseOfTheActivation) {
    // Every column the activation writes, except the row's own keys; sorted, so the order of writing is free.
    const std::string postings = "select md5(string_agg(t, E'\\n' order by t)) from (select concat_ws(' ', "
                                 "Side, Origin, SourceID, RowID, "
                                 "VDCID, Vdc, TypeDoc, TypeAction, DocNum, DocDate, Date_Up, Unit, UnitID, "
                                 "Un_1, Un_1_ID, Un_2, Un_2_ID, Un_3, "
                                 "Un_3_ID, Cor, CorID, Cor_1, Cor_1_ID, Cor_2, Cor_2_ID, Cor_3, Cor_3_ID, "
                                 "UnitAction, UnitActionID, Pul_D_A, "
                                 "Pul_C_A, San_D_A, San_C_A, Price, Price_1, Prc, TypePay, TypeMoney, "
                                 "Valute, Curs, QivID, ChzID) as t "
                                 "from dbo.UnAct) x";
    // Formats the whole balance row as one text, so a change in a single figure changes the hash.
    const std::string balances =
        "select md5(string_agg(format('%s', s), ',' order by s::text)) from ("
        "select Date_Up, UnitID, Un_1_ID, Un_2_ID, Price, Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, "
        "Pul_D_E, Pul_C_E, San_D_S, San_D_A, San_C_A, San_D_E from dbo.UnSaldo) s";
    // This connection has no transaction of its own around a test, so one is opened by hand; the
    // rollback at the end gives the shared ledger back untouched.
    column("begin");
    const std::string before = column(postings)[0];
    const std::string saldo = column(balances)[0];
    for (const char* table : {"DocHeader", "Doc01"}) {
        SCOPED_TRACE(table);
        // Takes up to 40 closed documents per table that have postings with Origin = 1, oldest
        // first; the second sort key keeps the choice the same on every run.
        const std::vector<std::string> docs =
            column(std::string("select Rowguid from dbo.") + table +
                   " where Closed and Rowguid in (select SourceID from dbo.UnAct where Origin = 1) "
                   "order by DocDate, Rowguid limit 40");
        // Without documents the loop would change nothing and the comparison below would pass
        // without testing anything.
        ASSERT_FALSE(docs.empty());
        for (const std::string& doc : docs) {
            // Each document is closed again before the next one is opened, so at most one is
            // inactive at a time.
            column(std::string("update dbo.") + table + " set Closed = false where Rowguid = $1", {doc});
            column(std::string("update dbo.") + table + " set Closed = true where Rowguid = $1", {doc});
        }
    }
    // The hashes cover the whole ledger, so a posting changed in a document outside the sample
    // shows up as well.
    EXPECT_EQ(column(postings)[0], before);
    EXPECT_EQ(column(balances)[0], saldo);
    EXPECT_EQ(column("select Problem || ': ' || Detail from dbo.Ledger_Check()"), std::vector<std::string>{});
    column("rollback");
}

} // namespace
} // namespace zelm::dbtest
