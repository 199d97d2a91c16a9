#pragma once

// The modal mask dialog: every object of a class with a tick for membership; saving stores the ticks
// as mask rows before the dialog closes. Two directions:
//  - members: the owner's mask holds the ticked objects (ObjectMsk);
//  - owners: the ticked objects, as owners, hold the given object in their mask (Msk_12).

#include "F_Mask.h"

#include "runtime/TModuleForm.h"

#include <memory>
#include <vector>

class QListWidget;

namespace zelm::pellacor {

class TDlg_Msk : public TModuleForm {
    Q_OBJECT
public:
    enum class Direction { Members, Owners };

    // For Owners, key.owner is the member object and key.memberClass the class of the owners listed.
    TDlg_Msk(MaskKey key, Direction direction);
    ~TDlg_Msk() override;

    bool prepare() override;
    // Stores the ticks and closes; on a database error the dialog stays open with the ticks as they are.
    bool save();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    MaskKey key_;
    Direction direction_;
    std::unique_ptr<db::Query> q_;
    std::vector<Entry> entries_;
    QListWidget* V_Check = nullptr;
};

} // namespace zelm::pellacor
