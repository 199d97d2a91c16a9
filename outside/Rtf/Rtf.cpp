// Rtf: the rich-text dialog and the embedded rich-text editor of an owner's text.
#include "U_Dlg_RTF.h"
#include "U_Form_RTF.h"

#include "outside/common/FormCalls.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

#include <memory>

using namespace zelm;
using zelm::rtf::TDlg_RTF;
using zelm::rtf::TForm_RTF;

// The first argument is a window the callers always pass as 0.
ZELM_EXPORT void Dlg_RTF(WindowHandle, Variant PicID, Variant PicName, db::Dataset* DS, VarSrm* Srm) {
    TDlg_RTF form(PicID, PicName.toString());
    outside::runPrepared(form, DS, Srm);
}

ZELM_EXPORT QWidget* RTFForm(QWidget* Parent, WindowHandle Owner, int X1, int Y1, int X2, int Y2,
                             Variant RowGuid, Variant FieldName, db::Dataset* DS, VarSrm* Srm) {
    return outside::embedPrepared(std::make_unique<TForm_RTF>(RowGuid, FieldName.toString(), Parent), Owner,
                                  DS, Srm, outside::callRect(X1, Y1, X2, Y2));
}

ZELM_EXPORT int SetPos(WindowHandle Wnd, int X1, int Y1, int X2, int Y2) {
    return formSetPos(Wnd, X1, Y1, X2, Y2);
}

ZELM_EXPORT void DelW(QObject* Obj) {
    // The editor stores a text still unsaved before it goes.
    if (auto* form = qobject_cast<TForm_RTF*>(Obj); form && form->editor())
        form->editor()->store();
    formDelW(Obj);
}
