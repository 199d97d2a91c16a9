#pragma once

#include "runtime/TModuleForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelm::trelmic {

// A plain object card: code, title, short title and the comment of one object. Saving writes the
// Object row and the comment together and tells the opener (saved); previous and next ask the
// opener to move and then show the object the record names. Unsaved changes are asked about before
// moving or closing.
class TForm_Card : public TModuleForm {
public:
    TForm_Card();

    bool prepare() override;

    // Reads the object the record names into the editors; false when there is none.
    bool load();
    // False when nothing was saved (the reason was shown).
    bool save();
    void step(CardAction action);
    bool isModified() const { return modified_; }
    QString classCode() const { return classCode_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Saves or drops pending changes as the user answers; false keeps the card as it is.
    bool settle();
    void setModified(bool modified);

    QLineEdit* code_;
    QLineEdit* title_;
    QLineEdit* shortTitle_;
    QPlainTextEdit* comment_;
    QPushButton* prev_;
    QPushButton* next_;
    QPushButton* save_;
    QString classCode_;
    Variant rowGuid_;
    bool canMove_ = false;
    bool modified_ = false;
    bool loading_ = false;
};

} // namespace zelm::trelmic
