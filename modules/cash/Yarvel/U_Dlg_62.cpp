/*
 * Edits one order: its header, its rows in a grid and an editor tab for the current row. Input
 * from either place goes through setRowInput or setRowReference to setRowField, which writes the
 * value into Q_Poly and applies the calculation rule the field sets off. Posting or deleting a row
 * fires dataset events, and storeRow or removeRow then updates the tables and the order total in
 * one transaction. prepare must succeed after construction, since it opens the datasets and
 * settles what the user may change. dropMaterials_ carries a pending deletion of materials into
 * that save.
 */
#include "U_Dlg_62.h"

#include "PrintRowFields.h"

#include "controls/ColorScheme.h"
#include "controls/U_Grid.h"
#include "controls/mBtn.h"
#include "controls/mDateEdit.h"
#include "controls/mGrid.h"
#include "controls/mGridInput.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Rights.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace zelm::yarvel {

namespace {

const QString readOnlyText = QStringLiteral("Документ открыт только для просмотра");

// The stored columns of a row that the form writes; MasterID, VDCID and Ord are set once, on insert.
const char* const rowColumns[] = {
    "Stock",    "StockID",       "Product",      "ProductID", "DeviceID", "ColorID",     "GroupColorID",
    "FormatID", "San",           "SanPaperIn",   "SanPaper",  "Density",  "WeightPaper", "SanPlastin",
    "SanFolga", "SanFolgaColor", "SanFolgaSize", "SanSize",   "WorkTime", "WorkPul",     "PressPul",
    "Price_1",  "Prc",           "Price",        "Pul",
};

// Each name needs an editor registered in editors_ by buildPressTab, because deviceRule
// dereferences what it finds under these names.
const char* const plateFields[] = {"SanPlastin", "SanFolga", "SanFolgaColor", "SanFolgaSize"};

// A null column comes back as an explicit null, so the statements of storeRow store null for it
// again and blank tests on RowGuid work for a row not yet stored.
Variant valueOf(db::Dataset& d, const QString& name) {
    const db::Field f = d.field(name);
    return f.isNull() ? Variant::null() : f.asVariant();
}

// Insert counts as well as Edit, so a newly appended row passes the same tests as a changed one in
// saveRow, updateButtons and setRowField.
bool editing(const db::Dataset& d) {
    return d.state() == db::DatasetState::Edit || d.state() == db::DatasetState::Insert;
}

// Maps a stored state to an index of C_Combo_State, which has four items, 0 to 3. A blank value
// and one out of range, such as 7 or -1, both give 0, so the combo always has a valid item to
// show.
int stateIndex(const Variant& v) {
    const int s = v.isBlank() ? 0 : v.toInt();
    return s >= 0 && s <= 3 ? s : 0;
}

} // namespace

// All three datasets work on the connection of dm.Q_Var. storeRow and removeRow depend on it: a
// transaction begun on that connection also covers the statements of Q_Add and the post of
// Q_DocHeader. The event filter goes on the whole application so that keys are seen before the
// focused control gets them; eventFilter narrows them down to this form.
TDlg_62::TDlg_62(TDm& dm, QWidget* parent)
    : TModuleForm(parent), dm_(dm), Q_Add(dm.Q_Var.connection()), Q_DocHeader(&dm.Q_Var.connection()),
      Q_Poly(&dm.Q_Var.connection()) {
    setObjectName(QStringLiteral("TDlg_62"));
    setWindowTitle(QStringLiteral("Документ"));
    resize(1097, 755);
    setHelpKeyword(this, QStringLiteral("1000"));
    setHelpNoticeCode(5);
    buildLayout();
    qApp->installEventFilter(this);
}

// The filter is taken off before the members it uses are destroyed, so no event reaches a
// half-destroyed form.
TDlg_62::~TDlg_62() {
    qApp->removeEventFilter(this);
}

QString TDlg_62::t(const QString& text) {
    return Translate(dm_.Q_Var, P, text);
}

