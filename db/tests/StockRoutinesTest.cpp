// Retail markup, stocktaking and re-sorts on the small company of LedgerTest.
#include "LedgerTest.h"

namespace zelm::dbtest {
namespace {

// Fixture for the stock routine tests. The helpers below render a whole table as one sorted
// string, so a single comparison checks the rows, their number and their amounts together. The
// tests call a routine, compare such strings and use snapshot() to show that a repeat or an undo
// leaves the data as it was.
class StockRoutinesTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        // The accounts are remembered under the code with an "a" in front, so the tests write
        // id("a42").
        for (const char* code : {"42", "91.1", "94"})
            remember(std::string("a") + code,
                     value("select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and Code = $1", {code})
                         .value_or(""));
        // Y is goods with nothing on the books of W, which the stocktaking test needs for a pure
        // surplus.
        remember("Y", object("GOODS", "Y"));
    }

    // string_agg over no rows gives NULL, which becomes "" here, so an expectation can be a plain
    // string.
    std::string text(const std::string& sql, const std::vector<Value>& params = {}) {
        return value(sql, params).value_or("");
    }

    // The postings of a type as "debit account(analytics codes) / credit account: amount qty", sorted.
    std::string postings(int type) {
        // Side = 1 keeps one row per posting, since each is stored as two. concat_ws skips NULL
        // analytics, so an account without them prints as "91.1()". The quantity comes from the
        // debit side.
        return text(
            "select string_agg(format('%s(%s) / %s(%s): %s %s', Unit, concat_ws(',', Un_1, Un_2, Un_3), "
            "Cor, concat_ws(',', Cor_1, Cor_2, Cor_3), Pul_D_A::numeric(19, 2), San_D_A::numeric(19, 2)), "
            "'; ' order by Unit, Un_2, Un_3, Cor, Cor_2, Pul_D_A) "
            "from dbo.UnAct where Side = 1 and TypeDoc = $1 and Origin = 2",
            {std::to_string(type)});
    }

    // A sheet's rows as "goods batch price: counted / book / difference", quantities and sums.
    std::string sheet(int kind) {
        // NULL batches sort last in PostgreSQL, so "X B35" comes before "X -". San columns hold
        // quantities and Pul columns sums.
        return text(
            "select string_agg(format('%s %s %s: %s/%s %s/%s %s/%s', Un_2, coalesce(Un_3, '-'), "
            "Price::numeric(19, 2), San_I::numeric(19, 2), Pul_I::numeric(19, 2), San_S::numeric(19, 2), "
            "Pul_S::numeric(19, 2), San_R::numeric(19, 2), Pul_R::numeric(19, 2)), '; ' "
            "order by Un_2, Un_3, Price) from dbo.DocInw where A_Inw = $1",
            {std::to_string(kind)});
    }

    // Creates a type 10 document and closes it at once, so its posting counts from here on. The
    // check is EXPECT_TRUE because ASSERT_TRUE returns without a value and would not compile in a
    // function that returns a string.
    std::string accountingDocument(const std::string& name, const std::string& date, const std::string& dr,
                                   const Value& dr1, const Value& dr2, const std::string& cr,
                                   const Value& cr1, const Value& cr2, const char* sum) {
        const std::string doc = cashDocument(name, 10, date, dr, dr1, dr2, cr, cr1, cr2, sum);
        EXPECT_TRUE(setClosed(name, true).ok);
        return doc;
    }
};

