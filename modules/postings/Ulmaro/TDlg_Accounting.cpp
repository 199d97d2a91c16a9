/*
 * Edits one posting of dbo.UnAct: its document, an account and a corresponding account with three
 * analytics each, and the amounts. The constructor builds all controls, prepare then makes the
 * queries, and the first show opens the row whose Ord is the record's DocID. Typed text goes
 * through commit to setFieldText, which changes the dataset and refreshes every editor. save posts
 * through savePosting, reads the row again and tells the parent. New, Delete, Previous and Next
 * notify the parent and then open whatever row the record names.
 */
#include "TDlg_Accounting.h"

#include "runtime/mLang.h"

#include "PostingWrite.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibDates.h"
#include "runtime/ZelmLibValues.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace zelm::ulmaro {

namespace {

// savePosting reads the columns of postingColumns from this row by name, so none of them may be
// dropped here. A Null key matches no row.
const QString rowSql =
    QStringLiteral("select Ord, Side, VdcID, SourceID, RowID, Date_Up, UnitAction, UnitActionId, DocNum, "
                   "DocDate, Unit, UnitId, "
                   "Un_1, Un_1_Id, Un_2, Un_2_Id, Un_3, Un_3_Id, Cor, CorId, Cor_1, Cor_1_Id, Cor_2, "
                   "Cor_2_Id, Cor_3, Cor_3_Id, "
                   "San_D_A, San_C_A, Pul_D_A, Pul_C_A, Price, Price_1, TypePay, TypeMoney, Valute, Curs "
                   "from dbo.UnAct where Ord = $1::bigint");

const QString dateFormat = QStringLiteral("dd.MM.yyyy");

// Amount and Number are both decimals and differ only when the text is empty: an Amount becomes 0,
// a Number becomes Null.
enum class Kind { Text, Integer, Amount, Number, Date };

// The keys are lower case because the name is lowered before the lookup. A field that is not
// listed counts as Text and is written without a check, so a new numeric or date field has to be
// added here.
Kind kindOf(const QString& field) {
    static const QMap<QString, Kind> kinds = {
        {QStringLiteral("docnum"), Kind::Integer},    {QStringLiteral("typepay"), Kind::Integer},
        {QStringLiteral("typemoney"), Kind::Integer}, {QStringLiteral("valute"), Kind::Integer},
        {QStringLiteral("san_d_a"), Kind::Amount},    {QStringLiteral("san_c_a"), Kind::Amount},
        {QStringLiteral("pul_d_a"), Kind::Amount},    {QStringLiteral("pul_c_a"), Kind::Amount},
        {QStringLiteral("price"), Kind::Number},      {QStringLiteral("curs"), Kind::Number},
        {QStringLiteral("docdate"), Kind::Date},
    };
    return kinds.value(field.toLower(), Kind::Text);
}

// Money and prices show two to four decimals ("#######0.00##").
QString moneyText(double v) {
    QString s = QString::number(v, 'f', 4);
    // Stops when two digits are left after the point: 12.5 gives "12.5000", then "12.500", then
    // "12.50". A value with more decimals is rounded to four first, so 3.14159 shows as "3.1416".
    while (s.endsWith(u'0') && s.indexOf(u'.') < s.size() - 3)
        s.chop(1);
    return s;
}

// Narrower than the numeric kinds of kindOf: the quantities San_D_A and San_C_A and the rate Curs
// are left out, so refresh shows them as the dataset gives them.
bool isMoney(const QString& field) {
    const QString f = field.toLower();
    return f == u"pul_d_a" || f == u"pul_c_a" || f == u"price";
}

} // namespace

TDlg_Accounting::TDlg_Accounting() {
    setObjectName(QStringLiteral("TDlg_Accounting"));
    setWindowTitle(QStringLiteral("Проводка"));
    LangSection = QStringLiteral("Документы");
    // The queries do not exist yet at this point, so buildForm may only create controls and
    // connect handlers, not read data.
    buildForm();
}

TDlg_Accounting::~TDlg_Accounting() {
    // Editors losing the focus while the form goes must not reach the row, which is gone first.
    for (FieldEdit* e : std::as_const(editors_))
        e->disconnect(this);
}

// Makes an editor and registers it by lower-case field name. Registration is what makes refresh
// fill it and the destructor disconnect it; buildForm also finds some editors again by that key.
// The caller places it in a layout.
FieldEdit* TDlg_Accounting::editor(const QString& name, const QString& field, QWidget* parent) {
    auto* e = new FieldEdit(name, field, parent);
    editors_.insert(field.toLower(), e);
    connect(e, &QLineEdit::editingFinished, this, [this, e] { guarded(this, [&] { commit(e); }); });
    return e;
}

