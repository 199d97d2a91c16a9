#pragma once

// A small memo editing one string attribute (MVL of VarMvl) of one object; an empty text removes it.

#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

class QPlainTextEdit;
class QPushButton;

namespace zelm::comment {

class TDlg_MVL : public TModuleForm {
    Q_OBJECT
public:
    explicit TDlg_MVL(db::Connection& connection);

    QString MasterId, TypeVar, FieldName;

    void formShow();
    void Btn_SaveClick();
    QPlainTextEdit* memo() const { return C_Memo; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    db::Query Q_Var, Q_Save;
    bool shown_ = false;
    QPlainTextEdit* C_Memo = nullptr;
    QPushButton* Btn_Save = nullptr;
};

} // namespace zelm::comment
