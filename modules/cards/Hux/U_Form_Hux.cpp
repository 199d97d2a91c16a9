/*
 * Drives the counterparty card on top of TCardForm: buildCard creates the widgets once, and
 * afterTableopen fills them from the current row, again after a post and after the picture dialog.
 * Address, group, legal type, currency and the like are named values kept under PP->RowGuid and
 * not fields of the row itself, so their editors stay disabled until rowStored() holds. A picked
 * value is written at once, without waiting for the post, and the display is then read back from
 * storage. cardShown applies the user's stored size first and only then lets resizeEvent record
 * new ones.
 */
#include "U_Form_Hux.h"

#include "HuxViews.h"
#include "controls/F_Pic.h"
#include "controls/mBtn.h"
#include "controls/mDvl.h"
#include "controls/mRvl.h"
#include "modules/cards/Qiv/CardWidgets.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ModuleCall.h"
#include "runtime/U_Report.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibDialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QResizeEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelm::hux {

namespace {

// The same class name is spelled out in the SQL that finds the next code in afterTableopen; the
// two have to change together.
const QString huxClass = QStringLiteral("CONTRAGENT");
// The FieldName under which the picture is read from dbo.VarPic and handed to ShowPicDialog; with
// two different names the card would not show the picture just chosen.
const QString pictureName = QStringLiteral("1");

qiv::CardOptions huxOptions() {
    qiv::CardOptions o;
    o.fixedClass = huxClass;
    o.starKey = false;
    o.prevNextNeedParent = true;
    o.ctrlWMaximises = true;
    o.closeMode = qiv::CloseMode::Post;
    return o;
}

using DocListFn = void(db::Dataset* Query, TTolvane* List, VarSrm* Srm);
using VarListFn = void(db::Dataset* DS, Variant MasterID, VarSrm* Srm);

// Fixed notation with two decimals and a point, whatever the locale: 1234.5 becomes "1234.50".
QString amountText(double value) {
    return QString::number(value, 'f', 2);
}

} // namespace

// The size set here is what the card opens with when storedSize finds nothing for the user.
TForm_Hux::TForm_Hux() : TCardForm(huxOptions()) {
    setObjectName(QStringLiteral("TForm_Hux"));
    LangSection = QStringLiteral("Контрагенты");
    resize(980, 780);
}

TForm_Hux::~TForm_Hux() = default;

// Creates a tool button and moves it just ahead of the layout's last item, so that item stays last
// and the buttons stand in the order of the calls. The button is taken out of the layout before
// the position is counted: with three items left it goes in at index 2.
void TForm_Hux::addTool(TmBtn*& button, const char* name, const QString& hint, const QString& icon) {
    auto* tools = static_cast<QHBoxLayout*>(Panel_TOOL->layout());
    button = addToolButton(Panel_TOOL, name, hint);
    tools->removeWidget(button);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    tools->insertWidget(tools->count() - 1, button);
    // The caption is dropped only when a glyph was loaded; without one the text remains, so the
    // button can still be told apart.
    LoadBtnIcon(Q_Var(), button, icon, 80);
    if (!button->Glyph.isNull())
        button->setText(QString());
}

