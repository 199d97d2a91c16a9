// Item: the attribute window of an object (modal or embedded) and the properties of a dictionary.
#include "U_Form_Att.h"
#include "U_Form_Prop.h"

#include "outside/common/FormCalls.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

#include <memory>

using namespace zelm;
using zelm::item::TForm_Att;
using zelm::item::TForm_Prop;

ZELM_EXPORT void Doc_Qiv(db::Dataset* DS, Variant RowGuid, VarSrm* Srm) {
    TForm_Att form({RowGuid, std::nullopt, QString(), false});
    outside::runPrepared(form, DS, Srm);
}

ZELM_EXPORT void VarAtt(db::Dataset* DS, Variant ClassID, Variant MasterID, Variant TXT, VarSrm* Srm) {
    TForm_Att form({MasterID, ClassID.toString(), TXT.toString(), false});
    outside::runPrepared(form, DS, Srm);
}

ZELM_EXPORT QWidget* VarAttFrm(QWidget* Parent, WindowHandle Owner, int X1, int Y1, int X2, int Y2,
                               db::Dataset* DS, Variant ClassID, Variant MasterID, Variant TXT, VarSrm* Srm) {
    return outside::embedPrepared(
        std::make_unique<TForm_Att>(TForm_Att::Request{MasterID, ClassID.toString(), TXT.toString(), true},
                                    Parent),
        Owner, DS, Srm, outside::callRect(X1, Y1, X2, Y2));
}

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    openRecordForm(DS, ParentWnd, PP, Srm, [] { return new TForm_Prop; });
}

ZELM_EXPORT void DelW(QObject* Obj) {
    // An edit still open in the embedded window is stored before the window goes.
    if (auto* form = qobject_cast<TForm_Att*>(Obj))
        if (form->panel())
            form->panel()->flush();
    formDelW(Obj);
}

// VarList(query, owner, Srm): the modal list of the owner's attributes.
ZELM_EXPORT void VarList(db::Dataset* DS, Variant MasterID, VarSrm* Srm) {
    TForm_Att form({MasterID, std::nullopt, QString(), false});
    outside::runPrepared(form, DS, Srm);
}
