// Domain: the dictionary pickers. Each export makes one picker form on the caller's connection, shows it
// modally, reads the choice and frees the form.
#include "DomainArgs.h"
#include "U_MainForm.h"
#include "U_MskDomain.h"
#include "runtime/U_MskForm.h"

#include "platform/Modal.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmLibDialogs.h"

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

std::unique_ptr<TMskForm> mskForm(db::Dataset* DS, const Variant& DomainName, VarSrm* Srm) {
    if (!DS || !DS->connection())
        return nullptr;
    auto form = std::make_unique<TMskForm>(*DS->connection());
    const DomainNameParts name = splitDomainName(DomainName);
    form->DS = DS;
    form->Srm = Srm;
    form->DomainName = Variant(name.classCode);
    form->Title = name.title;
    form->loadLanguage();
    return form;
}

// The ticked values after OK; none after any other close.
QStringList ticked(db::Dataset* DS, const Variant& DomainName, VarSrm* Srm, bool ids) {
    auto form = mskForm(DS, DomainName, Srm);
    if (!form || runModal(form.get()) != TMskForm::mrOk)
        return {};
    return form->tickedValues(ids);
}

// The codes joined by commas that fit the 255-byte answer, whole codes only; the user is told when some
// did not fit rather than losing them without a word.
QString fittingCodes(const QStringList& codes) {
    QString text;
    for (const QString& code : codes) {
        const QString next = text.isEmpty() ? code : text + u',' + code;
        if (next.toUtf8().size() > qsizetype(TextBuffer::capacity)) {
            ShowInfo(QStringLiteral("Выбрано кодов: %1, в ответ поместились первые %2")
                         .arg(codes.size())
                         .arg(text.isEmpty() ? 0 : text.count(u',') + 1));
            break;
        }
        text = next;
    }
    return text;
}

} // namespace

ZELM_EXPORT void DomainMsk(TextBuffer* Result, db::Dataset* DS, Variant DomainName, Variant MasterID,
                           Variant MskClassID, VarSrm* Srm) {
    writeText(Result, QString());
    if (!DS || !DS->connection())
        return;
    TMskDomain form(*DS->connection());
    const DomainNameParts name = splitDomainName(DomainName);
    QString mask = MskClassID.isNull() || MskClassID.isEmpty() ? QString() : MskClassID.toString();
    int fontSize = 0;
    if (mask.size() >= 3 && mask[0] == u'*' && mask[1].isDigit() && mask[2].isDigit()) {
        fontSize = mask.mid(1, 2).toInt();
        mask = mask.mid(3);
    }
    form.DS = DS;
    form.Srm = Srm;
    form.DomainName = name.classCode;
    form.Title = name.title;
    form.MasterID = MasterID;
    form.MskClassID = mask.trimmed().contains(u' ') ? mask : mask.trimmed();
    form.FontSize = fontSize;
    form.loadLanguage();
    runModal(&form);
    writeText(Result, form.chosenCode());
}

ZELM_EXPORT void DomainList(TextBuffer* Result, db::Dataset* DS, Variant DomainName, VarSrm* Srm) {
    writeText(Result, QString());
    writeText(Result, fittingCodes(ticked(DS, DomainName, Srm, false)));
}

// The caller's own list, its whole text replaced: one line per ticked value, none when cancelled.
ZELM_EXPORT QStringList* DomainListeX(db::Dataset* DS, Variant DomainName, QStringList* List, VarSrm* Srm) {
    const QStringList values = ticked(DS, DomainName, Srm, false);
    if (List)
        *List = values;
    return List;
}

ZELM_EXPORT QStringList* DomainListID(db::Dataset* DS, Variant DomainName, QStringList* List, VarSrm* Srm) {
    const QStringList values = ticked(DS, DomainName, Srm, true);
    if (List)
        *List = values;
    return List;
}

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
