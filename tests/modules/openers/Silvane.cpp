// Stands in for the report module Silvane: its report card, through Doc_Prg only.
#include "Cards.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    standin::showCard(QStringLiteral("Silvane:Doc_Prg"), DS, ParentWnd, PP, Srm);
}
static_assert(std::is_same_v<decltype(Doc_Prg), exports::ObjectForm>);
