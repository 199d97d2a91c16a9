// Activation of goods documents in retail stocks (goods kept at sale value, markup on 42) on the small
// company of LedgerTest.
#include "LedgerTest.h"

namespace zelm::dbtest {
namespace {

class RetailRoutinesTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        remember("Y", object("GOODS", "Y"));
        for (const char* stock : {"R", "R2"}) {
            remember(stock, object("STOCK", stock));
            value("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1, 'TYPESTOCK', 3)",
                  {id(stock)});
        }
        remember("P1",
                 value("insert into dbo.Aso (MasterID, Code, Price) values ($1, 'P1', 30) returning Rowguid",
                       {id("X")})
                     .value_or(""));
    }

    std::string text(const std::string& sql, const std::vector<Value>& params = {}) {
        return value(sql, params).value_or("");
    }

    // A document's entries as "debit(analytics)@cell price / credit(analytics): amount qty", sorted; "="
    // stands for the document itself.
    std::string postings(const std::string& doc) {
        return text(R"(
            select string_agg(format('%s(%s)%s / %s(%s)%s: %s %s', d.Unit, concat_ws(',', d.Un_1,
                                         case when d.Un_2_ID = d.SourceID then '=' else d.Un_2 end, d.Un_3),
                                     p.dp, d.Cor, concat_ws(',', d.Cor_1,
                                         case when d.Cor_2_ID = d.SourceID then '=' else d.Cor_2 end, d.Cor_3),
                                     p.cp, d.Pul_D_A::numeric(19, 2), greatest(d.San_D_A, c.San_C_A)::numeric(19, 2)),
                              '; ' order by d.Unit, d.Un_1, d.Un_2, d.Un_3 nulls first, d.Cor, d.Cor_1, d.Cor_2,
                                            d.Cor_3 nulls first, d.Pul_D_A)
              from dbo.UnAct d
              join dbo.UnAct c on c.EntryID = d.EntryID and c.Side = 2
             cross join lateral (
                   select case when dbo.acc_in_tema('A_41', d.UnitID) then '@' || d.Price::numeric(19, 2) end as dp,
                          case when dbo.acc_in_tema('A_41', d.CorID) then '@' || d.Price::numeric(19, 2) end as cp) p
             where d.Side = 1 and d.SourceID = $1)",
                    {id(doc)});
    }
};

