// A document module: its document form, modal; it raises an error instead when told to.
#include "StandIn.h"
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

#include <QGuiApplication>

using namespace zelm;

namespace {
// An empty form with just an object name to find it by; the export below does the recording.
class TForm_StandInDocument : public TModuleForm {
public:
    TForm_StandInDocument() { setObjectName(QStringLiteral("TForm_StandInDocument")); }
};
} // namespace

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm) {
    // Recording comes before both the error and the form, so the call is in the table whichever
    // way it ends. The last field samples the application's override cursor at the moment of the
    // call: "busy" if one is set, otherwise "idle".
    standin::record(DS, QStringLiteral("TestDocument:Doc_Prg"),
                    {standin::describe(PD->DocID), QString::number(PD->MessageID),
                     QStringLiteral("%1%2%3%4").arg(PD->Ins).arg(PD->Pst).arg(PD->Del).arg(PD->Mov),
                     QString::number(PD->DocSum), standin::describe(PD->VDCID), standin::describe(PD->Code),
                     QString::number(ParentWnd), standin::pointer(PD), standin::pointer(Srm),
                     QGuiApplication::overrideCursor() ? QStringLiteral("busy") : QStringLiteral("idle")});
    // Only the exact answer "throw" raises the error; any other answer, or none, goes on to the
    // form.
    if (standin::answer(DS, QStringLiteral("TestDocument:Doc_Prg")) == u"throw")
        throw std::runtime_error("the document cannot be opened");
    openRecordForm(DS, ParentWnd, PD, Srm, [] { return new TForm_StandInDocument; });
}
static_assert(std::is_same_v<decltype(Doc_Prg), exports::DocumentForm>);
