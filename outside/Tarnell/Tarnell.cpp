// Tarnell: the goods picker.
#include "TDlg_Goods.h"

#include "platform/Modal.h"
#include "platform/TextBuffer.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmVar.h"

#include <memory>

using namespace zelm;

namespace {

// Shows the picker; a choice is written into the request (RowGuid, Code), which stays the caller's.
// False when the picker was closed without a choice or could not start.
bool pickGoods(db::Dataset* Query, RecDll* PP, VarSrm* Srm) {
    if (!Query || !PP)
        return false;
    try {
        auto form = std::make_unique<tarnell::TDlg_Goods>();
        form->DS = Query;
        form->PP = PP;
        form->Srm = Srm;
        if (!form->prepare())
            return false;
        runModal(form.get());
        if (!form->chosen())
            return false;
        PP->RowGuid = form->chosenId();
        PP->Code = Variant(form->chosenCode());
        return true;
    } catch (...) {
        return false; // nothing may leave the module
    }
}

} // namespace

// GoodsSel(text result, query, request, Srm): the code of the goods chosen, the empty text when the
// picker was closed without a choice.
ZELM_EXPORT void GoodsSel(TextBuffer* Result, db::Dataset* Query, RecDll* PP, VarSrm* Srm) {
    writeText(Result, pickGoods(Query, PP, Srm) ? PP->Code.toString() : QString());
}

// Doc_Prg(query, dialog window, request, Srm): the goods picker of the posting and row dialogs. The
// choice is announced to the dialog by WM_USER with the request's MessageID and 1, so that it fills its
// row from the request; nothing is read after the call.
ZELM_EXPORT void Doc_Prg(db::Dataset* Query, WindowHandle Wnd, RecDll* PP, VarSrm* Srm) {
    if (pickGoods(Query, PP, Srm))
        sendNotice(Wnd, PP->MessageID, 1);
}
