// A card library that a class names in DLLNAME: a card for class TESTB, Doc_Prg for the rest.
#include "Cards.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Qiv_TESTB(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    standin::showCard(QStringLiteral("TestCards:Qiv_TESTB"), DS, ParentWnd, PP, Srm);
}
ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    standin::showCard(QStringLiteral("TestCards:Doc_Prg"), DS, ParentWnd, PP, Srm);
}
static_assert(std::is_same_v<decltype(Doc_Prg), exports::ObjectForm>);
