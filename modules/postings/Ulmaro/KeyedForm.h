#pragma once

// The keys of the row dialogs, which see every key first: Home closes, Enter finishes the editor and moves
// to the next control, Ctrl+Right and Ctrl+Left move, and Ctrl+End saves where the dialog offers it.

#include "FieldEdit.h"
#include "runtime/TModuleForm.h"

namespace zelm::ulmaro {

class KeyedForm : public TModuleForm {
public:
    // Writes a typed value into the row and runs the rules its change sets off; false when the row is not
    // open or the text is no value of the field.
    virtual bool setFieldText(const QString& field, const QString& text) = 0;

protected:
    virtual bool rowOpen() const = 0;
    // A finished editor whose text changed is written into its field, or shows its value again.
    void commit(FieldEdit* edit);
    // Finishes the edit of the editor the key went to (the focused one of this form when null).
    void commitEditor(QObject* target);
    // What Ctrl+End does; false when the dialog gives it no action.
    virtual bool saveKey() { return false; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Every control of the form passes its keys through the form first.
    void filterKeys();

private:
    bool handleKey(QKeyEvent* event, QObject* target);
};

} // namespace zelm::ulmaro