// Goods of a retail stock are kept at sale value; the markup realised is the month's sales times the
// share of markup in what the stock held and received.
TEST_F(StockRoutinesTest, RetailMarkupIsTheSalesShareOfTheMonthAndReplacesItself) {
    remember("R", object("STOCK", "R"));
    value("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1, 'TYPESTOCK', 3)", {id("R")});
    // R1 and R2 bring R to a sale value of 500, of which 200 is markup. R3 and R4 then sell 200
    // and 100 of it in different months.
    accountingDocument("R1", "2024-02-05", "a41", id("R"), id("X"), "a60", id("S"), std::nullopt, "300");
    accountingDocument("R2", "2024-02-05", "a41", id("R"), id("X"), "a42", id("R"), std::nullopt, "200");
    accountingDocument("R3", "2024-02-20", "a90.2", std::nullopt, std::nullopt, "a41", id("R"), id("X"),
                       "200");
    accountingDocument("R4", "2024-03-10", "a90.2", std::nullopt, std::nullopt, "a41", id("R"), id("X"),
                       "100");

    // January sold only from the ordinary stock W: nothing to post, no document.
    ASSERT_TRUE(run("call dbo.Calc_Sum_42('2024-01-01')").ok);
    EXPECT_EQ(count("select count(*) from dbo.Doc01 where TYPEDOC = 315"), 0);

    // February: 200 sold x (0 + 200) / (0 + 500) = 80; March: 100 x (200 - 80) / 300 = 40.
    Result r = run("call dbo.Calc_Sum_42('2024-02-01')");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(postings(315), "42(R) / 90.2(): 80.00 0.00");
    const std::string once = snapshot();
    // A run that added to the month instead of replacing its document would change the snapshot.
    ASSERT_TRUE(run("call dbo.Calc_Sum_42('2024-02-01')").ok);
    EXPECT_EQ(snapshot(), once);
    r = run("call dbo.Calc_Sum_42('2024-03-01')");
    ASSERT_TRUE(r.ok) << r.message;
    // Within equal accounts and analytics the order is by amount, so March's 40 stands before
    // February's 80. February's posting must survive the March run.
    EXPECT_EQ(postings(315), "42(R) / 90.2(): 40.00 0.00; 42(R) / 90.2(): 80.00 0.00");

    // Date_Up is the first day of the month and DocDate its last, here the 29th because 2024 is a
    // leap year.
    EXPECT_EQ(text("select string_agg(format('%s %s %s %s', Date_Up, DocDate::date, DocSum::numeric(19, 2), "
                   "Closed), "
                   "'; ' order by Date_Up) from dbo.Doc01 where TYPEDOC = 315"),
              "2024-02-01 2024-02-29 80.00 t; 2024-03-01 2024-03-31 40.00 t");
    // Two documents with one posting each, stored as two rows per posting, make 4. The join also
    // proves that the postings carry their document's month.
    EXPECT_EQ(count("select count(*) from dbo.UnAct u join dbo.Doc01 d on d.Rowguid = u.SourceID "
                    "where u.TypeDoc = 315 and u.Date_Up = d.Date_Up"),
              4);
    // Markup left on account 42 is 200 - 80 - 40 = 80, the same 40% share of the 200 of goods
    // still in R.
    EXPECT_EQ(text("select dbo.V_Pul(0, $1, $2, null, null, null, '2024-03-01', 6)::numeric(19, 2)",
                   {id("a42"), id("R")}),
              "80.00");
}

