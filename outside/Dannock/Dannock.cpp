// Dannock: the turnover recalculation of the ledger. It asks before it starts, rebuilds every balance
// from the first month that has postings, in one transaction, and says how it went.
#include "outside/common/Guarded.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmVar.h"

using namespace zelm;

// Doc_Prg(window, query, Srm): nothing is read back.
ZELM_EXPORT void Doc_Prg(WindowHandle Wnd, db::Dataset* DS, VarSrm* Srm) {
    (void)Srm;
    if (!DS || !DS->connection())
        return;
    QWidget* parent = widgetOf(Wnd);
    if (!confirm(parent, QStringLiteral("Пересчитать обороты и остатки всех счетов по проводкам?")))
        return;
    const bool done = outside::guarded(parent, [&] {
        BusyCursor busy;
        db::Query q(*DS->connection(),
                    QStringLiteral("select dbo.Saldo_Rebuild(coalesce((select min(u.Date_Up) "
                                   "from dbo.UnAct u), date_trunc('month', now())::date))"));
        if (!q.exec())
            throw db::DbException(q.lastError());
    });
    if (done)
        showInfo(parent, QStringLiteral("Расчет оборотов завершен"));
}
