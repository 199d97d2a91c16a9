// Jastel: the opening-balance document, opened modally on the document the caller's record names.
#include "U_Dlg_Doc.h"

#include "runtime/ExportTypes.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    openRecordForm(DS, ParentWnd, PD, Srm, [] { return new jastel::TDlg_Doc; });
}

static_assert(std::is_same_v<decltype(Doc_Prg), exports::DocumentForm>);
