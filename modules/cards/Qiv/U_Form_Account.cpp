/*
 * Edits an account's type, grouper and currency as attributes that are written as soon as an item
 * is picked, apart from the posting of the row itself. The lists are filled once in buildCard;
 * afterTableopen then selects the stored values and makes the analytics page for the current row.
 * The currency handler alone compares with the stored value and may ask first, because balances
 * may depend on it. The hosted page is made on each reopening once the card is shown, follows the
 * card's size and is freed when the card closes.
 */
#include "U_Form_Account.h"

#include "controls/mBtn.h"
#include "platform/Dialogs.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

CardOptions accountOptions() {
    CardOptions o;
    o.starKey = false;
    o.postOnCodeExit = false;
    o.closeMode = CloseMode::Post;
    return o;
}

// Each name serves both the reading in selectStored and the writing in its CloseUp handler, so the
// two must stay paired.
const QString typeAttribute = QStringLiteral("TYPEACCOUNT");
const QString grouperAttribute = QStringLiteral("GROUPER");
const QString currencyAttribute = QStringLiteral("VALUTE");

// The item carries its code in a shared TZat, which selectedCode reads back through ComboItemZat;
// an item with plain string data would not fit that lookup.
void addItem(QComboBox* combo, const QString& title, const QString& code) {
    combo->addItem(title, QVariant::fromValue(std::make_shared<TZat>(Variant(code))));
}

} // namespace

TCardForm* newForm_Account() {
    return new TForm_Account;
}

TForm_Account::TForm_Account() : TCardForm(accountOptions()) {
    setObjectName(QStringLiteral("TForm_Account"));
    // Up and down would only repeat next (they step as it does): they are kept but not shown.
    auto* tools = static_cast<QHBoxLayout*>(Panel_TOOL->layout());
    Btn_Up = addToolButton(Panel_TOOL, "Btn_Up", QStringLiteral("Следующая запись"));
    Btn_Down = addToolButton(Panel_TOOL, "Btn_Down", QStringLiteral("Следующая запись"));
    for (TmBtn* b : {Btn_Up, Btn_Down}) {
        // The button is taken out of the layout and put back beside Btn_Next. With Btn_Next at 3,
        // Btn_Up goes to 4 and Btn_Down, handled second, to 5.
        tools->removeWidget(b);
        tools->insertWidget(tools->indexOf(Btn_Next) + (b == Btn_Up ? 1 : 2), b);
        b->setToolTip(b->text());
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        connect(b, &QToolButton::clicked, this, &TCardForm::Btn_NextClick);
    }
    QFont bold = C_Code->font();
    bold.setBold(true);
    C_Code->setFont(bold);
    C_Title->setFont(bold);
    C_Code->setAlignment(Qt::AlignCenter);
    resize(680, 460);
}

void TForm_Account::buildCard() {
    QWidget* page = C_Code->parentWidget();
    C_ComboType = new QComboBox(page);
    C_ComboType->setObjectName(QStringLiteral("C_ComboType"));
    C_Group = new QComboBox(page);
    C_Group->setObjectName(QStringLiteral("C_Group"));
    C_Valute = new QComboBox(page);
    C_Valute->setObjectName(QStringLiteral("C_Valute"));
    addField(QStringLiteral("Тип счета"), C_ComboType, 1, 0, 2);
    addField(QStringLiteral("Группиратор"), C_Group, 1, 2);
    addField(QStringLiteral("Валюта"), C_Valute, 1, 3);

    auto* caption = new QLabel(QStringLiteral("Аналитика"), page);
    caption->setObjectName(QStringLiteral("L_Panel_Account"));
    bodyLayout()->addWidget(caption);
    Panel_Account = new QWidget(page);
    Panel_Account->setObjectName(QStringLiteral("Panel_Account"));
    Panel_Account->setMinimumHeight(200);
    bodyLayout()->addWidget(Panel_Account, 1);

    FillClassCombo(Q_Var(), C_ComboType, QStringLiteral("TYPEACCOUNT"), false);
    FillClassCombo(Q_Var(), C_Valute, QStringLiteral("RATEMONEY"), false);
    // Added before the query so that the blank choice stands first in the list.
    addItem(C_Group, QString(), QString());
    db::Query& q = Sql_Help();
    // Offers the CLASS objects for which dbo.MskPart returns 1. Column 0 is the code and column 1
    // the title, hence the swapped order in the addItem call below.
    q.setSql(QStringLiteral("select Code::text, Title from dbo.Object where ClassID = 'CLASS' "
                            "and dbo.MskPart('CLASSDLGFORM', RowGuid, '20') = 1 order by Code"));
    // buildCard does not catch this error: it goes to the caller, and the handlers below are then
    // not connected.
    if (!q.open())
        fds::raise(q.lastError());
    for (bool more = q.first(); more; more = q.next())
        addItem(C_Group, q.value(1).toString(), q.value(0).toString());
    q.close();

    // activated comes only from the user's choice, not from setCurrentIndex, so selecting the
    // stored values does not write them back. It also comes when the same item is picked again.
    connect(C_ComboType, &QComboBox::activated, this, &TForm_Account::C_ComboTypeCloseUp);
    connect(C_Group, &QComboBox::activated, this, &TForm_Account::C_GroupCloseUp);
    connect(C_Valute, &QComboBox::activated, this, &TForm_Account::C_ValuteCloseUp);
}

