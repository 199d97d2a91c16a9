/*
 * Runs the card of a currency: its sign, the words used for amounts, and a grid of its dated rates
 * from VarQiv. Btn_LoadClick opens the rates of the current row, both on request and after the
 * card's table is opened. Cell input passes through setRowInput, which checks it and leaves the
 * row unsaved. The save button, the start of another rate or the closing of the card then posts
 * it. updateRowButtons derives the state of the buttons from the dataset and is hooked to its
 * events.
 */
#include "U_FormRateMoney.h"

#include "CardWidgets.h"
#include "DetailRows.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridInput.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/ZelmLibDialogs.h"

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTreeView>
#include <QUuid>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

CardOptions rateMoneyOptions() {
    CardOptions o;
    o.prevNextAlways = true;
    o.ctrlDAttributes = true;
    o.closeMode = CloseMode::Post;
    return o;
}

// 23505 is PostgreSQL's unique violation, explained here as a second rate for the same date. Other
// errors get an empty string, meaning no special wording.
QString explainRate(const db::DbError& error) {
    if (error.sqlstate == u"23505")
        return QStringLiteral("На эту дату у валюты уже есть курс: на одну дату хранится один курс. "
                              "Укажите другую дату или измените курс этой даты.");
    return {};
}

// A date as users type it: "01.03.2026", "1.3.26", "01032026" or "2026-03-01".
QDate typedDate(const QString& text) {
    const QString t = text.trimmed();
    // The formats are tried in order and the first valid one wins. "1.3.26" fails the four-digit
    // forms and is read by "d.M.yy".
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "d.M.yy", "ddMMyyyy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) {
            // QDate puts a two-digit year in the 1900s. The correction adds whole centuries
            // without passing the current year: in 2026, "26" is read as 1926, (2026 - 1926) / 100
            // is 1, and the result is 2026; "99" is read as 1999, 27 / 100 is 0, and it stays
            // 1999.
            if (QLatin1String(format).endsWith(QLatin1String(".yy")))
                d = d.addYears(100 * ((QDate::currentDate().year() - d.year()) / 100));
            return d;
        }
    }
    return {};
}

} // namespace

TCardForm* newFormRateMoney() {
    return new TFormRateMoney;
}

TFormRateMoney::TFormRateMoney() : TCardForm(rateMoneyOptions()) {
    setObjectName(QStringLiteral("TFormRateMoney"));
    resize(560, 520);
}

TFormRateMoney::~TFormRateMoney() = default;

