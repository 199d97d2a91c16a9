// Stands in for the pay card: records the record it was lent, then sends its opener the row actions the
// test set (comma-separated lParam values, wParam the record's MessageID) and records the document the
// record names after each.
#include "tests/modules/openers/StandIn.h"

#include "platform/Window.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm*) {
    standin::record(DS, QStringLiteral("PayCard"),
                    {standin::describe(PD->DocID), QString::number(PD->MessageID),
                     QStringLiteral("%1%2%3%4").arg(PD->Ins).arg(PD->Pst).arg(PD->Del).arg(PD->Mov)});
    const QString actions = standin::answer(DS, QStringLiteral("PayCard"));
    for (const QString& action : actions.split(u',', Qt::SkipEmptyParts)) {
        sendNotice(ParentWnd, PD->MessageID, action.toLongLong());
        standin::record(DS, QStringLiteral("PayCard:") + action, {standin::describe(PD->DocID)});
    }
}
static_assert(std::is_same_v<decltype(Doc_Prg), exports::DocumentForm>);
