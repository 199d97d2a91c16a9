// A form module that role entries name: records how its procedure was called and shows its form.
#include "StandIn.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

namespace {
// Has no content of its own; the object name tells a test which form was opened.
class TForm_StandInRole : public TModuleForm {
public:
    TForm_StandInRole() { setObjectName(QStringLiteral("TForm_StandInRole")); }
};
} // namespace

ZELM_EXPORT QWidget* Doc_Prg(QWidget* App, int TypeInterFace, int RoleID, QWidget* Parent, int X1, int Y1,
                             int X2, int Y2, db::Dataset* DS, VarSrm* Srm) {
    // Written before the form is created, so the arguments are kept as they arrived. The four
    // coordinates become one field, for example "0,0,300,200".
    standin::record(DS, QStringLiteral("TestRoles:Doc_Prg"),
                    {standin::pointer(App), QString::number(TypeInterFace), QString::number(RoleID),
                     standin::pointer(Parent), QStringLiteral("%1,%2,%3,%4").arg(X1).arg(Y1).arg(X2).arg(Y2),
                     standin::pointer(Srm)});
    // The braces fill the call structure by position, so the values must keep this order.
    return openFormModule({App, TypeInterFace, RoleID, Parent, X1, Y1, X2, Y2, DS, Srm},
                          [] { return new TForm_StandInRole; });
}
ZELM_EXPORT void DelW(QObject* Obj) {
    formDelW(Obj);
}
static_assert(std::is_same_v<decltype(Doc_Prg), exports::FormModule>);