// Works on Panel_TOOL, Btn_ATT and C_Code, which must exist by now, and needs Srm for the currency
// setting read at the end.
void TForm_Hux::buildCard() {
    addTool(Btn_Doc, "Btn_Doc", QStringLiteral("Список документов"), QStringLiteral("DOCLIST"));
    addTool(Btn_Print, "Btn_Print", QStringLiteral("Печать"), QStringLiteral("PRINT"));
    addTool(Btn_Attribute, "Btn_Attribute", QStringLiteral("Атрибуты"), QStringLiteral("ATTRIBUTELIST"));
    Btn_Attribute->setToolTip(QStringLiteral("Печать"));
    addTool(Btn_Exit, "Btn_Exit", QStringLiteral("Выход"), QStringLiteral("EXIT"));
    connect(Btn_Doc, &QToolButton::clicked, this, &TForm_Hux::Btn_DocClick);
    connect(Btn_Print, &QToolButton::clicked, this, &TForm_Hux::Btn_PrintClick);
    connect(Btn_Attribute, &QToolButton::clicked, this, &TForm_Hux::Btn_AttributeClick);
    connect(Btn_Exit, &QToolButton::clicked, this, &QWidget::close);
    // Here the attribute button pops up the functions menu.
    disconnect(Btn_ATT, &QToolButton::clicked, this, nullptr);
    connect(Btn_ATT, &QToolButton::clicked, this, &TForm_Hux::Btn_ATTMenu);
    Pop_Function = new QMenu(this);
    Pop_Function->setObjectName(QStringLiteral("Pop_Function"));

    QWidget* page = C_Code->parentWidget();
    // Each editor made here also joins attributes_, which afterTableopen walks to enable or
    // disable the editors and cardClosing walks to save pending changes. An editor created past
    // this helper would miss both.
    auto attr = [&](QWidget* parent, const char* object, const char* name, int kind,
                    const char* domain = "") {
        TmRvl* e = qiv::attributeEdit(this, parent, QString::fromLatin1(object), QString::fromLatin1(name),
                                      kind, QString::fromLatin1(domain));
        attributes_ << e;
        return e;
    };
    addField(QStringLiteral("Адрес "), attr(page, "C_Adress", "ADRESS", 1), 1, 0, 2);
    addField(QStringLiteral("Телефон"), attr(page, "C_Telefon", "TELEFON", 1), 1, 2, 2);
    addField(QStringLiteral("e-mail"), attr(page, "C_Mail", "MAIL", 1), 2, 0);
    C_Group = new QComboBox(page);
    C_Group->setObjectName(QStringLiteral("C_Group"));
    addField(QStringLiteral("Группа"), C_Group, 2, 1);
    C_TypeHux = new QComboBox(page);
    C_TypeHux->setObjectName(QStringLiteral("C_TypeHux"));
    // The position in this list is the number stored under OPF: the empty item is 0 and
    // "Предприниматель" is 2. Reordering or inserting items would change the meaning of values
    // already stored; new types belong at the end.
    C_TypeHux->addItems({QString(), QStringLiteral("Предприятие"), QStringLiteral("Предприниматель"),
                         QStringLiteral("Физическое лицо")});
    addField(QStringLiteral("Тип"), C_TypeHux, 2, 2);
    // QComboBox emits activated only for a choice by the user, so filling the boxes in
    // showGroupAndType does not write anything back.
    connect(C_Group, &QComboBox::activated, this, &TForm_Hux::groupChosen);
    connect(C_TypeHux, &QComboBox::activated, this, &TForm_Hux::typeChosen);

    auto* balanceBox = new QWidget(page);
    auto* bl = new QHBoxLayout(balanceBox);
    bl->setContentsMargins(0, 0, 0, 0);
    C_Pul = new QLineEdit(balanceBox);
    C_Pul->setObjectName(QStringLiteral("C_Pul"));
    C_Pul->setReadOnly(true);
    C_Pul->setAlignment(Qt::AlignRight);
    C_PulBtn = new QToolButton(balanceBox);
    C_PulBtn->setObjectName(QStringLiteral("C_PulBtn"));
    C_PulBtn->setText(QStringLiteral("…"));
    C_PulBtn->setToolTip(QStringLiteral("Валюта"));
    bl->addWidget(C_Pul, 1);
    bl->addWidget(C_PulBtn);
    connect(C_PulBtn, &QToolButton::clicked, this, &TForm_Hux::C_PulButtonClick);
    L_Balans = addField(QStringLiteral("Баланс "), balanceBox, 2, 3);
    L_Balans->setObjectName(QStringLiteral("L_Balans"));

    C_Pic = new QLabel(page);
    C_Pic->setObjectName(QStringLiteral("C_Pic"));
    C_Pic->setFixedSize(120, 120);
    C_Pic->setFrameShape(QFrame::StyledPanel);
    C_Pic->setAlignment(Qt::AlignCenter);
    C_Pic->setToolTip(QStringLiteral("Рисунок: двойной щелчок"));
    fieldGrid()->addWidget(C_Pic, 0, 4, 6, 1, Qt::AlignTop);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    Views = new THuxViews(this, PageControl);
    PageControl->addTab(Views, QStringLiteral("Данные"));
    PageControl->addTab(buildRequisites(), QStringLiteral("Реквизиты"));
    bodyLayout()->addWidget(PageControl, 1);

    // Read after C_PulBtn and Views exist, since both are adjusted by it, and before a row is
    // shown, since showBalance chooses the currency by it.
    singleCurrency_ = ReadLvl(Q_Var(), Srm->VarID, Variant(QStringLiteral("VALUTESINGLE")));
    C_PulBtn->setVisible(!singleCurrency_);
    Views->setSingleCurrency(singleCurrency_);
}

