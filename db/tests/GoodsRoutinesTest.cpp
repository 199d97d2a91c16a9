// Goods and sales look-ups, merging goods and counterparties, and the cash-shift recalculation, on the
// small company of LedgerTest.
#include "LedgerTest.h"

namespace zelm::dbtest {
namespace {

// A well-formed id that belongs to no fixture object, for the paths where a routine finds nothing.
const std::string unknown = "7e1c2c1e-0000-4000-8000-0000000000aa";

// Adds three helpers to the ledger fixture: expectCases checks expressions in bulk, references
// counts what still points at an object, and reserve sets goods aside. The tests register ids
// under short names with remember and read them back with id.
class GoodsRoutinesTest : public LedgerTest {
protected:
    // A numeric expression over fixture ids ($1.. in the order named) against its hand-checked value.
    struct Case {
        const char* expr;
        // The name "?" stands for the unknown id.
        std::vector<std::string> names;
        const char* expected;
    };
    void expectCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            std::vector<Value> params;
            for (const std::string& n : c.names)
                params.push_back(n == "?" ? unknown : id(n));
            // The expected figure goes in as the last parameter, so with two names it is $3.
            // Comparing as numeric in the server makes 4.5 equal to 4.50, which a text comparison
            // would not.
            params.push_back(std::string(c.expected));
            const std::string k = "$" + std::to_string(params.size());
            const Result r = run(
                std::string("select (") + c.expr + ")::text, (" + c.expr + ") = " + k + "::numeric", params);
            // ASSERT leaves this helper, not the calling test: the remaining cases of the list are
            // skipped and the test goes on after the call.
            ASSERT_TRUE(r.ok) << c.expr << ": " << r.message;
            EXPECT_EQ(r.rows[0][1].value_or(""), "t") << c.expr << " = " << r.rows[0][0].value_or("null");
        }
    }
    // Relies on value taking the first row of the result, here the one with the lowest Ord.
    std::string firstRow(const std::string& doc) {
        return value("select RowGuid from dbo.DocAction where MasterID = $1 order by Ord", {id(doc)})
            .value_or("");
    }
    // How many places still name the object: document headers, rows, postings, balances, batches,
    // consignor entries, sheets, materials, reservations, barcodes and document attributes.
    long references(const std::string& name) {
        // Each part counts rows, not mentions: a posting that names the object in two columns adds
        // one. Of the attributes only those pointing at the object count, not those it owns, and
        // parent links and Object_Msk lists are not covered, so tests that need these check them
        // separately.
        return count(
            "select (select count(*) from dbo.DocHeader where $1 in (AgentID, ContragentID, MolID))"
            " + (select count(*) from dbo.Doc01 where $1 in (Un_1_ID, Un_2_ID, Un_3_ID, Cor_1_ID, Cor_2_ID, "
            "Cor_3_ID))"
            " + (select count(*) from dbo.Doc02 where $1 in (Un_1_ID, Un_2_ID, Un_3_ID, Cor_1_ID, Cor_2_ID, "
            "Cor_3_ID))"
            " + (select count(*) from dbo.DocAction where $1 in (Un_1_ID, Un_2_ID, Un_3_ID, Cor_1_ID, "
            "Cor_2_ID, "
            "Cor_3_ID))"
            " + (select count(*) from dbo.UnAct where $1 in (Un_1_ID, Un_2_ID, Un_3_ID, Cor_1_ID, Cor_2_ID, "
            "Cor_3_ID))"
            " + (select count(*) from dbo.UnSaldo where $1 in (Un_1_ID, Un_2_ID, Un_3_ID, CONTRAGENTID))"
            " + (select count(*) from dbo.Aso where $1 in (MasterID, HuxID))"
            " + (select count(*) from dbo.UnActHux where $1 in (HuxID, GoodsID))"
            " + (select count(*) from dbo.DocInw where Un_2_ID = $1)"
            " + (select count(*) from dbo.DocGoods where GoodsID = $1)"
            " + (select count(*) from dbo.ReserveGoods where $1 in (HuxID, GoodsID))"
            " + (select count(*) from dbo.AsoBC where GoodsID = $1)"
            " + (select count(*) from dbo.HDP03 where ContragentID = $1)"
            " + (select count(*) from dbo.Doc350 where AgentID = $1)"
            " + (select count(*) from dbo.VarRvl where RVL = $1)",
            {id(name)});
    }
    // The reservation is made for B. Its date is given as days before today, so its age against
    // DAYRESERVE is the same whenever the test runs.
    void reserve(const std::string& stock, const std::string& goods, const char* san, const char* ago,
                 const Value& barcode = std::nullopt) {
        value("insert into dbo.ReserveGoods (HuxID, StockID, GoodsID, San, DocDate, BarCode) "
              "values ($1, $2, $3, $4, current_date - $5::int, $6)",
              {id("B"), id(stock), id(goods), std::string(san), std::string(ago), barcode});
    }
};

