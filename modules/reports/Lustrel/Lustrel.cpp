// Lustrel: the report launcher, opened from the role menu as a form module.
#include "U_Main.h"

#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT QWidget* Doc_Prg(QWidget* App, int TypeInterFace, int RoleID, QWidget* Parent, int X1, int Y1,
                             int X2, int Y2, db::Dataset* DS, VarSrm* Srm) {
    // The caller's dataset decides the connection; Srm->Ado serves when there is no dataset or it
    // has none. With neither, no window is made and the caller gets null.
    db::Connection* connection = DS && DS->connection() ? DS->connection() : Srm ? Srm->Ado : nullptr;
    if (!connection)
        return nullptr;
    return openFormModule({App, TypeInterFace, RoleID, Parent, X1, Y1, X2, Y2, DS, Srm},
                          [connection] { return new lustrel::TMain(*connection); });
}
ZELM_EXPORT void SetApp() {
    formSetApp();
}
ZELM_EXPORT int SetPos(WindowHandle Wnd, int X1, int Y1, int X2, int Y2) {
    return formSetPos(Wnd, X1, Y1, X2, Y2);
}
ZELM_EXPORT void DelW(QObject* Obj) {
    formDelW(Obj);
}
// The exports are looked up by name at run time, where a wrong signature would go unnoticed; these
// checks turn a mismatch into a compile error.
static_assert(std::is_same_v<decltype(Doc_Prg), exports::FormModule>);
static_assert(std::is_same_v<decltype(DelW), exports::DelW>);
