#pragma once

// The statements of the buyers' journal and of the receipts tab. Every value is a parameter.

#include <QString>

namespace zelm::brunex {

// The closed sales of a period to a buyer, with what was paid, returned and bartered against each and what
// it still owes. $1, $2 the period as YYYYMMDD, $3 the currency, $4 the buyers' account.
QString BuyersDocumentsSql();
// The same summed per buyer, with the documents' count and units.
QString BuyersSummarySql();

// The sales receipts, receipt returns and cash documents of a period with the day's revenue of each.
// $1, $2 the period as YYYYMMDD, $3 the bonus account, $4 the waiters' titles wanted, $5 unclosed only.
QString ReceiptsSql();

} // namespace zelm::brunex
