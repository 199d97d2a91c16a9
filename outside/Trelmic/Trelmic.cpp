// Trelmic: the plain object card that an object opener uses when the class names no card module.
#include "TForm_Card.h"

#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

// Doc_Prg(DS, ParentWnd, record, Srm): shows the card of the object the record names, modally; the
// record's Code (or ClassID) is the class.
ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    try {
        openRecordForm(DS, ParentWnd, PP, Srm, [] { return new trelmic::TForm_Card; });
    } catch (...) {
        // Nothing may leave the module; the card has shown what went wrong.
    }
}
