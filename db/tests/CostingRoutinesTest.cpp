// Costing in document order: an issue takes the cells left by everything before it, whatever order the
// documents were activated in; what would leave the books wrong is refused.
#include "LedgerTest.h"

#include <barrier>
#include <thread>

namespace zelm::dbtest {
namespace {

class CostingTest : public LedgerTest {
protected:
    // Goods Y in stock W: 5 bought at 100 in January, 5 at 200 in February (active); two sales of 5 on
    // 10 and 11 March (inactive).
    void SetUp() override {
        LedgerTest::SetUp();
        remember("Y", object("GOODS", "Y"));
        goodsDocument("P1", 310, "2024-01-12", "S", "W", {{"Y", "Y", 5, "500", 100}});
        goodsDocument("P2", 310, "2024-02-12", "S", "W", {{"Y", "Y", 5, "1000", 200}});
        ASSERT_TRUE(setClosed("P1", true).ok);
        ASSERT_TRUE(setClosed("P2", true).ok);
        goodsDocument("S10", 330, "2024-03-10", "B", "W", {{"Y", "Y", 5, "2000", 400}});
        goodsDocument("S11", 330, "2024-03-11", "B", "W", {{"Y", "Y", 5, "2000", 400}});
    }

    // The value a document took off the goods account.
    std::string cost(const std::string& doc) {
        return value("select sum(Pul_C_A) from dbo.UnAct where SourceID = $1 and UnitID = $2",
                     {id(doc), id("a41")})
            .value_or("none");
    }

    // Y's price cells at the end of a month: "price quantity value" each.
    std::string cells(const char* month) {
        return value("select string_agg(format('%s %s %s', Price, San_D_E, Pul_D_E - Pul_C_E), '; ' "
                     "order by Price) from dbo.UnSaldo where Un_2_ID = $1 and Date_Up = $2::date",
                     {id("Y"), month})
            .value_or("");
    }

