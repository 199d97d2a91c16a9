#pragma once

#include "DbSession.h"

#include <map>
#include <string>

namespace zelm::dbtest {

// The small company every ledger test starts from, on the shipped chart. Accounts (code, type): 41 goods
// ('1', per stock and goods, kept per price), 50 cash ('1'), 60 suppliers and 62 buyers ('3', per
// counterparty and document), 80 capital ('2'), 90.1 revenue ('2') and 90.2 cost of sales ('1').
// Stock W, goods X, supplier S, buyer B.
// Documents, all active:
//   D1 opening balances 2024-01-05: 50 debit 1000, 80 credit 1000 (single rows);
//   D2 receipt 2024-01-10: S delivers 10 X at 30 (41 / 60: 300);
//   D3 sale 2024-01-20: B buys 4 X at 50 (62 / 90.1: 200; 90.2 / 41: 120);
//   D4 cash receipt 2024-02-03: B pays 150 for D3 (50 / 62);
//   D5 bank payment 2024-02-15: we pay S 300 for D2 (60 / 50).
// After each test the consistency check must find nothing.
class LedgerTest : public DbSession {
protected:
    void SetUp() override;
    void TearDown() override;

    // The id of a fixture name: accounts "a41" ..., objects "W", "X", "S", "B", kinds "k310" ...,
    // documents "D1".."D5".
    const std::string& id(const std::string& name) const;
    void remember(const std::string& name, const std::string& rowGuid) { ids_[name] = rowGuid; }

    // A new goods document (inactive) of that type with its goods rows; its RowGuid.
    struct Line {
        std::string goods; // fixture name, or "" for a row without goods
        std::string code;  // the goods code typed in the row
        double count;
        const char* sum;
        double price = 0;
    };
    std::string goodsDocument(const std::string& name, int type, const std::string& date,
                              const std::string& agent, const std::string& stock,
                              const std::vector<Line>& lines);
    // A new cash document (inactive) with one row: debit account and analytics / credit ones.
    std::string cashDocument(const std::string& name, int type, const std::string& date,
                             const std::string& dr, const Value& dr1, const Value& dr2, const std::string& cr,
                             const Value& cr1, const Value& cr2, const char* sum);
    Result setClosed(const std::string& doc, bool closed);

    // Every row of UnAct and UnSaldo as text, without their own keys, sorted: equal snapshots mean equal
    // postings and balances.
    std::string snapshot();

private:
    std::string kind(int type);
    std::map<std::string, std::string> ids_;
};

} // namespace zelm::dbtest
