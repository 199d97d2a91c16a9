// Kasteva: the personnel-move document, shown modally for the move the record names.
#include "TForm_Move.h"

#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    try {
        openRecordForm(DS, ParentWnd, PD, Srm, [] { return new kasteva::TForm_Move; });
    } catch (...) {
        // Nothing may leave the module.
    }
}
