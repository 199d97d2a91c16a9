#pragma once

// The statements of the debt levels: per counterparty its open balance of the working month spread over
// seven age buckets (buyers on the accounts of theme A_62 by their debit, suppliers on those of A_60 by
// their credit), and the documents that carry those balances. The list's load filters by the codes of the
// toolbar boxes; the search by a typed text. Every value is a parameter.

#include "platform/Variant.h"

#include <QDate>
#include <QString>
#include <vector>

namespace zelm::lorvik {

enum class DebtSide { Debtors, Creditors };

struct DebtSql {
    QString text;
    std::vector<Variant> params;
};

// What the statements read from the form.
struct DebtArgs {
    DebtSide side = DebtSide::Debtors;
    QDate workDate;
    // The month whose balances hold the working date's and the accounts of the side's theme (uuid[] as
    // text), as debtScopeSql gives them; an invalid month finds nothing.
    QDate month;
    QString accounts;
    // The chosen currency's code (0: the base currency); the load's documents of the buyers show in it.
    int currency = 0;
    // The load: codes of group, territory and sales agent, each when not empty.
    QString group, ter, agent;
    // The search: digits only find the counterparty's code by its beginning, any other text its title by
    // a part; set means the statement is the search's.
    bool search = false;
    QString text;
    // The documents of this counterparty only, when set.
    Variant agentId;
};

// The captions' buckets: an age up to 7 days, 8-14, 15-21, 22-30, 31-60, 61-90, over 90.
inline const char* const debtBuckets[] = {"S_7", "S_14", "S_21", "S_30", "S_60", "S_90", "S_91"};

// One row: the month and the accounts of the arguments' side; no row while the ledger keeps no balances.
DebtSql debtScopeSql(const DebtArgs& args);
// Q_DBT: AgentId, Code, Title, CodeTer, TorgAgent, the seven buckets and S_Total, ordered by code. The
// load ages a balance by the days from its document to today (a buyer's balance without a document goes
// into no bucket), the search by the days to the month end (a balance without a document is 0 days old).
DebtSql debtTotalsSql(const DebtArgs& args);
// Q_DbtDoc: the active documents whose balances count, ordered by counterparty and date; the buyers' sums
// of a load in the chosen currency, what was paid in the document's own.
DebtSql debtDocumentsSql(const DebtArgs& args);

} // namespace zelm::lorvik
