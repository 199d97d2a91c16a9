// Haldrin: the employee card. Shows the person's code and title; with moving allowed its buttons ask the
// opener for the previous or next employee.
#include "outside/common/ObjectCard.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

// Doc_Prg(query, window or 0, RecDll with RowGuid the person, Srm): the modal card; nothing is read back.
ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle Wnd, RecDll* PP, VarSrm*) {
    outside::showObjectCard(DS, Wnd, PP, QStringLiteral("TForm_Person"), QStringLiteral("Сотрудник"));
}
