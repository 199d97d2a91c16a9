/*
 * Fills the database with accounts, objects and five activated documents before each test and
 * checks the ledger's consistency after it. Row ids are kept in ids_ under short fixture names,
 * which the helpers turn back into ids when they build later rows, so a name must be remembered
 * before it is used: D4 and D5 refer to D3 and D2. Documents are inserted inactive and then
 * activated through setClosed, one at a time in date order.
 */
#include "LedgerTest.h"

namespace zelm::dbtest {

void LedgerTest::SetUp() {
    DbSession::SetUp();
    // The shipped chart has these accounts, their types, analytics and themes.
    for (const char* code : {"41", "50", "60", "62", "80", "90.1", "90.2"})
        remember(std::string("a") + code,
                 value("select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and Code = $1", {code})
                     .value_or(""));
    remember("W", object("STOCK", "W"));
    remember("X", object("GOODS", "X"));
    remember("S", object("CONTRAGENT", "S"));
    remember("B", object("CONTRAGENT", "B"));

    // D1: the opening balances are its own lines, entered before it is activated.
    remember("D1", *value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) "
                          "values ($1, 100, '2024-01-05', '2024-01-05') returning Rowguid",
                          {kind(100)}));
    // Mode 1 enters the 1000 as a debit on a50 and mode 2 as a credit on a80, so the two opening
    // lines balance. Both carry the id of D1, which is why it is remembered first.
    for (const auto& [account, mode] : {std::pair{"a50", "1"}, std::pair{"a80", "2"}})
        value("select dbo.SetAct($1, $2, '2024-01-01', $3, 1, '2024-01-05', null, $4, null, null, null, $4, "
              "null, "
              "null, null, null, 1000, 0, 0, 0, 0, 100)",
              {mode, id("D1"), kind(100), id(account)});
    // A refused activation leaves SetUp here; GoogleTest then skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(setClosed("D1", true).ok);

    // Sum and price have to agree: 10 at 30 is 300. D3 sells 4 of these at a cost of 4 x 30 = 120,
    // so the receipt is activated before it.
    goodsDocument("D2", 310, "2024-01-10", "S", "W", {{"X", "X", 10, "300", 30}});
    ASSERT_TRUE(setClosed("D2", true).ok);
    goodsDocument("D3", 330, "2024-01-20", "B", "W", {{"X", "X", 4, "200", 50}});
    ASSERT_TRUE(setClosed("D3", true).ok);
    // Pays 150 of the 200 sold in D3, leaving B owing 50 on that document.
    cashDocument("D4", 13, "2024-02-03", "a50", std::nullopt, std::nullopt, "a62", id("B"), id("D3"), "150");
    ASSERT_TRUE(setClosed("D4", true).ok);
    // Settles D2 in full and leaves 1000 + 150 - 300 = 850 on a50.
    cashDocument("D5", 23, "2024-02-15", "a60", id("S"), id("D2"), "a50", std::nullopt, std::nullopt, "300");
    ASSERT_TRUE(setClosed("D5", true).ok);
}

void LedgerTest::TearDown() {
    const Result check = run("select Problem || ': ' || Detail from dbo.Ledger_Check()");
    EXPECT_TRUE(check.ok) << check.message;
    // One failure per returned row, so a broken test shows all its problems at once.
    for (const auto& row : check.rows)
        ADD_FAILURE() << "consistency check: " << row[0].value_or("");
    DbSession::TearDown();
}

// An unknown name fails the test but does not stop it: the caller gets a reference to a static
// empty string.
const std::string& LedgerTest::id(const std::string& name) const {
    static const std::string none;
    const auto it = ids_.find(name);
    EXPECT_NE(it, ids_.end()) << "no fixture id " << name;
    return it == ids_.end() ? none : it->second;
}

// Takes the VDC object from object() on first use and from ids_ afterwards, so documents of one
// type share it: 310 is coded K310 and cached as k310.
std::string LedgerTest::kind(int type) {
    const std::string name = "k" + std::to_string(type);
    if (!ids_.count(name))
        remember(name, object("VDC", "K" + std::to_string(type)));
    return ids_[name];
}

