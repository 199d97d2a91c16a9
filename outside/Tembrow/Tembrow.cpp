// Tembrow: the picker of fixed assets of kind OS; called without a window, nothing is read back.
#include "outside/common/AssetPicker.h"

#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle Wnd, RecDll* PP, VarSrm*) {
    outside::pickAsset(QStringLiteral("OS"), QStringLiteral("Объекты основных средств"), DS, Wnd, PP);
}