// Lays the requisites out in two columns, each field taking a caption row and an editor row below
// it. The lambdas that capture by reference are used only while this method runs; the button
// actions outlive it and so capture nothing but this.
QWidget* TForm_Hux::buildRequisites() {
    auto* page = new QWidget(PageControl);
    page->setObjectName(QStringLiteral("TabReq"));
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    int cell = 0;
    // cell counts half-width places from left to right. Cell 5 gives row 4, column 1: the caption
    // goes to row 4 and the editor to row 5. A field of span 2 that would begin in the right
    // column moves on to the next line, leaving that place empty.
    auto place = [&](const QString& caption, QWidget* editor, int span = 1) {
        if (cell % 2 && span == 2)
            ++cell;
        auto* label = new QLabel(caption, page);
        label->setObjectName(QStringLiteral("L_") + editor->objectName());
        label->setBuddy(editor);
        const int row = cell / 2 * 2, column = cell % 2;
        grid->addWidget(label, row, column, 1, span);
        grid->addWidget(editor, row + 1, column, 1, span);
        cell += span;
    };
    auto attr = [&](const char* object, const char* name, int kind, const char* domain = "") {
        TmRvl* e = qiv::attributeEdit(this, page, QString::fromLatin1(object), QString::fromLatin1(name),
                                      kind, QString::fromLatin1(domain));
        attributes_ << e;
        return e;
    };
    // Date editors are bound to the RowGuid of Q_Object and gathered in dates_, so that
    // afterTableopen can switch them together with the other editors.
    auto date = [&](const char* object, const char* name) {
        auto* d = new TmDvl(page);
        d->setObjectName(QString::fromLatin1(object));
        d->mVarName = QString::fromLatin1(name);
        d->DataSet = &Q_Var();
        d->bind(&Q_Object(), QStringLiteral("RowGuid"));
        dates_ << d;
        return d;
    };
    // A reference shown by its title, with buttons to pick it and to remove it (and more).
    auto reference = [&](TmRvl* edit,
                         std::initializer_list<std::pair<const char*, std::function<void()>>> buttons) {
        // Typing is barred because the text is only the title of the referenced object; the
        // reference changes through the buttons alone.
        edit->setReadOnly(true);
        auto* box = new QWidget(page);
        box->setObjectName(edit->objectName() + QStringLiteral("_Box"));
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        edit->setParent(box);
        l->addWidget(edit, 1);
        for (const auto& [text, action] : buttons) {
            auto* b = new QToolButton(box);
            // The object name is the editor's name, an underscore and the caption, as in
            // "C_Agent_+". Tests look buttons up by it, so a new caption also changes the name.
            b->setObjectName(edit->objectName() + QStringLiteral("_") + QString::fromUtf8(text));
            b->setText(QString::fromUtf8(text));
            connect(b, &QToolButton::clicked, this, action);
            l->addWidget(b);
        }
        return box;
    };
    place(QStringLiteral("ИНН"), attr("C_Inn", "INN", 1));
    C_Ter = attr("C_Ter", "TERID", 6, "CODETER");
    QWidget* ter = reference(C_Ter, {{"…", [this] { pickTerritory(); }},
                                     {"−", [this] {
                                          guarded(this, [&] {
                                              // An empty Variant takes the reference away; the
                                              // editor is refreshed afterwards because the write
                                              // goes past it.
                                              WriteRvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("TERID")),
                                                       Variant());
                                              C_Ter->RefreshData();
                                          });
                                      }}});
    place(QStringLiteral("Территория (район)"), ter);
    place(QStringLiteral("Регистрационное  удостоверения"), attr("C_Regudos", "REGUDOS", 1));
    place(QStringLiteral("Патент"), attr("C_Patent", "PATENT", 1));
    place(QStringLiteral("Дата патента"), date("C_PatentDate", "PATENTDATE"));
    place(QStringLiteral("Дата рождения контактного лица"), date("C_Birthday", "BIRTHDAY"));
    place(QStringLiteral("Руководитель"), attr("C_BossName", "BOSSNAME", 1));
    place(QStringLiteral("Должность"), attr("C_BossPosition", "BOSSPOSITION", 1));
    place(QStringLiteral("Бухгалтер"), attr("C_BuhName", "BUHNAME", 1));
    place(QStringLiteral("Должность"), attr("C_BuhPosition", "BUHPOSITION", 1));
    place(QStringLiteral("Адрес юридический"), attr("C_AdressU", "ADRESSU", 1), 2);
    C_MFO = attr("C_MFO", "MFO", 0, "BANK");
    qiv::addPickerButton(C_MFO);
    // addPickerButton has to come first: the action is looked up by its object name, and the
    // connection needs it to exist.
    connect(C_MFO->findChild<QAction*>(QStringLiteral("C_MFO_Btn")), &QAction::triggered, this,
            &TForm_Hux::pickBank);
    place(QStringLiteral("Код банка"), C_MFO);
    C_Bank = new QLineEdit(page);
    C_Bank->setObjectName(QStringLiteral("C_Bank"));
    C_Bank->setReadOnly(true);
    place(QStringLiteral("Наименование банка"), C_Bank);
    // C_Bank holds no data of its own; it shows the title of the bank that MFO refers to and
    // follows each finished edit of the code.
    connect(C_MFO, &QLineEdit::editingFinished, this, &TForm_Hux::refreshBank);
    place(QStringLiteral("Расчетный счет"), attr("C_BankAccount", "BANKACCOUNT", 1));
    place(QStringLiteral("Адрес сайта"), attr("C_AdressW", "ADRESSW", 1));
    C_Agent = attr("C_Agent", "TORGAGENTCLIENT", 6, "MOL");
    QWidget* agent =
        reference(C_Agent, {{"…", [this] { pickAgent(); }},
                            {"+", [this] { agentList(); }},
                            {"−", [this] {
                                 guarded(this, [&] {
                                     WriteRvl(Q_Var(), PP->RowGuid,
                                              Variant(QStringLiteral("TORGAGENTCLIENT")), Variant());
                                     C_Agent->RefreshData();
                                 });
                             }}});
    place(QStringLiteral("Торговый агент"), agent, 2);
    place(QStringLiteral("Примечание"), attr("C_Comment", "COMMENT", 1), 2);
    // The stretch goes to a row below the last editor, so spare height gathers at the bottom
    // instead of spreading the fields. With 20 places used, the last editor is in row 19 and the
    // stretch in row 22.
    grid->setRowStretch(cell / 2 * 2 + 2, 1);
    return page;
}