void TDlg_Accounting::buildForm() {
    auto* top = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    top->addLayout(head);
    auto label = [this](const QString& text, const QString& name = QString()) {
        auto* l = new QLabel(text, this);
        if (!name.isEmpty())
            l->setObjectName(name);
        return l;
    };
    head->addWidget(label(QStringLiteral("Документ")), 0, 0);
    L_Title_Doc = label(QString(), QStringLiteral("Title_Doc"));
    // VdcCode is no column of the row: refresh looks the code up from VdcID. Typing is therefore
    // off, and the value is changed through the picker.
    auto* vdc = editor(QStringLiteral("C_VDC"), QStringLiteral("VdcCode"), this);
    vdc->setReadOnly(true);
    connect(vdc->picker(), &QAction::triggered, this, [this] { guarded(this, [&] { pickKind(); }); });
    head->addWidget(vdc, 0, 1);
    head->addWidget(L_Title_Doc, 0, 2, 1, 3);
    head->addWidget(label(QStringLiteral("№ док")), 1, 0);
    head->addWidget(editor(QStringLiteral("C_DocNum"), QStringLiteral("DocNum"), this), 1, 1);
    head->addWidget(label(QStringLiteral("Дата док")), 1, 2);
    head->addWidget(editor(QStringLiteral("C_DocDate"), QStringLiteral("DocDate"), this), 1, 3);

    // Index 0 is the account (Unit, Un_1 to Un_3) and index 1 the corresponding account (Cor,
    // Cor_1 to Cor_3). groups_, captions_ and titles_ use the same index, so the four arrays must
    // keep this order.
    const QString accountLabels[2] = {QStringLiteral("Счет"), QStringLiteral("Кор.счет")};
    const QString groupTitles[2] = {QStringLiteral("Аналитика счета"), QStringLiteral("Аналитика кор.счета")};
    const QString prefixes[2] = {QStringLiteral("Un"), QStringLiteral("Cor")};
    const QString accounts[2] = {QStringLiteral("Unit"), QStringLiteral("Cor")};
    auto* sides = new QHBoxLayout;
    top->addLayout(sides);
    for (int s = 0; s < 2; ++s) {
        const bool debit = s == 0;
        auto* column = new QVBoxLayout;
        sides->addLayout(column);
        auto* accountRow = new QHBoxLayout;
        accountRow->addWidget(label(accountLabels[s]));
        auto* account = editor(QStringLiteral("C_") + accounts[s], accounts[s], this);
        connect(account->picker(), &QAction::triggered, this,
                [this, debit] { guarded(this, [&] { pickAccount(debit); }); });
        accountRow->addWidget(account);
        column->addLayout(accountRow);
        groups_[s] = new QGroupBox(groupTitles[s], this);
        groups_[s]->setObjectName(debit ? QStringLiteral("G_Unit") : QStringLiteral("G_Cor"));
        auto* grid = new QGridLayout(groups_[s]);
        // n is 1 to 3 as in the column names, while the arrays count from 0. For s = 1 and n = 2
        // the field is Cor_2, the editor C_Cor_2, the title Title_Cor_2 and the caption
        // captions_[1][1].
        for (int n = 1; n <= 3; ++n) {
            const QString field = prefixes[s] + QStringLiteral("_%1").arg(n);
            captions_[s][n - 1] = label(QStringLiteral("Аналит. %1").arg(n), field);
            grid->addWidget(captions_[s][n - 1], n - 1, 0);
            auto* e = editor(QStringLiteral("C_") + field, field, groups_[s]);
            connect(e->picker(), &QAction::triggered, this,
                    [this, debit, n] { guarded(this, [&] { pickAnalytic(debit, n); }); });
            // A double click on the first or second analytic opens the card of the object whose id
            // is in the row. On the third it puts the row into edit state, passes Null to setBatch
            // and saves at once.
            e->onDoubleClick = [this, debit, n] {
                guarded(this, [&] {
                    const QString id =
                        (debit ? QStringLiteral("Un_%1_Id") : QStringLiteral("Cor_%1_Id")).arg(n);
                    if (n < 3) {
                        OpenObjectCard(*Q_Var, 0, value(id), Srm);
                    } else if (hasRow()) {
                        EditIfNotEmpty(Q_Action.get());
                        setBatch(debit, Variant::null());
                        save();
                    }
                });
            };
            grid->addWidget(e, n - 1, 1);
            titles_[s][n - 1] = label(QString(), QStringLiteral("Title_") + field);
            grid->addWidget(titles_[s][n - 1], n - 1, 2);
        }
        column->addWidget(groups_[s]);
    }

    auto* amounts = new QGridLayout;
    top->addLayout(amounts);
    const struct {
        const char* caption;
        const char* name;
        const char* field;
    } numbers[] = {
        {"К-во прихода", "C_San_D_A", "San_D_A"},
        {"К-во расхода", "C_San_C_A", "San_C_A"},
        {"Сумма д-т", "C_Pul_D_A", "Pul_D_A"},
        {"Сумма к-т", "C_Pul_C_A", "Pul_C_A"},
        {"Цена", "C_price", "Price"},
        {"Тип расчета", "C_TypePay", "TypePay"},
        {"Цель назнач.", "C_TypeMoney", "TypeMoney"},
        {"Валюта", "C_Valute", "Valute"},
        {"Курс", "C_Curs", "Curs"},
    };
    int i = 0;
    for (const auto& n : numbers) {
        amounts->addWidget(label(QString::fromUtf8(n.caption)), i / 2, (i % 2) * 2);
        amounts->addWidget(editor(QString::fromLatin1(n.name), QString::fromLatin1(n.field), this), i / 2,
                           (i % 2) * 2 + 1);
        ++i;
    }
    // These lookups need the lower-case name of an editor made above. An unknown key would yield a
    // null pointer, because operator[] of the map inserts an empty entry.
    connect(editors_[QStringLiteral("price")]->picker(), &QAction::triggered, this,
            [this] { guarded(this, [&] { priceToSums(); }); });
    connect(editors_[QStringLiteral("typepay")]->picker(), &QAction::triggered, this, [this] {
        guarded(this, [&] { pickCode(QStringLiteral("TYPEPAY"), QStringLiteral("TypePay")); });
    });
    connect(editors_[QStringLiteral("typemoney")]->picker(), &QAction::triggered, this, [this] {
        guarded(this, [&] { pickCode(QStringLiteral("TYPEMONEY"), QStringLiteral("TypeMoney")); });
    });
    connect(editors_[QStringLiteral("curs")]->picker(), &QAction::triggered, this,
            [this] { guarded(this, [&] { rateOfCurrency(); }); });

    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    auto button = [this, buttons](const QString& caption, const QString& name, std::function<void()> act) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Keeps Enter for moving between the editors, where an auto-default button in a dialog
        // window would be pressed by it.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, act] { guarded(this, act); });
        buttons->addWidget(b);
        return b;
    };
    Btn_New = button(QStringLiteral("Новая"), QStringLiteral("Btn_New"), [this] { newRow(); });
    Btn_Save = button(QStringLiteral("Сохранить"), QStringLiteral("Btn_Save"), [this] { save(); });
    Btn_Del = button(QStringLiteral("Удалить"), QStringLiteral("Btn_Del"), [this] { deleteRow(); });
    Btn_Prior = button(QStringLiteral("Предыдущая"), QStringLiteral("Btn_Prior"), [this] { prior(); });
    Btn_Next = button(QStringLiteral("Следующая"), QStringLiteral("Btn_Next"), [this] { next(); });
    Btn_Exit = button(QStringLiteral("Выход"), QStringLiteral("Btn_Exit"), [this] { close(); });
    // Stays off until the first show, when the record's Ins flag decides.
    Btn_New->setEnabled(false);

    // Comes last, since only controls that already exist get the key filter.
    filterKeys();
}

