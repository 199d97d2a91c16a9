/*
 * Runs the editing form of one goods document, kept as a DocHeader record and its DocAction rows.
 * prepare comes first: it creates Q_Var and Q_Rows, then readHeader fills the fields and loadRows
 * the grid. Header edits wait in memory, marked by modified_, until save writes them, while the
 * row actions write to the database at once and finish with loadRows. The methods share Q_Var, so
 * a result must be read out before calling another method that uses it. closed_, set by
 * readHeader, makes the row actions, the pickers and save return without a change.
 */
#include "TForm_Goods.h"

#include "controls/DisplayFormat.h"
#include "controls/mDateEdit.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "outside/common/ButtonRow.h"
#include "outside/common/Guarded.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ModuleCall.h"
#include "runtime/mLang.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace zelm::fendrali {

namespace {

QPushButton* pickButton(QWidget* parent, const QString& name) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(name);
    b->setFixedWidth(32);
    return b;
}

// An editor with its picker button, the editor showing the chosen object's title.
QWidget* pickedField(QWidget* parent, QLineEdit* edit, QPushButton* button) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    edit->setReadOnly(true);
    edit->setMinimumWidth(320);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return box;
}

} // namespace

TForm_Goods::TForm_Goods() {
    setObjectName(QStringLiteral("TForm_Goods"));
    setWindowTitle(QStringLiteral("Документ"));
    LangSection = QStringLiteral("Документы");
    resize(860, 560);
    auto* outer = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    E_Num = new QLineEdit(this);
    E_Num->setObjectName(QStringLiteral("E_Num"));
    // At most nine typed digits, which fits an int, so the toInt in save cannot overflow.
    E_Num->setValidator(new QIntValidator(0, 999999999, E_Num));
    E_Num->setMaximumWidth(160);
    E_Date = new TmDateEdit(this);
    E_Date->setObjectName(QStringLiteral("E_Date"));
    E_Date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    E_Date->setCalendarPopup(true);
    E_Date->setMaximumWidth(160);
    E_Agent = new QLineEdit(this);
    E_Agent->setObjectName(QStringLiteral("E_Agent"));
    Btn_Agent = pickButton(this, QStringLiteral("Btn_Agent"));
    E_Stock = new QLineEdit(this);
    E_Stock->setObjectName(QStringLiteral("E_Stock"));
    Btn_Stock = pickButton(this, QStringLiteral("Btn_Stock"));
    form->addRow(QStringLiteral("Номер"), E_Num);
    form->addRow(QStringLiteral("Дата"), E_Date);
    form->addRow(QStringLiteral("Контрагент"), pickedField(this, E_Agent, Btn_Agent));
    form->addRow(QStringLiteral("Склад"), pickedField(this, E_Stock, Btn_Stock));
    outer->addLayout(form);

    L_Active = new QLabel(QStringLiteral("Документ активен: изменения недоступны"), this);
    L_Active->setObjectName(QStringLiteral("L_Active"));
    L_Active->setStyleSheet(QStringLiteral("color: red;"));
    L_Active->hide();
    outer->addWidget(L_Active);

    auto* rows = new QHBoxLayout;
    Grid = new TmGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    rows->addWidget(Grid, 1);
    auto* tools = new QVBoxLayout;
    Btn_NewAction = new QPushButton(QStringLiteral("Добавить строку"), this);
    Btn_NewAction->setObjectName(QStringLiteral("Btn_NewAction"));
    Btn_EditAction = new QPushButton(QStringLiteral("Изменить строку"), this);
    Btn_EditAction->setObjectName(QStringLiteral("Btn_EditAction"));
    Btn_DelAction = new QPushButton(QStringLiteral("Удалить строку"), this);
    Btn_DelAction->setObjectName(QStringLiteral("Btn_DelAction"));
    for (QPushButton* b : {Btn_NewAction, Btn_EditAction, Btn_DelAction})
        tools->addWidget(b);
    tools->addStretch();
    rows->addLayout(tools);
    outer->addLayout(rows, 1);

    L_Sum = new QLabel(this);
    L_Sum->setObjectName(QStringLiteral("L_Sum"));
    const auto buttons = outside::buttonRow(this, {{QStringLiteral("Сохранить"), QStringLiteral("Btn_Save")},
                                                   {QStringLiteral("Закрыть"), QStringLiteral("Btn_Close")}});
    Btn_Save = buttons.buttons[0];
    Btn_Close = buttons.buttons[1];
    buttons.layout->insertWidget(0, L_Sum);
    outer->addLayout(buttons.layout);

    connect(Btn_Agent, &QPushButton::clicked, this, [this] { pickAgent(); });
    connect(Btn_Stock, &QPushButton::clicked, this, [this] { pickStock(); });
    connect(Btn_NewAction, &QPushButton::clicked, this, [this] { addRow(); });
    connect(Btn_EditAction, &QPushButton::clicked, this, [this] { editRow(); });
    connect(Btn_DelAction, &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(Btn_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Btn_Close, &QPushButton::clicked, this, [this] { closeForm(); });
    // A double click reaches editRow even while the buttons are hidden, so editRow tests closed_
    // itself.
    connect(Grid->view(), &QAbstractItemView::doubleClicked, this, [this] { editRow(); });
    // textEdited fires on typing but not on setText, while dateChanged also fires on setDate; that
    // is why readHeader raises loading_ while it fills the fields.
    connect(E_Num, &QLineEdit::textEdited, this, [this] { setModified(true); });
    connect(E_Date, &QDateEdit::dateChanged, this, [this] { setModified(true); });
}

// Defined here because db::Query is only forward-declared in the header: destroying the unique_ptr
// Q_Var needs the complete type.
TForm_Goods::~TForm_Goods() = default;

// Binds the grid to Q_Rows, so that dataset must exist first. The field names have to match the
// columns and aliases of the select in loadRows; RowGuid is selected there too but gets no column.
void TForm_Goods::buildGrid() {
    Grid->setDataset(Q_Rows.get());
    const auto column = [this](const char* field, const QString& caption, int width) {
        TmGridColumn* c = Grid->addColumn(QLatin1String(field), caption, width);
        c->setReadOnly(true);
        return c;
    };
    column("Ord", QStringLiteral("№"), 40);
    column("Cor_2", QStringLiteral("Код товара"), 90);
    column("GoodsTitle", QStringLiteral("Товар"), 260);
    column("CountAction", QStringLiteral("К-во"), 80);
    column("Price", QStringLiteral("Цена"), 90);
    column("SumAction", QStringLiteral("Сумма"), 110)->setFooter(TSummaryKind::skSum);
    Grid->setFooterVisible(true);
    Grid->setReadOnly(true);
}

// False means there is no document to show: no connection or record, an id that is not a GUID, or
// a header that is missing or cannot be read. Failing rows alone do not make it false.
bool TForm_Goods::prepare() {
    db::Connection* conn = outside::requireConnection(this);
    if (!conn || !PD)
        return false;
    // Made before the first message, because say translates through Q_Var and falls back to the
    // untranslated text without it.
    Q_Var = std::make_unique<db::Query>(*conn);
    // Tested before any statement: the ::uuid cast in the SQL would raise an error on other text
    // instead of finding no row.
    if (!outside::isGuid(PD->DocID)) {
        showInfo(this, say(QStringLiteral("Документ не найден")));
        return false;
    }
    docId_ = Variant(PD->DocID.toString().trimmed());
    Q_Rows = std::make_unique<db::Dataset>(conn);
    buildGrid();
    // Carries readHeader's own answer out of the lambda; it stays false both when the header is
    // missing and when reading it throws.
    bool ok = false;
    outside::guarded(this, [&] { ok = readHeader(); });
    if (!ok)
        return false;
    outside::guarded(this, [&] { loadRows(); });
    return true;
}

bool TForm_Goods::readHeader() {
    db::Query& q = *Q_Var;
    q.setSql(QStringLiteral("select h.VDCID, h.DocNum, h.DocDate::date, h.Closed, h.AgentID, h.ContragentID, "
                            "dbo.ObjectTitle(1, h.VDCID) from dbo.DocHeader h where h.Rowguid = $1::uuid"));
    q.setParams({docId_});
    if (!q.open())
        fds::raise(q.lastError());
    if (q.rowCount() == 0) {
        showInfo(this, say(QStringLiteral("Документ не найден")));
        return false;
    }
    kindId_ = q.value(0);
    loading_ = true;
    E_Num->setText(q.value(1).isBlank() ? QString() : q.value(1).toString());
    E_Date->setDate(q.value(2).toDate());
    closed_ = q.value(3).toBool();
    agentId_ = q.value(4);
    stockId_ = q.value(5);
    // The last value is read before showHeader, which hands the same query to GetObjectTitle.
    const QString kind = q.value(6).toString();
    setWindowTitle(kind.isEmpty() ? QStringLiteral("Документ") : kind);
    showHeader();
    loading_ = false;
    // Has to follow loading_ = false, or setModified would return at once. By now closed_ is
    // known, and the save button ends up disabled.
    setModified(false);

    // A true closed_ is what isActive reports. The buttons are hidden, not disabled, so the later
    // setEnabled calls in setModified and loadRows do not bring them back.
    const bool open = !closed_;
    E_Num->setReadOnly(!open);
    E_Date->setReadOnly(!open);
    for (QPushButton* b : {Btn_Agent, Btn_Stock, Btn_NewAction, Btn_EditAction, Btn_DelAction, Btn_Save})
        b->setVisible(open);
    L_Active->setVisible(closed_);
    return true;
}

void TForm_Goods::showHeader() {
    db::Query& q = *Q_Var;
    E_Agent->setText(agentId_.isBlank() ? QString() : GetObjectTitle(q, 1, agentId_));
    E_Stock->setText(stockId_.isBlank() ? QString() : GetObjectTitle(q, 1, stockId_));
}

QString TForm_Goods::agentTitle() const {
    return E_Agent->text();
}

QString TForm_Goods::stockTitle() const {
    return E_Stock->text();
}

int TForm_Goods::rowCount() const {
    return Q_Rows && Q_Rows->isActive() ? Q_Rows->recordCount() : 0;
}

// Tracks header changes only; row actions do not come here because they are already written.
void TForm_Goods::setModified(bool on) {
    if (loading_)
        return;
    modified_ = on;
    Btn_Save->setEnabled(on && !closed_);
}

QString TForm_Goods::say(const QString& text) {
    return Q_Var ? Translate(*Q_Var, LangSection, text) : text;
}

QString TForm_Goods::objectCode(const Variant& id) {
    if (id.isBlank())
        return QString();
    db::Query& q = *Q_Var;
    q.setSql(QStringLiteral("select Code from dbo.Object where RowGuid = $1::uuid"));
    q.setParams({id});
    if (!q.open())
        fds::raise(q.lastError());
    return q.rowCount() ? q.value(0).toString() : QString();
}

// Reads the rows afresh and derives the sum, the current row and the state of the row buttons from
// them. If keep is blank or its row is gone, as when addRow has dropped an empty row, the first
// row becomes current.
void TForm_Goods::loadRows(const Variant& keep) {
    Q_Rows->close();
    Q_Rows->setSql(QStringLiteral(
        "select a.RowGuid, a.Ord, a.Cor_2::text as Cor_2, dbo.ObjectTitle(1, a.Cor_2_ID) as GoodsTitle, "
        "a.CountAction, a.Price, a.SumAction from dbo.DocAction a where a.MasterID = $1::uuid "
        "order by a.Ord, a.RowGuid"));
    Q_Rows->setParams({docId_});
    if (!Q_Rows->open())
        fds::raise(Q_Rows->lastError());
    total_ = 0;
    for (int r = 0; r < Q_Rows->recordCount(); ++r) {
        Q_Rows->moveTo(r);
        total_ += Q_Rows->field(QStringLiteral("SumAction")).asVariant().toDouble();
    }
    // The summing loop has moved the dataset to its last row, so the position is set anew. With
    // rows A, B, C and keep = B, current ends as 1.
    int current = 0;
    for (int r = 0; !keep.isBlank() && r < Q_Rows->recordCount(); ++r) {
        Q_Rows->moveTo(r);
        if (Q_Rows->field(QStringLiteral("RowGuid")).asVariant().toString() == keep.toString())
            current = r;
    }
    if (Q_Rows->recordCount() > 0)
        Q_Rows->moveTo(current);
    L_Sum->setText(say(QStringLiteral("Сумма документа:")) +
                   QStringLiteral(" %1").arg(FormatFloat(QStringLiteral("0.00"), total_)));
    const bool any = Q_Rows->recordCount() > 0;
    Btn_EditAction->setEnabled(any);
    Btn_DelAction->setEnabled(any);
    // The sum is passed in ten-thousandths, rounded to the nearest: 150.25 becomes 1502500.
    // Rounding matters because a double sum such as 0.1 + 0.2 is not exact.
    if (PD)
        PD->DocSum = Currency(std::llround(total_ * 10000.0));
}

// Lets the server add up the stored rows instead of writing total_, which is stale until loadRows
// runs. It must therefore follow the row change; a document with no rows gets 0, not null.
void TForm_Goods::writeTotal() {
    db::Query& q = *Q_Var;
    q.setSql(QStringLiteral(
        "update dbo.DocHeader set DocSum = (select coalesce(sum(SumAction), 0) from dbo.DocAction "
        "where MasterID = $1::uuid), Updated = now() where Rowguid = $1::uuid"));
    q.setParams({docId_});
    if (!q.exec())
        fds::raise(q.lastError());
}

// A missing module or function ends in a plain return, not an exception, so the callers carry on:
// addRow then removes its blank row. That clean-up also needs the dialog call to last until
// editing is over.
void TForm_Goods::openRow(const Variant& rowId) {
    ModuleCall call(*Q_Var, QStringLiteral("Ulmaro"));
    if (!call.isLoaded()) {
        showError(this, say(QStringLiteral("Отсутсвует модуль Ulmaro")));
        return;
    }
    auto* open = call.require<exports::DocumentForm>("Doc_Goods", this);
    if (!open)
        return;
    RECDOC row;
    row.DocID = rowId;
    row.MessageID = PD ? PD->MessageID : 0;
    row.VDCID = kindId_;
    row.DocDate = Variant::fromDate(E_Date->date());
    open(call.dataset(), handleOf(this), &row, Srm);
}

bool TForm_Goods::addRow() {
    if (closed_)
        return false;
    Variant rowId;
    const bool ok = outside::guarded(this, [&] {
        db::Query& q = *Q_Var;
        // The dialog is given the id of a stored row, so the row is inserted first. Ord is one
        // above the highest: rows 1, 2 and 5 give 6, an empty document gives 1. A null $3 matches
        // no object, so Cor_1 becomes null too.
        q.setSql(QStringLiteral(
            "insert into dbo.DocAction (MasterID, VDCID, Ord, Cor_1_ID, Cor_1) select $1::uuid, $2::uuid, "
            "coalesce((select max(Ord) from dbo.DocAction where MasterID = $1::uuid), 0) + 1, $3::uuid, "
            "(select Code from dbo.Object where RowGuid = $3::uuid) returning RowGuid"));
        q.setParams({docId_, kindId_, stockId_.isBlank() ? Variant::null() : stockId_});
        if (!q.open())
            fds::raise(q.lastError());
        // Copied out before openRow and the statements below use the query again.
        rowId = q.value(0);
        openRow(rowId);
        // A row left without goods, count and sum was not entered: it is not kept.
        db::Transaction work(q.connection());
        // All three must be null, so a row with goods chosen but no count is kept. The transaction
        // starts after the dialog and is not held open while the user edits.
        q.setSql(QStringLiteral(
            "delete from dbo.DocAction where RowGuid = $1::uuid and Cor_2_ID is null and CountAction is null "
            "and SumAction is null"));
        q.setParams({rowId});
        if (!q.exec())
            fds::raise(q.lastError());
        writeTotal();
        if (!work.commit())
            fds::raise(q.connection().lastError());
        loadRows(rowId);
    });
    return ok;
}

bool TForm_Goods::editRow() {
    if (closed_ || rowCount() == 0 || Q_Rows->currentRow() < 0)
        return false;
    const Variant rowId = Q_Rows->field(QStringLiteral("RowGuid")).asVariant();
    return outside::guarded(this, [&] {
        openRow(rowId);
        writeTotal();
        loadRows(rowId);
    });
}

bool TForm_Goods::deleteRow() {
    if (closed_ || rowCount() == 0 || Q_Rows->currentRow() < 0)
        return false;
    const Variant rowId = Q_Rows->field(QStringLiteral("RowGuid")).asVariant();
    if (!confirm(this, say(QStringLiteral("Удалить строку?"))))
        return false;
    return outside::guarded(this, [&] {
        db::Query& q = *Q_Var;
        // The delete and the new DocSum commit together, so the stored sum keeps to the rows; the
        // grid is reloaded only after the commit.
        db::Transaction work(q.connection());
        q.setSql(QStringLiteral("delete from dbo.DocAction where RowGuid = $1::uuid"));
        q.setParams({rowId});
        if (!q.exec())
            fds::raise(q.lastError());
        writeTotal();
        if (!work.commit())
            fds::raise(q.connection().lastError());
        loadRows();
    });
}

void TForm_Goods::pickAgent() {
    pickObject(QStringLiteral("CONTRAGENT"), agentId_);
}

void TForm_Goods::pickStock() {
    pickObject(QStringLiteral("STOCK"), stockId_);
}

// id is agentId_ or stockId_ itself. A blank answer leaves the field and the modified mark alone;
// a choice stays in memory until save.
void TForm_Goods::pickObject(const QString& domain, Variant& id) {
    if (closed_)
        return;
    outside::guarded(this, [&] {
        const Variant chosen = DomainIDDlg(*Q_Var, Variant(domain), Variant(1), Variant(),
                                           Variant(objectCode(id)), Variant(1), Srm);
        if (chosen.isBlank())
            return;
        id = chosen;
        showHeader();
        setModified(true);
    });
}

bool TForm_Goods::save() {
    if (closed_)
        return false;
    const QString num = E_Num->text().trimmed();
    if (!E_Date->date().isValid()) {
        showInfo(this, say(QStringLiteral("Не указана дата документа")));
        return false;
    }
    const bool ok = outside::guarded(this, [&] {
        db::Query& q = *Q_Var;
        db::Transaction work(q.connection());
        // Date_Up is the first day of the document's month: 17 March gives 1 March. With a null id
        // the code becomes null as well, since RowGuid = null matches no object.
        q.setSql(QStringLiteral(
            "update dbo.DocHeader set DocNum = $2::integer, DocDate = $3::date, Date_Up = "
            "date_trunc('month', $3::date)::date, AgentID = $4::uuid, Agent = (select Code from dbo.Object "
            "where RowGuid = $4::uuid), ContragentID = $5::uuid, Contragent = (select Code from dbo.Object "
            "where RowGuid = $5::uuid), Updated = now() where Rowguid = $1::uuid"));
        q.setParams({docId_, num.isEmpty() ? Variant::null() : Variant(num.toInt()),
                     Variant::fromDate(E_Date->date()), agentId_.isBlank() ? Variant::null() : agentId_,
                     stockId_.isBlank() ? Variant::null() : stockId_});
        if (!q.exec())
            fds::raise(q.lastError());
        // The rows are taken into or out of the document's stock.
        q.setSql(QStringLiteral(
            "update dbo.DocAction set Cor_1_ID = $2::uuid, Cor_1 = (select Code from dbo.Object where "
            "RowGuid = $2::uuid) where MasterID = $1::uuid and Cor_1_ID is distinct from $2::uuid"));
        // The comparison "is distinct from" counts null as a value, so rows without a stock get
        // the new one and clearing the stock reaches rows that have one. With <> a null on either
        // side would skip the row.
        q.setParams({docId_, stockId_.isBlank() ? Variant::null() : stockId_});
        if (!q.exec())
            fds::raise(q.lastError());
        writeTotal();
        if (!work.commit())
            fds::raise(q.connection().lastError());
    });
    // After a failure the modified mark stays, so the save button remains enabled for another try.
    if (ok)
        setModified(false);
    return ok;
}

// The order of the tests matters: the question is put only for unsaved changes, and save runs only
// after a yes. A no closes the form and drops the changes; a failed save keeps it open.
void TForm_Goods::closeEvent(QCloseEvent* event) {
    if (modified_ && !closed_ && confirm(this, say(QStringLiteral("Сохранить изменения?"))) && !save()) {
        event->ignore();
        return;
    }
    TModuleForm::closeEvent(event);
}

} // namespace zelm::fendrali