// Finds the USERS object by the login of the session; the card size is kept under its identifier.
// Callers check for a blank result and then neither read nor write a size.
Variant TForm_Hux::userId() {
    return GetObjectID(Q_Var(), Variant(QStringLiteral("USERS")), Srm->Login);
}

QSize TForm_Hux::storedSize() {
    const Variant user = userId();
    if (user.isBlank())
        return {};
    const int h = ReadIvl(Q_Var(), user, Variant(QStringLiteral("HUXCARDHEIGHT"))).toInt();
    const int w = ReadIvl(Q_Var(), user, Variant(QStringLiteral("HUXCARDWIDTH"))).toInt();
    // A height of 0 counts as nothing stored. The default QSize is -1 by -1, which isValid()
    // rejects, so cardShown leaves the size alone.
    if (h == 0)
        return {};
    return {w, h};
}

void TForm_Hux::cardShown() {
    guarded(this, [&] {
        const QSize size = storedSize();
        if (size.isValid())
            resize(size);
    });
    // Set only after the stored size was applied, so resizing while the card is being set up is
    // not recorded as the user's choice.
    sized_ = true;
    const QDateTime day = Variant::dateTimeFromDays(Srm->Date_Cur);
    setWindowTitle(windowTitle() + QStringLiteral(" Учетный месяц  - ") +
                   day.date().toString(QStringLiteral("dd.MM.yyyy")));
    Views->start(day.date());
}