// Receipts into a retail stock add the markup up to the sale price; whatever leaves it goes at the cell's
// sale value, issues and transfers taking back the markup share of the stock, (0 + 240 + 40) / (0 + 700) =
// 0.4 here; the month's sales realise their share.
TEST_F(RetailRoutinesTest, RetailStocksPostAtSaleValueAndMoveTheirMarkup) {
    struct Row {
        const char* goods;
        double count;
        const char* sum;
        double price;
        const char* salePrice;
        const char* batch;
    };
    struct Case {
        const char* doc;
        int type;
        const char* date;
        const char* agent;
        const char* stock;
        std::vector<Row> rows;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"T1", 310, "2024-02-01", "S", "R", {{"X", 10, "300", 30, "50", nullptr}, {"X", 2, "60", 30, "50", "P1"}},
         "41(R,X)@50.00 / 42(R): 200.00 0.00; 41(R,X)@50.00 / 60(S,=): 300.00 10.00; "
         "41(R,X,P1)@50.00 / 42(R): 40.00 0.00; 41(R,X,P1)@50.00 / 60(S,=): 60.00 2.00"},
        // from an ordinary stock: through the clearing account, the cost to the sale price
        {"T2", 324, "2024-02-02", "W", "R", {{"X", 2, "60", 30, "50", nullptr}},
         "41(R,X)@50.00 / 42(R): 40.00 0.00; 41(R,X)@50.00 / 94(): 60.00 2.00; 94() / 41(W,X)@30.00: 60.00 2.00"},
        {"T3", 323, "2024-02-05", "R", "R", {{"X", 1, "50", 50, nullptr, nullptr}},
         "42(R) / 44(): 20.00 0.00; 44() / 41(R,X)@50.00: 50.00 1.00"},
        {"T4", 330, "2024-02-10", "B", "R", {{"X", 5, "250", 50, nullptr, nullptr}, {"X", 1, "50", 50, nullptr, "P1"}},
         "62(B,=) / 90.1(): 50.00 0.00; 62(B,=) / 90.1(): 250.00 0.00; "
         "90.2() / 41(R,X)@50.00: 250.00 5.00; 90.2() / 41(R,X,P1)@50.00: 50.00 1.00"},
        // to an ordinary stock: the value less the markup share, 60 for 2, at 30
        {"T5", 324, "2024-02-12", "R", "W", {{"X", 2, "60", 30, nullptr, nullptr}},
         "41(W,X)@30.00 / 94(): 60.00 2.00; 42(R) / 94(): 40.00 0.00; 94() / 41(R,X)@50.00: 100.00 2.00"},
        // between retail stocks at the same price the markup share follows the goods
        {"T6", 317, "2024-02-14", "R", "R2", {{"X", 1, "50", 50, nullptr, nullptr}},
         "41(R2,X)@50.00 / 41(R,X)@50.00: 50.00 1.00; 42(R) / 42(R2): 20.00 0.00"},
        // no sale price: no markup, the cell at cost; an ordinary stock ignores the sale price
        {"T7", 312, "2024-02-15", "R2", "R2", {{"Y", 1, "10", 10, nullptr, nullptr}},
         "41(R2,Y)@10.00 / 91.1(): 10.00 1.00"},
        {"T8", 310, "2024-02-16", "S", "W", {{"X", 1, "30", 30, "50", nullptr}},
         "41(W,X)@30.00 / 60(S,=): 30.00 1.00"},
        {"T9", 313, "2024-02-20", "B", "R", {{"X", 1, "50", 50, nullptr, "P1"}},
         "41(R,X,P1)@50.00 / 90.2(): 50.00 1.00; 90.1() / 62(B,=): 50.00 0.00"},
        // back to the supplier, who is owed the cost
        {"T10", 333, "2024-02-22", "S", "R", {{"X", 1, "30", 30, nullptr, nullptr}},
         "42(R) / 60(S,=): 20.00 0.00; 60(S,=) / 41(R,X)@50.00: 50.00 1.00"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        std::vector<Line> lines;
        for (const Row& r : c.rows)
            lines.push_back({r.goods, r.goods, r.count, r.sum, r.price});
        const std::string doc = goodsDocument(c.doc, c.type, c.date, c.agent, c.stock, lines);
        int ord = 0;
        for (const Row& r : c.rows)
            value("update dbo.DocAction set Price_2 = $3, Cor_3_ID = $4 where MasterID = $1 and Ord = $2",
                  {doc, std::to_string(++ord), r.salePrice ? Value(r.salePrice) : Value(),
                   r.batch ? Value(id(r.batch)) : Value()});
        const Result r = setClosed(c.doc, true);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(postings(c.doc), c.expected);
    }

    // Net sales 300 - 50 at the share 0.4.
    Result r = run("call dbo.Calc_Sum_42('2024-02-01')");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(
        text("select string_agg(format('%s(%s) / %s: %s', Unit, Un_1, Cor, Pul_D_A::numeric(19, 2)), '; ') "
             "from dbo.UnAct where TypeDoc = 315 and Side = 1"),
        "42(R) / 90.2: 100.00");
    // What is left: R 2 + 2 at 50, at cost 120, R2 one X at 50 (cost 30) and one Y at cost.
    EXPECT_EQ(
        text("select string_agg(format('%s %s %s %s', Unit, Un_1, n::numeric(19, 2), q::numeric(19, 2)), "
             "'; ' order by Unit, Un_1) from (select Unit, Un_1, sum(Pul_D_E - Pul_C_E) as n, "
             "sum(San_D_E) as q from dbo.UnSaldo where Date_Up = '2024-02-01' and Un_1_ID in ($1, $2) "
             "group by Unit, Un_1) x",
             {id("R"), id("R2")}),
        "41 R 200.00 4.00; 41 R2 60.00 2.00; 42 R -80.00 0.00; 42 R2 -20.00 0.00");

    // Each document gives the same postings when made active again.
    const std::string posted = snapshot();
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
        SCOPED_TRACE(it->doc);
        ASSERT_TRUE(setClosed(it->doc, false).ok);
        r = setClosed(it->doc, true);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(snapshot(), posted);
    }
}

} // namespace
} // namespace zelm::dbtest
