// Stands in for the card module Qiv: cards of its own for groups and months, Doc_Prg for the rest.
#include "Cards.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Qiv_GROUP(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    standin::showCard(QStringLiteral("Qiv:Qiv_GROUP"), DS, ParentWnd, PP, Srm);
}
ZELM_EXPORT void Qiv_MONTH(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    standin::showCard(QStringLiteral("Qiv:Qiv_MONTH"), DS, ParentWnd, PP, Srm);
}
ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    standin::showCard(QStringLiteral("Qiv:Doc_Prg"), DS, ParentWnd, PP, Srm);
}
static_assert(std::is_same_v<decltype(Doc_Prg), exports::ObjectForm>);