void TForm_Account::cardShown() {
    shown_ = true;
    afterTableopen();
}

// Does nothing until cardShown sets the flag and calls it, which makes the first filling happen
// with the card on screen.
void TForm_Account::afterTableopen() {
    if (!shown_)
        return;
    try {
        selectStored();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    // Made even when the stored values could not be read, since the page depends only on the row's
    // id.
    page_.make(Panel_Account, this, QStringLiteral("ACCOUNTAGENT"), QStringLiteral("CLASS"), PP->RowGuid,
               cardConnection(), Srm);
}

void TForm_Account::selectStored() {
    // Attributes need an object to belong to, so the lists are disabled while the row has no id.
    // Errors from the reads below go to afterTableopen, which shows them.
    const bool owner = !PP->RowGuid.isBlank();
    for (QComboBox* c : {C_ComboType, C_Group, C_Valute})
        c->setEnabled(owner);
    const Variant id = PP->RowGuid;
    // Type and grouper are read with ReadMvl as text codes, the currency with ReadIvl as a number;
    // the handlers write them with the matching calls.
    C_ComboType->setCurrentIndex(
        ComboCodeIndex(C_ComboType, Variant(ReadMvl(Q_Var(), id, Variant(typeAttribute)))));
    C_Valute->setCurrentIndex(ComboCodeIndex(C_Valute, ReadIvl(Q_Var(), id, Variant(currencyAttribute))));
    C_Group->setCurrentIndex(
        ComboCodeIndex(C_Group, Variant(ReadMvl(Q_Var(), id, Variant(grouperAttribute)))));
}

QString TForm_Account::selectedCode(QComboBox* combo) const {
    // An index without an item gives an empty code.
    const TZat* item = ComboItemZat(combo, combo->currentIndex());
    return item ? item->Code().toString() : QString();
}

void TForm_Account::C_ComboTypeCloseUp() {
    if (PP->RowGuid.isBlank() || C_ComboType->currentIndex() < 0)
        return;
    try {
        WriteMvl(Q_Var(), PP->RowGuid, Variant(typeAttribute), Variant(selectedCode(C_ComboType)));
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_Account::C_GroupCloseUp() {
    if (PP->RowGuid.isBlank() || C_Group->currentIndex() < 0)
        return;
    try {
        // The empty item removes the grouper.
        WriteMvl(Q_Var(), PP->RowGuid, Variant(grouperAttribute), Variant(selectedCode(C_Group)));
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

// The cast turns the answer into 1 or 0, and exists needs just one matching row, however many
// balances there are. The caller has already checked that the id is not blank.
bool TForm_Account::hasBalances() {
    return fds::openValue(
               Sql_Help(),
               QStringLiteral("select exists (select 1 from dbo.UnSaldo where UnitID = $1::uuid)::integer"),
               {fds::idParam(PP->RowGuid)})
               .toInt() == 1;
}

void TForm_Account::C_ValuteCloseUp() {
    if (PP->RowGuid.isBlank() || C_Valute->currentIndex() < 0)
        return;
    try {
        const Variant stored = ReadIvl(Q_Var(), PP->RowGuid, Variant(currencyAttribute));
        const QString chosen = selectedCode(C_Valute);
        bool number = false;
        const int code = chosen.trimmed().toInt(&number);
        // Compared as numbers: with 3 stored, a picked code "003" parses to 3, so nothing is
        // written and no question is asked.
        if (number && code == stored.toInt())
            return;
        // An empty code or one with letters fails toInt. The list already shows the new choice, so
        // it is set back to the stored one.
        if (!number) {
            showInfo(this, QStringLiteral("Код валюты «%1» не число: валюта счета не изменена.").arg(chosen));
            C_Valute->setCurrentIndex(ComboCodeIndex(C_Valute, stored));
            return;
        }
        // The question comes only when balances exist; otherwise the change is written at once.
        if (hasBalances()) {
            MessageRequest ask;
            ask.title = QStringLiteral("Окно подверждение");
            ask.text = QStringLiteral("В базе имеются записи для счета. При изменение валюты возможно будут "
                                      "искажены данные\rВы уверены что хотите поменять валюту счета?");
            ask.icon = MessageIcon::Question;
            ask.buttons = MessageButtons::YesNo;
            ask.defaultAnswer = Answer::No;
            // Any answer but Yes leaves the attribute alone and returns the list to the stored
            // currency.
            if (showMessage(this, ask) != Answer::Yes) {
                C_Valute->setCurrentIndex(ComboCodeIndex(C_Valute, stored));
                return;
            }
        }
        WriteIvl(Q_Var(), PP->RowGuid, Variant(currencyAttribute), code);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_Account::cardClosing() {
    page_.free();
}

void TForm_Account::resizeEvent(QResizeEvent* event) {
    // The base class handles the new size first, then the hosted page is fitted to its panel.
    TCardForm::resizeEvent(event);
    page_.fit();
}

} // namespace zelm::qiv
