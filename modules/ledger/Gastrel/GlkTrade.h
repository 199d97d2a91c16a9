#pragma once

// The trade views of an account's analytics: the markup of a retail stock, the goods of a goods account
// with a pair of columns per document kind of the month, and the goods shipped to counterparties.
// Parameters as the other views: $1 the month, $2 the currency, $3 the account, $4 the tree node's object.

#include "GlkViews.h"

#include <QList>

namespace zelm::gastrel {

// The markup account's view of one stock: one row per goods item, or one totals row for a stock of
// type 3.
ViewSpec markupSpec(bool totals);

// A document kind of the goods account's month with its debit and credit sums (quantity and money).
struct GoodsKind {
    int type = 0;
    QString title;
    double debit = 0;
    double credit = 0;
};

// The month's kinds of the goods account, except regrading ($1 month, $2 account[, $3 stock]).
QString goodsKindsSql(bool child);
// Whether the goods account has regrading postings in the month (same parameters).
QString goodsRegradingSql(bool child);
// The goods view for the kinds found (none: plain receipt and issue columns).
ViewSpec goodsSpec(const QList<GoodsKind>& kinds, bool regrading, bool child);

// Goods shipped on consignment: by counterparty, the batch's document and goods item.
ViewSpec consignmentSpec(bool child);

} // namespace zelm::gastrel
