// Postings, balances and the document life cycle on the small company of LedgerTest.
#include "LedgerTest.h"

#include <tuple>

namespace zelm::dbtest {
namespace {

using AccountingTest = LedgerTest;

// The twelve rows are six debit/credit pairs. January holds 1000 + 300 + 200 + 120 = 1620 and
// February 300 + 150 = 450, which are the turnovers of the two total lines. Changing the fixture
// means working these figures out again by hand.
TEST_F(AccountingTest, BalancesOfTheFixtureAreTheHandComputedOnes) {
    EXPECT_EQ(count("select count(*) from dbo.UnAct"), 12);
    // Each pair of amounts is kept as the joined text "debit/credit", so one comparison covers
    // both sides and a failure shows both figures.
    struct Row {
        const char* month;
        const char* account;
        const char* s; // opening debit/credit
        const char* a; // turnover debit/credit
        const char* e; // closing debit/credit
    };
    // A month's closing has to reappear as the next month's opening. Account 50 closes January at
    // 1000/0, opens February with it, and 1000 + 150 - 300 gives 850/0. The total lines keep
    // debits and credits apart: January closes at 180 + 1000 + 200 + 120 = 1500 on the debit side
    // and 300 + 1000 + 200 = 1500 on the credit side.
    const Row rows[] = {
        {"2024-01-01", "41", "0/0", "300/120", "180/0"},
        {"2024-02-01", "41", "180/0", "0/0", "180/0"},
        {"2024-01-01", "50", "0/0", "1000/0", "1000/0"},
        {"2024-02-01", "50", "1000/0", "150/300", "850/0"},
        {"2024-01-01", "60", "0/0", "0/300", "0/300"},
        {"2024-02-01", "60", "0/300", "300/0", "0/0"},
        {"2024-01-01", "62", "0/0", "200/0", "200/0"},
        {"2024-02-01", "62", "200/0", "0/150", "50/0"},
        {"2024-01-01", "80", "0/0", "0/1000", "0/1000"},
        {"2024-02-01", "80", "0/1000", "0/0", "0/1000"},
        {"2024-01-01", "90.1", "0/0", "0/200", "0/200"},
        {"2024-02-01", "90.1", "0/200", "0/0", "0/200"},
        {"2024-01-01", "90.2", "0/0", "120/0", "120/0"},
        {"2024-02-01", "90.2", "120/0", "0/0", "120/0"},
        {"2024-01-01", "total", "0/0", "1620/1620", "1500/1500"},
        {"2024-02-01", "total", "1500/1500", "450/450", "1200/1200"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.month) + " " + r.account);
        // The sums run over the price and analytic cells of an account, and 'total' switches the
        // account filter off. The int casts drop the decimals, which works because the fixture has
        // whole amounts. With no matching rows the sums are Null, the joined text is Null too, and
        // the comparison below fails instead of passing on an empty month.
        const Result got = run("select sum(Pul_D_S)::int || '/' || sum(Pul_C_S)::int, sum(Pul_D_A)::int || "
                               "'/' || sum(Pul_C_A)::int, "
                               "sum(Pul_D_E)::int || '/' || sum(Pul_C_E)::int from dbo.UnSaldo "
                               "where Date_Up = $1 and ($2 = 'total' or Unit = $2)",
                               {r.month, r.account});
        // Stops the test here, because the next lines index the first row without looking whether
        // there is one.
        ASSERT_TRUE(got.ok) << got.message;
        EXPECT_EQ(got.rows[0][0].value_or(""), r.s);
        EXPECT_EQ(got.rows[0][1].value_or(""), r.a);
        EXPECT_EQ(got.rows[0][2].value_or(""), r.e);
    }
    // Quantity in the cell at price 30: 10 bought less 4 sold in January leaves 6, carried through
    // February without a movement.
    EXPECT_EQ(value("select San_D_E::int from dbo.UnSaldo where Date_Up = '2024-02-01' and Unit = '41' and "
                    "Price = 30"),
              "6");
    // Quantities stay on the goods cells: settlement and sales cells close when their money does.
    EXPECT_EQ(count("select count(*) from dbo.UnSaldo where Unit <> '41' and (San_D_A <> 0 or San_C_A <> 0)"),
              0);
}

// Each invariant is a query that lists what breaks it; the fixture breaks none.
TEST_F(AccountingTest, InvariantsHoldOnTheFixture) {
    // The queries return offenders instead of a yes or no, so a new rule is added as one more pair
    // of name and query with no change to the loop.
    struct Invariant {
        const char* name;
        const char* violations;
    };
    // Cells are matched with "is not distinct from" because analytics may be Null, and a plain "="
    // would silently drop those cells from the check. Both the carry query and the document
    // balance query use inner joins, so they cannot see a missing row. That is left to the
    // existence query and to the last one, which takes "except" in both directions: one direction
    // finds stored rows that the computation does not give, the other finds computed rows that are
    // not stored.
    const Invariant invariants[] = {
        {"postings of every active document balance",
         "select h.id from (select Rowguid as id from dbo.DocHeader where Closed "
         "                  union all select Rowguid from dbo.Doc01 where Closed and TYPEDOC not in (100, "
         "315)) h "
         "join dbo.UnAct u on u.SourceID = h.id and u.Origin = 1 group by h.id having sum(u.Pul_D_A) <> "
         "sum(u.Pul_C_A)"},
        {"every posting document that moves something has activation rows",
         "select Rowguid from dbo.DocHeader h where Closed and not exists "
         "(select 1 from dbo.UnAct u where u.SourceID = h.Rowguid and u.Origin = 1)"},
        {"trial balance: debit turnover equals credit turnover",
         "select Date_Up from dbo.UnAct where Side <> 0 group by Date_Up having sum(Pul_D_A) <> "
         "sum(Pul_C_A)"},
        {"trial balance of the routine balances",
         "select 1 from (values ('2024-01-01'::date), ('2024-02-01')) m(m) "
         "cross join lateral dbo.TrialBalance(m.m) t "
         "group by m.m having sum(t.Pul_D_A) <> sum(t.Pul_C_A) "
         "or sum(t.Pul_D_E) <> sum(t.Pul_C_E)"},
        {"opening + turnover = closing",
         "select Ord from dbo.UnSaldo where Pul_D_S - Pul_C_S + Pul_D_A - Pul_C_A <> Pul_D_E - Pul_C_E "
         "or San_D_S + San_D_A - San_C_A <> San_D_E"},
        {"a month's closing is the next month's opening",
         "select a.Ord from dbo.UnSaldo a join dbo.UnSaldo b on b.UnitID = a.UnitID "
         "and b.Un_1_ID is not distinct from a.Un_1_ID and b.Un_2_ID is not distinct from a.Un_2_ID "
         "and b.Un_3_ID is not distinct from a.Un_3_ID and b.Price = a.Price "
         "and b.Date_Up = (a.Date_Up + interval '1 month')::date "
         "where b.Pul_D_S - b.Pul_C_S <> a.Pul_D_E - a.Pul_C_E or b.San_D_S <> a.San_D_E"},
        {"every pair has one debit and one credit row",
         "select EntryID from dbo.UnAct where EntryID is not null group by EntryID "
         "having count(*) filter (where Side = 1) <> 1 or count(*) filter (where Side = 2) <> 1"},
        {"month keys are first days",
         "select Ord from dbo.UnAct where Date_Up <> date_trunc('month', DocDate)::date"},
        {"stored balances are the recomputation",
         "(select Date_Up, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, Price, Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, "
         "Pul_D_E, "
         " Pul_C_E, San_D_S, San_D_A, San_C_A, San_D_E from dbo.UnSaldo "
         " except select Date_Up, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, Price, Pul_D_S, Pul_C_S, Pul_D_A, "
         "Pul_C_A, "
         " Pul_D_E, Pul_C_E, San_D_S, San_D_A, San_C_A, San_D_E from dbo.Saldo_Compute()) "
         "union all (select Date_Up, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, Price, Pul_D_S, Pul_C_S, Pul_D_A, "
         "Pul_C_A, "
         " Pul_D_E, Pul_C_E, San_D_S, San_D_A, San_C_A, San_D_E from dbo.Saldo_Compute() "
         " except select Date_Up, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, Price, Pul_D_S, Pul_C_S, Pul_D_A, "
         "Pul_C_A, "
         " Pul_D_E, Pul_C_E, San_D_S, San_D_A, San_C_A, San_D_E from dbo.UnSaldo)"},
    };
    for (const Invariant& inv : invariants) {
        SCOPED_TRACE(inv.name);
        const Result r = run(inv.violations);
        // A query that fails also returns no rows, so without this stop a misspelt column would
        // look like an invariant that holds.
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_TRUE(r.rows.empty());
    }
}

TEST_F(AccountingTest, TheCheckFindsDamagedBalances) {
    // The second field is the Problem value that Ledger_Check has to report for the change.
    struct Damage {
        const char* change;
        const char* problem;
    };
    // Each change breaks a different rule. Raising the closing alone breaks the arithmetic inside
    // the row. Raising opening and closing together keeps that arithmetic, 1001 + 150 - 300 = 851,
    // but the opening no longer equals January's closing of 1000. The deleted row leaves nothing
    // to compute on, so it shows up only against the recomputation.
    const Damage damages[] = {
        {"update dbo.UnSaldo set Pul_D_E = Pul_D_E + 1 where Unit = '50' and Date_Up = '2024-01-01'", "row"},
        {"update dbo.UnSaldo set Pul_D_S = Pul_D_S + 1, Pul_D_E = Pul_D_E + 1 where Unit = '50' "
         "and Date_Up = '2024-02-01'",
         "carry"},
        {"delete from dbo.UnSaldo where Unit = '62' and Date_Up = '2024-02-01'", "saldo"},
    };
    // Taken once, before the first damage: all six passes, three damages under two repairs, must
    // come back to this state.
    const std::string sound = snapshot();
    // The rebuild from the postings repairs it, and so does the rebuild of the cells.
    for (const char* repair : {"select dbo.Saldo_Rebuild('2024-01-01')",
                               "call dbo.Calc_Un_3_ID(null, null, null, null, '2024-01-01')"})
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(d.change) + " / " + repair);
            ASSERT_TRUE(run(d.change).ok);
            // At least one, not exactly one, because a single damaged figure can disagree with
            // more than one neighbour.
            EXPECT_GE(count("select count(*) from dbo.Ledger_Check() where Problem = $1", {d.problem}), 1);
            ASSERT_TRUE(run(repair).ok);
            // This equality also gives the next pass its undamaged start, since the passes follow
            // each other on the same data.
            EXPECT_EQ(snapshot(), sound);
        }
}

