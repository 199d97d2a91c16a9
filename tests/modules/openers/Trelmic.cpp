// Stands in for the outside card module Trelmic, the payroll modules' default card.
#include "Cards.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    standin::showCard(QStringLiteral("Trelmic:Doc_Prg"), DS, ParentWnd, PP, Srm);
}
static_assert(std::is_same_v<decltype(Doc_Prg), exports::ObjectForm>);
