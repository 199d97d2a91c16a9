// Domain: the dictionary pickers. Each export makes one picker form on the caller's connection, shows it
// modally, reads the choice and frees the form.
#include "DomainArgs.h"
#include "U_MainForm.h"

#include "platform/Modal.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ModuleExport.h"

#include <QStringList>
#include <memory>

using namespace zelm;
using namespace zelm::domain;

namespace {

// The tree picker filled from the export's arguments. The "*NN" prefix of SqlStr is dropped by every
// export, so no caller's statement starts with it; only DomainView takes the font size from it.
std::unique_ptr<TMainForm> mainForm(db::Dataset* DS, const Variant& DomainName, const Variant& Flg,
                                    const Variant& SqlStr, const Variant& FindCode, const Variant& isEdit,
                                    VarSrm* Srm, bool view) {
    if (!DS || !DS->connection())
        return nullptr;
    auto form = std::make_unique<TMainForm>(*DS->connection());
    const DomainNameParts name = splitDomainName(DomainName);
    const SqlStrParts sql = splitSqlStr(SqlStr);
    form->DS = DS;
    form->Srm = Srm;
    form->DomainName = name.classCode;
    form->Title = name.title;
    form->SqlStr = sql.text;
    form->FontSize = view ? sql.fontSize : 0;
    form->Flg = Flg;
    form->FindCode = FindCode;
    form->isEdit = isEdit.isNull() || isEdit.isEmpty() ? 0 : isEdit.toInt();
    form->isView = view;
    form->loadLanguage();
    return form;
}

void pick(TextBuffer* Result, db::Dataset* DS, const Variant& DomainName, const Variant& Flg,
          const Variant& SqlStr, const Variant& FindCode, const Variant& isEdit, VarSrm* Srm,
          const char* field) {
    writeText(Result, QString());
    auto form = mainForm(DS, DomainName, Flg, SqlStr, FindCode, isEdit, Srm, false);
    if (!form)
        return;
    if (runModal(form.get()) != TMainForm::mrOk)
        return;
    const Variant chosen = form->focusedValue(QString::fromLatin1(field));
    writeText(Result, chosen.isNull() ? QString() : chosen.toString());
}

} // namespace

ZELM_EXPORT void DomainCode(TextBuffer* Result, db::Dataset* DS, Variant DomainName, Variant Flg,
                            Variant SqlStr, Variant FindCode, Variant isEdit, VarSrm* Srm) {
    pick(Result, DS, DomainName, Flg, SqlStr, FindCode, isEdit, Srm, "Code");
}

ZELM_EXPORT void DomainID(TextBuffer* Result, db::Dataset* DS, Variant DomainName, Variant Flg,
                          Variant SqlStr, Variant FindCode, Variant isEdit, VarSrm* Srm) {
    pick(Result, DS, DomainName, Flg, SqlStr, FindCode, isEdit, Srm, "RowGuid");
}

ZELM_EXPORT void DomainView(db::Dataset* DS, Variant DomainName, Variant Flg, Variant SqlStr,
                            Variant FindCode, Variant isEdit, VarSrm* Srm) {
    auto form = mainForm(DS, DomainName, Flg, SqlStr, FindCode, isEdit, Srm, true);
    if (!form)
        return;
    if (auto* ok = form->findChild<QWidget*>(QStringLiteral("Btn_Ok")))
        ok->hide();
    runModal(form.get());
}