void TFormRateMoney::buildCard() {
    QWidget* page = C_Code->parentWidget();
    C_Sign = attributeEdit(this, page, QStringLiteral("C_Sign"), QStringLiteral("VALUTECODE"), 1);
    C_IntText = attributeEdit(this, page, QStringLiteral("C_IntText"), QStringLiteral("INTTEXT"), 1);
    C_RealText = attributeEdit(this, page, QStringLiteral("C_RealText"), QStringLiteral("REALTEXT"), 1);
    addField(QStringLiteral("Знак"), C_Sign, 1, 0);
    auto* words = new QGroupBox(QStringLiteral("Текст в сумме прописью"), page);
    words->setObjectName(QStringLiteral("GroupBox_Words"));
    auto* wordsLayout = new QGridLayout(words);
    wordsLayout->addWidget(new QLabel(QStringLiteral("Целая часть"), words), 0, 0);
    wordsLayout->addWidget(new QLabel(QStringLiteral("Дробная часть"), words), 0, 1);
    C_IntText->setParent(words);
    C_RealText->setParent(words);
    wordsLayout->addWidget(C_IntText, 1, 0);
    wordsLayout->addWidget(C_RealText, 1, 1);
    fieldGrid()->addWidget(words, 4, 0, 1, 4);

    Panel_Qiv = addRowBar(page, "Panel_Qiv");
    Btn_Load =
        addRowButton(Panel_Qiv, "Btn_Load", QStringLiteral("Загрузить"), QStringLiteral("LOAD"), Q_Var());
    Btn_Ins_Qiv = addRowButton(Panel_Qiv, "Btn_Ins_Qiv", QStringLiteral("Новый курс"), QString(), Q_Var());
    Btn_Pst_Qiv =
        addRowButton(Panel_Qiv, "Btn_Pst_Qiv", QStringLiteral("Сохранить "), QStringLiteral("SAVE"), Q_Var());
    Btn_Del_Qiv =
        addRowButton(Panel_Qiv, "Btn_Del_Qiv", QStringLiteral("Удалить"), QStringLiteral("DELETE"), Q_Var());
    Btn_Pst_Qiv->setEnabled(false);
    bodyLayout()->addSpacing(6);
    bodyLayout()->addWidget(Panel_Qiv);

    // The dataset gets its query only in Btn_LoadClick; here it just learns that changes go to
    // VarQiv by RowGuid.
    Q_Qiv_ = std::make_unique<db::Dataset>(cardConnection());
    Q_Qiv_->setUpdateTable(QStringLiteral("VarQiv"), {QStringLiteral("RowGuid")});
    Grid = new TmGrid(page);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDataset(Q_Qiv_.get());
    TmGridColumn* date = Grid->addColumn(QStringLiteral("DateStart"), QStringLiteral("Дата"), 120);
    // In this pattern mm is the month, while the QDate formats in typedDate write the month as MM.
    date->setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    date->setAlignment(Qt::AlignCenter);
    Grid->addColumn(QStringLiteral("Price"), QStringLiteral("Курс"), 140)
        ->setDisplayFormat(QStringLiteral("#,##0.0000##"));
    // Only the text callback is given: unlike the account grid of the journal card, these cells
    // have no picker.
    auto* input = new GridInputDelegate(
        Grid, [this](const QString& field, const QString& text) { setRowInput(field, text); });
    input->setSubmitOnEnter(false);
    Grid->view()->setItemDelegate(input);
    Grid->setMinimumHeight(180);
    bodyLayout()->addWidget(Grid, 1);

    connect(Btn_Load, &QToolButton::clicked, this, &TFormRateMoney::Btn_LoadClick);
    connect(Btn_Ins_Qiv, &QToolButton::clicked, this, &TFormRateMoney::Btn_Ins_QivClick);
    connect(Btn_Pst_Qiv, &QToolButton::clicked, this, &TFormRateMoney::Btn_Pst_QivClick);
    connect(Btn_Del_Qiv, &QToolButton::clicked, this, &TFormRateMoney::Btn_Del_QivClick);
    // The buttons depend on whether a row exists and whether it is being edited, so changes,
    // reloads, removals and posts all lead to the same update.
    connect(Q_Qiv_.get(), &db::Dataset::rowsChanged, this, &TFormRateMoney::updateRowButtons);
    connect(Q_Qiv_.get(), &db::Dataset::resetDone, this, &TFormRateMoney::updateRowButtons);
    connect(Q_Qiv_.get(), &db::Dataset::rowRemoved, this, &TFormRateMoney::updateRowButtons);
    Q_Qiv_->events().afterPost = [this](db::Dataset&) { updateRowButtons(); };
}

