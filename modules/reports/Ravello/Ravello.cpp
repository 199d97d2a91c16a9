// Ravello: the report window handed out as a page embedded in the caller's window.
#include "U_Form_Report.h"

#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

using namespace zelm;
using zelm::ravello::TForm_Report;

ZELM_EXPORT QWidget* Mng_Rpt(WindowHandle ParentHwnd, int FrmHandle, int X1, int Y1, int X2, int Y2,
                             Variant SectionID, db::Dataset* DataSet, VarSrm* Srm) {
    // The window lives on the caller's connection; without the caller's dataset there is none to use.
    if (!DataSet || !DataSet->connection())
        return nullptr;
    auto* form = new TForm_Report;
    form->connectTo(DataSet->connection());
    form->Srm = Srm;
    form->SectionID = SectionID;
    form->FrmHandle = FrmHandle;
    // Placed only once the fields are set: showing it registers the functions and reads the scheme.
    if (QWidget* parent = ParentHwnd ? widgetOf(ParentHwnd) : nullptr) {
        form->setParent(parent, Qt::Widget);
        setWindowPos(handleOf(form), X1, Y1, X2, Y2);
    }
    return form;
}

ZELM_EXPORT int SetPos(WindowHandle Wnd, int X1, int Y1, int X2, int Y2) {
    return formSetPos(Wnd, X1, Y1, X2, Y2);
}

ZELM_EXPORT void DelW(QObject* P) {
    formDelW(P);
}

ZELM_EXPORT WindowHandle mSetParent(WindowHandle Wnd, WindowHandle NewParent) {
    return formSetParent(Wnd, NewParent);
}