// Must succeed before the form is shown: showEvent and TableOpen use PD, Q_Var and Q_Action
// without testing them.
bool TDlg_Accounting::prepare() {
    db::Connection* conn = connection();
    if (!conn || !PD)
        return false;
    Q_Var = std::make_unique<db::Query>(*conn);
    Sql_Help = std::make_unique<db::Query>(*conn);
    Q_Action = std::make_unique<db::Dataset>(conn);
    Q_Action->setSql(rowSql);
    // Posting the dataset calls the server's save routine with the Ord of the row at that moment.
    // A refusal leaves this handler as a DbException, so true is returned only after a committed
    // save.
    Q_Action->events().beforePost = [this](db::Dataset& ds) {
        savePosting(*connection(), ord(), ds);
        return true;
    };
    return true;
}

void TDlg_Accounting::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    // Later shows skip the opening, which would close a row that is being edited.
    if (shown_)
        return;
    shown_ = true;
    Btn_New->setEnabled(PD->Ins);
    requestCode_ = PD->MessageID;
    guarded(this, [&] { TableOpen(); });
    // Read after TableOpen, because the month in the window title comes from the opened row.
    // Without a row or a valid date that part of the title is empty.
    const QDate month = hasRow() ? Q_Action->field(QStringLiteral("Date_Up")).asDate() : QDate();
    setWindowTitle(QStringLiteral("  ") + Translate(*Q_Var, LangSection, QStringLiteral("Учетный месяц")) +
                   QStringLiteral(" - ") + (month.isValid() ? month.toString(dateFormat) : QString()));
}