// The rates are not loaded here, because afterTableopen does that without waiting for the card to
// be shown.
void TFormRateMoney::cardShown() {
    try {
        classCode_ = GetClassID(Q_Var(), PP->RowGuid).trimmed().toUpper();
        setWindowTitle(classCode_.isEmpty() ? QString() : GetClassTitle(Q_Var(), 1, classCode_));
        applyCardGridScheme(Q_Var(), Srm, Panel_Qiv, Btn_Prev, Grid);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TFormRateMoney::afterTableopen() {
    Btn_LoadClick();
}

// A currency that had no row id when the card opened has its rates still closed; its first post
// makes them available. If they are already open they are not reloaded, so a rate being edited is
// not disturbed.
void TFormRateMoney::afterPost() {
    if (!Q_Qiv_->isActive())
        Btn_LoadClick();
    updateRowButtons();
}

// Closed first, so without a current row the grid does not keep the rates of the previous
// currency. The buttons are updated on each way out.
void TFormRateMoney::Btn_LoadClick() {
    db::Dataset& q = *Q_Qiv_;
    q.close();
    const QString owner = rowId();
    if (owner.isEmpty()) {
        updateRowButtons();
        return;
    }
    // PostgreSQL puts nulls first in a descending sort; "nulls last" keeps rates without a date
    // below the newest ones.
    q.setSql(QStringLiteral("select RowGuid, MasterID, DateStart, Price from dbo.VarQiv "
                            "where MasterID = $1::uuid order by DateStart desc nulls last"));
    q.setParams({Variant(owner)});
    if (!q.open())
        showInfo(this, SqlErrorText(q.lastError(), QString()));
    updateRowButtons();
}

// Puts the current row into edit and sets one field without storing the row. Text that cannot be
// read is reported and leaves the field as it was; empty text sets it to null.
void TFormRateMoney::setRowInput(const QString& field, const QString& text) {
    db::Dataset& q = *Q_Qiv_;
    if (!q.isActive() || q.recordCount() == 0)
        return;
    try {
        if (!rowEditing(q) && !q.edit())
            return;
        if (field.compare(QStringLiteral("DateStart"), Qt::CaseInsensitive) == 0) {
            const QDate d = typedDate(text);
            if (!d.isValid() && !text.trimmed().isEmpty()) {
                showInfo(this, QStringLiteral("«%1» не дата: укажите дату в виде ДД.ММ.ГГГГ.").arg(text));
                return;
            }
            q.field(QStringLiteral("DateStart"))
                .setValue(d.isValid() ? Variant::fromDate(d) : Variant::null());
        } else if (field.compare(QStringLiteral("Price"), Qt::CaseInsensitive) == 0) {
            QString t = text.trimmed();
            t.replace(QChar(','), QChar('.'));
            t.remove(QChar(' '));
            bool number = true;
            const double rate = t.isEmpty() ? 0 : t.toDouble(&number);
            if (!number) {
                showInfo(this, QStringLiteral("«%1» не число: курс не изменен.").arg(text));
                return;
            }
            q.field(QStringLiteral("Price")).setValue(t.isEmpty() ? Variant::null() : Variant(rate));
        }
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    updateRowButtons();
}

void TFormRateMoney::Btn_Ins_QivClick() {
    db::Dataset& q = *Q_Qiv_;
    // The rates belong to a stored currency.
    if (!rowStored() || !q.isActive())
        return;
    // A rate being edited is saved first. If that fails, no new row is started and the user stays
    // on the one to correct.
    if (rowEditing(q) && !Btn_Pst_QivClick())
        return;
    if (!q.insert())
        return;
    // The key is made here, and MasterID ties the rate to the currency, which is why the currency
    // has to be stored already. Date and rate are left for the user.
    q.field(QStringLiteral("RowGuid")).setValue(Variant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    q.field(QStringLiteral("MasterID")).setValue(Variant(rowId()));
    Btn_Pst_Qiv->setEnabled(true);
    Grid->setFocus();
}

// The result tells Btn_Ins_QivClick whether it may go on to a new row. The button is off during
// the post and comes back on if it fails, so the user can correct the row and try again.
bool TFormRateMoney::Btn_Pst_QivClick() {
    Btn_Pst_Qiv->setEnabled(false);
    if (!postRow(this, *Q_Qiv_, explainRate)) {
        Btn_Pst_Qiv->setEnabled(true);
        return false;
    }
    // Newest first again.
    Q_Qiv_->refresh();
    updateRowButtons();
    return true;
}

void TFormRateMoney::Btn_Del_QivClick() {
    removeCurrentRow(this, *Q_Qiv_, rowDeleteQuestion);
    updateRowButtons();
}

// Saving needs a row in edit or insert, a new rate needs a stored currency, and deleting needs at
// least one row. The null check covers a call made before buildCard has created the dataset.
void TFormRateMoney::updateRowButtons() {
    const bool open = Q_Qiv_ && Q_Qiv_->isActive();
    Btn_Pst_Qiv->setEnabled(open && rowEditing(*Q_Qiv_));
    Btn_Ins_Qiv->setEnabled(open && rowStored());
    Btn_Del_Qiv->setEnabled(open && Q_Qiv_->recordCount() > 0);
}

void TFormRateMoney::closeEvent(QCloseEvent* event) {
    // The rate row first, then the currency's own row.
    if (Q_Qiv_ && rowEditing(*Q_Qiv_)) {
        // A row that was opened for editing but not changed is not posted.
        if (Q_Qiv_->isModified())
            postRow(this, *Q_Qiv_, explainRate);
        // Still in edit here means that the row was unchanged or could not be stored. It is
        // cancelled, which drops its input, so the base class closes the card with no rate
        // pending.
        if (rowEditing(*Q_Qiv_))
            Q_Qiv_->cancel();
    }
    TCardForm::closeEvent(event);
}

// Enter in the grid belongs to the grid.
bool TFormRateMoney::enterKey(QWidget* target) {
    return within(target, Grid) || TCardForm::enterKey(target);
}

} // namespace zelm::qiv
