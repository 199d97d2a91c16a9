// Brascot: the field properties of a dictionary.
#include "DictionaryClass.h"
#include "TForm_Fields.h"

#include "platform/Dialogs.h"
#include "platform/Modal.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmLibDialogs.h"

#include <memory>

using namespace zelm;

// Vesk_Dom(query, code of a class or group object, Srm): lists and edits the attribute fields of the
// dictionary's class, modally. No result.
ZELM_EXPORT void Vesk_Dom(db::Dataset* Query, Variant Code, VarSrm* Srm) {
    if (!Query || !Query->connection())
        return;
    try {
        db::Query q(*Query->connection());
        const QString classCode = brascot::dictionaryClass(q, Code.toString());
        if (classCode.isEmpty()) {
            showInfo(nullptr, QStringLiteral("Справочник «%1» не найден").arg(Code.toString()));
            return;
        }
        auto form = std::make_unique<brascot::TForm_Fields>(classCode);
        form->DS = Query;
        form->Srm = Srm;
        if (form->prepare())
            runModal(form.get());
    } catch (const db::DbException& e) {
        const QString text = SqlErrorText(e.error(), QStringLiteral("Err"));
        showError(nullptr, text.isEmpty() ? e.error().text() : text);
    } catch (...) {
        showError(nullptr, QStringLiteral("Непредвиденная ошибка"));
    }
}