TEST_F(StockRoutinesTest, StocktakingPostsSurplusAndShortageAndUndoesThem) {
    // Nothing counted yet: the whole book quantity is short.
    Result r = run("call dbo.Inw_Calc($1, '2024-02-10')", {id("W")});
    ASSERT_TRUE(r.ok) << r.message;
    // With no count, the difference is 0 - 6 = -6 pieces, or -180 at the price of 30.
    EXPECT_EQ(sheet(0), "X - 30.00: 0.00/0.00 6.00/180.00 -6.00/-180.00");

    const std::string rowX = text("select Rowguid from dbo.DocInw where Un_2_ID = $1", {id("X")});
    // The count is entered as a type 393 document on the sheet's date: 5 of X, one fewer than the
    // books, and 1 of Y, which the books don't have.
    goodsDocument("I1", 393, "2024-02-10", "W", "W", {{"X", "X", 5, "150", 30}, {"Y", "Y", 1, "10", 10}});
    ASSERT_TRUE(run("call dbo.Inw_Calc($1, '2024-02-10')", {id("W")}).ok);
    // A recalculated row keeps its id: its row dialog may hold it.
    EXPECT_EQ(text("select Rowguid from dbo.DocInw where Un_2_ID = $1", {id("X")}), rowX);
    EXPECT_EQ(sheet(0),
              "X - 30.00: 5.00/150.00 6.00/180.00 -1.00/-30.00; Y - 10.00: 1.00/10.00 0.00/0.00 1.00/10.00");

    // Taken after the last recalculation, as the state that undoing the posting must bring back.
    const std::string unposted = snapshot();
    r = run("call dbo.Inw_Post($1, '2024-02-10', 1)", {id("W")});
    ASSERT_TRUE(r.ok) << r.message;
    // A surplus debits 41 against 91.1 and a shortage debits 94 against 41. The shortage shows
    // quantity 0.00 because 94 carries none on the debit side; the balances below check that the
    // piece left the stock.
    EXPECT_EQ(postings(393), "41(W,Y) / 91.1(): 10.00 1.00; 94() / 41(W,X): 30.00 0.00");
    // SourceID points at the sheet row, not at a document: two rows with a difference, two stored
    // rows per posting.
    EXPECT_EQ(count("select count(*) from dbo.UnAct u join dbo.DocInw i on i.Rowguid = u.SourceID "
                    "where u.TypeDoc = 393"),
              4);
    // Once posted, the book quantity equals the count: 6 - 1 = 5 for X and 0 + 1 = 1 for Y.
    for (const auto& [goods, counted] : {std::pair{"X", "5"}, std::pair{"Y", "1"}})
        EXPECT_EQ(text("select dbo.V_San($1, $2, $3, null, null, '2024-02-10', 31)::int",
                       {id("a41"), id("W"), id(goods)}),
                  counted)
            << goods;

    const std::string posted = snapshot();
    ASSERT_TRUE(run("call dbo.Inw_Post($1, '2024-02-10', 1)", {id("W")}).ok);
    EXPECT_EQ(snapshot(), posted);
    // A posted sheet is neither recalculated nor deleted.
    EXPECT_REFUSED(run("call dbo.Inw_Calc($1, '2024-02-10')", {id("W")}), "ZL063");
    EXPECT_REFUSED(run("call dbo.Inw_Post($1, '2024-02-10', 3)", {id("W")}), "ZL063");

    // Mode 2 takes back what mode 1 posted. It has to come before mode 3, which deletes the sheet
    // and was refused above while the sheet was posted.
    ASSERT_TRUE(run("call dbo.Inw_Post($1, '2024-02-10', 2)", {id("W")}).ok);
    EXPECT_EQ(snapshot(), unposted);
    ASSERT_TRUE(run("call dbo.Inw_Post($1, '2024-02-10', 3)", {id("W")}).ok);
    EXPECT_EQ(count("select count(*) from dbo.DocInw"), 0);
}