void TDlg_62::buildLayout() {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    Panel_BUTTON = new QWidget(this);
    Panel_BUTTON->setObjectName(QStringLiteral("Panel_BUTTON"));
    Panel_BUTTON->setFixedHeight(28);
    auto* tools = new QHBoxLayout(Panel_BUTTON);
    tools->setContentsMargins(2, 1, 2, 1);
    const auto button = [](QWidget* owner, QLayout* layout, const char* name, const QString& text) {
        auto* b = new TmBtn(owner);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        layout->addWidget(b);
        return b;
    };
    Btn_Option = button(Panel_BUTTON, tools, "Btn_Option", QString());
    Btn_ATT = button(Panel_BUTTON, tools, "Btn_ATT", QStringLiteral("Атрибуты"));
    Btn_TypePay = button(Panel_BUTTON, tools, "Btn_TypePay", QStringLiteral("Форма расчета"));
    Btn_Print = button(Panel_BUTTON, tools, "Btn_Print", QString());
    Btn_Print->setToolTip(QStringLiteral("Печать документа"));
    Btn_ReadyGoods = button(Panel_BUTTON, tools, "Btn_ReadyGoods", QStringLiteral("Готовая продукция"));
    Btn_330 = button(Panel_BUTTON, tools, "Btn_330", QStringLiteral("Расходна накладная"));
    tools->addStretch();
    main->addWidget(Panel_BUTTON);

    Panel_Header = new QWidget(this);
    Panel_Header->setObjectName(QStringLiteral("Panel_Header"));
    Panel_Header->setFixedHeight(112);
    Panel_Header->setAutoFillBackground(true);
    auto* head = new QHBoxLayout(Panel_Header);
    L_DocNum = new QLabel(QStringLiteral("№ заказа"), Panel_Header);
    L_DocNum->setObjectName(QStringLiteral("L_DocNum"));
    L_DocNum->hide();
    C_DocNum = new QLineEdit(Panel_Header);
    C_DocNum->setObjectName(QStringLiteral("C_DocNum"));
    C_DocNum->setReadOnly(true);
    C_DOcDate = new TmDateEdit(Panel_Header);
    C_DOcDate->setObjectName(QStringLiteral("C_DOcDate"));
    C_DOcDate->setReadOnly(true);
    L_DocSum = new QLabel(Panel_Header);
    L_DocSum->setObjectName(QStringLiteral("L_DocSum"));
    head->addWidget(L_DocNum);
    head->addWidget(C_DocNum);
    head->addWidget(C_DOcDate);
    head->addStretch();
    head->addWidget(L_DocSum);
    main->addWidget(Panel_Header);

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* Panel3 = new QWidget(split);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setMinimumHeight(177);
    auto* rowsLayout = new QHBoxLayout(Panel3);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    Grid = new TmGrid(Panel3);
    Grid->setObjectName(QStringLiteral("Grid"));
    rowsLayout->addWidget(Grid, 1);
    auto* Panel_Tool_Action = new QWidget(Panel3);
    Panel_Tool_Action->setObjectName(QStringLiteral("Panel_Tool_Action"));
    auto* actions = new QVBoxLayout(Panel_Tool_Action);
    Btn_NewAction = button(Panel_Tool_Action, actions, "Btn_NewAction", QString());
    Btn_NewAction->setToolTip(QStringLiteral("Новая строка"));
    Btn_SaveAction = button(Panel_Tool_Action, actions, "Btn_SaveAction", QStringLiteral("Сохранить"));
    Btn_SaveAction->setEnabled(false);
    Btn_DeleteAction = button(Panel_Tool_Action, actions, "Btn_DeleteAction", QStringLiteral("Удалить"));
    Btn_NewCard = button(Panel_Tool_Action, actions, "Btn_NewCard", QString());
    Btn_NewCard->setToolTip(QStringLiteral("Новая карточка товара"));
    // There is no picture for the glyph-only button that works: its hint stands as its caption.
    Btn_NewAction->setText(Btn_NewAction->toolTip());
    actions->addStretch();
    rowsLayout->addWidget(Panel_Tool_Action);
    connect(Btn_NewAction, &QToolButton::clicked, this, [this] { newRow(); });
    connect(Btn_SaveAction, &QToolButton::clicked, this, [this] { saveRow(); });
    connect(Btn_DeleteAction, &QToolButton::clicked, this, [this] { deleteRow(); });

    PC = new QTabWidget(split);
    PC->setObjectName(QStringLiteral("PC"));
    PC->setStyleSheet(QStringLiteral("QTabBar::tab:selected { background: #FFFFBB; color: red; }"));
    auto* Tab_Press = new QWidget;
    Tab_Press->setObjectName(QStringLiteral("Tab_Press"));
    buildPressTab(Tab_Press);
    PC->addTab(Tab_Press, QStringLiteral("Печать"));
    PC->addTab(new QWidget, QStringLiteral("Предпечать"));
    PC->addTab(new QWidget, QStringLiteral("Постпечать"));
    PC->addTab(new QWidget, QStringLiteral("Услуги"));
    // The other tabs and the header's buttons come with the order's header, materials and printing.
    for (int tab = 1; tab < PC->count(); ++tab)
        PC->setTabEnabled(tab, false);
    for (TmBtn* unbuilt : {Btn_Option, Btn_ATT, Btn_TypePay, Btn_Print, Btn_ReadyGoods, Btn_330, Btn_NewCard})
        unbuilt->setEnabled(false);
    split->addWidget(Panel3);
    split->addWidget(PC);
    main->addWidget(split, 1);

    SB = new QStatusBar(this);
    SB->setObjectName(QStringLiteral("SB"));
    // Nine panels, addressed by position: showHeader fills 0 to 2 and rowChanged clears 8.
    // Dropping or reordering a width shifts these indexes.
    for (int width : {150, 140, 140, 120, 100, 100, 100, 100, 150}) {
        auto* panel = new QLabel(SB);
        panel->setFixedWidth(width);
        SB->addWidget(panel);
        sbPanels_.append(panel);
    }
    main->addWidget(SB);

    Grid->setDataset(&Q_Poly);
    // The last argument decides whether the cell takes input. SanPaper, Price_1 and Pul are shown
    // only in the grid; of these, SanPaper can still be typed on the print tab.
    const auto column = [this](const char* field, const QString& caption, int width, bool input) {
        TmGridColumn* c = Grid->addColumn(QLatin1String(field), caption, width);
        c->setReadOnly(!input);
        return c;
    };
    column("Product", QStringLiteral("Продукция"), 120, true);
    column("San", QStringLiteral("Тираж"), 80, true);
    column("SanPaper", QStringLiteral("Листов"), 70, false);
    column("Price_1", QStringLiteral("Себестоимость"), 100, false);
    column("Prc", QStringLiteral("Наценка %"), 80, true);
    column("Price", QStringLiteral("Цена"), 90, true);
    column("Pul", QStringLiteral("Сумма"), 110, false)->setFooter(TSummaryKind::skSum);
    Grid->setFooterVisible(true);
    // Grid input takes the same path as the tab's editors, setRowInput, so both are checked by the
    // same parser and set off the same rules.
    Grid->view()->setItemDelegate(new GridInputDelegate(
        Grid, [this](const QString& field, const QString& text) { setRowInput(field, text); }));
}

// Builds a line edit bound to a dataset column. The field name is the key in editors_, and showRow
// later uses that key to read the column, so it must be a column of DocPoly. The box must already
// have a QFormLayout, as the cast is unchecked.
QLineEdit* TDlg_62::addEditor(QWidget* box, const QString& label, const char* name, const QString& field) {
    auto* form = static_cast<QFormLayout*>(box->layout());
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QLatin1String(name));
    editors_.insert(field, edit);
    form->addRow(label, edit);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
        // editingFinished comes on Enter and again on loss of focus, with or without a change.
        // Only text the user has typed since the last showRow is taken.
        if (!edit->isModified() || edit->isReadOnly())
            return;
        // Cleared before the call, because an error message opened by setRowInput takes the focus
        // away and can fire editingFinished again for the same text.
        edit->setModified(false);
        setRowInput(field, edit->text());
    });
    return edit;
}

