/*
 * Loads one text attribute of the bound row's object into the editor and writes it back on focus
 * loss or when the link calls flush. Both directions rely on owner_, the object the text was
 * loaded for, and shown_, the text last loaded or stored. An edit is pending while the editor
 * differs from shown_.
 */
#include "AttrMemo.h"

#include "controls/AttrValues.h"
#include "runtime/ZelmLibDialogs.h"

namespace zelm::qiv {

TAttrMemo::TAttrMemo(const QString& objectName, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(objectName);
    setTabChangesFocus(false);
    link_.flush = [this] { Savevar(); };
    link_.dataChanged = [this] { RefreshData(); };
    link_.deactivated = [this] { RefreshData(); };
}

void TAttrMemo::bind(db::Dataset* row, const QString& idField, const QString& name, db::Query* query,
                     int kind) {
    name_ = name;
    kind_ = kind;
    query_ = query;
    link_.bind(row, idField);
    RefreshData();
}

void TAttrMemo::RefreshData() {
    db::Dataset* row = link_.dataset();
    const bool stored =
        link_.isActive() && row->recordCount() > 0 && row->state() != db::DatasetState::Insert;
    const Variant owner = stored ? link_.ownerValue() : Variant::null();
    setReadOnly(owner.isNull());
    // The same owner again leaves the editor alone, so a refresh of the row does not wipe text
    // still being typed.
    if (!owner.isNull() && !owner_.isNull() && owner.toString() == owner_.toString())
        return;
    owner_ = owner;
    shown_ = owner.isNull() || !query_ ? QString() : attr::readText(*query_, kind_, owner, name_, QString());
    setPlainText(shown_);
}

void TAttrMemo::Savevar() {
    if (!query_ || owner_.isNull() || toPlainText() == shown_)
        return;
    try {
        attr::writeText(*query_, kind_, owner_, name_, QString(), toPlainText());
        // Reached only when the write did not throw; after a failure the text still counts as
        // pending and the next focus loss tries again.
        shown_ = toPlainText();
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
}

void TAttrMemo::focusOutEvent(QFocusEvent* event) {
    Savevar();
    QPlainTextEdit::focusOutEvent(event);
}

} // namespace zelm::qiv
