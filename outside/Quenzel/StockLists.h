#pragma once

// What a goods item holds in a stock: its batches with a positive quantity there at the end of the day,
// as the ledger's balance routine dbo.V_San gives it.

#include "platform/Variant.h"

#include <QDate>

namespace zelm {
struct VarSrm;
namespace db {
class Dataset;
}
} // namespace zelm

namespace zelm::quenzel {

// The day a picker looks at: the date given, else the working date of the host, else today.
QDate pickerDate(double date, const VarSrm* srm);

// A GUID text, braced or not; anything else is no identifier.
bool isGuid(const Variant& id);

// Fields Series, Price, San: the batches of the goods in the stock (every stock when it is blank)
// with their prices; when it has none there, the goods' own price as one row. False with the
// dataset's error when the statement fails.
bool openPrices(db::Dataset& rows, const Variant& stockId, const Variant& goodsId, const QDate& date);

// Fields SerNum, San: the serial numbers (the batch code where a batch names no serial number) of
// the goods in the stock.
bool openSerials(db::Dataset& rows, const Variant& stockId, const Variant& goodsId, const QDate& date);

} // namespace zelm::quenzel
