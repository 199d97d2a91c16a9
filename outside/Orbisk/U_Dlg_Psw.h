#pragma once

// The password dialog: the new password typed twice. The password lives only in the two editors and
// in the answer handed to the caller; it is never shown, logged or stored here.

#include "runtime/TModuleForm.h"

class QLineEdit;

namespace zelm::orbisk {

class TDlg_Psw : public TModuleForm {
    Q_OBJECT
public:
    // The answer the callers read as "cancelled"; it is therefore no password.
    static constexpr char16_t cancelled[] = u"~";

    TDlg_Psw();
    ~TDlg_Psw() override;

    // Checks the two entries; on success keeps the password as the answer and closes.
    bool accept();
    // The new password, or "~" when the user cancelled.
    QString answer() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void clearEntries();

    QLineEdit* C_Psw;
    QLineEdit* C_Psw2;
    QString password_;
    bool accepted_ = false;
};

} // namespace zelm::orbisk
