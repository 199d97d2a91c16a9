#pragma once

// Batches as the row dialogs meet them: a batch of the goods found by its code, the refusal of a code the
// goods has no batch of, and the batch pickers of module Series.

#include "platform/Variant.h"
#include "runtime/ZelmVar.h"

class QWidget;

namespace zelm::db {
class Query;
}

namespace zelm::ulmaro {

struct Batch {
    Variant id = Variant::null(); // the RowGuid of the batch's row in Price
    Variant price = Variant::null();
};

// The batch of the goods with that code; Null id when it has none.
Batch findBatch(db::Query& q, const Variant& goods, const QString& code);
// The code of the batch row; Null for a blank or unknown id.
Variant batchCode(db::Query& q, const Variant& id);
// "Не правильная серия" in the message box of batch errors.
void refuseBatch(QWidget* parent);

// Series' Doc_Prg on the goods: the code of the batch chosen, a null text when none was chosen or the
// module is missing (told).
QString pickSeries(db::Query& q, const Variant& goods, const Variant& date, const Variant& typeDoc,
                   VarSrm* Srm, const Variant& field = Variant());
// Series' GetLot on the goods: the batch id chosen, "-" for nothing to choose, empty for no choice; "-"
// too when the module is missing (told), so that the row keeps its batch.
QString getLot(db::Query& q, const Variant& goods, VarSrm* Srm, QWidget* parent);

} // namespace zelm::ulmaro
