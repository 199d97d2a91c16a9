// Tarnell: the goods picker.
#include "TDlg_Goods.h"

#include "platform/Modal.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmVar.h"

#include <memory>

using namespace zelm;

// GoodsSel(text result, query, request, Srm): the code of the goods chosen, the empty text when the
// picker was closed without a choice. The choice is also written into the request (RowGuid, Code),
// which stays the caller's.
ZELM_EXPORT void GoodsSel(TextBuffer* Result, db::Dataset* Query, RecDll* PP, VarSrm* Srm) {
    writeText(Result, QString());
    if (!Query || !PP)
        return;
    try {
        auto form = std::make_unique<tarnell::TDlg_Goods>();
        form->DS = Query;
        form->PP = PP;
        form->Srm = Srm;
        if (!form->prepare())
            return;
        runModal(form.get());
        if (!form->chosen())
            return;
        PP->RowGuid = form->chosenId();
        PP->Code = Variant(form->chosenCode());
        writeText(Result, form->chosenCode());
    } catch (...) {
        writeText(Result, QString());
    }
}
