// Pellacor: the list page of a mask and the modal mask dialogs.
#include "U_Dlg_Msk.h"
#include "U_Form_Pellacor.h"

#include "outside/common/FormCalls.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

#include <memory>

using namespace zelm;
using namespace zelm::pellacor;

// The caller places the page with SetPos.
ZELM_EXPORT QWidget* P_Pellacor(QWidget* Parent, WindowHandle Owner, Variant MaskName, Variant ClassID,
                                Variant OwnerID, db::Dataset* DS, VarSrm* Srm) {
    return outside::embedPrepared(
        std::make_unique<TForm_Pellacor>(MaskKey{MaskName, OwnerID, ClassID}, Parent), Owner, DS, Srm);
}

ZELM_EXPORT void ObjectMsk(db::Dataset* DS, Variant MaskName, Variant ClassID, Variant OwnerID, VarSrm* Srm) {
    TDlg_Msk form({MaskName, OwnerID, ClassID}, TDlg_Msk::Direction::Members);
    outside::runPrepared(form, DS, Srm);
}

// The owner class lists the owners; the given object is the member their masks hold or not.
ZELM_EXPORT void Msk_12(db::Dataset* DS, Variant MaskName, Variant ClassID, Variant OwnerID, VarSrm* Srm) {
    TDlg_Msk form({MaskName, OwnerID, ClassID}, TDlg_Msk::Direction::Owners);
    outside::runPrepared(form, DS, Srm);
}

ZELM_EXPORT int SetPos(WindowHandle Wnd, int X1, int Y1, int X2, int Y2) {
    return formSetPos(Wnd, X1, Y1, X2, Y2);
}

ZELM_EXPORT void DelW(QObject* Obj) {
    formDelW(Obj);
}
