#pragma once

// The statement of the sales journal: the goods sold and returned in a period, one row per goods item,
// price, percent and promotion flag (and per stock, client, sales agent and territory when asked), with
// what was paid at the sale, sold on credit, returned and is still unpaid, in one currency.

#include "platform/Variant.h"

#include <QString>
#include <vector>

namespace zelm::brunex {

struct SalesFilter {
    int date1 = 0, date2 = 0; // YYYYMMDD, both days included
    int currency = 0;
    int docFilter = 0; // 0 every sale and return, 1 invoices (330, 313), 2 receipts (331, 311)
    bool byStock = false, byClient = false, byAgent = false, byTerritory = false;
    bool inBoxes = false; // the quantity sold in boxes and pieces
};

struct SalesStatement {
    QString sql;
    std::vector<Variant> params;
};

SalesStatement SalesJournalQuery(const SalesFilter& filter);

} // namespace zelm::brunex
