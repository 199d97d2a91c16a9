#pragma once

// The attribute window of an owner: modal (Doc_Qiv, VarAtt) or embedded in a caller's window
// (VarAttFrm). Every committed edit is stored at once.

#include "mAttrPanel.h"

#include "runtime/TModuleForm.h"

#include <optional>

namespace zelm::item {

class TForm_Att : public TModuleForm {
    Q_OBJECT
public:
    struct Request {
        Variant owner;
        // The key whose registered fields are listed; none: the owner's class (the owner is an object).
        std::optional<QString> key;
        QString caption;
        bool embedded = false;
    };

    explicit TForm_Att(Request request, QWidget* parent = nullptr);

    bool prepare() override;
    // wParam 0: the caller's window is now lParam pixels wide.
    qint64 onNotice(int wParam, qint64 lParam) override;

    TmAttrPanel* panel() const { return panel_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Request request_;
    TmAttrPanel* panel_ = nullptr;
};

} // namespace zelm::item
