// Brunex: the trade window, opened by the host from the role menu as a form module.
#include "U_Form_Main.h"

#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT QWidget* Doc_Prg(QWidget* App, int TypeInterFace, int RoleID, QWidget* Parent, int X1, int Y1,
                             int X2, int Y2, db::Dataset* DS, VarSrm* Srm) {
    if (!DS || !DS->connection())
        return nullptr;
    db::Connection* connection = DS->connection();
    if (TypeInterFace != 0)
        return openFormModule({App, TypeInterFace, RoleID, Parent, X1, Y1, X2, Y2, DS, Srm},
                              [connection] { return new brunex::TForm_Main(*connection); });
    // Type 0: a borderless maximised window of its own, given no parent and not moved to the rectangle.
    auto* form = new brunex::TForm_Main(*connection);
    form->App = App;
    form->TypeInterFace = 0;
    form->RoleID = RoleID;
    form->ParentWnd = handleOf(App);
    form->Srm = Srm;
    form->DS = DS;
    form->OpenedAsFormModule = true;
    if (!form->prepare()) {
        delete form;
        return nullptr;
    }
    form->loadLanguage();
    form->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    form->showMaximized();
    return form;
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
