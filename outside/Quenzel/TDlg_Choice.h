#pragma once

#include "runtime/TModuleForm.h"

#include <QPair>
#include <QString>
#include <QVector>

class QTableView;

namespace zelm::db {
class Dataset;
class DatasetModel;
} // namespace zelm::db

namespace zelm::quenzel {

// A modal list of the rows of a dataset to choose one from: Enter or a double click chooses the
// current row, Esc closes without a choice. Only the listed fields are shown, under their captions.
class TDlg_Choice : public TModuleForm {
public:
    using Column = QPair<QString, QString>; // field name, caption

    TDlg_Choice(const QString& title, db::Dataset* rows, const QVector<Column>& columns);

    // The chosen row of the dataset; -1 when the dialog closed without a choice.
    int chosenRow() const { return chosen_; }

    void choose();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    db::DatasetModel* model_;
    QTableView* view_;
    int chosen_ = -1;
};

} // namespace zelm::quenzel