// A sale of a batch that never came in leaves its cell negative; each way of starting the re-sort fills it
// from the stock's other cell of the goods, each cell at its own price, and a second run changes nothing.
TEST_F(StockRoutinesTest, ResortFillsNegativeBatchesFromPositiveCells) {
    const std::string batch = text(
        "insert into dbo.Aso (MasterID, Code, Price) values ($1, 'B35', 35) returning Rowguid", {id("X")});
    goodsDocument("D6", 330, "2024-02-20", "B", "W", {{"X", "X", 2, "100", 50}});
    // The batch must be set while D6 is still open, because closing it posts the cost: 2 pieces at
    // 35 leave the B35 cell at -2 and -70.
    value("update dbo.DocAction set Cor_3_ID = $2, Cor_3 = 'B35' where MasterID = $1", {id("D6"), batch});
    ASSERT_TRUE(setClosed("D6", true).ok);
    const std::string before = snapshot();

    struct Case {
        const char* call;
        std::vector<Value> params;
    };
    // The same re-sort started for one stock, for one goods in a stock, and with a date alone. All
    // three must give identical rows and postings.
    const Case cases[] = {
        {"call dbo.Sql_AutoInw($1, '2024-02-25')", {id("W")}},
        {"call dbo.Sql_InwGoods($1, '2024-02-25', $2)", {id("W"), id("X")}},
        {"call dbo.ReCalc_MinusSaldo('2024-02-25')", {}},
    };
    // The cases share one database, so each pass has to end with the undo that restores the state
    // the next one starts from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Result r = run(c.call, c.params);
        ASSERT_TRUE(r.ok) << r.message;
        // B35 goes from -2 to 0, which adds 2 x 35 = 70. The other cell gives 2 x 30 = 60 and
        // drops from 6 to 4.
        EXPECT_EQ(sheet(1),
                  "X B35 35.00: 0.00/0.00 -2.00/-70.00 2.00/70.00; X - 30.00: 4.00/120.00 6.00/180.00 "
                  "-2.00/-60.00");
        // Both halves pass through 94, so the price difference of 70 - 60 = 10 stays there as a
        // credit.
        EXPECT_EQ(postings(325), "41(W,X,B35) / 94(): 70.00 2.00; 94() / 41(W,X): 60.00 0.00");
        EXPECT_EQ(text("select dbo.V_San($1, $2, $3, $4, null, '2024-02-25', 31)::int || ' ' || "
                       "dbo.V_San($1, $2, $3, null, null, '2024-02-25', 31)::int",
                       {id("a41"), id("W"), id("X"), batch}),
                  "0 4");
        const std::string once = snapshot();
        ASSERT_TRUE(run(c.call, c.params).ok);
        EXPECT_EQ(snapshot(), once);

        ASSERT_TRUE(run("call dbo.Sql_AutoInw_Del($1, '2024-02-25')", {id("W")}).ok);
        EXPECT_EQ(snapshot(), before);
        // The undo removes the postings but keeps the two sheet rows. Later passes find them
        // already there, and the count must stay at 2 instead of growing.
        EXPECT_EQ(count("select count(*) from dbo.DocInw where A_Inw = 1"), 2);
    }
}

