/*
 * Lets the user pick one goods row in a modal window. The caller sets the form's record and Srm
 * and calls prepare(), which creates the dataset and model, settles date and stock and runs the
 * first search. Later searches reopen the same dataset with the current text and switch. choose()
 * copies id and code of the current row into the form, where the caller reads them after the
 * window has closed; the request record is not written here.
 */
#include "TDlg_Goods.h"

#include "platform/Dialogs.h"
#include "platform/Modal.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"
#include "runtime/ZelmLibDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QUuid>
#include <QVBoxLayout>

namespace zelm::tarnell {

namespace {

// The date for the balance check: the record's own if it is valid and its day count is above zero,
// else Date_Cur of srm if that is above zero, else today. srm may be null.
QDate dateOf(const Variant& date, const VarSrm* srm) {
    if (!date.isBlank() && date.toDate().isValid() && date.toDateDays() > 0)
        return date.toDate();
    if (srm && srm->Date_Cur > 0)
        return Variant::dateTimeFromDays(srm->Date_Cur).date();
    return QDate::currentDate();
}

} // namespace

TDlg_Goods::TDlg_Goods()
    : search_(new QLineEdit(this)), onlyStock_(new QCheckBox(QStringLiteral("Только товары склада"), this)),
      view_(new QTableView(this)) {
    setObjectName(QStringLiteral("TDlg_Goods"));
    setWindowTitle(QStringLiteral("Выбор товара"));
    resize(640, 420);

    search_->setObjectName(QStringLiteral("C_Search"));
    connect(search_, &QLineEdit::returnPressed, this, [this] { search(); });
    onlyStock_->setObjectName(QStringLiteral("C_OnlyStock"));
    onlyStock_->setChecked(true);
    connect(onlyStock_, &QCheckBox::toggled, this, [this] { search(); });

    view_->setObjectName(QStringLiteral("Grid"));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->verticalHeader()->hide();
    connect(view_, &QAbstractItemView::activated, this, [this] { choose(); });

    auto* ok = new QPushButton(QStringLiteral("Выбрать"), this);
    ok->setObjectName(QStringLiteral("Btn_Ok"));
    connect(ok, &QPushButton::clicked, this, [this] { choose(); });
    auto* cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Поиск"), this));
    top->addWidget(search_, 1);
    top->addWidget(onlyStock_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_);
    layout->addLayout(buttons);
}

// False without a connection or a record, or when the first search fails. It must run before
// search() can work, since it creates rows_; dataset and model are children of the form and are
// deleted with it.
bool TDlg_Goods::prepare() {
    db::Connection* connection = this->connection();
    if (!connection || !PP)
        return false;
    rows_ = new db::Dataset(connection, this);
    model_ = new db::DatasetModel(rows_, this);
    model_->setCaption(QStringLiteral("Code"), QStringLiteral("Код"));
    model_->setCaption(QStringLiteral("Title"), QStringLiteral("Наименование"));
    model_->setCaption(QStringLiteral("Price"), QStringLiteral("Цена"));
    view_->setModel(model_);

    filter_.date = dateOf(PP->Date_Up, Srm);
    // A stock that is no identifier cannot narrow the list; all goods are offered.
    stockId_ = QUuid::fromString(PP->StockID.toString().trimmed()).isNull() ? Variant() : PP->StockID;
    // rows_ is already set here, so without the blocker a change of the switch would emit toggled
    // and run a search in addition to the one below.
    const QSignalBlocker quiet(onlyStock_);
    onlyStock_->setChecked(!stockId_.isBlank());
    onlyStock_->setVisible(!stockId_.isBlank());
    if (!search())
        return false;
    search_->setFocus();
    return true;
}

bool TDlg_Goods::search() {
    if (!rows_)
        return false;
    filter_.words = search_->text();
    // A blank stock makes openGoods leave out the balance condition, which lists all goods that
    // match the words.
    filter_.stockId = onlyStock_->isChecked() ? stockId_ : Variant();
    if (!openGoods(*rows_, filter_)) {
        const QString text = SqlErrorText(rows_->lastError(), QStringLiteral("Err"));
        showError(this, text.isEmpty() ? rows_->lastError().text() : text);
        return false;
    }
    // The id is hidden from the user but stays in the rows, where choose() reads it.
    view_->setColumnHidden(rows_->fieldIndex(QStringLiteral("RowGuid")), true);
    // The first row found becomes current, so Enter in the list can choose it without moving
    // first.
    if (model_->rowCount() > 0)
        view_->setCurrentIndex(model_->index(0, rows_->fieldIndex(QStringLiteral("Code"))));
    return true;
}

// Without a current row, as after a search that found nothing, this returns and the window stays
// open.
void TDlg_Goods::choose() {
    const int row = db::DatasetModel::datasetRow(view_->currentIndex());
    if (!rows_ || row < 0)
        return;
    chosen_ = true;
    chosenId_ = rows_->fieldAt(row, rows_->fieldIndex(QStringLiteral("RowGuid"))).asVariant();
    chosenCode_ = rows_->fieldAt(row, rows_->fieldIndex(QStringLiteral("Code"))).asString();
    setModalResult(this, 1);
    close();
}

void TDlg_Goods::cancel() {
    // chosen_ is what tells the caller whether the id and code count, so closing this way must
    // leave it false.
    chosen_ = false;
    close();
}

void TDlg_Goods::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

} // namespace zelm::tarnell
