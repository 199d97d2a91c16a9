// Hux: the counterparty card, shown modally on the counterparty the caller's record names.
#include "U_Form_Hux.h"
#include "runtime/ExportTypes.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

#include <type_traits>

using namespace zelm;

// Every query of the card runs on the host's connection, whatever dataset the caller gave.
ZELM_EXPORT void Doc_Prg(db::Dataset* DataSet, WindowHandle ParentWnd, RecDll* Rec, VarSrm* Srm) {
    if (!Rec)
        return;
    openRecordForm(DataSet, ParentWnd, Rec, Srm, []() -> TModuleForm* {
        auto* card = new hux::TForm_Hux;
        card->Connection = qiv::CardConnection::Ado;
        return card;
    });
}
static_assert(std::is_same_v<decltype(Doc_Prg), exports::ObjectForm>);

ZELM_EXPORT void DelW(QObject* Object) {
    formDelW(Object);
}