TEST_F(GoodsRoutinesTest, LookupsGiveTheHandCheckedFigures) {
    remember("W2", object("STOCK", "W2"));
    remember("a10", value("select dbo.ObjectID('ACCOUNT', '10')").value_or(""));
    // Reservations: one expired after DAYRESERVE 5 days; one of a batch by its barcode; one elsewhere.
    value("insert into dbo.VarIvl (MasterID, FieldName, IVL) values (dbo.VarID(), 'DAYRESERVE', 5)");
    reserve("W", "X", "3", "0");
    reserve("W", "X", "2", "10");
    reserve("W", "X", "1.5", "4", std::string("BC1"));
    reserve("W2", "X", "1", "1");
    // The reservation above knows its batch by barcode text alone. The barcode row and the batch
    // that points at it through BarID are what let R_San find 1.5 for the lot.
    remember("BC1",
             value("insert into dbo.AsoBC (GoodsID, BarCode) values ($1, 'BC1') returning RowGuid", {id("X")})
                 .value_or(""));
    remember("lot", value("insert into dbo.Aso (MasterID, Code, BarID, Price) values ($1, 'L1', $2, 33) "
                          "returning Rowguid",
                          {id("X"), id("BC1")})
                        .value_or(""));
    // A later receipt at 35; a two-row sale with 30 paid at the till, in currency 840 at rate 2.
    goodsDocument("D6", 310, "2024-02-05", "S", "W", {{"X", "X", 10, "350", 35}});
    // Activation brings in the second price: AsoPriceByDate gives 0 before the first receipt, 30
    // up to 2024-02-04 and 35 from 2024-02-05 on. Asked for the lot, it gives the lot's own 33
    // even for an earlier date.
    ASSERT_TRUE(setClosed("D6", true).ok);
    goodsDocument("D7", 330, "2024-02-20", "B", "W", {{"X", "X", 2, "60", 30}, {"X", "X", 1, "40", 40}});
    // The rows come to 60 + 40 = 100, of which 30 is paid, so the first row's paid part is 60 * 30
    // / 100 = 18 and its credit part 42. Asked for 840 the figures stay as they are; asked for 0
    // they are multiplied by the rate of 2, giving a price of 60 and a paid part of 36. D7 stays a
    // draft, and its GoodsSumCredit is 0.
    value("update dbo.DocHeader set Sum_1 = 30, Rate = 840, Curs = 2 where Rowguid = $1", {id("D7")});
    remember("D7r1", firstRow("D7"));
    remember("D3r1", firstRow("D3"));

    // At W the live reservations are 3 + 1.5 = 4.5, as the 2 made ten days ago have expired. A
    // null stock adds the 1 at W2 and gives 5.5. GoodsSumCredit counts a payment on its own day:
    // D3 owes 200 on 2024-02-02 and 50 on 2024-02-03. W in place of a goods id matches no row of
    // D3 and gives 0.
    expectCases({
        {"dbo.R_San($1, $2, null, null)", {"W", "X"}, "4.5"},
        {"dbo.R_San(null, $1, null, null)", {"X"}, "5.5"},
        {"dbo.R_San($1, $2, $3, null)", {"W", "X", "lot"}, "1.5"},
        {"dbo.R_San($1, $2, null, null)", {"W2", "X"}, "1"},
        {"dbo.R_San($1, $2, null, null)", {"W", "?"}, "0"},
        {"dbo.DocValute($1)", {"D3"}, "0"},
        {"dbo.DocValute($1)", {"D7"}, "840"},
        {"dbo.DocValute($1)", {"D4"}, "0"},
        {"dbo.DocValute($1)", {"?"}, "0"},
        {"dbo.AsoPriceByDate($1, null, '2024-01-09')", {"X"}, "0"},
        {"dbo.AsoPriceByDate($1, null, '2024-02-04')", {"X"}, "30"},
        {"dbo.AsoPriceByDate($1, null, '2024-02-05')", {"X"}, "35"},
        {"dbo.AsoPriceByDate($1, $2, '2024-01-01')", {"X", "lot"}, "33"},
        {"dbo.DocGoods_Price(0, $1)", {"D3r1"}, "50"},
        {"dbo.DocGoods_Price(840, $1)", {"D7r1"}, "30"},
        {"dbo.DocGoods_Price(0, $1)", {"D7r1"}, "60"},
        {"dbo.DocGoods_PAY(0, $1)", {"D3r1"}, "0"},
        {"dbo.DocGoods_CRT(0, $1)", {"D3r1"}, "200"},
        {"dbo.DocGoods_PAY(840, $1)", {"D7r1"}, "18"},
        {"dbo.DocGoods_CRT(840, $1)", {"D7r1"}, "42"},
        {"dbo.DocGoods_PAY(0, $1)", {"D7r1"}, "36"},
        {"dbo.DocGoods_CRT(0, $1)", {"?"}, "0"},
        // D3 sold 200 on credit, 150 paid on 2024-02-03; D2 bought 300, paid on 2024-02-15.
        {"dbo.GoodsSumCredit(0, $1, $2, '2024-01-31')", {"X", "D3"}, "200"},
        {"dbo.GoodsSumCredit(0, $1, $2, '2024-02-02')", {"X", "D3"}, "200"},
        {"dbo.GoodsSumCredit(0, $1, $2, '2024-02-03')", {"X", "D3"}, "50"},
        {"dbo.GoodsSumCredit(0, $1, $2, '2024-02-14')", {"X", "D2"}, "300"},
        {"dbo.GoodsSumCredit(0, $1, $2, '2024-02-15')", {"X", "D2"}, "0"},
        {"dbo.GoodsSumCredit(0, $1, $2, '2024-02-15')", {"W", "D3"}, "0"},
        {"dbo.GoodsSumCredit(0, $1, $2, '2024-12-31')", {"X", "D7"}, "0"},
    });
    // With no account set on the goods the answer is a41; the ACCOUNT attribute added next takes
    // precedence over it.
    EXPECT_EQ(value("select dbo.StockAccount($1, $2)", {id("W"), id("X")}), id("a41"));
    value("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1, 'ACCOUNT', $2)",
          {id("X"), id("a10")});
    EXPECT_EQ(value("select dbo.StockAccount($1, $2)", {id("W"), id("X")}), id("a10"));
    // The posted documents were costed on the goods' old account.
    value("delete from dbo.VarRvl where MasterID = $1 and FieldName = 'ACCOUNT'", {id("X")});

    // Without the setting every reservation counts.
    value("delete from dbo.VarIvl where MasterID = dbo.VarID() and FieldName = 'DAYRESERVE'");
    // Now the ten-day-old 2 counts again: 3 + 2 + 1.5 = 6.5.
    expectCases({{"dbo.R_San($1, $2, null, null)", {"W", "X"}, "6.5"}});
}