void TDlg_62::buildPressTab(QWidget* tab) {
    auto* layout = new QVBoxLayout(tab);
    Calc_Box = new QScrollArea(tab);
    Calc_Box->setObjectName(QStringLiteral("Calc_Box"));
    Calc_Box->setWidgetResizable(true);
    auto* box = new QWidget;
    // The layout is installed on box by its constructor; addEditor and the lambda below fetch it
    // back through box->layout().
    new QFormLayout(box);
    // The references show titles and change through their pickers only.
    const auto reference = [this, box](const QString& label, const char* name, const QString& field,
                                       const QString& classId) {
        // The line edit is registered under an ID column, and showRow turns that ID into a title.
        // Since the edit is read-only, a new value comes only from the button, through
        // chooseReference.
        auto* row = new QWidget(box);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* edit = new QLineEdit(row);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        auto* pick = new QToolButton(row);
        pick->setObjectName(QLatin1String(name) + QStringLiteral("_Btn"));
        pick->setText(QStringLiteral("…"));
        h->addWidget(edit, 1);
        h->addWidget(pick);
        static_cast<QFormLayout*>(box->layout())->addRow(label, row);
        editors_.insert(field, edit);
        pickers_.append(pick);
        connect(pick, &QToolButton::clicked, this,
                [this, field, classId] { chooseReference(field, classId); });
    };
    reference(QStringLiteral("Оборудование      "), "C_Device", QStringLiteral("DeviceID"),
              QStringLiteral("POLYDEVICE"));
    reference(QStringLiteral("Красочность    "), "C_Color", QStringLiteral("ColorID"),
              QStringLiteral("POLYCOLOR"));
    reference(QStringLiteral("Группа красок  "), "C_GroupColor", QStringLiteral("GroupColorID"),
              QStringLiteral("POLYGROUPCOLOR"));
    reference(QStringLiteral("Формат бумаги  "), "C_Format", QStringLiteral("FormatID"),
              QStringLiteral("POLYFORMAT"));
    addEditor(box, QStringLiteral("Кол-во на листе"), "C_SanPaperIn", QStringLiteral("SanPaperIn"));
    addEditor(box, QStringLiteral("Кол-во листов"), "C_SanPaper", QStringLiteral("SanPaper"));
    addEditor(box, QStringLiteral("Плотность  г/м2"), "C_Density", QStringLiteral("Density"))
        ->setReadOnly(true);
    addEditor(box, QStringLiteral("Вес бумаги  кг."), "C_WieghtPaper", QStringLiteral("WeightPaper"));
    addEditor(box, QStringLiteral("Количество пластин"), "C_SanPlastin", QStringLiteral("SanPlastin"));
    addEditor(box, QStringLiteral("Количество фольги"), "C_SanFolga", QStringLiteral("SanFolga"));
    addEditor(box, QStringLiteral("Количество цвет. фольги"), "C_SanFolgaColor",
              QStringLiteral("SanFolgaColor"));
    addEditor(box, QStringLiteral("Количество разм. фольги"), "C_SanFolgaSize",
              QStringLiteral("SanFolgaSize"));
    addEditor(box, QStringLiteral("Время работы оборудование"), "C_WorkTime", QStringLiteral("WorkTime"));
    addEditor(box, QStringLiteral("Стоимость работы оборудование"), "C_WorkPul", QStringLiteral("WorkPul"));
    QLineEdit* press =
        addEditor(box, QStringLiteral("Стоимость печати"), "C_PressPul", QStringLiteral("PressPul"));
    press->setReadOnly(true);
    auto* recount = press->addAction(QIcon(), QLineEdit::TrailingPosition);
    recount->setObjectName(QStringLiteral("C_PressPul_Glyph"));
    recount->setText(QStringLiteral("="));
    connect(recount, &QAction::triggered, this, [this] { recountPressPul(); });
    C_Combo_State = new QComboBox(box);
    C_Combo_State->setObjectName(QStringLiteral("C_Combo_State"));
    C_Combo_State->addItems({QStringLiteral("Расчетный"), QStringLiteral("Печатаетcя"),
                             QStringLiteral("Выполнен"), QStringLiteral("Отменен")});
    static_cast<QFormLayout*>(box->layout())->addRow(QStringLiteral("Состояние заказа"), C_Combo_State);
    // activated is emitted for a user's choice only, so setting the index from code, as rowChanged
    // does on every scroll, does not write a state back.
    connect(C_Combo_State, &QComboBox::activated, this, [this](int index) { setRowState(index); });
    Calc_Box->setWidget(box);
    layout->addWidget(Calc_Box);
}

