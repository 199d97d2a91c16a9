#pragma once

// The modal rich-text dialog of an owner's text: saved on request, and on closing after a question.

#include "mRtfEditor.h"

#include "runtime/TModuleForm.h"

namespace zelm::rtf {

class TDlg_RTF : public TModuleForm {
    Q_OBJECT
public:
    TDlg_RTF(const Variant& owner, const QString& field);

    bool prepare() override;
    TmRtfEditor* editor() const { return editor_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Variant owner_;
    QString field_;
    TmRtfEditor* editor_ = nullptr;
};

} // namespace zelm::rtf
