// Orbisk: the date dialog and the password dialog.
#include "U_Dlg_Date.h"
#include "U_Dlg_Psw.h"

#include "outside/common/Guarded.h"
#include "platform/Modal.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT std::int32_t DlgDateText(db::Dataset* DS, std::int32_t Date, Variant Prompt) {
    orbisk::TDlg_Date form(Date, Prompt.toString());
    form.DS = DS;
    runModal(&form);
    return form.answer();
}

// DlgDate(query, proposed date as YYYYMMDD): the date the user chose, as YYYYMMDD.
ZELM_EXPORT std::int32_t DlgDate(db::Dataset* DS, std::int32_t Date) {
    return DlgDateText(DS, Date, Variant());
}

// Saldo_Move_Calc(query, working date as YYYYMMDD, Srm): carries the balances forward to the month of
// the date; a failure is shown, nothing is read back.
ZELM_EXPORT void Saldo_Move_Calc(db::Dataset* DS, std::int32_t Date, VarSrm*) {
    if (!DS || !DS->connection())
        return;
    outside::guarded(nullptr, [&] {
        db::Query q(*DS->connection(),
                    QStringLiteral("select dbo.Saldo_Move_Calc(dbo.inttodate($1::integer))"));
        q.setParams({Variant(Date)});
        if (!q.exec())
            throw db::DbException(q.lastError());
    });
}

// Callers pass "~" as the text; the dialog answers "~" when cancelled whatever was passed.
ZELM_EXPORT void Psw_Chg(TextBuffer* Result, TextBuffer*) {
    orbisk::TDlg_Psw form;
    runModal(&form);
    writeText(Result, form.answer());
}