// Runs the steps that need the database, in an order that matters: rights are settled first,
// openHeader loads the order, and the caption and rowChanged then read from the open datasets. A
// database error is shown and gives false, so the caller must not go on with the form.
bool TDlg_62::prepare() {
    try {
        ApplyColorScheme(dm_.Q_Var, Srm, TColorSchemeKind::Form, Panel_BUTTON, Btn_ATT);
        Panel_Header->setPalette(Panel_BUTTON->palette());
        startUser();
        typeObject_ = GetObjectID(dm_.Q_Var, Variant("TYPEDOC"), Variant(QString::number(TypeDoc)));
        // The type is looked up by the number in TypeDoc first; only if that finds nothing is the
        // TYPEDOC value stored for VDC_Id tried.
        if (typeObject_.isBlank())
            typeObject_ =
                GetObjectID(dm_.Q_Var, Variant("TYPEDOC"), Variant(ReadMvl(dm_.Q_Var, VDC_Id, "TYPEDOC")));
        // The right can only add a restriction: a read-only flag already raised by startUser stays
        // raised.
        if (!CheckUserRight(dm_.Q_Var, VDC_Id, QStringLiteral("EDIT")))
            headerReadOnly_ = rowsReadOnly_ = true;
        if (ReadVarTyped(dm_.Q_Var, VDC_Id, Variant("REPORT")).isBlank())
            Btn_Print->setEnabled(false);
        startSize();
        openHeader();
        setWindowTitle(
            t(QStringLiteral("Учетный месяц")) + QStringLiteral(" - ") +
            Q_DocHeader.field(QStringLiteral("Date_Up")).asDate().toString(QStringLiteral("dd.MM.yyyy")) +
            QStringLiteral("  ") + t(GetTitleByID(dm_.Q_Var, VDC_Id)));
        PC->setCurrentIndex(0);
        L_DocNum->show();
        rowChanged();
        // Only noted here and applied in showEvent, when the window is really shown.
        maximizeOnShow_ = CheckMskPart(dm_.Q_Var, Variant("VDCTUNNING"), VDC_Id, Variant("37"));
    } catch (const db::DbException& e) {
        dataError(e.error());
        return false;
    }
    return true;
}

// Applies the user's roles. An order dated the 5th and opened on the 6th becomes read-only for
// role 1001, while on the 5th or earlier it stays editable. A user who is not found has no role,
// which leaves the number and date fields disabled.
void TDlg_62::startUser() {
    const Variant user = GetObjectID(dm_.Q_Var, Variant("USERS"), Srm ? Srm->Login : Variant());
    const auto hasRole = [&](const char* code) {
        return !user.isBlank() && CheckMskPart(dm_.Q_Var, Variant("ROLESUSER"), user, Variant(code));
    };
    // Role 1001 may change an order on its own day only.
    if (hasRole("1001") && QDate::currentDate() > DocDate.date())
        headerReadOnly_ = rowsReadOnly_ = true;
    C_DocNum->setEnabled(hasRole("1010"));
    C_DOcDate->setEnabled(hasRole("1011"));
}

// Takes the size saved by resizeEvent if a height is stored, and otherwise works one out from the
// grid's columns and the screen.
void TDlg_62::startSize() {
    const int height = ReadIvl(dm_.Q_Var, VDC_Id, Variant("DOCHEIGHT")).toInt();
    const int width = ReadIvl(dm_.Q_Var, VDC_Id, Variant("DOCWIDTH")).toInt();
    if (height != 0) {
        resize(width, height);
        return;
    }
    // Without a primary screen a 1280 by 1024 area is assumed, so the arithmetic below has usable
    // numbers.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1280, 1024);
    int w = width;
    for (const TmGridColumn* c : Grid->visibleColumns())
        w += c->width();
    // The width is the columns plus 50, but at least 950. The columns of buildLayout add up to
    // 650, so with no stored width 700 is below the floor and the form opens 950 wide.
    const int formWidth = w + 50 < 950 ? 950 : w > screen.width() ? screen.width() : w + 50;
    // Three quarters of the screen height: 1024 less 256 gives 768.
    resize(formWidth, screen.height() - int(std::lround(screen.height() * 0.25)));
}

// Loads the order named by PD and then its rows. The header must be open before openRows, which
// takes MasterID from its RowGuid. The update table and its key let post() write the header by
// itself, which storeTotal uses.
void TDlg_62::openHeader() {
    Q_DocHeader.close();
    Q_DocHeader.setSql(QStringLiteral("select * from dbo.DocHeader where RowGuid = $1::uuid"));
    Q_DocHeader.setParams({PD ? PD->DocID : Variant()});
    Q_DocHeader.setUpdateTable(QStringLiteral("DocHeader"), {QStringLiteral("RowGuid")});
    if (!Q_DocHeader.open())
        throw db::DbException(Q_DocHeader.lastError());
    // Read once per order, as it depends on the header's price type; setRowField and
    // recountPressPul copy it into the attributes before each calculation.
    priceRound_ = readPriceRound(dm_.Q_Var, Q_DocHeader.field(QStringLiteral("TypePrice")).asString());
    openRows();
    showHeader();
}

void TDlg_62::openRows() {
    Q_Poly.close();
    Q_Poly.setSql(
        QStringLiteral("select * from dbo.DocPoly where MasterID = $1::uuid order by Ord, RowGuid"));
    Q_Poly.setParams({Q_DocHeader.field(QStringLiteral("RowGuid")).asVariant()});
    // Unlike the header, Q_Poly is given no update table: storeRow and removeRow write DocPoly
    // from these events. They report failure by throwing DbException, so the handlers themselves
    // return true. The events are set before open() so that they are in place for the first row.
    db::DatasetEvents& ev = Q_Poly.events();
    ev.beforePost = [this](db::Dataset&) {
        storeRow();
        return true;
    };
    ev.beforeDelete = [this](db::Dataset&) {
        removeRow();
        return true;
    };
    ev.afterScroll = [this](db::Dataset&) { rowChanged(); };
    if (!Q_Poly.open())
        throw db::DbException(Q_Poly.lastError());
}

