// Kelvane: the goods window, opened by the host from the role menu as a form module.
#include "U_Form_MS.h"

#include "platform/db/Dataset.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

// Returns null when the host gives no dataset or one without a connection; else the host's
// arguments go on to openFormModule with a factory that makes the window.
ZELM_EXPORT QWidget* Doc_Prg(QWidget* App, int TypeInterFace, int RoleID, QWidget* Parent, int X1, int Y1,
                             int X2, int Y2, db::Dataset* DS, VarSrm* Srm) {
    if (!DS || !DS->connection())
        return nullptr;
    // The window works on the host's own connection, which must therefore outlive it.
    db::Connection* connection = DS->connection();
    return openFormModule({App, TypeInterFace, RoleID, Parent, X1, Y1, X2, Y2, DS, Srm},
                          [connection] { return new kelvane::TForm_MS(*connection); });
}

ZELM_EXPORT int SetPos(WindowHandle Wnd, int X1, int Y1, int X2, int Y2) {
    return formSetPos(Wnd, X1, Y1, X2, Y2);
}

ZELM_EXPORT void DelW(QObject* P) {
    formDelW(P);
}

ZELM_EXPORT void SetApp() {
    formSetApp();
}