// A document of two goods, half paid: each goods owes its share of the open half.
TEST_F(GoodsRoutinesTest, UnpaidPartIsSharedByTheGoodsOfADocument) {
    remember("Y", object("GOODS", "Y"));
    goodsDocument("D6", 330, "2024-02-20", "B", "W", {{"X", "X", 1, "60", 60}, {"Y", "Y", 1, "40", 40}});
    ASSERT_TRUE(setClosed("D6", true).ok);
    // The payment credits a62 with B and D6 given beside it, which ties the 50 to this sale.
    cashDocument("D7", 13, "2024-02-25", "a50", std::nullopt, std::nullopt, "a62", id("B"), id("D6"), "50");
    ASSERT_TRUE(setClosed("D7", true).ok);
    // X has 60 of the 100 and Y 40. Before the payment X owes its full 60; with 50 still open it
    // owes 60 * 50 / 100 = 30 and Y owes 20.
    expectCases({
        {"dbo.GoodsSumCredit(0, $1, $2, '2024-02-24')", {"X", "D6"}, "60"},
        {"dbo.GoodsSumCredit(0, $1, $2, '2024-02-25')", {"X", "D6"}, "30"},
        {"dbo.GoodsSumCredit(0, $1, $2, '2024-02-25')", {"Y", "D6"}, "20"},
    });
}

