#pragma once

// The statements of purchase planning: the stocks that get columns of their own, and the planning rows of a
// period, every sum per goods computed by the server in one statement. Every value is a parameter; the
// per-stock columns are named by the stock's place in the list, never by its code.

#include "platform/Variant.h"

#include <QDate>
#include <QString>
#include <vector>

namespace zelm::db {
class Query;
}

namespace zelm::brunex {

struct PlanStock {
    QString id; // RowGuid
    QString code;
};

struct PlanOptions {
    QDate d1, d2;                  // the period, both days included
    QString salePriceType = "2";   // CARDPRICETYPE of the settings
    QString supplierCode;          // empty: goods of every supplier
    bool showSupplier = false;     // the last supplier's title per goods
    bool allGoods = false;         // also goods without a balance row in the month
    std::vector<PlanStock> stocks; // per-stock columns; empty: none
};

struct PlanStatement {
    QString sql;
    std::vector<Variant> params;
};

// The stocks of class STOCK whose TYPESTOCK is not 5, in code order.
std::vector<PlanStock> PlanStocks(db::Query& q);

PlanStatement PlanQuery(const PlanOptions& options);

// The field of a per-stock column: "T_San_R_" or "T_San_E_" followed by the stock's place (1, 2, ...).
QString StockField(const char* prefix, int place);

// A Postgres array literal, each item quoted, for a parameter cast to uuid[] or float8[].
QString ArrayLiteral(const std::vector<QString>& items);

} // namespace zelm::brunex
