// Ulmaro: the dialogs that edit one posting or one row of a document, each opened modally by its export
// on the row the caller's record names.
#include "DialogChoice.h"

#include "runtime/ExportTypes.h"
#include "runtime/ModuleExport.h"

using namespace zelm;
using namespace zelm::ulmaro;

// Every export here has the same signature and passes the dataset, parent window, record and
// VarSrm on unchanged to openRowDialog; the exports differ in the RowDialog value they add. Seven
// fix that value in the code, while Doc_100 first gets it from chooseOpeningBalanceDialog.
ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    openRowDialog(RowDialog::Accounting, DS, ParentWnd, PD, Srm);
}
ZELM_EXPORT void Doc_02(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    openRowDialog(RowDialog::Doc02, DS, ParentWnd, PD, Srm);
}
ZELM_EXPORT void Doc_Action(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    openRowDialog(RowDialog::Form, DS, ParentWnd, PD, Srm);
}
ZELM_EXPORT void Doc_Goods(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    openRowDialog(RowDialog::GoodsINW, DS, ParentWnd, PD, Srm);
}
// Opens the same dialog as Doc_Goods, so a change to GoodsINW shows under both export names.
ZELM_EXPORT void Doc_GoodsInw(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    openRowDialog(RowDialog::GoodsINW, DS, ParentWnd, PD, Srm);
}
ZELM_EXPORT void Doc_Inw(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    openRowDialog(RowDialog::Inw, DS, ParentWnd, PD, Srm);
}
ZELM_EXPORT void Doc_S41(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    openRowDialog(RowDialog::S41, DS, ParentWnd, PD, Srm);
}
// The form depends on the dataset and the record, so the choice is made before the dialog opens.
ZELM_EXPORT void Doc_100(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    openRowDialog(chooseOpeningBalanceDialog(DS, PD), DS, ParentWnd, PD, Srm);
}

// Stops the build if the signature drifts from the type that callers cast the looked-up export to.
static_assert(std::is_same_v<decltype(Doc_Prg), exports::DocumentForm>);
static_assert(std::is_same_v<decltype(Doc_100), exports::DocumentForm>);