TEST_F(GoodsRoutinesTest, MergingGoodsMovesEveryReferenceAndMergesTheirCells) {
    remember("X2", object("GOODS", "X2"));
    // X2 came in at X's price, so its stock cell coincides with X's after the merge.
    goodsDocument("D6", 310, "2024-01-15", "S", "W", {{"X2", "X2", 5, "150", 30}});
    ASSERT_TRUE(setClosed("D6", true).ok);
    reserve("W", "X2", "1", "0");
    // B2 exists on both goods, so the merge cannot simply hand X2's barcodes over: X must end up
    // with B1 and a single B2.
    value("insert into dbo.AsoBC (GoodsID, BarCode) values ($1, 'B1'), ($1, 'B2'), ($2, 'B2')",
          {id("X2"), id("X")});
    // This batch hangs on X2's copy of B2, the one that has to give way, so its BarID must be
    // pointed at a barcode of X.
    remember("lot", value("insert into dbo.Aso (MasterID, Code, Price, BarID) select $1, 'L', 30, RowGuid "
                          "from dbo.AsoBC where GoodsID = $1 and BarCode = 'B2' returning Rowguid",
                          {id("X2")})
                        .value_or(""));
    // The row holds both the id and the code of the goods; the merge has to rewrite the two
    // together.
    value("insert into dbo.DocInw (DocDate, Un_1_ID, Un_2_ID, Un_2, A_Inw) values ('2024-01-31', $1, $2, "
          "'X2', 0)",
          {id("W"), id("X2")});
    // Shows that there is something to move, so that the zero after the call means something.
    ASSERT_GT(references("X2"), 0);

    ASSERT_TRUE(run("call dbo.GoodsAction_Move($1, $2)", {id("X2"), id("X")}).ok);

    EXPECT_EQ(references("X2"), 0);
    EXPECT_EQ(value("select string_agg(BarCode, ',' order by BarCode) from dbo.AsoBC where GoodsID = $1",
                    {id("X")}),
              "B1,B2");
    EXPECT_EQ(
        value("select b.GoodsID from dbo.Aso a join dbo.AsoBC b on b.RowGuid = a.BarID where a.Rowguid = $1",
              {id("lot")}),
        id("X"));
    EXPECT_EQ(
        count("select count(*) from dbo.UnAct where SourceID = $1 and 'X2' in (Un_2, Cor_2)", {id("D6")}), 0);
    // X had 10 bought less 4 sold, 6 at 30; X2 adds 5 at the same price. One cell of 11 worth 330
    // must result, since two rows would give value only the first of them.
    EXPECT_EQ(value("select San_D_E::int || ' ' || Pul_D_E::int from dbo.UnSaldo "
                    "where Date_Up = '2024-02-01' and Unit = '41' and Un_2_ID = $1 and Price = 30",
                    {id("X")}),
              "11 330");
    EXPECT_EQ(count("select count(*) from dbo.DocInw where Un_2_ID = $1 and Un_2 = 'X'", {id("X")}), 1);
    // The moved receipt posts to X from now on.
    ASSERT_TRUE(setClosed("D6", false).ok);
    // Activating again writes the postings from the document's rows, so X2 would come back here if
    // the rows had kept it.
    ASSERT_TRUE(setClosed("D6", true).ok);
    EXPECT_EQ(references("X2"), 0);
}

