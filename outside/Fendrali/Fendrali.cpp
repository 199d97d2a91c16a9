// Fendrali: the goods document (a header in DocHeader, its rows in DocAction), shown modally for the
// document the record names.
#include "TForm_Goods.h"

#include "runtime/ExportTypes.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    try {
        openRecordForm(DS, ParentWnd, PD, Srm, [] { return new fendrali::TForm_Goods; });
    } catch (...) {
        // Nothing may leave the module.
    }
}

static_assert(std::is_same_v<decltype(Doc_Prg), exports::DocumentForm>);
