// Pic: the picture dialog of an owner and a picture name.
#include "U_Dlg_Pic.h"

#include "outside/common/FormCalls.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void DlgPic(db::Dataset* DS, Variant PicID, Variant PicName, VarSrm* Srm) {
    pic::TDlg_Pic form(PicID, PicName.toString());
    outside::runPrepared(form, DS, Srm);
}
