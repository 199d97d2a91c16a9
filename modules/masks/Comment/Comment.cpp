// Comment: one string attribute of one object in a small memo dialog.
#include "U_Dlg_MVL.h"

#include "platform/Modal.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ModuleExport.h"

using namespace zelm;
using namespace zelm::comment;

namespace {

// Both exports end here. The ids must be set before runModal, because the dialog reads its text
// when it is first shown. A null caption keeps the dialog's own title.
void edit(db::Dataset* DS, const QString& masterId, const QString& typeVar, const QString& fieldName,
          const QString* caption) {
    if (!DS || !DS->connection())
        return;
    TDlg_MVL form(*DS->connection());
    form.DS = DS;
    form.MasterId = masterId;
    form.TypeVar = typeVar;
    form.FieldName = fieldName;
    if (caption)
        form.setWindowTitle(*caption);
    form.loadLanguage();
    runModal(&form);
}

// A blank value becomes an empty string, which the dialog takes as no owner or no field and then
// stores nothing.
QString text(const Variant& v) {
    return v.isBlank() ? QString() : v.toString();
}

} // namespace

ZELM_EXPORT void Dlg_Comment(db::Dataset* DS, Variant MasterId, Variant TypeVar, Variant FieldName,
                             Variant Caption) {
    // The caption is passed even when blank, so an empty one replaces the default title; only
    // Dlg_Tvl keeps it.
    const QString caption = text(Caption);
    edit(DS, text(MasterId), text(TypeVar), text(FieldName), &caption);
}

ZELM_EXPORT void Dlg_Tvl(db::Dataset* DS, const TextBuffer* MasterId, const TextBuffer* TypeVar,
                         const TextBuffer* FieldName, int /*Unused*/) {
    edit(DS, readText(MasterId), readText(TypeVar), readText(FieldName), nullptr);
}