void TDlg_62::showHeader() {
    // An order that was not found leaves the header controls as they are.
    if (!Q_DocHeader.isActive() || Q_DocHeader.recordCount() == 0)
        return;
    C_DocNum->setText(Q_DocHeader.field(QStringLiteral("DocNum")).asString());
    C_DOcDate->setDate(Q_DocHeader.field(QStringLiteral("DocDate")).asDate());
    L_DocSum->setText(Q_DocHeader.field(QStringLiteral("DocSum")).asString());
    sbPanels_[0]->setText(Q_DocHeader.field(QStringLiteral("UserName")).asString());
    sbPanels_[1]->setText(Q_DocHeader.field(QStringLiteral("Created"))
                              .asDateTime()
                              .toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    sbPanels_[2]->setText(Q_DocHeader.field(QStringLiteral("Updated"))
                              .asDateTime()
                              .toString(QStringLiteral("dd.MM.yyyy hh:mm")));
}

// Brings everything outside the grid in line with the current row. It runs on each scroll and is
// called directly after appending, deleting or cancelling, so it must also cope with having no
// row.
void TDlg_62::rowChanged() {
    const bool hasRow = Q_Poly.isActive() && Q_Poly.currentRow() >= 0;
    {
        const QSignalBlocker block(C_Combo_State);
        // The state is not a column of the row but a value stored under its RowGuid. A row not yet
        // saved has no RowGuid and shows as state 0.
        const Variant id = hasRow ? valueOf(Q_Poly, QStringLiteral("RowGuid")) : Variant();
        C_Combo_State->setCurrentIndex(id.isBlank() ? 0
                                                    : stateIndex(ReadIvl(dm_.Q_Var, id, Variant("STATE"))));
    }
    deviceRule();
    sbPanels_[8]->clear();
    showRow();
}

// The four plate editors are usable only while TYPEPRINT of the row's device is 0. It has to run
// when the row changes and when DeviceID does; setRowField covers the second case.
void TDlg_62::deviceRule() {
    const bool hasRow = Q_Poly.isActive() && Q_Poly.currentRow() >= 0;
    const PrintRowInputs attrs = hasRow ? readPrintAttributes(dm_.Q_Var, Q_Poly) : PrintRowInputs{};
    for (const char* f : plateFields)
        editors_.value(QLatin1String(f))->setEnabled(attrs.TYPEPRINT == 0);
}

// Refills the editors from the dataset, discarding whatever is typed in them. Refused or invalid
// input is undone this way, since the dataset still holds the old figure.
void TDlg_62::showRow() {
    const bool hasRow = Q_Poly.isActive() && Q_Poly.currentRow() >= 0;
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it) {
        QString text;
        if (hasRow) {
            const db::Field f = Q_Poly.field(it.key());
            // Columns ending in ID hold references, and their editors show the title of the
            // object. Each one costs a lookup, so a full refill makes one for every reference that
            // is set.
            if (it.key().endsWith(QLatin1String("ID")))
                text = f.isNull() ? QString() : GetTitleByID(dm_.Q_Var, f.asVariant());
            else
                text = f.asString();
        }
        it.value()->setText(text);
        // Text put in by code must not count as typed, or leaving the editor would send it back
        // through setRowInput.
        it.value()->setModified(false);
    }
    updateButtons();
}

void TDlg_62::updateButtons() {
    // Both tests are needed: a row merely put into edit state has nothing to save yet.
    Btn_SaveAction->setEnabled(editing(Q_Poly) && Q_Poly.isModified());
    if (Q_DocHeader.isActive() && Q_DocHeader.recordCount() > 0)
        L_DocSum->setText(Q_DocHeader.field(QStringLiteral("DocSum")).asString());
}

// Returns true when the change is refused, having told the user and restored the editors. Methods
// that change a row's figures call it first, before the dataset enters edit state.
bool TDlg_62::refuseReadOnly() {
    if (!rowsReadOnly_)
        return false;
    showInfo(this, t(readOnlyText));
    showRow();
    return true;
}

// Entry point for typed figures from the grid and the tab. The text is parsed before the dataset
// is touched, so a bad figure leaves the row unchanged and not in edit state on its account; the
// old values are then shown again.
bool TDlg_62::setRowInput(const QString& field, const QString& text) {
    if (refuseReadOnly() || !Q_Poly.isActive() || Q_Poly.currentRow() < 0)
        return false;
    const PrintInput input = parsePrintInput(field, text);
    if (!input.error.isEmpty()) {
        showError(this, t(input.error));
        showRow();
        return false;
    }
    try {
        setRowField(field, input.value);
    } catch (const db::DbException& e) {
        dataError(e.error());
        return false;
    }
    return true;
}

// Counterpart of setRowInput for a picked object: there is no text to parse, and a null id is
// ignored rather than clearing the reference.
bool TDlg_62::setRowReference(const QString& field, const Variant& id) {
    if (refuseReadOnly() || !Q_Poly.isActive() || Q_Poly.currentRow() < 0 || id.isNull())
        return false;
    try {
        setRowField(field, Variant(id.toString()));
    } catch (const db::DbException& e) {
        dataError(e.error());
        return false;
    }
    return true;
}

void TDlg_62::chooseReference(const QString& field, const QString& classId) {
    if (!Q_Poly.isActive() || Q_Poly.recordCount() == 0)
        return;
    const Variant id =
        DomainIDDlg(dm_.Q_Var, Variant(classId), Variant(1), Variant(), Variant(), Variant(1), Srm);
    // A blank answer means nothing was chosen, and the row keeps its reference.
    if (!id.isBlank())
        setRowReference(field, id);
}

