// Tumbrel: the new-object wizard.
#include "U_Dlg_Wizard.h"

#include "outside/common/FormCalls.h"
#include "platform/TextBuffer.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

namespace {

// The RowGuid of the object created, or the empty text when none was.
void runWizard(TextBuffer* Result, db::Dataset* DS, const QString& classId, const QString& code,
               VarSrm* Srm) {
    writeText(Result, QString());
    tumbrel::TDlg_Wizard form(classId, code);
    outside::runPrepared(form, DS, Srm);
    writeText(Result, form.created());
}

} // namespace

ZELM_EXPORT void Wizard(TextBuffer* Result, db::Dataset* DS, TextBuffer* ClassID, VarSrm* Srm) {
    runWizard(Result, DS, readText(ClassID), QString(), Srm);
}

ZELM_EXPORT void WizardCode(TextBuffer* Result, db::Dataset* DS, TextBuffer* ClassID, TextBuffer* Code,
                            VarSrm* Srm) {
    runWizard(Result, DS, readText(ClassID), readText(Code), Srm);
}

// WizardQiv(text answer, query, class code, proposed code, Srm): the same wizard with Variant arguments.
ZELM_EXPORT void WizardQiv(TextBuffer* Result, db::Dataset* DS, Variant ClassID, Variant Code, VarSrm* Srm) {
    runWizard(Result, DS, ClassID.toString(), Code.isBlank() ? QString() : Code.toString(), Srm);
}
