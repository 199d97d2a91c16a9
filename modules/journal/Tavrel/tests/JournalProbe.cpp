// A document module for the journal's tests: while it is open it asks the journal, in turn, for each
// action that ZELM_JOURNAL_PROBE lists ("2,5,3"), and writes each document the journal answered into the
// temporary table journal_probe of the caller's connection.
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmVar.h"

#include <QStringList>

using namespace zelm;

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm*) {
    if (!DS || !DS->connection() || !PD)
        return;
    const auto write = [&](int action) {
        db::Query q(*DS->connection(),
                    QStringLiteral("insert into journal_probe (action, message, docid) values ($1, $2, $3)"));
        q.setParams({Variant(action), Variant(PD->MessageID),
                     Variant(PD->DocID.isBlank() ? QString() : PD->DocID.toString())});
        q.exec();
    };
    write(0);
    for (const QString& a : qEnvironmentVariable("ZELM_JOURNAL_PROBE").split(u',', Qt::SkipEmptyParts)) {
        sendNotice(ParentWnd, PD->MessageID, a.toInt());
        write(a.toInt());
    }
}
