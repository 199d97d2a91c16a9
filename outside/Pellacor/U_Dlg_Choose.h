#pragma once

// A list of objects to choose one from: Enter or a double click chooses, Escape closes without a choice.

#include "F_Mask.h"

#include "runtime/TModuleForm.h"

#include <vector>

class QListWidget;

namespace zelm::pellacor {

class TDlg_Choose : public TModuleForm {
    Q_OBJECT
public:
    TDlg_Choose(const QString& caption, std::vector<Entry> entries);

    // Takes the current entry and closes.
    void choose();
    // The object chosen; Null when none was.
    Variant chosen() const { return chosen_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<Entry> entries_;
    QListWidget* V_Choose;
    Variant chosen_ = Variant::null();
};

// "code — title", or the code alone.
QString entryText(const QString& code, const QString& title);

} // namespace zelm::pellacor