bool TDlg_Accounting::hasRow() const {
    return Q_Action && Q_Action->isActive() && Q_Action->recordCount() > 0;
}

// 0 stands for no row.
qint64 TDlg_Accounting::ord() const {
    return hasRow() ? Q_Action->field(QStringLiteral("Ord")).asInt64() : 0;
}

// Gives Null both for an empty field and when no row is open, so the title and code lookups in
// refresh can ask for ids without checking first.
Variant TDlg_Accounting::value(const QString& field) {
    if (!hasRow())
        return Variant::null();
    const db::Field f = Q_Action->field(field);
    return f.isNull() ? Variant::null() : f.asVariant();
}

// The caller has to make sure of a row and put it into edit state first; an empty value is stored
// as Null.
void TDlg_Accounting::setValue(const QString& field, const Variant& v) {
    Q_Action->field(field).setValue(v.isEmpty() ? Variant::null() : v);
}

// Opens the row that PD->DocID names at the time of the call, so a changed record leads to another
// row. Without a key the dataset stays closed, Save and Delete are off and the editors are
// emptied.
void TDlg_Accounting::TableOpen() {
    Q_Action->close();
    // Cleared before any exit, so a row without VdcID does not keep the document type of the one
    // before.
    typeDoc_.clear();
    if (PD->DocID.isNull() || PD->DocID.isEmpty()) {
        Btn_Save->setEnabled(false);
        Btn_Del->setEnabled(false);
        refresh();
        return;
    }
    bool ok = false;
    const qint64 key = PD->DocID.toInt64(&ok);
    // A DocID that is no whole number is sent as Null and finds nothing.
    Q_Action->setParams({ok ? Variant(key) : Variant::null()});
    if (!Q_Action->open())
        showInfo(this, Q_Action->lastError().text());
    Btn_Save->setEnabled(false);
    // Enabled whether or not a row was found; deleteRow tests for one itself.
    Btn_Del->setEnabled(true);
    if (hasRow() && !Q_Action->field(QStringLiteral("VdcID")).isNull()) {
        typeDoc_ = ReadMvl(*Q_Var, value(QStringLiteral("VdcID")), QStringLiteral("TYPEDOC"));
        Install_DBT(value(QStringLiteral("UnitId")));
        Install_CRT(value(QStringLiteral("CorId")));
    }
    refresh();
}

// showValue also resets the text that changed() compares with, so after a refresh no editor counts
// as changed, and text not yet committed is replaced by the row's value.
void TDlg_Accounting::refresh() {
    for (FieldEdit* e : std::as_const(editors_)) {
        const QString& f = e->fieldName();
        // Handled before the row is asked, because the select has no column of this name.
        if (f == u"VdcCode") {
            e->showValue(GetObjectCode(*Q_Var, value(QStringLiteral("VdcID"))).toString());
            continue;
        }
        if (!hasRow() || Q_Action->field(f).isNull()) {
            e->showValue(QString());
            continue;
        }
        const db::Field field = Q_Action->field(f);
        if (kindOf(f) == Kind::Date)
            e->showValue(field.asDate().toString(dateFormat));
        else if (isMoney(f))
            e->showValue(moneyText(field.asDouble()));
        else
            e->showValue(field.asString());
    }
    showTitles();
    updateButtons();
}

// Runs on every refresh and looks up seven titles, one for the document and six for the analytics.
// Ids that are Null are passed on as they are. Only the document's title is translated.
void TDlg_Accounting::showTitles() {
    L_Title_Doc->setText(
        Translate(*Q_Var, LangSection, GetObjectTitle(*Q_Var, 1, value(QStringLiteral("VdcID")))));
    const QString prefixes[2] = {QStringLiteral("Un_%1_Id"), QStringLiteral("Cor_%1_Id")};
    for (int s = 0; s < 2; ++s)
        for (int n = 1; n <= 3; ++n)
            titles_[s][n - 1]->setText(GetObjectTitle(*Q_Var, 1, value(prefixes[s].arg(n))));
}