TEST_F(GoodsRoutinesTest, MergingGoodsCardsCostsTheTargetsIssuesAgainAndLeavesNoTraceOfTheSource) {
    remember("X2", object("GOODS", "X2"));
    // X2 came in cheaper and before the sale of X: merged, that sale takes X2's cell first.
    goodsDocument("D6", 310, "2024-01-05", "S", "W", {{"X2", "X2", 5, "50", 10}});
    ASSERT_TRUE(setClosed("D6", true).ok);
    // X names X2 as its analog. After the merge the attribute points at X itself, because the
    // reference is rewritten like any other.
    value("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1, 'ANALOG', $2)", {id("X"), id("X2")});
    // Unlike GoodsAction_Move, which is tested above for the references, this call must also
    // remove the source card.
    ASSERT_TRUE(run("call dbo.Goods_Merge($1, $2)", {id("X2"), id("X")}).ok);
    EXPECT_EQ(references("X2"), 0);
    EXPECT_EQ(count("select count(*) from dbo.Object where RowGuid = $1", {id("X2")}), 0);
    EXPECT_EQ(value("select dbo.GetRvl($1, 'ANALOG')", {id("X")}), id("X"));
    // No barcode was entered for X2: its object code lives on as a barcode of X.
    EXPECT_EQ(count("select count(*) from dbo.AsoBC where GoodsID = $1 and BarCode = 'X2'", {id("X")}), 1);
    // Summed over the prices because the cells differ here: the sale of 4 leaves 1 of the 5 at 10,
    // and the 10 at 30 stay whole, 11 together.
    EXPECT_EQ(value("select sum(San_D_E)::int from dbo.UnSaldo where Date_Up = '2024-02-01' and Unit = '41' "
                    "and Un_2_ID = $1",
                    {id("X")}),
              "11");
    // The teardown's consistency check finds the sale costed as its rows now give.
}

TEST_F(GoodsRoutinesTest, MovesAreRefusedAndAFailureChangesNothing) {
    remember("X2", object("GOODS", "X2"));
    // The codes tell the causes apart: ZL050 for a source equal to the target, ZL051 for a source
    // that is null, unknown or of another class, ZL052 for a target that is unknown or of another
    // class.
    struct Refusal {
        const char* routine;
        std::string src, dst;
        const char* state;
    };
    const Refusal refusals[] = {
        {"GoodsAction_Move", "X", "X", "ZL050"}, {"GoodsAction_Move", "?", "X", "ZL051"},
        {"GoodsAction_Move", "X", "?", "ZL052"}, {"GoodsAction_Move", "X", "B", "ZL052"},
        {"GoodsAction_Move", "", "X", "ZL051"},  {"HuxAction_Move", "B", "B", "ZL050"},
        {"HuxAction_Move", "X", "B", "ZL051"},   {"HuxAction_Move", "B", "?", "ZL052"},
        {"Hux_Merge", "B", "B", "ZL050"},        {"Hux_Merge", "B", "X", "ZL052"},
    };
    const std::string before = snapshot();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(std::string(r.routine) + " " + r.src + " " + r.dst);
        // An empty name becomes SQL NULL and "?" the unknown id; other names are looked up in the
        // fixture.
        auto arg = [&](const std::string& n) -> Value {
            return n.empty() ? Value() : n == "?" ? unknown : id(n);
        };
        EXPECT_REFUSED(run(std::string("call dbo.") + r.routine + "($1, $2)", {arg(r.src), arg(r.dst)}),
                       r.state);
    }
    // A failure after the postings have moved undoes them as well.
    reserve("W", "X", "1", "0");
    // The function lives in the session's temporary schema. Its own code ZL099 shows that the
    // failure came from the trigger and not from one of the routine's checks.
    value("create function pg_temp.refuse() returns trigger language plpgsql as "
          "$$ begin raise exception 'refused' using errcode = 'ZL099'; end $$");
    value("create trigger refuse before update on dbo.ReserveGoods for each row execute function "
          "pg_temp.refuse()");
    EXPECT_REFUSED(run("call dbo.GoodsAction_Move($1, $2)", {id("X"), id("X2")}), "ZL099");
    EXPECT_EQ(snapshot(), before);
    // Checked apart from the snapshot: nothing may have been left on the target by the half-done
    // move.
    EXPECT_EQ(references("X2"), 0);
    value("drop trigger refuse on dbo.ReserveGoods");
}

