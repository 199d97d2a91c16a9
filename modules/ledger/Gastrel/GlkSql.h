#pragma once

// The statements of the ledger window's accounts tab: the trial balance, the correspondence and the views
// of an account's analytics. Plain text with $n parameters, so the benchmark runs exactly what the window
// runs.

#include <QString>

namespace zelm::gastrel {

// Which amounts the trial balance shows.
enum class TrialVariant {
    Single, // one currency in the database (VALUTESINGLE)
    Own,    // every account in its own currency
    Chosen, // every account converted to one chosen currency
};

TrialVariant trialVariant(bool valuteSingle, int currency);

// $1 the month (its first day), $2 the chosen currency (Chosen only). One row per account that has
// balances in the month, by account code.
QString trialBalanceSql(TrialVariant variant);

// $1 the month, $2 the currency the turnovers are converted to, $3 the account (allAccounts false).
QString correspondenceSql(bool allAccounts);

// The analytics views. Common parameters: $1 the month, $2 the currency of the trial balance's row,
// $3 the account; $4 the tree node's object where a view is limited to it.
enum class RowLimit { None, Un1, Un2 };
enum class SecondTitle { Empty, Title, Code, Document };
// One row per balance row of the account. A settlement child shows the document's code in Un_1.
QString analyticRowsSql(RowLimit limit, SecondTitle second, bool fixedAssets = false,
                        bool documentCode = false);
// One row per first analytic of the account.
QString analyticGroupedSql();
// A terminal's days of the month ($1 the month, $2 the account, $3 the terminal); no currency.
QString terminalDaysSql();
// A discount card's documents of the month ($1 the month, $2 the card account, $3 the card); no currency.
QString discountCardSql();

// The tree: the objects of the month's balances at analytic level 1 or 2 ($1 the month, $2 the account).
QString treeObjectsSql(int level);

} // namespace zelm::gastrel
