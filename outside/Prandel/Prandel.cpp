// Prandel: the picker of fixed assets of kind FIX; the choice is announced to the calling dialog.
#include "outside/common/AssetPicker.h"

#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle Wnd, RecDll* PP, VarSrm*) {
    outside::pickAsset(QStringLiteral("FIX"), QStringLiteral("Основные средства"), DS, Wnd, PP);
}
