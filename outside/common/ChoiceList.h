#pragma once

// A modal list of the rows of one statement to choose from: Enter or a double click chooses the current
// row, Esc closes without a choice. The pickers of the stand-ins use it.

#include "platform/Modal.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"

#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <vector>

namespace zelm::outside {

class ChoiceList : public QDialog {
public:
    // The dataset is opened by the caller; the columns shown are its fields, under their names.
    ChoiceList(const QString& title, db::Dataset* rows) : rows_(rows) {
        setObjectName(QStringLiteral("ChoiceList"));
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        view_ = new QTableView(this);
        view_->setObjectName(QStringLiteral("Grid"));
        view_->setModel(new db::DatasetModel(rows, view_));
        view_->setSelectionBehavior(QAbstractItemView::SelectRows);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view_->verticalHeader()->hide();
        layout->addWidget(view_);
        connect(view_, &QTableView::doubleClicked, this, [this] { choose(); });
        if (rows->recordCount() > 0)
            view_->setCurrentIndex(view_->model()->index(0, 0));
        resize(600, 400);
    }
    // The chosen row; -1 when the list closed without a choice.
    int chosenRow() const { return chosen_; }
    void choose() {
        const QModelIndex i = view_->currentIndex();
        if (!i.isValid())
            return;
        chosen_ = i.row();
        accept();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            choose();
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    db::Dataset* rows_;
    QTableView* view_;
    int chosen_ = -1;
};

// Runs the statement and lets the user choose a row; -1 when nothing was chosen, -2 when the statement
// found no rows (nothing to choose). The dataset keeps the rows for the caller to read.
inline int chooseRow(const QString& title, db::Dataset& rows, const QString& sql,
                     std::vector<Variant> params) {
    rows.setSql(sql);
    rows.setParams(std::move(params));
    if (!rows.open() || rows.recordCount() == 0)
        return -2;
    ChoiceList list(title, &rows);
    runModal(&list);
    return list.chosenRow();
}

} // namespace zelm::outside
