#pragma once

// The new-object wizard: the user types the title of a new object of a class; the object is created
// with the given code, or with the next free code of the class drawn by the server as it is inserted.

#include "runtime/TModuleForm.h"

#include <QString>

class QLineEdit;

namespace zelm::tumbrel {

class TDlg_Wizard : public TModuleForm {
    Q_OBJECT
public:
    // An empty code: the server chooses it.
    TDlg_Wizard(const QString& classId, const QString& code);

    bool prepare() override;
    // Creates the object; its RowGuid, or the empty text after a message when it cannot be created.
    QString create(const QString& title);
    // The RowGuid of the object created; empty while none was.
    QString created() const { return created_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString classId_;
    QString code_;
    QString created_;
    QLineEdit* C_Title = nullptr;
};

} // namespace zelm::tumbrel