    void expectDateOrder() {
        EXPECT_EQ(cost("S10"), "500.0000");
        EXPECT_EQ(cost("S11"), "1000.0000");
        EXPECT_EQ(cells("2024-03-01"), "100.0000 0.0000000 0.0000; 200.0000 0.0000000 0.0000");
    }
};

TEST_F(CostingTest, TwoSalesCostTheSameWhicheverIsActivatedFirst) {
    for (const auto& order : {std::pair{"S10", "S11"}, std::pair{"S11", "S10"}}) {
        SCOPED_TRACE(std::string(order.first) + " first");
        ASSERT_TRUE(setClosed(order.first, true).ok);
        ASSERT_TRUE(setClosed(order.second, true).ok);
        expectDateOrder();
        ASSERT_TRUE(setClosed("S10", false).ok);
        ASSERT_TRUE(setClosed("S11", false).ok);
    }
    // Taking the earlier sale out gives its cells to the later one, and putting it back takes them again.
    ASSERT_TRUE(setClosed("S11", true).ok);
    ASSERT_TRUE(setClosed("S10", true).ok);
    ASSERT_TRUE(setClosed("S10", false).ok);
    EXPECT_EQ(cost("S11"), "500.0000");
    ASSERT_TRUE(setClosed("S10", true).ok);
    expectDateOrder();
}

TEST_F(CostingTest, ABackDatedReceiptChangesTheCostOfLaterSales) {
    ASSERT_TRUE(setClosed("S10", true).ok);
    ASSERT_TRUE(setClosed("S11", true).ok);
    // 5 at 60 in January come first: the sales now take 60 and 100, the 200 cell stays whole.
    goodsDocument("P0", 310, "2024-01-02", "S", "W", {{"Y", "Y", 5, "300", 60}});
    ASSERT_TRUE(setClosed("P0", true).ok);
    EXPECT_EQ(cost("S10"), "300.0000");
    EXPECT_EQ(cost("S11"), "500.0000");
    EXPECT_EQ(cells("2024-03-01"),
              "60.0000 0.0000000 0.0000; 100.0000 0.0000000 0.0000; 200.0000 5.0000000 1000.0000");
    // Deleting it puts the costs back.
    EXPECT_EQ(value("select dbo.Doc_Delete($1)", {id("P0")}), "1");
    expectDateOrder();
}

TEST_F(CostingTest, TheWholeQuantityOfACellTakesItsWholeValue) {
    remember("Z", object("GOODS", "Z"));
    goodsDocument("R", 310, "2024-02-01", "S", "W", {{"Z", "Z", 1000, "333.33", 0.3333}});
    ASSERT_TRUE(setClosed("R", true).ok);
    // Half, then the rest: the rest takes what is left of the value, not its price times its quantity.
    goodsDocument("Q", 330, "2024-02-05", "B", "W", {{"Z", "Z", 500, "500", 1}, {"Z", "Z", 500, "500", 1}});
    ASSERT_TRUE(setClosed("Q", true).ok);
    const Result rows =
        run("select Pul_C_A from dbo.UnAct where SourceID = $1 and UnitID = $2 order by Pul_C_A",
            {id("Q"), id("a41")});
    ASSERT_TRUE(rows.ok) << rows.message;
    EXPECT_EQ(rows.rows, (std::vector<std::vector<Value>>{{"166.6500"}, {"166.6800"}}));
    EXPECT_EQ(value("select format('%s %s', San_D_E, Pul_D_E - Pul_C_E) from dbo.UnSaldo "
                    "where Un_2_ID = $1 and Date_Up = '2024-02-01'",
                    {id("Z")}),
              "0.0000000 0.0000");
}

TEST_F(CostingTest, TheCheckFindsPostingsThatAreNotWhatTheRowsGive) {
    EXPECT_EQ(count("select count(*) from dbo.Ledger_Check()"), 0);
    // The receipt's rows changed behind the client's back: 10,000 in the rows, 500 in the postings.
    const auto tamper = [&](const char* sum) {
        ASSERT_TRUE(run("set local session_replication_role = replica").ok);
        ASSERT_TRUE(run("update dbo.DocAction set SumAction = $2 where MasterID = $1", {id("P1"), sum}).ok);
        ASSERT_TRUE(run("set local session_replication_role = origin").ok);
    };
    tamper("10000");
    const Result found = run("select Detail from dbo.Ledger_Check() where Problem = 'posting'");
    ASSERT_EQ(found.rows.size(), 1u) << found.message;
    EXPECT_NE(found.rows[0][0]->find("K310 № 2"), std::string::npos) << *found.rows[0][0];
    tamper("500");

    // Rows and postings that name a document that is not there.
    const char* ghost = "6f1c2c1e-0000-4000-8000-00000000dead";
    const std::string row =
        *value("insert into dbo.DocAction (MasterID, Ord) values ($1, 1) returning RowGuid", {ghost});
    const std::string rel = *value(
        "insert into dbo.Wendrix (MasterID, DocID) values ($1, $2) returning RowGuid", {id("D4"), ghost});
    const std::string ord =
        *value("select dbo.SetAct(3, null, '2024-02-01', null, 7, '2024-02-20', null, $1, $2, "
               "$3, null, $4, null, null, null, null, 5, 0, 0, 0, 0, 13)",
               {id("a62"), id("B"), ghost, id("a50")});
    const std::string entry = *value("select EntryID from dbo.UnAct where Ord = $1", {ord});
    EXPECT_EQ(count("select count(*) from dbo.Ledger_Check() where Problem = 'reference'"), 3);
    ASSERT_TRUE(run("delete from dbo.DocAction where RowGuid = $1", {row}).ok);
    ASSERT_TRUE(run("delete from dbo.Wendrix where RowGuid = $1", {rel}).ok);
    ASSERT_TRUE(run("delete from dbo.UnAct where EntryID = $1", {entry}).ok);
}

TEST_F(CostingTest, ADocumentOthersNameIsNotDeleted) {
    // D4 pays for the sale D3: deleting the sale is refused and names the payment; nothing changes.
    const std::string before = snapshot();
    const Result r = run("select dbo.Doc_Delete($1)", {id("D3")});
    EXPECT_REFUSED(r, "ZL003");
    EXPECT_NE(r.message.find("K13 № 1 от 03.02.2024"), std::string::npos) << r.message;
    EXPECT_EQ(snapshot(), before);
    // A return related to it, or a document made from it, hold it too.
    ASSERT_TRUE(run("delete from dbo.Doc01 where Rowguid = $1", {id("D4")}).ok);
    goodsDocument("RET", 313, "2024-02-20", "B", "W", {});
    value("insert into dbo.Wendrix (MasterID, DocID) values ($1, $2)", {id("RET"), id("D3")});
    EXPECT_REFUSED(run("select dbo.Doc_Delete($1)", {id("D3")}), "ZL003");
    ASSERT_TRUE(run("select dbo.Doc_Delete($1)", {id("RET")}).ok);
    EXPECT_EQ(value("select dbo.Doc_Delete($1)", {id("D3")}), "1");
}

TEST_F(CostingTest, ARefusalNamesTheGoodsByItsCode) {
    // Y's account is set to something that is not an account.
    value("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1, 'ACCOUNT', $2)", {id("Y"), id("W")});
    const Result r = setClosed("S10", true);
    EXPECT_REFUSED(r, "ZL001");
    EXPECT_NE(r.message.find("<Y>"), std::string::npos) << r.message;
    value("delete from dbo.VarRvl where MasterID = $1 and FieldName = 'ACCOUNT'", {id("Y")});
}

// Two sessions activate the two sales at the same moment, the later one sent first: each takes the
// ledger lock before it reads a balance, so the costs are those of date order every time.
TEST(CostingConcurrency, SalesActivatedAtOnceAreCostedInDateOrder) {
    Conn setup = connect();
    const auto obj = [&](const char* cls, const std::string& code) {
        return exec(setup.get(), "insert into dbo.Object (ClassID, Code) values ($1, $2) returning RowGuid",
                    {cls, code});
    };
    const std::string k310 = obj("VDC", "CC-310"), k330 = obj("VDC", "CC-330");
    const std::string stock = obj("STOCK", "CC-W"), supplier = obj("CONTRAGENT", "CC-S"),
                      buyer = obj("CONTRAGENT", "CC-B");
    const auto doc = [&](const std::string& kind, int type, const char* date, const std::string& agent,
                         const std::string& goods, const char* sum, const char* price) {
        const std::string d = exec(setup.get(),
                                   "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, "
                                   "ContragentID) values ($1, $2, $3::timestamp, $3::date, $4, $5) "
                                   "returning Rowguid",
                                   {kind, std::to_string(type), date, agent, stock});
        exec(setup.get(),
             "insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, CountAction, SumAction, Price) "
             "values ($1, 1, $2, 5, $3, $4)",
             {d, goods, sum, price});
        return d;
    };
    const std::string activate = "update dbo.DocHeader set Closed = true where Rowguid = $1";
    const std::string cost = "select sum(Pul_C_A) from dbo.UnAct u join dbo.Object a on a.RowGuid = u.UnitID "
                             "where u.SourceID = $1 and a.Code = '41'";
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::string goods = obj("GOODS", "CC-G" + std::to_string(round));
        exec(setup.get(), activate, {doc(k310, 310, "2024-01-12", supplier, goods, "500", "100")});
        exec(setup.get(), activate, {doc(k310, 310, "2024-02-12", supplier, goods, "1000", "200")});
        const std::string s10 = doc(k330, 330, "2024-03-10", buyer, goods, "2000", "400");
        const std::string s11 = doc(k330, 330, "2024-03-11", buyer, goods, "2000", "400");

        std::barrier start(2);
        const auto run = [&](const std::string& sale) {
            Conn c = connect();
            start.arrive_and_wait();
            exec(c.get(), activate, {sale});
        };
        std::thread later(run, s11);
        std::thread earlier(run, s10);
        later.join();
        earlier.join();
        EXPECT_EQ(exec(setup.get(), cost, {s10}), "500.0000");
        EXPECT_EQ(exec(setup.get(), cost, {s11}), "1000.0000");
    }
    EXPECT_EQ(exec(setup.get(), "select count(*) from dbo.Ledger_Check()"), "0");
}

// While one session's activation is open, another's of other goods, stocks and counterparties goes
// through; one of the same goods in the same stock waits for it. A rebuild of the balances holds no one.
TEST(CostingConcurrency, OnlyDocumentsOfTheSameGoodsWaitForEachOther) {
    Conn setup = connect();
    const auto obj = [&](const char* cls, const std::string& code) {
        return exec(setup.get(), "insert into dbo.Object (ClassID, Code) values ($1, $2) returning RowGuid",
                    {cls, code});
    };
    const std::string kind = obj("VDC", "CW-310");
    const std::string activate = "update dbo.DocHeader set Closed = true where Rowguid = $1";
    const auto receipt = [&](const std::string& n) {
        const std::string d = exec(setup.get(),
                                   "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, "
                                   "ContragentID) values ($1, 310, '2024-05-06', '2024-05-01', $2, $3) "
                                   "returning Rowguid",
                                   {kind, obj("CONTRAGENT", "CW-S" + n), obj("STOCK", "CW-W" + n)});
        exec(setup.get(),
             "insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, CountAction, SumAction, Price) "
             "values ($1, 1, $2, 2, 20, 10)",
             {d, obj("GOODS", "CW-G" + n)});
        return d;
    };
    // The months are there already: moving the horizon on would hold every writer.
    exec(setup.get(), activate, {receipt("0")});
    const std::string a = receipt("1"), b = receipt("2");
    // A second receipt of a's goods into a's stock.
    const std::string same = exec(setup.get(),
                                  "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, "
                                  "ContragentID) select VDCID, 310, DocDate, Date_Up, AgentID, ContragentID "
                                  "from dbo.DocHeader where Rowguid = $1 returning Rowguid",
                                  {a});
    exec(setup.get(),
         "insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, CountAction, SumAction, Price) "
         "select $2, 1, Cor_2_ID, 1, 10, 10 from dbo.DocAction where MasterID = $1",
         {a, same});

    Conn first = connect();
    exec(first.get(), "begin");
    exec(first.get(), activate, {a});
    Conn second = connect();
    exec(second.get(), "set lock_timeout = '3s'");
    exec(second.get(), activate, {b});
    const std::vector<const char*> param{same.c_str()};
    PGresult* r = PQexecParams(second.get(), activate.c_str(), 1, nullptr, param.data(), nullptr, nullptr, 0);
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    EXPECT_STREQ(state ? state : "", "55P03") << PQresultErrorMessage(r);
    PQclear(r);
    exec(first.get(), "commit");
    exec(second.get(), activate, {same});
    // Nor does an activation wait for a rebuild of the balances that is under way.
    const std::string c = receipt("3");
    exec(first.get(), "begin");
    exec(first.get(), "select dbo.Saldo_Rebuild('2024-01-01')");
    exec(second.get(), activate, {c});
    exec(first.get(), "commit");
    EXPECT_EQ(exec(setup.get(), "select count(*) from dbo.Ledger_Check()"), "0");
}

} // namespace
} // namespace zelm::dbtest
