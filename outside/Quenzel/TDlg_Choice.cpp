/*
 * Shows the rows of a dataset in a grid and keeps the number of the one the user takes. The
 * constructor reads the field list, so the dataset must be open by then. Enter, a double click and
 * the OK button lead to choose(), Esc and the other button to cancel(); both close the form, and
 * the caller reads chosenRow() afterwards.
 */
#include "TDlg_Choice.h"

#include "platform/Modal.h"
#include "platform/db/DatasetModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zelm::quenzel {

TDlg_Choice::TDlg_Choice(const QString& title, db::Dataset* rows, const QVector<Column>& columns)
    : model_(new db::DatasetModel(rows, this)), view_(new QTableView(this)) {
    setObjectName(QStringLiteral("TDlg_Choice"));
    setWindowTitle(title);
    resize(520, 360);

    view_->setModel(model_);
    // Hiding everything first means that a field missing from the caller's list stays out of
    // sight. The view needs its model before this, since the columns come from it.
    for (int i = 0; i < rows->fieldCount(); ++i)
        view_->setColumnHidden(i, true);
    for (const Column& column : columns) {
        model_->setCaption(column.first, column.second);
        view_->setColumnHidden(rows->fieldIndex(column.first), false);
    }
    view_->setObjectName(QStringLiteral("Grid"));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->verticalHeader()->hide();
    // Makes the first row current, in a column that is shown, so that Enter works at once.
    if (model_->rowCount() > 0)
        view_->setCurrentIndex(model_->index(0, rows->fieldIndex(columns.value(0).first)));
    connect(view_, &QAbstractItemView::activated, this, [this] { choose(); });

    auto* ok = new QPushButton(QStringLiteral("Выбрать"), this);
    ok->setObjectName(QStringLiteral("Btn_Ok"));
    connect(ok, &QPushButton::clicked, this, [this] { choose(); });
    auto* cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addLayout(buttons);
    view_->setFocus();
}

// With no current row nothing happens and the dialog stays open.
void TDlg_Choice::choose() {
    const int row = db::DatasetModel::datasetRow(view_->currentIndex());
    if (row < 0)
        return;
    chosen_ = row;
    setModalResult(this, 1);
    close();
}

// Leaves the modal result alone; chosen_ at -1 is what tells the caller that nothing was taken.
void TDlg_Choice::cancel() {
    chosen_ = -1;
    close();
}

void TDlg_Choice::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

} // namespace zelm::quenzel