TEST_F(GoodsRoutinesTest, MovingACounterpartyTakesItsDocumentsPaymentsAndConsignorEntries) {
    remember("B2", object("CONTRAGENT", "B2"));
    remember("S2", object("CONTRAGENT", "S2"));
    // B2 already owes for a sale of its own; B's sale D3 names B in an attribute too.
    goodsDocument("D6", 330, "2024-01-25", "B2", "W", {{"X", "X", 1, "50", 50}});
    ASSERT_TRUE(setClosed("D6", true).ok);
    value("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1, 'CONTRAGENT', $2)",
          {id("D3"), id("B")});
    reserve("W", "X", "1", "0");
    // S consigns 2 X at 20; one of them is sold.
    goodsDocument("D7", 931, "2024-01-12", "S", "W", {{"X", "X", 2, "40", 20}});
    ASSERT_TRUE(setClosed("D7", true).ok);
    goodsDocument("D8", 330, "2024-01-28", "B", "W", {{"X", "X", 1, "25", 25}});
    // Gives the sale's row the batch of the consignment's row, so that D8 sells S's goods. D7 has
    // one row, so there is a single value to copy.
    value("update dbo.DocAction a set Cor_3_ID = b.Cor_3_ID from dbo.DocAction b "
          "where a.MasterID = $1 and b.MasterID = $2",
          {id("D8"), id("D7")});
    ASSERT_TRUE(setClosed("D8", true).ok);
    // The sale of the consigned piece has left one entry for the consignor, which the second move
    // must carry over.
    ASSERT_EQ(count("select count(*) from dbo.UnActHux where HuxID = $1", {id("S")}), 1);

    // B is moved as a buyer and S as a supplier and consignor, so both sides of the ledger are
    // covered.
    ASSERT_TRUE(run("call dbo.HuxAction_Move($1, $2)", {id("B"), id("B2")}).ok);
    ASSERT_TRUE(run("call dbo.HuxAction_Move($1, $2)", {id("S"), id("S2")}).ok);

    EXPECT_EQ(references("B"), 0);
    EXPECT_EQ(references("S"), 0);
    // The tables keep the counterparty's code beside its id. The references helper looks at ids,
    // so the codes are checked here and in the next line.
    EXPECT_EQ(value("select Agent from dbo.DocHeader where Rowguid = $1", {id("D3")}), "B2");
    EXPECT_EQ(value("select Cor_1 from dbo.Doc02 where MasterID = $1", {id("D4")}), "B2");
    // B2's debt is 50 + 50 + 25 = 125. A debt of the company has the opposite sign, hence -40 for
    // S2: 2 pieces at 20, with the 300 of D2 already paid by 2024-02-20.
    expectCases({
        // B2 owes 50 of D3 (paid 150 of 200), 50 for D6 and 25 for D8.
        {"dbo.P_HuxDateUp(0, $1, '2024-02-10')", {"B2"}, "125"},
        {"dbo.P_Pul(0, $1, $2, $3, null, 0, '2024-02-10', 31)", {"a62", "B2", "D3"}, "50"},
        {"dbo.DocPaySum(0, $1)", {"D3"}, "150"},
        // S2 is owed nothing for D2 (paid) and 40 for the consignment.
        {"dbo.P_HuxDateUp(0, $1, '2024-02-20')", {"S2"}, "-40"},
    });
    // Balance rows name the consignor twice, directly and through the batch in Un_3_ID. Equal
    // counts show that both were moved.
    EXPECT_EQ(count("select count(*) from dbo.UnSaldo where CONTRAGENTID = $1", {id("S2")}),
              count("select count(*) from dbo.UnSaldo where Un_3_ID in (select Rowguid from dbo.Aso where "
                    "HuxID = $1)",
                    {id("S2")}));
    EXPECT_EQ(count("select count(*) from dbo.UnActHux where HuxID = $1", {id("S2")}), 1);
}

