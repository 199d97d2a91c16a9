#pragma once

// The statements of the goods window's lists: the goods balances of the working month (card file,
// goods with balances, validity dates, negative balances), the goods dictionary, goods by stocks, and
// the steps of the searches. Every value is a parameter.

#include "KelvaneInw.h"
#include "runtime/SqlParams.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

namespace zelm::kelvane {

struct SqlText {
    QString text;
    std::vector<Variant> params;
};

// What the balance lists read from the window.
struct CardListArgs {
    int mode = 1;        // 1, 2, 8 or 9
    bool detail = false; // one row per balance row (with the batch), else per account, stock, goods, price
    bool consignment = false; // detailed list: consignment batches only
    bool goodsInBoxes = false;
    bool noBarcodes = false;
    int currency = 0;  // the chosen currency's code
    int priceType = 0; // the sale price type
    QDate workDate;
    // The month whose stored balances hold the working date's (balanceMonthSql); invalid: found by the
    // statement itself.
    QDate balanceMonth;
    Variant stockID, accountID, groupID;
    bool groupIsCounterparty = false;
};

// The month whose stored balances hold those of the date $1: its own, or the last month the balances
// are kept for when it lies beyond; Null while the ledger is empty.
QString balanceMonthSql();

// The list of modes 1, 8 and 9 with the tree's filters, ordered by orderField then the stock.
SqlText cardListSql(const CardListArgs& a, const QString& orderField = QStringLiteral("Code"));
// Mode 2: the balances that are negative or whose amount and quantity disagree; always detailed.
SqlText negativeListSql(const CardListArgs& a);
// A step (1 to 5) of the search box's cascade over the balances, without the tree's filters.
SqlText cardSearchSql(const CardListArgs& a, int step, const QString& text);
// The advanced search over the balances.
SqlText cardAdvancedSql(const CardListArgs& a, const GoodsSearchFilter& f);

struct DomainArgs {
    QDate workDate;
    int priceType = 0;
    bool goodsInBoxes = false;
    bool notMove = false;   // GOODSNOTMOVE: no balances read
    bool uncorrect = false; // only the goods whose balance amount disagrees with their card
    Variant groupID, accountID;
};
// The goods dictionary with the tree's filter, ordered by title.
SqlText domainSql(const DomainArgs& a);
// A step (1 to 4) of the dictionary's search cascade.
SqlText domainSearchSql(const DomainArgs& a, int step, const QString& text);
SqlText domainAdvancedSql(const DomainArgs& a, const GoodsSearchFilter& f);

struct StockColumn {
    Variant id;
    QString code;
    QString title;
};
// The stocks that hold goods balances of the working month, by code.
SqlText stocksWithGoodsSql(const QDate& workDate, const QDate& balanceMonth = {});
// Goods by stocks: one row per goods and price, a quantity column San_<code> per stock.
SqlText goodsByStocksSql(const QList<StockColumn>& stocks, const QString& priceType, const QDate& workDate,
                         const QString& text = {}, const QDate& balanceMonth = {});
// The field of a stock's quantity column.
QString stockField(const QString& code);

// The words of a search text; a word starting with "*" looks for the producer.
QStringList searchWords(const QString& text);

} // namespace zelm::kelvane
