// Person: the employee card. Shows the employee's code and name; with moving allowed its buttons ask the
// opener for the previous or next employee and show what the opener wrote into RowGuid.
#include "outside/common/ObjectCard.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle Wnd, RecDll* PP, VarSrm*) {
    outside::showObjectCard(DS, Wnd, PP, QStringLiteral("TForm_Person"), QStringLiteral("Сотрудник"));
}
