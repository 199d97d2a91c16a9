/*
 * Keeps a line editor and one dataset field in step. Dataset signals lead to refresh(), which
 * shows the field, and typing leads to typed(), which starts the edit and writes the field. The
 * writing_ flag stops the second path from setting off the first.
 */
#include "DbEdit.h"

namespace zelm::qiv {

TDbEdit::TDbEdit(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(objectName);
    connect(this, &QLineEdit::textEdited, this, &TDbEdit::typed);
}

void TDbEdit::bind(db::Dataset* dataset, const QString& field, std::function<bool()> beginEdit) {
    dataset_ = dataset;
    field_ = field;
    beginEdit_ = std::move(beginEdit);
    const auto again = [this] {
        if (!writing_)
            refresh();
    };
    connect(dataset, &db::Dataset::resetDone, this, again);
    connect(dataset, &db::Dataset::rowsChanged, this, again);
    connect(dataset, &db::Dataset::currentRowChanged, this, again);
    connect(dataset, &db::Dataset::rowInserted, this, again);
    connect(dataset, &db::Dataset::rowRemoved, this, again);
    refresh();
}

void TDbEdit::refresh() {
    db::Dataset* ds = dataset_;
    const bool open = ds && ds->isActive();
    setReadOnly(!open);
    QString text;
    if (open && ds->recordCount() > 0 && ds->fieldIndex(field_) >= 0)
        text = ds->field(field_).asString();
    // Text that is already right is not set again. Otherwise the cursor keeps its place as far as
    // the new text allows: from position 9 in a text of 4 it moves to 4.
    if (text != this->text()) {
        const int at = cursorPosition();
        setText(text);
        setCursorPosition(qMin(at, text.size()));
    }
}

void TDbEdit::typed(const QString& text) {
    db::Dataset* ds = dataset_;
    // Starting the edit may insert the row, which shows its empty field; the typed text stays.
    writing_ = true;
    if (!ds || !beginEdit_ || !beginEdit_()) {
        writing_ = false;
        // The edit was refused, so the typed text is replaced by the field's value. The flag is
        // cleared first to let later signals through again.
        refresh();
        return;
    }
    // An emptied editor stores null, not an empty string. The flag is still up because the change
    // may raise dataset signals.
    ds->field(field_).setValue(text.isEmpty() ? Variant::null() : Variant(text));
    writing_ = false;
}

} // namespace zelm::qiv