// The one place where a single field changes and its consequences follow. It may throw
// DbException, which setRowInput and setRowReference catch. Nothing is stored here: the changes
// stay in the dataset until the row is posted.
void TDlg_62::setRowField(const QString& field, const Variant& value) {
    if (!editing(Q_Poly))
        Q_Poly.edit();
    // Written before the rule runs, because readPrintRow takes the row from the dataset and has to
    // see the new value.
    Q_Poly.field(field).setValue(value);
    if (const std::optional<PrintField> rule = printFieldOf(field)) {
        PrintRowInputs attrs = readPrintAttributes(dm_.Q_Var, Q_Poly);
        // readPrintAttributes covers format, colour scheme and device; the rounding belongs to the
        // order and is added by hand.
        attrs.PRICEROUND = priceRound_;
        const PrintRow now = readPrintRow(Q_Poly);
        const PrintChange change = applyPrintRule(now, *rule, attrs);
        // The row as read goes along with the result, so that only the fields the rule altered are
        // written.
        writePrintRow(Q_Poly, now, change.row);
        // The flag accumulates over several edits. If one change drops the materials and the next
        // does not, they still have to be deleted when the row is saved.
        dropMaterials_ = dropMaterials_ || change.dropMaterials;
        if (*rule == PrintField::DeviceID)
            deviceRule();
    } else if (field.compare(QLatin1String("Stock"), Qt::CaseInsensitive) == 0) {
        // The typed name is kept in Stock and the matching object goes into StockID, so the two
        // change together; Product and ProductID work the same way below.
        Q_Poly.field(QStringLiteral("StockID")).setValue(GetObjectID(dm_.Q_Var, Variant("STOCK"), value));
    } else if (field.compare(QLatin1String("Product"), Qt::CaseInsensitive) == 0) {
        Q_Poly.field(QStringLiteral("ProductID")).setValue(GetObjectID(dm_.Q_Var, Variant("GOODS"), value));
    }
    showRow();
}

// Recalculates the print cost from the row's figures and the sum of its stored materials, then
// saves the row at once. A row without a RowGuid can have no stored materials and is counted with
// 0.
bool TDlg_62::recountPressPul() {
    if (refuseReadOnly() || !Q_Poly.isActive() || Q_Poly.currentRow() < 0)
        return false;
    try {
        const Variant id = valueOf(Q_Poly, QStringLiteral("RowGuid"));
        std::int64_t materials = 0;
        // Materials thrown away by a change not yet saved count as none.
        if (!id.isBlank() && !dropMaterials_)
            materials =
                fds::openValue(
                    Q_Add,
                    QStringLiteral("select coalesce(sum(Pul), 0) from dbo.DocGoods where RowID = $1::uuid"),
                    {id})
                    .toCurrency();
        if (!editing(Q_Poly))
            Q_Poly.edit();
        PrintRowInputs attrs = readPrintAttributes(dm_.Q_Var, Q_Poly);
        attrs.PRICEROUND = priceRound_;
        // The row before the change serves both as input of the calculation and as the base for
        // finding the altered fields.
        const PrintRow now = readPrintRow(Q_Poly);
        writePrintRow(Q_Poly, now, recountPrintCost(now, materials, attrs));
    } catch (const db::DbException& e) {
        dataError(e.error());
        return false;
    }
    showRow();
    return saveRow();
}

// Appends an empty row to the dataset; the table gets it only when the row is posted.
bool TDlg_62::newRow() {
    if (refuseReadOnly() || !Q_Poly.isActive())
        return false;
    // The current row is saved first. If that fails, no row is appended and the user stays on the
    // one with the error.
    if (!saveRow())
        return false;
    if (!Q_Poly.append()) {
        dataError(Q_Poly.lastError());
        return false;
    }
    // MasterID and VDCID are set here because storeRow reads them for its insert and they are not
    // among rowColumns.
    Q_Poly.field(QStringLiteral("MasterID"))
        .setValue(Q_DocHeader.field(QStringLiteral("RowGuid")).asVariant());
    Q_Poly.field(QStringLiteral("VDCID")).setValue(VDC_Id);
    rowChanged();
    return true;
}

// Posts the current row, which runs storeRow through beforePost. With nothing being edited it
// returns true, so newRow and closeEvent can use it as a plain condition for going on.
bool TDlg_62::saveRow() {
    if (!editing(Q_Poly))
        return true;
    const bool ok = Q_Poly.post();
    if (!ok)
        dataError(Q_Poly.lastError());
    // Done after a failure too, so the editors and the Save button match what the dataset now
    // holds.
    showRow();
    showHeader();
    return ok;
}

bool TDlg_62::deleteRow() {
    if (refuseReadOnly() || !Q_Poly.isActive() || Q_Poly.currentRow() < 0)
        return false;
    if (QuestionBox(t(QStringLiteral("Окно потверждение")), t(QStringLiteral("Удалить строку заказа?"))) !=
        idYes)
        return false;
    // A row still being inserted was never stored, so cancelling it is enough: no statement is run
    // and the order total does not change.
    if (Q_Poly.state() == db::DatasetState::Insert) {
        Q_Poly.cancel();
        rowChanged();
        return true;
    }
    // Fires beforeDelete, so removeRow deletes from the tables before the row leaves the dataset.
    const bool ok = Q_Poly.remove();
    if (!ok)
        dataError(Q_Poly.lastError());
    rowChanged();
    showHeader();
    return ok;
}

// Gives up the unsaved changes of header and row. The pending deletion of materials has to go with
// them, or the next save would delete materials for a change that was taken back.
void TDlg_62::cancelEdits() {
    Q_DocHeader.cancel();
    Q_Poly.cancel();
    dropMaterials_ = false;
    rowChanged();
    showHeader();
}