// Brings everything outside the row's own fields in line with the current row. It runs many times
// in the life of a card, so each part clears what the previous row left behind.
void TForm_Hux::afterTableopen() {
    db::Dataset& q = Q_Object();
    // A placeholder code (the row's own identifier) is replaced by the user's.
    if (hasRow() && q.state() == db::DatasetState::Browse &&
        q.field(QStringLiteral("Code"))
                .asString()
                .compare(rowId().remove(u'{').remove(u'}'), Qt::CaseInsensitive) == 0) {
        editRow();
        q.field(QStringLiteral("Code")).setValue(Variant(QString()));
        C_Code->refresh();
    }
    // A new counterparty takes the next numeric code of the class.
    if (q.isActive() && q.state() == db::DatasetState::Insert &&
        q.field(QStringLiteral("Code")).asString().isEmpty()) {
        guarded(this, [&] {
            const Variant code = GetSqlValue(
                Q_Var(),
                Variant(QStringLiteral(
                    "select coalesce(max(Code::numeric), 0) + 1 from dbo.Object where ClassID = 'CONTRAGENT' "
                    "and dbo.isnum(Code) = 1")));
            q.field(QStringLiteral("Code")).setValue(Variant(code.toString()));
            C_Code->refresh();
        });
    }
    // Named values, pictures and reports all hang on the row's identifier, so their controls open
    // only once the row is stored.
    const bool stored = rowStored();
    for (TmRvl* e : attributes_)
        e->setEnabled(stored);
    for (TmDvl* d : dates_)
        d->setEnabled(stored);
    for (QWidget* w : std::initializer_list<QWidget*>{C_Group, C_TypeHux, C_PulBtn, C_Pic, Btn_Doc, Btn_Print,
                                                      Btn_Attribute, Btn_ATT})
        w->setEnabled(stored);
    // An exception in one step skips the steps after it in this block; the picture comes last.
    guarded(this, [&] {
        showBalance();
        showGroupAndType();
        refreshBank();
        picture_.clear();
        if (stored) {
            db::Query& p = Sql_Help();
            // The bytes travel as hex text and are turned back below. If several pictures share
            // the name, one without Ord wins, then the lowest Ord.
            p.setSql(QStringLiteral("select encode(Pic, 'hex') from dbo.VarPic where MasterID = $1::uuid "
                                    "and FieldName = $2 order by Ord nulls first limit 1"));
            p.setParams({PP->RowGuid, Variant(pictureName)});
            if (p.open() && p.rowCount() > 0 && !p.isNull(0))
                picture_ = QByteArray::fromHex(p.value(0).toString().toLatin1());
        }
        showPicture();
    });
    if (Views)
        Views->reload();
}