void TDlg_Accounting::updateButtons() {
    const bool editing = Q_Action && (Q_Action->state() == db::DatasetState::Edit ||
                                      Q_Action->state() == db::DatasetState::Insert);
    Btn_Save->setEnabled(editing);
}

// Converts and checks the text by the field's kind before the row enters edit state. A refused
// value thus changes nothing, and the false answer makes commit restore the editor.
bool TDlg_Accounting::setFieldText(const QString& field, const QString& text) {
    if (!hasRow())
        return false;
    const QString t = text.trimmed();
    Variant v;
    bool ok = true;
    switch (kindOf(field)) {
    case Kind::Text:
        v = t.isEmpty() ? Variant::null() : Variant(t);
        break;
    case Kind::Integer:
        v = t.isEmpty() ? Variant::null() : Variant(t.toInt(&ok));
        break;
    case Kind::Amount:
    case Kind::Number: {
        QString n = t;
        // A decimal comma and spaces between groups are accepted: "1 234,50" becomes "1234.50" and
        // is stored as 1234.5.
        n.replace(u',', u'.').remove(u' ');
        const double d = n.isEmpty() ? 0.0 : n.toDouble(&ok);
        // Clearing San_D_A stores 0, while clearing Price stores Null.
        v = n.isEmpty() && kindOf(field) == Kind::Number ? Variant::null() : Variant(d);
        break;
    }
    case Kind::Date: {
        const QDate d = TypedDate(t);
        ok = d.isValid();
        v = Variant::fromDate(d);
        break;
    }
    }
    if (!ok) {
        showInfo(this, QStringLiteral("«%1» — неверное значение для этого поля").arg(t));
        return false;
    }
    EditIfNotEmpty(Q_Action.get());
    setValue(field, v);
    // Runs once the new value is in the row, so the rules see it. The refresh after it shows the
    // fields they changed as well.
    fieldChanged(field);
    refresh();
    return true;
}

// Takes in the focused editor's text first. True also means that there was nothing to post; false
// means that the post was refused.
bool TDlg_Accounting::save() {
    commitEditor(nullptr);
    if (!Q_Action || !Q_Action->isActive() || Q_Action->state() != db::DatasetState::Edit)
        return true;
    if (!PostIfEditing(Q_Action.get())) {
        updateButtons();
        return false;
    }
    // The row is read again before the parent is told, so the editors already show what the server
    // stored when the notice goes out.
    TableOpen();
    notifyParent(requestCode_, static_cast<qint64>(CardAction::Saved));
    return true;
}

void TDlg_Accounting::deleteRow() {
    if (!hasRow())
        return;
    if (!confirm(this, QStringLiteral("Вы уверены что хотите удалить запись?")))
        return;
    // Drops pending changes before the delete. The row stays open, so ord() still gives its key.
    Q_Action->cancel();
    try {
        deletePosting(*connection(), ord());
    } catch (const db::DbException& e) {
        showInfo(this, e.error().text());
        refresh();
        return;
    }
    notifyAndReopen(CardAction::Delete);
}

// Changes not yet saved are cancelled, not posted. The parent is told before the row is opened,
// because TableOpen reads PD->DocID: a record moved on by the time the notice returns decides
// which posting appears.
void TDlg_Accounting::notifyAndReopen(CardAction action) {
    if (Q_Action->isActive())
        Q_Action->cancel();
    notifyParent(requestCode_, static_cast<qint64>(action));
    TableOpen();
}

// Inserts nothing itself; like prior and next, it only sends its action to the parent and reopens.
void TDlg_Accounting::newRow() {
    notifyAndReopen(CardAction::New);
}

void TDlg_Accounting::prior() {
    notifyAndReopen(CardAction::Previous);
}

void TDlg_Accounting::next() {
    notifyAndReopen(CardAction::Next);
}

qint64 TDlg_Accounting::onNotice(int wParam, qint64 lParam) {
    // A notice with lParam 1 while a picker exists is taken as the picker's answer, whatever
    // wParam holds. Everything else goes to the base form.
    if (lParam == 1 && picker_) {
        guarded(this, [&] { takePickerAnswer(*picker_); });
        return 0;
    }
    return TModuleForm::onNotice(wParam, lParam);
}

} // namespace zelm::ulmaro
