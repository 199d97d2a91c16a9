// Orbisk: the date dialog and the password dialog.
#include "U_Dlg_Date.h"
#include "U_Dlg_Psw.h"

#include "platform/Modal.h"
#include "platform/TextBuffer.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT std::int32_t DlgDateText(db::Dataset* DS, std::int32_t Date, Variant Prompt) {
    orbisk::TDlg_Date form(Date, Prompt.toString());
    form.DS = DS;
    runModal(&form);
    return form.answer();
}

// Callers pass "~" as the text; the dialog answers "~" when cancelled whatever was passed.
ZELM_EXPORT void Psw_Chg(TextBuffer* Result, TextBuffer*) {
    orbisk::TDlg_Psw form;
    runModal(&form);
    writeText(Result, form.answer());
}
