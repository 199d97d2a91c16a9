// Endrik: the salary calculation of the working month, called by the employees window.
#include "U_CalcMenu.h"

#include "platform/Modal.h"
#include "platform/db/Dataset.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Calc(db::Dataset* DS, Variant MasterID, VarSrm* Srm) {
    if (!DS || !DS->connection())
        return;
    endrik::TCalcMenu form(*DS->connection());
    form.DS = DS;
    form.Srm = Srm;
    form.MasterID = MasterID;
    form.loadLanguage();
    runModal(&form);
}