// Asks dbo.P_HuxDateUp for the balance at the working date in the counterparty's currency. In
// single-currency mode the currency stays 0 and no code is shown. A null result counts as 0, and
// so does an unsaved row. With 1500.5 and the code USD the field reads "1500.50 USD". A failed
// query throws, and both callers run this inside guarded.
void TForm_Hux::showBalance() {
    balance_ = 0;
    QString currency;
    if (rowStored()) {
        int v = 0;
        if (!singleCurrency_)
            v = ReadIvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("VALUTE"))).toInt();
        db::Query& q = Sql_Help();
        q.setSql(QStringLiteral("select dbo.P_HuxDateUp($1, $2::uuid, $3::date)"));
        q.setParams({Variant(v), PP->RowGuid, Variant::date(Srm->Date_Cur)});
        if (!q.open())
            throw db::DbException(q.lastError());
        balance_ = q.rowCount() > 0 && !q.isNull(0) ? q.value(0).toDouble() : 0;
        if (!singleCurrency_)
            currency = ReadMvlC(Q_Var(), Variant(QStringLiteral("RATEMONEY")), Variant(v),
                                Variant(QStringLiteral("VALUTECODE")));
    }
    C_Pul->setText(currency.isEmpty() ? amountText(balance_) : amountText(balance_) + u' ' + currency);
    L_Balans->setText(balanceLabel());
}

// The sign tells who owes: 250 means the counterparty owes us, -250 that we owe it.
QString TForm_Hux::balanceLabel() const {
    if (balance_ > 0)
        return QStringLiteral("Нам должны");
    if (balance_ < 0)
        return QStringLiteral("Мы должны");
    return QStringLiteral("Баланс");
}

// Both boxes are emptied before the check, so an unsaved row does not show the values of the one
// before it. The group list is read anew each time, with the title as text and the identifier as
// item data.
void TForm_Hux::showGroupAndType() {
    C_Group->clear();
    C_TypeHux->setCurrentIndex(-1);
    if (!rowStored())
        return;
    db::Query& q = Sql_Help();
    q.setSql(QStringLiteral("select RowGuid::text, coalesce(Title, '') from dbo.Object "
                            "where ClassID = 'CONTRAGENTGROUP' order by Code"));
    if (!q.open())
        throw db::DbException(q.lastError());
    for (bool ok = q.first(); ok; ok = q.next())
        C_Group->addItem(q.value(1).toString(), q.value(0).toString());
    const Variant group = ReadRvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("GROUP")));
    int index = -1;
    for (int i = 0; !group.isBlank() && i < C_Group->count(); ++i)
        if (QString::compare(C_Group->itemData(i).toString(), group.toString().remove(u'{').remove(u'}'),
                             Qt::CaseInsensitive) == 0)
            index = i;
    C_Group->setCurrentIndex(index);
    const int type = ReadIvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("OPF"))).toInt();
    // With four items only 0 to 3 are accepted; a stored 7 shows as no selection.
    C_TypeHux->setCurrentIndex(type >= 0 && type < C_TypeHux->count() ? type : -1);
}

// The label is 120 by 120 and the picture is fitted into 116 by 116 with its proportions kept: 400
// by 200 becomes 116 by 58. Missing bytes and bytes that QPixmap cannot decode both end in the
// text.
void TForm_Hux::showPicture() {
    QPixmap pixmap;
    if (!picture_.isEmpty() && pixmap.loadFromData(picture_))
        C_Pic->setPixmap(
            pixmap.scaled(C_Pic->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else {
        C_Pic->setPixmap(QPixmap());
        C_Pic->setText(QStringLiteral("Нет рисунка"));
    }
}

void TForm_Hux::refreshBank() {
    if (!rowStored()) {
        C_Bank->clear();
        return;
    }
    // Reads the stored reference and not the text in C_MFO, so an edit has to be saved before it
    // can show here.
    const Variant bank = ReadRvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("MFO")));
    C_Bank->setText(bank.isBlank() ? QString() : GetObjectTitle(Q_Var(), Variant(1), bank));
}