// Merged into B2, B leaves no trace: its documents (drafts, payroll and shifts too), postings, balances,
// document attributes, the attributes and lists of other objects and the objects under it name B2.
TEST_F(GoodsRoutinesTest, MergingACounterpartyRewritesEveryReferenceAndDeletesIt) {
    remember("B2", object("CONTRAGENT", "B2"));
    // Left as a draft on purpose: it has no postings yet, so its header and rows must be rewritten
    // for it to post to B2 later.
    goodsDocument("D6", 330, "2024-02-25", "B", "W", {{"X", "X", 1, "50", 50}});
    const std::string contract = object("CONTRACT", "C1", id("B"));
    const std::string vdc = object("VDC", "K900");
    value("insert into dbo.HDP03 (VDCID, DocDate, Date_Up, ContragentID) values ($1, '2024-02-01', "
          "'2024-02-01', $2)",
          {vdc, id("B")});
    value("insert into dbo.Doc350 (DocDate, AgentID) values ('2024-02-01', $1)", {id("B")});
    // Two attributes point at B, from a document and from a goods item; the third belongs to B
    // itself and points at W.
    value("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1, 'CONTRAGENT', $2), ($3, 'SUPPLIER', "
          "$2), "
          "($2, 'GROUP', $4)",
          {id("D6"), id("B"), id("X"), id("W")});
    // X already lists both B and B2, so replacing B there would make a duplicate. W lists B alone.
    value("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('HUXLIST', $1, $2), ('HUXLIST', $3, "
          "$2), "
          "('HUXLIST', $3, $4)",
          {id("W"), id("B"), id("X"), id("B2")});
    ASSERT_GT(references("B"), 0);

    ASSERT_TRUE(run("call dbo.Hux_Merge($1, $2)", {id("B"), id("B2")}).ok);

    EXPECT_EQ(references("B"), 0);
    EXPECT_EQ(count("select count(*) from dbo.Object where RowGuid = $1", {id("B")}), 0);
    EXPECT_EQ(count("select count(*) from dbo.Object_Msk where MskID = $1", {id("B")}), 0);
    EXPECT_EQ(value("select dbo.GetRvl($1, 'SUPPLIER')", {id("X")}), id("B2"));
    // One entry for W and one for X: the two that X had have become one.
    EXPECT_EQ(
        count("select count(*) from dbo.Object_Msk where MasterID = 'HUXLIST' and MskID = $1", {id("B2")}),
        2);
    // A child object carries its parent's code as well as the id, and both must follow.
    EXPECT_EQ(value("select ParentID || ' ' || ParentCode from dbo.Object where RowGuid = $1", {contract}),
              id("B2") + " B2");
    // The row was inserted without a name; the merge fills in the code of the new counterparty.
    EXPECT_EQ(value("select Contragent from dbo.HDP03 where ContragentID = $1", {id("B2")}), "B2");
    // B2 owes what B owed: 50 of D3 (paid 150 of 200); the draft D6 posts to B2 once active.
    expectCases({{"dbo.P_HuxDateUp(0, $1, '2024-02-28')", {"B2"}, "50"}});
    ASSERT_TRUE(setClosed("D6", true).ok);
    // The draft's 50 joins the 50 left on D3.
    expectCases({{"dbo.P_HuxDateUp(0, $1, '2024-02-28')", {"B2"}, "100"}});
    EXPECT_EQ(references("B"), 0);
    // The teardown's consistency check finds the ledger sound.
}

