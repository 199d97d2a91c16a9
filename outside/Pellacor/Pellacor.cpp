// Pellacor: the list page of a mask and the modal mask dialogs.
#include "U_Dlg_Msk.h"
#include "U_Form_Pellacor.h"

#include "platform/Modal.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

#include <memory>

using namespace zelm;
using namespace zelm::pellacor;

namespace {

void showMaskDialog(db::Dataset* DS, VarSrm* Srm, MaskKey key, TDlg_Msk::Direction direction) {
    auto form = std::make_unique<TDlg_Msk>(std::move(key), direction);
    form->DS = DS;
    form->Srm = Srm;
    if (form->prepare())
        runModal(form.get());
}

} // namespace

ZELM_EXPORT QWidget* P_Pellacor(QWidget* Parent, WindowHandle Owner, Variant MaskName, Variant ClassID,
                                Variant OwnerID, db::Dataset* DS, VarSrm* Srm) {
    auto form = std::make_unique<TForm_Pellacor>(MaskKey{MaskName, OwnerID, ClassID}, Parent);
    form->DS = DS;
    form->Srm = Srm;
    form->ParentWnd = Owner;
    if (!form->prepare())
        return nullptr;
    return form.release();
}

ZELM_EXPORT void ObjectMsk(db::Dataset* DS, Variant MaskName, Variant ClassID, Variant OwnerID, VarSrm* Srm) {
    showMaskDialog(DS, Srm, {MaskName, OwnerID, ClassID}, TDlg_Msk::Direction::Members);
}

// The owner class lists the owners; the given object is the member their masks hold or not.
ZELM_EXPORT void Msk_12(db::Dataset* DS, Variant MaskName, Variant ClassID, Variant OwnerID, VarSrm* Srm) {
    showMaskDialog(DS, Srm, {MaskName, OwnerID, ClassID}, TDlg_Msk::Direction::Owners);
}

ZELM_EXPORT int SetPos(WindowHandle Wnd, int X1, int Y1, int X2, int Y2) {
    return formSetPos(Wnd, X1, Y1, X2, Y2);
}

ZELM_EXPORT void DelW(QObject* Obj) {
    formDelW(Obj);
}
