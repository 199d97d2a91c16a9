#pragma once

// The transfer lists of a branch database (masks owned by its DATABASES object): document kinds with
// their goods balances and discount cards, and warehouses; and its password, which only administrators
// set. Failures throw DbException.

#include "CardEntries.h"

namespace zelm::qiv {

enum class BaseList { Documents, Stocks };

// The masks of a list in column order: "VDC", "VDC_SALDO", "VDC_DISCOUNT", or "STOCK".
QStringList BaseListMasks(BaseList list);
std::vector<Entry> ReadBaseEntries(db::Query& q, BaseList list, const Variant& base);

bool BasePasswordIsSet(db::Query& q, const Variant& base);
// An empty password removes it.
void SetBasePassword(db::Query& q, const Variant& base, const QString& password);

} // namespace zelm::qiv