// The item data is the group's identifier, and that is what is stored; a negative index writes an
// empty reference.
void TForm_Hux::groupChosen(int index) {
    guarded(this, [&] {
        WriteRvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("GROUP")),
                 index < 0 ? Variant() : Variant(C_Group->itemData(index).toString()));
    });
}

void TForm_Hux::typeChosen(int index) {
    guarded(this, [&] { WriteIvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("OPF")), qMax(index, 0)); });
}

// Cancelling or picking an empty code changes nothing. The code is stored as a number, "840" as
// 840, and the write comes before showBalance because that reads the currency back from storage.
void TForm_Hux::C_PulButtonClick() {
    if (!rowStored())
        return;
    guarded(this, [&] {
        const Variant code = DomainCodeDlg(Q_Var(), Variant(QStringLiteral("RATEMONEY")), Variant(1),
                                           Variant(), Variant(), Variant(1), Srm);
        if (code.isBlank() || code.toString().trimmed().isEmpty())
            return;
        WriteIvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("VALUTE")), code.toString().trimmed().toInt());
        showBalance();
    });
}

void TForm_Hux::pickBank() {
    guarded(this, [&] { qiv::pickInto(C_MFO, QStringLiteral("BANK"), 1, Q_Var(), Srm); });
    // The picked code is saved first, since refreshBank takes the bank from storage.
    C_MFO->Savevar();
    refreshBank();
}

// The current code is passed to the dialog, but the identifier it returns is what gets stored. A
// blank or empty answer keeps the old territory.
void TForm_Hux::pickTerritory() {
    guarded(this, [&] {
        const QString current = ReadRvlCode(Q_Var(), PP->RowGuid, Variant(QStringLiteral("TERID")));
        const Variant id = DomainIDDlg(Q_Var(), Variant(QStringLiteral("CODETER")), Variant(1), Variant(),
                                       Variant(current), Variant(1), Srm);
        if (id.isBlank() || id.toString().isEmpty())
            return;
        WriteRvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("TERID")), id);
        C_Ter->RefreshData();
    });
}

void TForm_Hux::pickAgent() {
    guarded(this, [&] {
        const QString current = ReadRvlCode(Q_Var(), PP->RowGuid, Variant(QStringLiteral("TORGAGENTCLIENT")));
        const Variant id = DomainIDDlg(Q_Var(), Variant(QStringLiteral("MOL")), Variant(1), Variant(),
                                       Variant(current), Variant(1), Srm);
        if (id.isBlank() || id.toString().isEmpty())
            return;
        WriteRvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("TORGAGENTCLIENT")), id);
        C_Agent->RefreshData();
    });
}

// Edits the list of agents kept under HUXTORGAGENT, which is separate from the single agent under
// TORGAGENTCLIENT; C_Agent therefore needs no refresh afterwards.
void TForm_Hux::agentList() {
    if (!rowStored())
        return;
    guarded(this, [&] {
        ModuleCall call(Q_Var(), QStringLiteral("Fennick"));
        if (!call.isLoaded()) {
            showInfo(this, call.module().errorText());
            return;
        }
        if (auto* mskL = call.require<exports::Msk>("Msk_L", this))
            mskL(call.dataset(), Variant(QStringLiteral("HUXTORGAGENT")), Variant(QStringLiteral("MOL")),
                 PP->RowGuid, Srm);
    });
}

void TForm_Hux::Btn_DocClick() {
    if (!rowStored())
        return;
    guarded(this, [&] {
        TTolvane filter;
        filter.Clear();
        filter.ContrID = PP->RowGuid;
        filter.Save = false;
        // Lives to the end of the lambda, so the busy cursor covers both loading the module and
        // the call of Doc_List.
        BusyCursor wait;
        ModuleCall call(Q_Var(), QStringLiteral("Tolvane"));
        if (!call.isLoaded()) {
            showInfo(this, call.module().errorText());
            return;
        }
        if (auto* list = call.require<DocListFn>("Doc_List", this))
            list(call.dataset(), &filter, Srm);
    });
}

