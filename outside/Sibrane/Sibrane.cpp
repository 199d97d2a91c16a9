// Sibrane: the goods card. Shows the goods' code and title; with moving allowed its buttons ask the
// opener for the previous or next goods and show what the opener wrote into RowGuid.
#include "outside/common/ObjectCard.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

namespace {

void showCard(db::Dataset* DS, WindowHandle Wnd, RecDll* PP) {
    outside::showObjectCard(DS, Wnd, PP, QStringLiteral("TForm_Goods"), QStringLiteral("Товар"));
}

} // namespace

ZELM_EXPORT void CardGoods(db::Dataset* DS, WindowHandle Wnd, RecDll* PP, VarSrm*) {
    showCard(DS, Wnd, PP);
}

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle Wnd, RecDll* PP, VarSrm*) {
    showCard(DS, Wnd, PP);
}
