#pragma once

// A several-line editor of one text attribute (VarTvl, or VarMvl for kind 1) of the object the card's row
// stands on. The text is written when the editor is left or the card closes, never while the user is still
// typing. Tabs and line breaks are kept. A row not stored yet has no attributes: the editor is read-only
// until it is.

#include "controls/AttrLink.h"
#include "platform/db/Query.h"

#include <QPlainTextEdit>

namespace zelm::qiv {

class TAttrMemo : public QPlainTextEdit {
public:
    TAttrMemo(const QString& objectName, QWidget* parent);

    // The card's row, its identifier field, the attribute's name and the scratch query.
    void bind(db::Dataset* row, const QString& idField, const QString& name, db::Query* query, int kind = 4);
    // Writes a pending edit now.
    void Savevar();
    // Shows the attribute of the row's object again (after the row moved, was stored or closed).
    void RefreshData();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    AttrLink link_;
    QString name_;
    int kind_ = 4;
    db::Query* query_ = nullptr;
    Variant owner_ = Variant::null();
    QString shown_;
};

} // namespace zelm::qiv