// The row, its dropped materials and the order total are written together.
void TDlg_62::storeRow() {
    db::Connection& conn = dm_.Q_Var.connection();
    db::Transaction tx(conn);
    // Names and values are collected in the same order, because a column's position decides its
    // parameter number in both statements below.
    std::vector<Variant> values;
    QStringList names;
    for (const char* c : rowColumns) {
        names << QLatin1String(c);
        values.push_back(valueOf(Q_Poly, QLatin1String(c)));
    }
    Variant id = valueOf(Q_Poly, QStringLiteral("RowGuid"));
    // A blank RowGuid means the table does not know the row yet, whatever the dataset's state
    // says.
    if (Q_Poly.state() == db::DatasetState::Insert || id.isBlank()) {
        QStringList marks;
        // Parameters 1 and 2 are MasterID and VDCID, put in front of the values below, so the 25
        // columns take $3 to $27: Stock is $3 and Pul is $27.
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("$%1").arg(i + 3);
        values.insert(values.begin(), {valueOf(Q_Poly, QStringLiteral("MasterID")),
                                       valueOf(Q_Poly, QStringLiteral("VDCID"))});
        Q_Add.setSql(
            QStringLiteral("insert into dbo.DocPoly (MasterID, VDCID, %1) values ($1::uuid, $2::uuid, %2) "
                           "returning RowGuid, Ord")
                .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        Q_Add.setParams(std::move(values));
        if (!Q_Add.open())
            throw db::DbException(Q_Add.lastError());
        // The database assigns RowGuid and Ord. They are copied into the dataset so that the next
        // save of this row becomes an update and its state can be stored under the id.
        id = Q_Add.value(0);
        Q_Poly.field(QStringLiteral("RowGuid")).setValue(id);
        Q_Poly.field(QStringLiteral("Ord")).setValue(Q_Add.value(1));
    } else {
        QStringList sets;
        // Here only the id comes first, so the columns take $2 to $26.
        for (int i = 0; i < names.size(); ++i)
            sets << QStringLiteral("%1 = $%2").arg(names[i]).arg(i + 2);
        values.insert(values.begin(), id);
        Q_Add.setSql(QStringLiteral("update dbo.DocPoly set %1 where RowGuid = $1::uuid")
                         .arg(sets.join(QStringLiteral(", "))));
        Q_Add.setParams(std::move(values));
        if (!Q_Add.exec())
            throw db::DbException(Q_Add.lastError());
    }
    if (dropMaterials_)
        fds::execStatement(Q_Add, QStringLiteral("delete from dbo.DocGoods where RowID = $1::uuid"), {id});
    // Runs inside the transaction, so the header's total is committed together with the row it was
    // computed from.
    storeTotal();
    if (!tx.commit())
        throw db::DbException(conn.lastError());
    // Cleared only after the commit: if the save fails, the flag still stands and the next attempt
    // deletes the materials. The notice waits for the commit as well, so a parent that reads the
    // order then finds the new data.
    dropMaterials_ = false;
    notifyParent(903, 1);
}

void TDlg_62::removeRow() {
    const Variant id = valueOf(Q_Poly, QStringLiteral("RowGuid"));
    // A row without an id has nothing in the tables, so only the dataset needs to drop it.
    if (id.isBlank())
        return;
    db::Connection& conn = dm_.Q_Var.connection();
    db::Transaction tx(conn);
    // Materials go before the row they refer to, so no DocGoods record is left pointing to a
    // deleted row.
    fds::execStatement(Q_Add, QStringLiteral("delete from dbo.DocGoods where RowID = $1::uuid"), {id});
    fds::execStatement(Q_Add, QStringLiteral("delete from dbo.DocPoly where RowGuid = $1::uuid"), {id});
    storeTotal();
    if (!tx.commit())
        throw db::DbException(conn.lastError());
    dropMaterials_ = false;
    notifyParent(903, 1);
}

// The order total from the rows as they stand (the current one as edited, a row being deleted left out),
// written into the header unless the order is active.
void TDlg_62::storeTotal() {
    // For an order with Closed set the row itself is still written, but its stored total is left
    // alone.
    if (Q_DocHeader.recordCount() == 0 || Q_DocHeader.field(QStringLiteral("Closed")).asBool())
        return;
    // During a save the dataset is in edit or insert state; Browse is therefore taken as the sign
    // that the current row is being deleted.
    const bool deleting = Q_Poly.state() == db::DatasetState::Browse;
    std::vector<std::int64_t> puls;
    // Sums come from the dataset and not from the table, so the edited figure counts. With rows of
    // 100, 50 and 30, deleting the second passes on 100 and 30.
    const int pul = Q_Poly.fieldIndex(QStringLiteral("Pul"));
    for (int r = 0; r < Q_Poly.recordCount(); ++r)
        if (!(deleting && r == Q_Poly.currentRow()))
            puls.push_back(Q_Poly.fieldAt(r, pul).asCurrency());
    const auto sum = [this](const char* name) { return Q_DocHeader.field(QLatin1String(name)).asCurrency(); };
    const PrintOrderTotal total =
        calcPrintOrderTotal(puls, sum("Sum_N"), sum("Sum_S"), sum("Sum_D"), sum("Sum_P"));
    // The header may already be in edit state, in which case its pending changes are posted along
    // with the total.
    if (!editing(Q_DocHeader) && !Q_DocHeader.edit())
        throw db::DbException(Q_DocHeader.lastError());
    Q_DocHeader.field(QStringLiteral("DocSum")).setValue(Variant::currency(total.DocSum));
    Q_DocHeader.field(QStringLiteral("Sum_4")).setValue(Variant::currency(total.Sum_4));
    if (!Q_DocHeader.post())
        throw db::DbException(Q_DocHeader.lastError());
}

// Stores the state directly under the row's id, apart from the row's own edit and post, so it
// takes effect without Save. A row not yet saved has no id to store it under and is refused.
bool TDlg_62::setRowState(int state) {
    if (!Q_Poly.isActive() || Q_Poly.currentRow() < 0)
        return false;
    const Variant id = valueOf(Q_Poly, QStringLiteral("RowGuid"));
    if (id.isBlank())
        return false;
    int previous = 0;
    try {
        // Read before the write, so that the combo can go back to it if something fails.
        previous = stateIndex(ReadIvl(dm_.Q_Var, id, Variant("STATE")));
        WriteIvl(dm_.Q_Var, id, Variant("STATE"), state);
        // The second refresh is skipped when the first fails, so the error is taken from the rows
        // if they have one and otherwise from the header.
        if (!Q_Poly.refresh() || !Q_DocHeader.refresh())
            throw db::DbException(Q_Poly.lastError().isError() ? Q_Poly.lastError()
                                                               : Q_DocHeader.lastError());
        if (Srm)
            sendNotice(Srm->FrmHnd.toInt64(), notice::Work, 1);
    } catch (const db::DbException& e) {
        // The combo already shows the user's choice; it is put back with its signals blocked, so
        // the correction is not announced as a change.
        const QSignalBlocker block(C_Combo_State);
        C_Combo_State->setCurrentIndex(previous);
        Q_Poly.refresh();
        dataError(e.error());
        return false;
    }
    rowChanged();
    return true;
}

void TDlg_62::dataError(const db::DbError& error) {
    // The translated message may be empty for an error it does not know; the database's own text
    // is shown then.
    const QString text = SqlErrorText(error, QString());
    showError(this, text.isEmpty() ? error.text() : text, t(QStringLiteral("Ошибка данных ")));
}

qint64 TDlg_62::onNotice(int wParam, qint64 lParam) {
    // 500/3 releases an embedded attributes page and 2 a row card; this form holds neither.
    (void)wParam;
    (void)lParam;
    return 0;
}

void TDlg_62::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    // Adds the maximized bit and keeps the other window states as they are.
    if (maximizeOnShow_)
        setWindowState(windowState() | Qt::WindowMaximized);
    Grid->setFocus();
    // Set last, so that the resizes on the way to the first display are not saved as the user's
    // size.
    started_ = true;
}

