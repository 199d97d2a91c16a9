// Plorent: the set-up of a document kind; the kind's attributes in the attribute dialog of Item.
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/ModuleCall.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    if (!DS || !DS->connection() || !PP)
        return;
    try {
        db::Query q(*DS->connection());
        ModuleCall call(q, QStringLiteral("Item"));
        if (auto* item = call.require<exports::ObjectForm>("Doc_Prg"))
            item(call.dataset(), ParentWnd, PP, Srm);
    } catch (...) {
        // Nothing may leave the module.
    }
}
