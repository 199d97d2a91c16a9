// Item: the attribute window of an object (modal or embedded) and the properties of a dictionary.
#include "U_Form_Att.h"
#include "U_Form_Prop.h"

#include "platform/Modal.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

#include <memory>

using namespace zelm;
using zelm::item::TForm_Att;
using zelm::item::TForm_Prop;

namespace {

void showAttributes(db::Dataset* DS, VarSrm* Srm, TForm_Att::Request request) {
    auto form = std::make_unique<TForm_Att>(std::move(request));
    form->DS = DS;
    form->Srm = Srm;
    if (form->prepare())
        runModal(form.get());
}

} // namespace

ZELM_EXPORT void Doc_Qiv(db::Dataset* DS, Variant RowGuid, VarSrm* Srm) {
    showAttributes(DS, Srm, {RowGuid, std::nullopt, QString(), false});
}

ZELM_EXPORT void VarAtt(db::Dataset* DS, Variant ClassID, Variant MasterID, Variant TXT, VarSrm* Srm) {
    showAttributes(DS, Srm, {MasterID, ClassID.toString(), TXT.toString(), false});
}

ZELM_EXPORT QWidget* VarAttFrm(QWidget* Parent, WindowHandle Owner, int X1, int Y1, int X2, int Y2,
                               db::Dataset* DS, Variant ClassID, Variant MasterID, Variant TXT, VarSrm* Srm) {
    auto form =
        std::make_unique<TForm_Att>(TForm_Att::Request{MasterID, ClassID.toString(), TXT.toString(), true});
    form->DS = DS;
    form->Srm = Srm;
    form->ParentWnd = Owner;
    if (!form->prepare())
        return nullptr;
    form->setParent(Parent, Qt::Widget);
    form->setGeometry(X1, Y1, X2 - X1, Y2 - Y1);
    return form.release();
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
