// Yarvel: the printing-house order. Doc_Prg reads the order's header and shows its form modally.
#include "OrderHeader.h"
#include "U_Dlg_62.h"
#include "U_Dm.h"

#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"

using namespace zelm;
using namespace zelm::yarvel;

// Opens the order form for the record in Rec->DocID and returns without a word when the record,
// its id, the dataset or its connection is absent. An order that cannot be found gets a notice,
// while a header whose TypeDoc is not 62 is ignored. The form is built in a factory passed to
// openRecordForm, and a db::DbException from reading or opening ends here as an error box.
ZELM_EXPORT void Doc_Prg(db::Dataset* DataSet, WindowHandle ParentWnd, RECDOC* Rec, VarSrm* Srm) {
    if (!Rec || IsEmptyVar(Rec->DocID) || !DataSet || !DataSet->connection())
        return;
    // The data module serves this call; its connection is the caller's and may not outlive it.
    TDm dm(*DataSet->connection());
    try {
        const std::optional<OrderHeader> header = readOrderHeader(dm, Rec->DocID);
        if (!header) {
            ShowInfo(QStringLiteral("Документ не найден"));
            return;
        }
        if (header->TypeDoc != 62)
            return;
        // The factory borrows dm and header by reference, so it may run only while this call is
        // active.
        openRecordForm(DataSet, ParentWnd, Rec, Srm, [&dm, &header] {
            auto* form = new TDlg_62(dm);
            form->TypeDoc = header->TypeDoc;
            form->VDC_Id = header->VDCID;
            form->TypePay = header->TypePay;
            form->DocDate = header->DocDate;
            form->LangSection = form->P;
            return form;
        });
    } catch (const db::DbException& e) {
        const QString text = SqlErrorText(e.error(), QString());
        showError(nullptr, text.isEmpty() ? e.error().text() : text, QStringLiteral("Ошибка данных "));
    }
}
static_assert(std::is_same_v<decltype(Doc_Prg), exports::DocumentForm>);
