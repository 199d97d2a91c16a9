#pragma once

// The list page of a mask, embedded in a caller's window: the members of the owner's list in their
// order, added from a list of the member class's objects, removed, and moved up and down.

#include "F_Mask.h"

#include "runtime/TModuleForm.h"

#include <memory>
#include <vector>

class QTableWidget;
class QPushButton;

namespace zelm::pellacor {

class TForm_Pellacor : public TModuleForm {
    Q_OBJECT
public:
    TForm_Pellacor(MaskKey key, QWidget* parent);
    ~TForm_Pellacor() override;

    bool prepare() override;
    // wParam 0: the caller's panel is now lParam pixels wide.
    qint64 onNotice(int wParam, qint64 lParam) override;

    // Reads the list again and keeps the current member where it can.
    bool reload(const Variant& current = Variant());
    // Offers the class's objects that are not yet members and appends the one chosen.
    bool chooseAndAdd();
    bool addMember(const Variant& object);
    // Removes the current member after the user confirmed.
    bool removeCurrent();
    // Moves the current member one place up (-1) or down (+1).
    bool moveCurrent(int delta);

    const std::vector<Member>& members() const { return members_; }

private:
    Variant currentRow() const;
    void showButtons();

    MaskKey key_;
    std::unique_ptr<db::Query> q_;
    std::vector<Member> members_;
    QTableWidget* V_Msk = nullptr;
    QPushButton* Btn_Del = nullptr;
    QPushButton* Btn_Up = nullptr;
    QPushButton* Btn_Down = nullptr;
};

} // namespace zelm::pellacor
