// Orbisk: the date dialog and the password dialog.
#include "U_Dlg_Date.h"
#include "U_Dlg_Progress.h"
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

// Dlg_Inw(query, stock RowGuid, date as YYYYMMDD, Srm): computes the stocktaking sheet of the stock at the
// end of the day; a sheet already posted is refused.
ZELM_EXPORT void Dlg_Inw(db::Dataset* DS, Variant StockID, std::int32_t Date, VarSrm*) {
    orbisk::runStocktaking(DS ? DS->connection() : nullptr, StockID, Date, orbisk::InwRun::Calculate);
}

// Dlg_Progress(query, stock RowGuid, date as YYYYMMDD, action, Srm): 1 writes the sheet's result into
// postings, 2 deletes those postings, 3 deletes the sheet (refused while it is posted).
ZELM_EXPORT void Dlg_Progress(db::Dataset* DS, Variant StockID, std::int32_t Date, std::int32_t Action,
                              VarSrm*) {
    if (Action < 1 || Action > 3) {
        showInfo(nullptr, QStringLiteral("Неизвестное действие с ведомостью инвентаризации"));
        return;
    }
    orbisk::runStocktaking(DS ? DS->connection() : nullptr, StockID, Date, orbisk::InwRun(Action));
}

// Callers pass "~" as the text; the dialog answers "~" when cancelled whatever was passed.
ZELM_EXPORT void Psw_Chg(TextBuffer* Result, TextBuffer*) {
    orbisk::TDlg_Psw form;
    runModal(&form);
    writeText(Result, form.answer());
}
