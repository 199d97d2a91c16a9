// Pic: the picture dialog of an owner and a picture name.
#include "U_Dlg_Pic.h"

#include "platform/Modal.h"
#include "runtime/ModuleExport.h"

#include <memory>

using namespace zelm;

ZELM_EXPORT void DlgPic(db::Dataset* DS, Variant PicID, Variant PicName, VarSrm* Srm) {
    auto form = std::make_unique<pic::TDlg_Pic>(PicID, PicName.toString());
    form->DS = DS;
    form->Srm = Srm;
    if (form->prepare())
        runModal(form.get());
}