// The agent goes to AgentID and the stock to ContragentID, both given as fixture names. Rows are
// numbered from 1 in the order of lines, and a row with empty goods gets a null id but keeps its
// code.
std::string LedgerTest::goodsDocument(const std::string& name, int type, const std::string& date,
                                      const std::string& agent, const std::string& stock,
                                      const std::vector<Line>& lines) {
    const std::string doc =
        value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID) "
              "values ($1, $2, $3::timestamp, $3::date, $4, $5) returning Rowguid",
              {kind(type), std::to_string(type), date, id(agent), id(stock)})
            .value_or("");
    int ord = 0;
    for (const Line& l : lines)
        value("insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, Cor_2, CountAction, SumAction, Price) "
              "values ($1, $2, $3, $4, $5, $6, $7)",
              {doc, std::to_string(++ord), l.goods.empty() ? Value() : Value(id(l.goods)), l.code,
               std::to_string(l.count), l.sum, std::to_string(l.price)});
    remember(name, doc);
    return doc;
}

std::string LedgerTest::cashDocument(const std::string& name, int type, const std::string& date,
                                     const std::string& dr, const Value& dr1, const Value& dr2,
                                     const std::string& cr, const Value& cr1, const Value& cr2,
                                     const char* sum) {
    const std::string doc = value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) "
                                  "values ($1, $2, $3::timestamp, $3::date) returning Rowguid",
                                  {kind(type), std::to_string(type), date})
                                .value_or("");
    value("insert into dbo.Doc02 (MasterID, Ord, UnitID, Un_1_ID, Un_2_ID, CorID, Cor_1_ID, Cor_2_ID, Sum_2) "
          "values ($1, 1, $2, $3, $4, $5, $6, $7, $8)",
          {doc, id(dr), dr1, dr2, id(cr), cr1, cr2, sum});
    remember(name, doc);
    return doc;
}

// Takes a fixture name or, when the name is not known, a row id as it stands.
Result LedgerTest::setClosed(const std::string& doc, bool closed) {
    const std::string& rowGuid = ids_.count(doc) ? ids_[doc] : doc;
    const char* flag = closed ? "true" : "false";
    Result r =
        run(std::string("update dbo.DocHeader set Closed = ") + flag + " where Rowguid = $1", {rowGuid});
    // An update that matches no row still succeeds, so the count decides whether the id belongs to
    // Doc01 instead. A refused DocHeader update is returned at once, with its own message.
    if (r.ok && count("select count(*) from dbo.DocHeader where Rowguid = $1", {rowGuid}) == 0)
        r = run(std::string("update dbo.Doc01 set Closed = ") + flag + " where Rowguid = $1", {rowGuid});
    return r;
}

// Also covers UnActHux and the Closed flags of both document tables. format prints a null as empty
// text, so a null column does not lose its row, and sorting by the text makes the insertion order
// irrelevant. Lines contain row ids, so only snapshots of the same documents can be equal.
std::string LedgerTest::snapshot() {
    return value("select string_agg(t, E'\\n' order by t) from ("
                 " select format('act %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s', Side, "
                 "Origin, "
                 "  SourceID, RowID, TypeDoc, DocNum, DocDate, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, CorID, "
                 "Cor_1_ID, "
                 "  Cor_2_ID, Cor_3_ID, Pul_D_A, Pul_C_A, San_D_A, San_C_A, Price) as t from dbo.UnAct"
                 " union all"
                 " select format('saldo %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s', Date_Up, UnitID, "
                 "Un_1_ID, "
                 "  Un_2_ID, Un_3_ID, Price, Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, Pul_D_E, Pul_C_E, San_D_S, "
                 "San_D_A, "
                 "  San_C_A, San_D_E) from dbo.UnSaldo"
                 " union all select format('hux %s %s %s %s', HuxID, SourceID, DocID, San_D_A) from "
                 "dbo.UnActHux"
                 " union all select format('closed %s %s', Rowguid, Closed) from dbo.DocHeader"
                 " union all select format('closed %s %s', Rowguid, Closed) from dbo.Doc01) x")
        .value_or("");
}

} // namespace zelm::dbtest