void TForm_Hux::Btn_PrintClick() {
    if (!rowStored())
        return;
    guarded(this, [&] {
        QStringList params = ReportParams(Q_Var(), Variant(QStringLiteral("Card_Contragent")));
        if (params.isEmpty()) {
            showInfo(this, QStringLiteral("Шаблон отчёта «Card_Contragent» не найден"));
            return;
        }
        // The counterparty's identifier goes after the parameters that came with the template, so
        // it is the last argument of the report.
        params << rowId();
        ReportRun(Q_Var(), params, Srm);
    });
}

void TForm_Hux::Btn_AttributeClick() {
    if (!rowStored())
        return;
    guarded(this, [&] {
        {
            // The inner block ends the module call before Tableopen reads the card again; the
            // reading is needed because the list may have changed values shown here.
            ModuleCall call(Q_Var(), QStringLiteral("Item"));
            if (!call.isLoaded()) {
                showInfo(this, call.module().errorText());
                return;
            }
            if (auto* varList = call.require<VarListFn>("VarList", this))
                varList(call.dataset(), PP->RowGuid, Srm);
        }
        Tableopen();
    });
}

// The menu is emptied and refilled at each click, so its items fit the moment; when Views adds
// none, nothing pops up.
void TForm_Hux::Btn_ATTMenu() {
    if (!rowStored())
        return;
    Pop_Function->clear();
    Views->fillFunctionMenu(Pop_Function);
    if (Pop_Function->isEmpty())
        return;
    Pop_Function->popup(Btn_ATT->mapToGlobal(QPoint(0, Btn_ATT->height())));
}

void TForm_Hux::C_PicDblClick() {
    if (!rowStored())
        return;
    try {
        ShowPicDialog(Q_Var(), PP->RowGuid, Variant(pictureName), Srm);
    } catch (const std::exception&) {
        // The dialog failed; the picture is read again all the same.
    }
    // Run on success and failure alike, this reloads the picture along with the rest of the card.
    afterTableopen();
}

// The row is fetched again first, so that the checks in afterTableopen see it as stored; this is
// what opens the editors after a new counterparty is posted.
void TForm_Hux::afterPost() {
    if (Q_Object().isActive())
        Q_Object().refresh();
    afterTableopen();
}

// An lParam of 1 announces a saved document and ends here; other notices, and those arriving
// before Views exists, go to the base class.
qint64 TForm_Hux::onNotice(int wParam, qint64 lParam) {
    if (lParam == 1 && Views) {
        Views->noticeSaved();
        return 0;
    }
    return TCardForm::onNotice(wParam, lParam);
}

// Saves text still pending in the attribute editors; those without a change write nothing.
void TForm_Hux::cardClosing() {
    for (TmRvl* e : attributes_)
        if (e->isDataChange)
            e->Savevar();
}

// Returning true ends the handling of the double click; other events pass to the base class.
bool TForm_Hux::eventFilter(QObject* watched, QEvent* event) {
    if (watched == C_Pic && event->type() == QEvent::MouseButtonDblClick) {
        C_PicDblClick();
        return true;
    }
    return TCardForm::eventFilter(watched, event);
}

void TForm_Hux::resizeEvent(QResizeEvent* event) {
    TCardForm::resizeEvent(event);
    // A maximised size is not stored, or the card would next open at that size as a normal window.
    // Srm is checked because userId takes the login from it.
    if (!sized_ || !isVisible() || isMaximized() || !Srm)
        return;
    guarded(this, [&] {
        const Variant user = userId();
        if (user.isBlank())
            return;
        WriteIvl(Q_Var(), user, Variant(QStringLiteral("HUXCARDHEIGHT")), event->size().height());
        WriteIvl(Q_Var(), user, Variant(QStringLiteral("HUXCARDWIDTH")), event->size().width());
    });
}

} // namespace zelm::hux
