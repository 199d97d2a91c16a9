// Tavrel: the document journal, a form module the host opens from the role menu.
#include "U_Form_Doc.h"

#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT QWidget* Doc_Prg(QWidget* App, int TypeInterFace, int RoleID, QWidget* Parent, int X1, int Y1,
                             int X2, int Y2, db::Dataset* DS, VarSrm* Srm) {
    return openFormModule({App, TypeInterFace, RoleID, Parent, X1, Y1, X2, Y2, DS, Srm},
                          [] { return new tavrel::TForm_Doc; });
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
