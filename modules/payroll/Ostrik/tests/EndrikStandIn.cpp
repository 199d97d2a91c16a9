// Stands in for the salary calculation: records how Calc was called and runs the statement the test
// set as its answer on the caller's connection, as a calculation would change the pay cards.
#include "tests/modules/openers/StandIn.h"

#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Calc(db::Dataset* DS, Variant MasterID, VarSrm* Srm) {
    standin::record(
        DS, QStringLiteral("Calc"),
        {standin::describe(MasterID), standin::pointer(Srm), QString::number(Srm ? Srm->Date_Cur : 0)});
    const QString sql = standin::answer(DS, QStringLiteral("Calc"));
    if (sql.isEmpty())
        return;
    db::Query q(standin::connectionOf(DS), sql);
    if (!q.exec())
        throw db::DbException(q.lastError());
}