// B owes 50 on the sale D3 (January) and 50 on D8, and has paid 80 in advance; as a supplier we owe it 40.
TEST_F(StockRoutinesTest, CounterpartyResortCoversOldestDocumentsAndSetsOff) {
    cashDocument("P1", 13, "2024-02-05", "a50", std::nullopt, std::nullopt, "a62", id("B"), std::nullopt,
                 "80");
    ASSERT_TRUE(setClosed("P1", true).ok);
    goodsDocument("D8", 330, "2024-02-20", "B", "W", {{"X", "X", 1, "50", 50}});
    ASSERT_TRUE(setClosed("D8", true).ok);
    goodsDocument("D9", 310, "2024-02-12", "B", "W", {{"X", "X", 2, "40", 20}});
    ASSERT_TRUE(setClosed("D9", true).ok);
    const std::string before = snapshot();
    // Closing balance per account and document for February, debit minus credit: positive means B
    // owes us, negative that we owe B. The row without a document, shown as "-", sorts first and
    // holds the advance.
    const auto balances = [&] {
        return text(
            "select string_agg(format('%s %s %s', Unit, coalesce(dbo.acc_code(Un_2_ID)::text, '-'), "
            "(Pul_D_E - Pul_C_E)::numeric(19, 2)), '; ' order by Unit, dbo.acc_code(Un_2_ID) nulls first) "
            "from dbo.UnSaldo where Date_Up = '2024-02-01' and Un_1_ID = $1",
            {id("B")});
    };
    // The postings show documents by number, so the expected strings are built from the stored
    // numbers.
    const std::string d3 = text("select DocNum from dbo.DocHeader where Rowguid = $1", {id("D3")});
    const std::string d8 = text("select DocNum from dbo.DocHeader where Rowguid = $1", {id("D8")});
    const std::string d9 = text("select DocNum from dbo.DocHeader where Rowguid = $1", {id("D9")});

    Result r = run("call dbo.Sql_InwHux($1, '2024-02-01')", {id("B")});
    ASSERT_TRUE(r.ok) << r.message;
    const std::string resorted = snapshot();
    // The advance of 80 covers D3 in full with 50, and the remaining 30 goes to D8, which still
    // has 20 open.
    EXPECT_EQ(postings(325), "62(B) / 62(B," + d3 + "): 50.00 0.00; 62(B) / 62(B," + d8 + "): 30.00 0.00");
    ASSERT_TRUE(run("call dbo.Sql_InwHux($1, '2024-02-01')", {id("B")}).ok);
    EXPECT_EQ(snapshot(), resorted);

    // The third argument 1 adds the set-off between what B owes and what we owe B.
    r = run("call dbo.Sql_InwHux($1, '2024-02-01', 1)", {id("B")});
    ASSERT_TRUE(r.ok) << r.message;
    // The set-off takes the smaller side: 20 open on D8 against 40 owed on D9, so 20 remains owed
    // to B.
    EXPECT_EQ(postings(327), "60(B," + d9 + ") / 62(B," + d8 + "): 20.00 0.00");
    const std::string setOff = snapshot();
    ASSERT_TRUE(run("call dbo.Sql_InwHux($1, '2024-02-01', 1)", {id("B")}).ok);
    EXPECT_EQ(snapshot(), setOff);
    EXPECT_EQ(balances(), "60 " + d9 + " -20.00; 62 - 0.00; 62 " + d3 + " 0.00; 62 " + d8 + " 0.00");
    // These postings come from no document or sheet row, so they carry the counterparty's id in
    // RowID and no SourceID.
    EXPECT_EQ(count("select count(*) from dbo.UnAct where TypeDoc in (325, 327) and "
                    "(RowID <> $1 or SourceID is not null)",
                    {id("B")}),
              0);

    // One call takes back both the re-sort (325) and the set-off (327).
    ASSERT_TRUE(run("call dbo.Sql_InwHux_Del($1, '2024-02-01')", {id("B")}).ok);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(StockRoutinesTest, BadArgumentsAreRefusedAndChangeNothing) {
    const std::string before = snapshot();
    // A well-formed identifier, so the call gets past the uuid syntax check and reaches the
    // routine's own lookup.
    const std::string nobody = "00000000-0000-0000-0000-00000000abcd";
    struct Case {
        const char* call;
        std::vector<Value> params;
        const char* state;
    };
    // ZL060 stands for an object that is unknown or of the wrong kind, ZL061 for a missing date or
    // one that is not the first of the month where a month is expected, and ZL062 for a mode out
    // of range.
    const Case cases[] = {
        {"call dbo.Calc_Sum_42('2024-02-15')", {}, "ZL061"},
        {"call dbo.Calc_Sum_42(null)", {}, "ZL061"},
        {"call dbo.Inw_Calc($1, '2024-02-10')", {nobody}, "ZL060"},
        {"call dbo.Inw_Calc($1, '2024-02-10')", {id("X")}, "ZL060"},
        {"call dbo.Inw_Calc($1, null)", {id("W")}, "ZL061"},
        {"call dbo.Inw_Post($1, '2024-02-10', 4)", {id("W")}, "ZL062"},
        {"call dbo.Sql_AutoInw($1, '2024-02-10')", {nobody}, "ZL060"},
        {"call dbo.Sql_AutoInw_Del($1, null)", {id("W")}, "ZL061"},
        {"call dbo.Sql_InwGoods($1, '2024-02-10', $2)", {id("W"), id("W")}, "ZL060"},
        {"call dbo.ReCalc_MinusSaldo(null)", {}, "ZL061"},
        {"call dbo.Sql_InwHux($1, '2024-02-01')", {id("X")}, "ZL060"},
        {"call dbo.Sql_InwHux($1, '2024-02-10')", {id("B")}, "ZL061"},
        {"call dbo.Sql_InwHux($1, '2024-02-01', 2)", {id("B")}, "ZL062"},
        {"call dbo.Sql_InwHux_Del($1, '2024-02-29')", {id("B")}, "ZL061"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_REFUSED(run(c.call, c.params), c.state);
    }
    // One comparison after the loop is enough, since a change left by any refused call would still
    // show here.
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace zelm::dbtest
