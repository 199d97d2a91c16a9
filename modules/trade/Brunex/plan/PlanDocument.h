#pragma once

// Planning rows turned into a goods document: an order to a supplier or a transfer between stocks, made
// by the server in one transaction with its number, rows and sum.

#include "platform/Variant.h"

#include <QString>
#include <vector>

namespace zelm::db {
class Connection;
class Query;
} // namespace zelm::db

namespace zelm::brunex {

constexpr int orderType = 394;
constexpr int transferType = 324;

struct PlanDocRow {
    QString goodsId;
    double price = 0;
    double san = 0;
};

// The default kind of a document type; Null when there is none.
Variant PlanDefaultKind(db::Query& q, int type);

// The new document's RowGuid. Rows of quantity 0 are left out. A failure leaves nothing written and
// throws DbException.
Variant CreatePlanDocument(db::Connection& connection, const Variant& kind, int type,
                           const std::vector<PlanDocRow>& rows);

} // namespace zelm::brunex