// Fits the columns on every resize, but saves the size only for a shown, unmaximized form with an
// open order. Saving a maximized size would make the form open at full-screen size as its normal
// one.
void TDlg_62::resizeEvent(QResizeEvent* event) {
    TModuleForm::resizeEvent(event);
    GridFitColumns(*Grid);
    if (!started_ || isMaximized() || !Q_DocHeader.isActive())
        return;
    try {
        const Variant kind = Q_DocHeader.field(QStringLiteral("VDCID")).asVariant();
        // Each dimension is written only if it differs from the stored one: going from 755 to 800
        // in height alone writes DOCHEIGHT and leaves DOCWIDTH.
        if (ReadIvl(dm_.Q_Var, kind, Variant("DOCHEIGHT")).toInt() != height())
            WriteIvl(dm_.Q_Var, kind, Variant("DOCHEIGHT"), height());
        if (ReadIvl(dm_.Q_Var, kind, Variant("DOCWIDTH")).toInt() != width())
            WriteIvl(dm_.Q_Var, kind, Variant("DOCWIDTH"), width());
    } catch (const db::DbException&) {
        // The size is a convenience; the order itself is not touched.
    }
}

void TDlg_62::closeEvent(QCloseEvent* event) {
    // The header is posted first, and the row is saved only if that succeeds. If either fails, the
    // window stays open and the edits are not lost.
    if (!PostIfEditing(&Q_DocHeader) || !saveRow()) {
        event->ignore();
        return;
    }
    TModuleForm::closeEvent(event);
}

void TDlg_62::sendHelp(int number) {
    if (Srm)
        sendNotice(Srm->FrmHnd.toInt64(), 5, number);
}

// Handles a key before the control does; true swallows it, false lets it through. Focus moves on
// release and commands run on press, so a control has dealt with Enter, for example by finishing
// an edit, before the focus leaves it.
bool TDlg_62::keyPreview(QKeyEvent* e, bool release) {
    QWidget* focus = QApplication::focusWidget();
    const bool inGrid = focus && (focus == Grid || Grid->isAncestorOf(focus));
    if (release) {
        // Inside the grid Enter, PageUp and PageDown keep their own meaning there and do not move
        // the focus.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (!inGrid)
                focusNextChild();
        } else if (e->key() == Qt::Key_PageDown && !inGrid) {
            focusNextChild();
        } else if (e->key() == Qt::Key_PageUp && !inGrid) {
            focusPreviousChild();
        }
        return false;
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_F1:
        sendHelp(helpNumber());
        return true;
    case Qt::Key_F2:
        sendHelp(1000);
        return true;
    case Qt::Key_F3: {
        QWidget* under = QApplication::widgetAt(QCursor::pos());
        if (under) {
            bool ok = false;
            // Asks for help on the control under the mouse, not the focused one. A helpKeyword
            // that is missing or not a number sends 0.
            const int n = under->property("helpKeyword").toString().toInt(&ok);
            sendHelp(ok ? n : 0);
        }
        return true;
    }
    case Qt::Key_Escape:
        // Acts on the header and the row together and asks nothing; text typed but not yet
        // committed is replaced too, as the editors are refilled.
        cancelEdits();
        return true;
    case Qt::Key_W:
        // Without Ctrl these are ordinary letters and must reach the control, or they could not be
        // typed.
        if (!ctrl)
            return false;
        // The exclusive or toggles: a maximized window is restored and any other is maximized.
        setWindowState(windowState() ^ Qt::WindowMaximized);
        return true;
    case Qt::Key_Q:
        if (!ctrl)
            return false;
        closeForm();
        return true;
    default:
        return false;
    }
}

bool TDlg_62::eventFilter(QObject* watched, QEvent* event) {
    // The grid gets its width after the form's own resize when the form is first shown: the columns
    // take their shares of the width it ends with.
    if (event->type() == QEvent::Resize && watched == Grid) {
        GridFitColumns(*Grid);
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // The filter sits on the application and sees every object's keys. Objects that are not
    // widgets are skipped, and so are widgets outside this form; isAncestorOf stops at window
    // borders, so dialogs opened from the form keep their keys.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    // A key a control leaves goes on to its parents: it is seen once, by the first of them.
    const bool passedOn = event == lastKey_ && lastReceiver_ && w->isAncestorOf(lastReceiver_);
    // Remembered even when the event is a repeat, so that the next parent in the chain is compared
    // with the latest receiver. Without this check, an Enter ignored by a line edit would move the
    // focus once for the edit and again for each parent.
    lastKey_ = event;
    lastReceiver_ = w;
    if (passedOn)
        return false;
    return keyPreview(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyRelease);
}

} // namespace zelm::yarvel
