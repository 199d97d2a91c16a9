#pragma once

// The statements of the counterparty list: every counterparty with its balance at the working date in a
// currency, limited by the toolbar's filters or found by a search text. Every value is a parameter.

#include "platform/Variant.h"

#include <QString>
#include <vector>

namespace zelm::lorvik {

struct SqlText {
    QString text;
    std::vector<Variant> params;
};

// The currency of the balances: a currency's code, or each counterparty's own where it keeps to one.
constexpr int ownCurrency = -1;

// The toolbar's filters: codes of the group, the territory and the sales agent; empty for any.
struct ListFilter {
    QString group;
    QString territory;
    QString agent;
};

// The working date is a date Variant. The list with the filters, ordered by the field (a column of the list).
SqlText listStatement(const Variant& workDate, int currency, const ListFilter& filter,
                      const QString& orderField);

// The list found by a text: digits only, the codes that begin with it; else the titles that contain it
// (every counterparty for an empty text). The date of the last operation is that of the last sale or
// payment. Ordered by code, as a number when every code is one.
SqlText searchStatement(const Variant& workDate, int currency, const QString& text, bool numericCodes);

} // namespace zelm::lorvik
