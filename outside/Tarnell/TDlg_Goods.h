#pragma once

#include "GoodsSearch.h"

#include "runtime/TModuleForm.h"

class QCheckBox;
class QLineEdit;
class QTableView;

namespace zelm::db {
class Dataset;
class DatasetModel;
} // namespace zelm::db

namespace zelm::tarnell {

// The goods picker: a search line (Enter searches), the goods found, and, when the request names a
// stock, a switch between the goods of that stock and all goods. Enter or a double click in the list
// chooses, Esc closes without a choice.
class TDlg_Goods : public TModuleForm {
public:
    TDlg_Goods();

    bool prepare() override;

    // Runs the search with the current text and switch; false after a database error (shown).
    bool search();
    void choose();
    void cancel();

    bool chosen() const { return chosen_; }
    Variant chosenId() const { return chosenId_; }
    QString chosenCode() const { return chosenCode_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    db::Dataset* rows_ = nullptr;
    db::DatasetModel* model_ = nullptr;
    QLineEdit* search_;
    QCheckBox* onlyStock_;
    QTableView* view_;
    GoodsFilter filter_;
    Variant stockId_;
    bool chosen_ = false;
    Variant chosenId_;
    QString chosenCode_;
};

} // namespace zelm::tarnell