TEST_F(GoodsRoutinesTest, ShiftTakesItsHandedInMoneyAndTheOpeningOfTheShiftBefore) {
    for (const char* code : {"50.1", "50.2"})
        remember(std::string("a") + code,
                 value("select dbo.ObjectID('ACCOUNT', $1::text)", {std::string(code)}).value_or(""));
    const std::string terminal = object("COMPUTERS", "T");
    auto shift = [&](const std::string& name, const char* date, const Value& computer, const Value& s0) {
        // A null opening leaves the figure for SetDoc350_Saldo to work out, as for T2; T1 and U1
        // start from given amounts.
        remember(name, value("insert into dbo.Doc350 (DocDate, ComputerID, S_0) values ($1, $2, $3) "
                             "returning Rowguid",
                             {std::string(date), computer, s0})
                           .value_or(""));
    };
    shift("T1", "2024-03-01", terminal, std::string("100"));
    shift("T2", "2024-03-02", terminal, std::nullopt);
    shift("U1", "2024-03-01", object("COMPUTERS", "U"), std::string("7"));
    // On T1: 500 taken in, 120 handed in, 30 handed in to the currency till; a draft and another shift's
    // payment do not count.
    struct Doc {
        // dr and cr are names of remembered accounts, and shift is the name of the shift that the
        // document belongs to.
        const char* name;
        int type;
        const char* dr;
        const char* cr;
        const char* sum;
        const char* shift;
        bool active;
    };
    for (const Doc& d : std::vector<Doc>{{"M1", 351, "a50.1", "a80", "500", "T1", true},
                                         {"M2", 352, "a50", "a50.1", "120", "T1", true},
                                         {"M3", 353, "a50.2", "a50.1", "30", "T1", true},
                                         {"M4", 352, "a50", "a50.1", "1000", "T1", false},
                                         {"M5", 352, "a50", "a50.1", "9", "U1", true}}) {
        cashDocument(d.name, d.type, "2024-03-01", d.dr, std::nullopt, std::nullopt, d.cr, std::nullopt,
                     std::nullopt, d.sum);
        // ContractID is the link from a cash document to its shift.
        value("update dbo.Doc01 set ContractID = $2, DocSum = $3 where Rowguid = $1",
              {id(d.name), id(d.shift), std::string(d.sum)});
        if (d.active) {
            ASSERT_TRUE(setClosed(d.name, true).ok);
        }
    }
    // A fixed time in the past makes any touch of the column by the recalculation visible.
    value("update dbo.Doc350 set Updated = '2024-03-01 20:00:00+00' where Rowguid = $1", {id("T1")});
    // T1 goes before T2, whose opening continues from it.
    for (const char* s : {"T1", "T2", "U1"}) {
        ASSERT_TRUE(run("call dbo.SetDoc350($1)", {id(s)}).ok);
        ASSERT_TRUE(run("call dbo.SetDoc350_Saldo($1)", {id(s)}).ok);
    }
    // Recalculating a shift leaves its closing time alone.
    EXPECT_EQ(
        value("select Updated = timestamptz '2024-03-01 20:00:00+00' from dbo.Doc350 where Rowguid = $1",
              {id("T1")}),
        "t");
    // A dash marks null, so a figure that was not filled in cannot pass for 0.
    const char* rows =
        "select coalesce(K_0::int::text, '-') || '/' || coalesce(K_2::int::text, '-') || '/' || "
        "coalesce(S_0::int::text, '-') from dbo.Doc350 where Rowguid = $1";
    // Handed in 120, and 30 to the currency till; the draft of 1000 and the 9 of U1 stay out.
    EXPECT_EQ(value(rows, {id("T1")}), "120/30/100");
    // T2 has no documents and opens with what T1 left: 100 + 500 - 120 - 30 = 450.
    EXPECT_EQ(value(rows, {id("T2")}), "0/0/450");
    // U has no earlier shift, so the opening of 7 stands; T's shifts on another computer do not
    // enter it.
    EXPECT_EQ(value(rows, {id("U1")}), "9/0/7");
    // Both routines must refuse an unknown shift rather than quietly update nothing.
    EXPECT_REFUSED(run("call dbo.SetDoc350($1)", {unknown}), "ZL054");
    EXPECT_REFUSED(run("call dbo.SetDoc350_Saldo($1)", {unknown}), "ZL054");
}

} // namespace
} // namespace zelm::dbtest