TEST_F(AccountingTest, BalanceRoutinesGiveTheFixtureValues) {
    // The expected value is compared as text, so the number of decimals counts: "180.0000" and
    // "180.00" are different answers here.
    struct Case {
        const char* call;
        std::vector<Value> args;
        const char* expected;
    };
    // Modes 30 and 31 stand on either side of a day's postings. On 3 February B owes 200 before
    // the payment of 150 and 50 after it. Likewise the stock on 15 January is still 10, because
    // the sale of 4 is dated the 20th, while the February closing is 6. The payment states follow
    // from the sums: D3 has 150 of its 200 paid, D2 all of its 300.
    const Case cases[] = {
        {"select dbo.V_Pul(0, $1, null, null, null, null, '2024-01-01', 5)", {id("a41")}, "180.0000"},
        {"select dbo.V_Pul(0, $1, null, null, null, null, '2024-01-15', 6)", {id("a80")}, "1000.0000"},
        {"select dbo.V_Pul(0, $1, null, null, null, null, '2024-02-01', 1)", {id("a50")}, "1000.0000"},
        {"select dbo.P_Pul(0, $1, $2, null, null, 0, '2024-02-03', 31)", {id("a62"), id("B")}, "50.0000"},
        {"select dbo.P_Pul(0, $1, $2, null, null, 0, '2024-02-03', 30)", {id("a62"), id("B")}, "200.0000"},
        {"select dbo.P_Pul_A(0, $1, $2, $3, null, 0, '2024-02-01', 2)",
         {id("a62"), id("B"), id("D3")},
         "150.0000"},
        {"select dbo.T_Pul(0, $1, $2, null, null, '2024-01-31', 41)", {id("a60"), id("S")}, "300.0000"},
        {"select dbo.V_San($1, $2, $3, null, -1, '2024-02-01', 5)",
         {id("a41"), id("W"), id("X")},
         "6.0000000"},
        {"select dbo.V_San($1, $2, $3, null, 30, '2024-01-15', 31)",
         {id("a41"), id("W"), id("X")},
         "10.0000000"},
        {"select dbo.P_HuxDateUp(0, $1, '2024-02-10')", {id("B")}, "50.0000"},
        {"select dbo.P_HuxDateUp(0, $1, '2024-01-31')", {id("S")}, "-300.0000"},
        {"select dbo.GoodsKS($1, null, null, null, 0, '2024-01-01')", {id("a41")}, "180.00"},
        {"select dbo.DocPaySum(0, $1)", {id("D3")}, "150.0000"},
        {"select dbo.DocState($1, '2024-02-20')", {id("D3")}, "Частично"},
        {"select dbo.DocPaySum(0, $1)", {id("D2")}, "300.0000"},
        {"select dbo.DocState($1, '2024-02-20')", {id("D2")}, "Оплачен"},
        // Months after the last posting month carry the last closing.
        {"select dbo.V_Pul(0, $1, null, null, null, null, '2025-06-01', 1)", {id("a50")}, "850.0000"},
        // Unknown modes and empty filters give 0, never Null.
        {"select dbo.V_Pul(0, $1, null, null, null, null, '2024-01-01', 7)", {id("a50")}, "0"},
        {"select dbo.V_Pul(0, $1, null, null, null, null, '2023-01-01', 5)", {id("a50")}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(value(c.call, c.args).value_or("<null>"), c.expected);
    }
}

// mode 31 on the last day = mode 5; mode 30 on the first = mode 1; closing debit - credit = net of the cells.
TEST_F(AccountingTest, DayAndMonthBalancesAgree) {
    // Accounts with debit and credit balances are both in the list, so the net in the third
    // comparison is tested with either sign: 850 for account 50 in February, -1000 for account 80.
    for (const char* account : {"a41", "a50", "a60", "a62", "a80", "a90.1", "a90.2"}) {
        for (const char* month : {"2024-01-01", "2024-02-01"}) {
            SCOPED_TRACE(std::string(account) + " " + month);
            // Adding a month less a day gives the last day whatever the length of the month,
            // 2024-02-29 for February. The three comparisons are made by the database on exact
            // numerics, so no rounding or text format gets in between.
            const Result r = run(
                "select dbo.V_Pul(0, $1, null, null, null, null, $2::date + interval '1 month - 1 day', 31) "
                "       = dbo.V_Pul(0, $1, null, null, null, null, $2, 5), "
                "       dbo.V_Pul(0, $1, null, null, null, null, $2, 30) = dbo.V_Pul(0, $1, null, null, "
                "null, null, $2, 1), "
                "       dbo.V_Pul(0, $1, null, null, null, null, $2, 5) - dbo.V_Pul(0, $1, null, null, null, "
                "null, $2, 6) "
                "       = (select sum(Pul_D_E - Pul_C_E) from dbo.UnSaldo where UnitID = $1 and Date_Up = "
                "$2)",
                {id(account), month});
            ASSERT_TRUE(r.ok) << r.message;
            // A comparison with Null yields Null and not "t", so this also fails when a routine
            // returns Null or the account has no balance row in that month.
            EXPECT_EQ(r.rows[0], (std::vector<Value>{"t", "t", "t"}));
        }
    }
}

// Works on D3, the January sale, while its February payment D4 stays active. Deactivation is
// allowed in that state, and the effects must reach both months.
TEST_F(AccountingTest, DeactivatingAndActivatingAgainGivesTheSamePostings) {
    const std::string before = snapshot();
    ASSERT_TRUE(setClosed("D3", false).ok);
    EXPECT_EQ(count("select count(*) from dbo.UnAct where SourceID = $1", {id("D3")}), 0);
    // Without the sale the goods stay whole and the payment is a prepayment on the credit side.
    EXPECT_EQ(
        value(
            "select Pul_D_E || ' ' || San_D_E from dbo.UnSaldo where Unit = '41' and Date_Up = '2024-01-01'"),
        "300.0000 10.0000000");
    // The sale was the sole January movement on these three accounts, so their January rows must
    // disappear, not stay behind as zeros.
    EXPECT_EQ(count("select count(*) from dbo.UnSaldo where Unit in ('62', '90.1', '90.2') and Date_Up = "
                    "'2024-01-01'"),
              0);
    // With no debt of 200 to carry in, the payment of 150 stands alone: opening 0, credit turnover
    // 150, closing credit 150. concat_ws leaves Nulls out, so a Null column would shorten the text
    // and fail the comparison.
    EXPECT_EQ(
        value("select concat_ws(' ', Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, Pul_D_E, Pul_C_E) from dbo.UnSaldo "
              "where Unit = '62' and Date_Up = '2024-02-01'"),
        "0.0000 0.0000 0.0000 150.0000 0.0000 150.0000");
    ASSERT_TRUE(setClosed("D3", true).ok);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AccountingTest, ARefusedActivationChangesNothing) {
    // The first row is in order and the second has no goods behind its code Y7. One bad row must
    // stop the whole document, so nothing of the good row may be posted either.
    const std::string doc =
        goodsDocument("D6", 330, "2024-02-20", "B", "W", {{"X", "X", 1, "50", 50}, {"", "Y7", 1, "70", 70}});
    // Taken after the document is written, so the comparison at the end covers the activation
    // alone.
    const std::string before = snapshot();
    const Result r = setClosed("D6", true);
    EXPECT_REFUSED(r, "ZL001");
    EXPECT_NE(r.message.find("Документ не активирован\n"), std::string::npos) << r.message;
    // The message has to lead the user to the row, so the code typed there must be in it.
    EXPECT_NE(r.message.find("<Y7>"), std::string::npos) << r.message;
    EXPECT_EQ(snapshot(), before);
}

// A posting through Post_Entry is written once, as one pair, whatever the ledger already holds.
TEST_F(AccountingTest, PostEntryWritesOnePair) {
    const long before = count("select count(*) from dbo.UnAct");
    // The count must start above zero for the test to mean anything: a write that multiplied with
    // existing rows would look right on an empty ledger.
    ASSERT_GT(before, 0);
    const Value entry =
        value("select dbo.Post_Entry(null, null, null, 10, 1, '2024-02-01', $1, null, null, null, "
              "$2, null, null, null, 5)",
              {id("a50"), id("a80")});
    // The returned value is the EntryID that both rows of the pair share, and the last query uses
    // it to find them.
    ASSERT_TRUE(entry.has_value());
    // The total is checked as well as the rows of this entry, so extra rows written under some
    // other EntryID would be noticed.
    EXPECT_EQ(count("select count(*) from dbo.UnAct"), before + 2);
    EXPECT_EQ(count("select count(*) from dbo.UnAct where EntryID = $1", {entry}), 2);
}

// Bad input is refused with its own state and leaves nothing behind.
TEST_F(AccountingTest, BadInputIsRefused) {
    // The refusal is matched by its SQLSTATE, not by its wording, so messages can be reworded
    // without touching this table.
    struct Case {
        const char* what;
        std::string sql;
        std::vector<Value> args;
        const char* state;
    };
    // A well-formed uuid, so the value passes the type conversion and the refusal comes from the
    // lookup of the object.
    const std::string unknown = "6f1c2c1e-0000-4000-8000-000000000001";
    // The states group the causes: ZL020 an unusable account, ZL021 a broken pair, ZL022 a Null
    // amount, ZL023 a date that is no first day of a month, ZL024 an unusable document kind. The
    // pair with 10 against 9 goes in by one statement, because a debit row alone is already
    // refused, as the case before it shows. Direct inserts are tried next to the routines, so the
    // rules must hold in the tables too.
    const Case cases[] = {
        {"posting to an account that does not exist",
         "select dbo.Post_Entry(null, null, null, 10, 1, '2024-02-01', $1, null, null, null, $2, null, null, "
         "null, 5)",
         {unknown, id("a50")},
         "ZL020"},
        {"posting to an object that is no account",
         "select dbo.SetAct(3, null, '2024-02-01', null, 1, '2024-02-01', null, $1, null, null, null, $2, "
         "null, null, "
         "null, null, 5, 0, 0, 0, 0, 10)",
         {id("X"), id("a50")},
         "ZL020"},
        {"a document of an unknown kind",
         "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) values ($1, 330, '2024-02-01', "
         "'2024-02-01')",
         {unknown},
         "ZL024"},
        {"a kind that is another object",
         "insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) "
         "values ($1, 10, '2024-02-01', '2024-02-01')",
         {id("X")},
         "ZL024"},
        {"a month that is not a first day", "select dbo.Saldo_Rebuild('2024-02-10')", {}, "ZL023"},
        {"a trial balance of a day", "select * from dbo.TrialBalance('2024-02-10')", {}, "ZL023"},
        {"empty rows of a day",
         "call dbo.DelZero_UnSaldo(null, null, null, null, '2024-02-10', 0)",
         {},
         "ZL023"},
        {"a Null amount",
         "select dbo.Post_Entry(null, null, null, 10, 1, '2024-02-01', $1, null, null, null, $2, null, null, "
         "null, null)",
         {id("a62"), id("a50")},
         "ZL022"},
        {"a Null amount written by the ledger screen",
         "select dbo.SetAct(3, null, '2024-02-01', null, 1, '2024-02-01', null, $1, null, null, null, $2, "
         "null, null, "
         "null, null, null, null, 0, 0, 0, 10)",
         {id("a62"), id("a50")},
         "ZL022"},
        {"a debit row without its credit row",
         "insert into dbo.UnAct (EntryID, Side, DocDate, UnitID, CorID, Pul_D_A) "
         "values (gen_random_uuid(), 1, '2024-02-01', $1, $2, 10)",
         {id("a50"), id("a62")},
         "ZL021"},
        {"a pair whose sides differ",
         "with e as (select gen_random_uuid() as e) insert into dbo.UnAct (EntryID, Side, DocDate, UnitID, "
         "CorID, "
         "Pul_D_A, Pul_C_A) select e, 1, '2024-02-01'::timestamp, $1::uuid, $2::uuid, 10, 0 from e union all "
         "select e, 2, '2024-02-01'::timestamp, $2::uuid, $1::uuid, 0, 9 from e",
         {id("a50"), id("a62")},
         "ZL021"},
        {"a single row on a balance account outside opening balances",
         "insert into dbo.UnAct (Side, TypeDoc, DocDate, UnitID, CorID, Pul_D_A) values (0, 10, "
         "'2024-02-01', $1, $1, 10)",
         {id("a50")},
         "ZL021"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so a failure is reported under the input that left something
        // behind and not under the ones after it.
        const std::string before = snapshot();
        const Result r = run(c.sql, c.args);
        EXPECT_REFUSED(r, c.state);
        EXPECT_FALSE(r.message.empty());
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(AccountingTest, ACashRowWithoutAnAccountIsNotPosted) {
    const std::string doc = cashDocument("C1", 13, "2024-02-05", "a50", std::nullopt, std::nullopt, "a62",
                                         id("B"), id("D3"), "10");
    // The row is first written complete and then loses its account, which is possible because the
    // document is still inactive. The refusal therefore has to come from the activation.
    value("update dbo.Doc02 set CorID = null where MasterID = $1", {doc});
    const std::string before = snapshot();
    const Result r = setClosed("C1", true);
    EXPECT_REFUSED(r, "ZL001");
    EXPECT_NE(r.message.find("не указан счёт"), std::string::npos) << r.message;
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AccountingTest, AnActiveDocumentIsLockedUntilDeactivated) {
    struct Case {
        const char* what;
        const char* sql;
        const char* name;
    };
    // The cases go at the same lock through different tables: goods rows, header, cash rows and
    // the postings themselves. Changing, adding and deleting are all covered, so a lock on updates
    // alone would not pass.
    const Case cases[] = {
        {"its rows", "update dbo.DocAction set CountAction = 5 where MasterID = $1", "D3"},
        {"a new row",
         "insert into dbo.DocAction (MasterID, Ord, CountAction, SumAction) values ($1, 2, 1, 1)", "D3"},
        {"its date", "update dbo.DocHeader set DocDate = '2024-01-21' where Rowguid = $1", "D3"},
        {"a cash row", "delete from dbo.Doc02 where MasterID = $1", "D4"},
        {"its postings", "delete from dbo.UnAct where SourceID = $1", "D3"},
        {"a posting's amount", "update dbo.UnAct set Pul_D_A = 1 where SourceID = $1 and Side = 1", "D4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each statement would change existing data or add to it if it got through, and the
        // refusals leave D3 and D4 active for the cases that follow.
        EXPECT_REFUSED(run(c.sql, {id(c.name)}), "ZL002");
    }
    // Attributes stay free, and an inactive document is free again.
    EXPECT_TRUE(run("update dbo.DocHeader set Client = 'x', Flg = true where Rowguid = $1", {id("D3")}).ok);
    // The same change to the goods rows that was refused above must succeed once the document is
    // inactive.
    ASSERT_TRUE(setClosed("D3", false).ok);
    EXPECT_TRUE(
        run("update dbo.DocAction set CountAction = 5, SumAction = 250 where MasterID = $1", {id("D3")}).ok);
    ASSERT_TRUE(setClosed("D3", true).ok);
    // The sale now takes 5 instead of 4, so 10 - 5 = 5 remain. The figure is read in February
    // although the sale is dated January, which shows that the new closing was carried on.
    EXPECT_EQ(value("select San_D_E::int from dbo.UnSaldo where Unit = '41' and Date_Up = '2024-02-01'"),
              "5");
}

TEST_F(AccountingTest, DeletingADocumentLeavesItsEventAndNothingElse) {
    // A plain delete of an active cash document: its rows and postings go, its event stays. It paid for
    // D3, which can be deleted after it.
    ASSERT_TRUE(run("delete from dbo.Doc01 where Rowguid = $1", {id("D4")}).ok);
    EXPECT_EQ(count("select count(*) from dbo.Doc02 where MasterID = $1", {id("D4")}), 0);
    EXPECT_EQ(count("select count(*) from dbo.UnAct where SourceID = $1", {id("D4")}), 0);
    EXPECT_EQ(count("select count(*) from dbo.Events where ObjID = $1 and Type = 105", {id("D4")}), 1);

    // This row and the next give the loop below something to find gone; without them its counts
    // for VarMvl and Wendrix would be zero from the start.
    value("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'COMMENT', 'c')", {id("D3")});
    // D3 is the one that names D1 here, and such a link goes with its owner. A link in the other
    // direction, from another document to D3, would hold D3 back.
    value("insert into dbo.Wendrix (MasterID, DocID, SumRel) values ($1, $2, 1)", {id("D3"), id("D1")});
    // Counted after D4 has left its own event, so the increase of one belongs to D3 alone.
    const long events = count("select count(*) from dbo.Events");
    EXPECT_EQ(value("select dbo.Doc_Delete($1, '<DOC/>')", {id("D3")}), "1");
    for (const char* sql : {"select count(*) from dbo.UnAct where SourceID = $1",
                            "select count(*) from dbo.DocAction where MasterID = $1",
                            "select count(*) from dbo.Wendrix where MasterID = $1",
                            "select count(*) from dbo.VarMvl where MasterID = $1",
                            "select count(*) from dbo.DocHeader where Rowguid = $1"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(count(sql, {id("D3")}), 0);
    }
    EXPECT_EQ(count("select count(*) from dbo.Events"), events + 1);
    const Result ev = run("select Type, DocXml, TextEvent from dbo.Events where ObjID = $1", {id("D3")});
    // Exactly one event must name D3, and the three lines below read that row by index.
    ASSERT_EQ(ev.rows.size(), 1u);
    EXPECT_EQ(ev.rows[0][0], "105");
    EXPECT_EQ(ev.rows[0][1], "<DOC/>");
    // The text is made up of the kind's code, the number and the date, so the event can still be
    // read when the header is gone.
    EXPECT_EQ(ev.rows[0][2], "K330 № 1 от 20.01.2024");
}

TEST_F(AccountingTest, DeletesThatWouldLoseDataAreRefused) {
    const std::string shift =
        *value("insert into dbo.Doc350 (DocDate) values ('2024-02-01') returning Rowguid");
    // D4 is deactivated for the change and active again when the delete is tried, so the shift is
    // named by an active document.
    ASSERT_TRUE(setClosed("D4", false).ok);
    value("update dbo.Doc01 set ContractID = $2 where Rowguid = $1", {id("D4"), shift});
    ASSERT_TRUE(setClosed("D4", true).ok);
    EXPECT_REFUSED(run("select dbo.Doc_Delete($1)", {shift}), "ZL003");

    value("insert into dbo.UnActHux (HuxID, SourceID, DocID) values ($1, $2, $3)",
          {id("S"), id("D3"), id("D5")});
    EXPECT_REFUSED(run("select dbo.Doc_Delete($1)", {id("D3")}), "ZL003");
    // The UnActHux row added above is what stops this: with D4 active but no such row, D3 can be
    // deactivated. Deactivation answers with ZL001, while refused deletes answer with ZL003.
    EXPECT_REFUSED(setClosed("D3", false), "ZL001");

    const std::string card = *value("insert into dbo.RLS01 (PersonId, Date_Up) values ($1, '2024-01-01') "
                                    "returning RowGuid",
                                    {id("S")});
    // The card is inserted first and flagged by an update of its own; the delete is then tried on
    // a card whose Pvv is already set.
    ASSERT_TRUE(run("update dbo.RLS01 set Pvv = true where RowGuid = $1", {card}).ok);
    EXPECT_REFUSED(run("delete from dbo.RLS01 where RowGuid = $1", {card}), "ZL003");
    // An id that belongs to no document is an error as well, not a delete that quietly removes
    // nothing.
    EXPECT_REFUSED(run("select dbo.Doc_Delete($1)", {"6f1c2c1e-0000-4000-8000-000000000002"}), "ZL003");
}

TEST_F(AccountingTest, ObjectsThatPostingsNameCannotBeDeleted) {
    // An account, a counterparty and goods: postings name them in different columns, and each of
    // those references must hold its object.
    for (const char* name : {"a80", "B", "X"}) {
        SCOPED_TRACE(name);
        const Result r = run("delete from dbo.Object where RowGuid = $1", {id(name)});
        EXPECT_REFUSED(r, "ZL010");
        EXPECT_NE(r.message.find("проводки"), std::string::npos) << r.message;
    }
}

TEST_F(AccountingTest, APairStaysWholeWhenOneRowChanges) {
    // SetAct returns the Ord of the debit row. The credit row is reached from it through the
    // shared EntryID and Side = 2.
    const std::string ord = *value("select dbo.SetAct(3, null, '2024-02-01', null, 7, '2024-02-20', null, "
                                   "$1, null, null, null, $2, null, "
                                   "null, null, null, 40, 0, 0, 0, 0, 10)",
                                   {id("a90.2"), id("a50")});
    // Only the debit row is written; its partner must follow, or the pair would stand at 45
    // against 40.
    ASSERT_TRUE(run("update dbo.UnAct set Pul_D_A = 45 where Ord = $1", {ord}).ok);
    EXPECT_EQ(
        value("select p.Pul_C_A from dbo.UnAct d join dbo.UnAct p on p.EntryID = d.EntryID and p.Side = 2 "
              "where d.Ord = $1",
              {ord}),
        "45.0000");
    // Moving the debit row to another account has to change the CorID of its partner, since each
    // row names the account of the other.
    ASSERT_TRUE(run("update dbo.UnAct set UnitID = $2 where Ord = $1", {ord, id("a80")}).ok);
    EXPECT_EQ(
        value("select p.CorID from dbo.UnAct d join dbo.UnAct p on p.EntryID = d.EntryID and p.Side = 2 "
              "where d.Ord = $1",
              {ord}),
        id("a80"));
    // Account 50 stays on the debit side, 850 - 45 = 805, so its closing credit must still be zero
    // after both changes.
    EXPECT_EQ(value("select Pul_C_E from dbo.UnSaldo where Unit = '50' and Date_Up = '2024-02-01'"),
              "0.0000");
    // Read before the delete, because afterwards there is no row left to take it from.
    const std::string entry = *value("select EntryID from dbo.UnAct where Ord = $1", {ord});
    ASSERT_TRUE(run("delete from dbo.UnAct where Ord = $1", {ord}).ok);
    EXPECT_EQ(count("select count(*) from dbo.UnAct where EntryID = $1", {entry}), 0);
}

TEST_F(AccountingTest, IssuesTakeThePriceCellsFirstInFirstOut) {
    goodsDocument("R2", 310, "2024-02-02", "S", "W", {{"X", "X", 5, "200", 40}});
    ASSERT_TRUE(setClosed("R2", true).ok);
    // 6 left at 30, 5 at 40: a sale of 9 takes 6 at 30 and 3 at 40, then 4 more go short on the last cell.
    goodsDocument("S2", 330, "2024-02-10", "B", "W", {{"X", "X", 9, "540", 60}, {"X", "X", 4, "240", 60}});
    ASSERT_TRUE(setClosed("S2", true).ok);
    // Grouped by price, since the two sale rows can both draw on one cell: the 40 cell gives 3 to
    // the first and 4 to the second, 7 in all for 280.
    const Result cost = run("select Price, sum(San_C_A), sum(Pul_C_A) from dbo.UnAct where SourceID = $1 "
                            "and UnitID = $2 group by Price order by Price",
                            {id("S2"), id("a41")});
    ASSERT_TRUE(cost.ok) << cost.message;
    ASSERT_EQ(cost.rows.size(), 2u);
    EXPECT_EQ(cost.rows[0], (std::vector<Value>{"30.0000", "6.0000000", "180.0000"}));
    EXPECT_EQ(cost.rows[1], (std::vector<Value>{"40.0000", "7.0000000", "280.0000"}));
    // The cell had 5 and gives 7, so the shortage of 2 stays visible as a negative quantity at
    // price 40.
    EXPECT_EQ(
        value("select San_D_E from dbo.UnSaldo where Unit = '41' and Price = 40 and Date_Up = '2024-02-01'"),
        "-2.0000000");
    // The emptied 30 cell keeps its February row, because it opened the month with 6 and had a
    // turnover in it.
    EXPECT_EQ(
        count("select count(*) from dbo.UnSaldo where Unit = '41' and Price = 30 and Date_Up = '2024-02-01'"),
        1);
}

TEST_F(AccountingTest, FinishedGoodsTakeTheirMaterialsIntoTheOrdersCosts) {
    const std::string order = goodsDocument("O", 62, "2024-02-05", "B", "W", {});
    // 2 finished X at 50 into stock W, made of 3 X at 30 from the same stock; a cost line and a person
    // line of the materials move no goods.
    goodsDocument("F", 316, "2024-02-06", "W", "W", {{"X", "X", 2, "100", 50}});
    // This link to the order makes the order the analytic of the cost postings; the checks on
    // Un_1_ID and Cor_1_ID below depend on it.
    value("update dbo.DocHeader set DocID = $2 where Rowguid = $1", {id("F"), order});
    // State 0 is the material, 3 at 30 for 90. States 1 and 2 are the cost and person lines, with
    // 15 and 20 as amounts that would be easy to spot if they were posted.
    for (const auto& [state, goods, san, pul] :
         std::vector<std::tuple<int, std::string, const char*, const char*>>{
             {0, id("X"), "3", "90"}, {1, id("X"), "1", "15"}, {2, id("B"), "1", "20"}})
        value("insert into dbo.DocGoods (DocID, GoodsID, Ord, State, Price, San, Pul) "
              "values ($1, $2, 1, $3, 30, $4, $5)",
              {id("F"), goods, std::to_string(state), std::string(san), std::string(pul)});
    ASSERT_TRUE(setClosed("F", true).ok);
    const Result rows = run("select Unit, Un_1_ID = $2, Cor, Cor_1_ID = $2, Pul_D_A, San_D_A, Price "
                            "from dbo.UnAct where SourceID = $1 and Side = 1 order by Unit, Pul_D_A",
                            {id("F"), order});
    ASSERT_TRUE(rows.ok) << rows.message;
    // Two debit rows, one for the material and one for the product, show that the other two lines
    // made no posting.
    ASSERT_EQ(rows.rows.size(), 2u);
    // The code is looked up instead of written out. The rows are then checked by position, which
    // relies on this code sorting before "41".
    const std::string a20 =
        *value("select Code::text from dbo.Object where RowGuid = dbo.TemaUnitID('A_20')");
    // The material: the order's costs / the stock's goods, 3 at 30. The product: goods / the order's costs.
    EXPECT_EQ(rows.rows[0], (std::vector<Value>{a20, "t", "41", "f", "90.0000", "0.0000000", "30.0000"}));
    EXPECT_EQ(rows.rows[1], (std::vector<Value>{"41", "f", a20, "t", "100.0000", "2.0000000", "50.0000"}));
    // Of the 6 left at 30 the production uses 3. The finished X is the same goods but lies in a
    // cell of its own at price 50, so it does not add to this one.
    EXPECT_EQ(
        value("select San_D_E from dbo.UnSaldo where Unit = '41' and Price = 30 and Date_Up = '2024-02-01'"),
        "3.0000000");
}

TEST_F(AccountingTest, LaterAndEarlierMonthsKeepTheBalancesExact) {
    // A posting three months on carries every open cell forward; one back in January reaches them all.
    cashDocument("M5", 10, "2024-05-07", "a90.2", std::nullopt, std::nullopt, "a50", std::nullopt,
                 std::nullopt, "10");
    ASSERT_TRUE(setClosed("M5", true).ok);
    // The horizon is the last month that has balances, and a posting beyond it must move it
    // forward.
    EXPECT_EQ(value("select LastMonth from dbo.SaldoHorizon"), "2024-05-01");
    // April has no postings at all, so this 50 can only have come from carrying February's closing
    // through March.
    EXPECT_EQ(value("select Pul_D_E from dbo.UnSaldo where Unit = '62' and Date_Up = '2024-04-01'"),
              "50.0000");
    cashDocument("M1", 10, "2024-01-02", "a50", std::nullopt, std::nullopt, "a80", std::nullopt, std::nullopt,
                 "7");
    ASSERT_TRUE(setClosed("M1", true).ok);
    // 850 from February, less 10 paid out in May, plus 7 received in January, gives 847. The
    // January amount has to pass through each month in between.
    EXPECT_EQ(value("select Pul_D_E from dbo.UnSaldo where Unit = '50' and Date_Up = '2024-05-01'"),
              "847.0000");

    // The repairs change nothing on a sound ledger.
    const std::string before = snapshot();
    // The calls vary where the work starts and ends: from the first month, from a month without
    // postings, from the middle of a month, and over a closed range. Calc_Un_3_ID accepts a day
    // inside a month, whereas Saldo_Rebuild refuses one.
    for (const char* repair :
         {"select dbo.Saldo_Rebuild('2024-01-01')", "select dbo.Saldo_Rebuild('2024-03-01')",
          "call dbo.Calc_Un_3_ID(null, null, null, null, '2024-01-15')",
          "call dbo.Calc_Un_3_ID(null, null, null, null, '2024-02-01', '2024-02-29')",
          "call dbo.DelZero_UnSaldo(null, null, null, null, null, 1)",
          "select dbo.Saldo_Move_Calc('2024-03-31')"}) {
        SCOPED_TRACE(repair);
        ASSERT_TRUE(run(repair).ok) << run(repair).message;
        EXPECT_EQ(snapshot(), before);
    }
    // The last month alone is rebuilt by its own shorter road; it must repair what the full one does.
    ASSERT_EQ(count("select count(*) from dbo.UnSaldo where Date_Up = '2024-05-01' and Unit in ('50', '62')"),
              2);
    // A changed, a missing and a surplus row. The last is a cell at price 1 that no posting
    // supports, so the rebuild has to remove rows as well as correct and add them.
    for (const char* damage :
         {"update dbo.UnSaldo set Pul_C_A = Pul_C_A + 1 where Date_Up = '2024-05-01' and Unit = '50'",
          "delete from dbo.UnSaldo where Date_Up = '2024-05-01' and Unit = '62'",
          "insert into dbo.UnSaldo (Date_Up, UnitID, Unit, Price, Pul_D_S) select '2024-05-01', "
          "UnitID, Unit, 1, 5 from dbo.UnSaldo where Unit = '50' limit 1"}) {
        SCOPED_TRACE(damage);
        ASSERT_TRUE(run(damage).ok);
        ASSERT_TRUE(run("select dbo.Saldo_Rebuild('2024-05-01')").ok);
        // The reference is still the snapshot taken before the repairs, so damage that survives
        // one pass would also show in the next.
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(count("select count(*) from dbo.Ledger_Check()"), 0);
    }
}

} // namespace
} // namespace zelm::dbtest
