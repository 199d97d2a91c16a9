/*
 * The ledger's main window: a tab of accounts, and three more tabs that are widgets of their own.
 * On the accounts tab data flow in one direction: loading fills the trial balance, its current row
 * sets the account in the module state and rebuilds the object tree, and the current tree node
 * decides which analytics view is opened. Moving to another account closes the two dependent
 * datasets, Q_Cor and Q_UnSaldo, so they do not show rows of the previous one. Sql_Help is a
 * scratch query used by several methods, each of which must finish reading its rows before the
 * next statement is set.
 */
#include "U_Form_Glk.h"

#include "GlkDraw.h"
#include "GlkJurnal.h"
#include "GlkOrder.h"
#include "GlkShahmat.h"
#include "GlkTools.h"
#include "GlkTrade.h"
#include "controls/ShippedIcons.h"

#include "controls/ColorScheme.h"
#include "controls/GridColor.h"
#include "controls/U_Grid.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mMonth.h"
#include "platform/BusyCursor.h"
#include "platform/ModuleLoader.h"
#include "platform/Window.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_mBtn.h"
#include "runtime/RoleMenu.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibIni.h"
#include "runtime/ZelmLibValues.h"
#include "runtime/mLang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

namespace zelm::gastrel {

namespace {

const QString section = QStringLiteral("Бухгалтерия");
const QString moneyFormat = QStringLiteral("########0.00");
const QString footerFormat = QStringLiteral("#,##0.00");
// The item data role under which a tree item keeps the raw pointer to its TDn_Rec; the records
// themselves are owned by nodes_.
constexpr int recordRole = Qt::UserRole + 1;

// A missing host record and an empty identifier both come out as a null Variant, so callers can
// pass the result on without testing Srm.
Variant settingsOf(const VarSrm* srm) {
    return srm && !IsEmptyVar(srm->VarID) ? srm->VarID : Variant::null();
}

// Gives null for a null item or one without a stored record. The pointer is borrowed from nodes_
// and ends with the next clearTree.
const TDn_Rec* recordOf(const QTreeWidgetItem* item) {
    return item ? static_cast<const TDn_Rec*>(item->data(0, recordRole).value<void*>()) : nullptr;
}

// Two empty identifiers do not match. Otherwise a theme without an account assigned would seem to
// belong to an account whose identifier is empty. Letter case is ignored.
bool sameId(const Variant& a, const Variant& b) {
    return !IsEmptyVar(a) && !IsEmptyVar(b) && a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

// Created at the first call and then shared by all callers in the module, so the current account
// and the flags in it are common to every ledger window.
GlkModuleState& moduleState() {
    static GlkModuleState state;
    return state;
}

// Only creates the widgets and binds the queries to the connection. Whatever needs the host's
// settings or the role waits for formShow, at the first show.
TForm_Glk::TForm_Glk(db::Connection& connection)
    : Q_Var(connection), Sql_Help(connection), Q_Swod(&connection), Q_Cor(&connection),
      Q_UnSaldo(&connection) {
    setObjectName(QStringLiteral("Form_Glk"));
    setWindowTitle(QStringLiteral("Бухгалтерия"));
    LangSection = section;
    buildUi();
}

TForm_Glk::~TForm_Glk() = default;

// Creates the widgets, ties the grids to their datasets and then connects the signals. The widgets
// have Qt parents, which delete them; the members are just pointers for later use.
void TForm_Glk::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    // The active tab reads red on pale yellow.
    PC->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab:selected { color: red; background: rgb(255, 255, 187); }"));
    layout->addWidget(PC);

    auto* sheet = new QWidget(PC);
    sheet->setObjectName(QStringLiteral("Sheet_Buh"));
    PC->addTab(sheet, QStringLiteral("Счета"));
    auto* page = new QVBoxLayout(sheet);
    page->setContentsMargins(0, 0, 0, 0);

    Panel_TOOL_BUH = toolPanel(sheet, "Panel_TOOL_BUH");
    Btn_Load = addToolButton(Panel_TOOL_BUH, "Btn_Load", QStringLiteral("Загрузка"));
    // The button has two parts: eventFilter catches a press on its arrow and opens the F_Month
    // menu, while a press elsewhere becomes an ordinary click that loads.
    Btn_Load->installEventFilter(this);
    Btn_Prn_Buh = addToolButton(Panel_TOOL_BUH, "Btn_Prn_Buh", QStringLiteral("Печать"));
    Btn_Calc = addToolButton(Panel_TOOL_BUH, "Btn_Calc", QStringLiteral("Расчет"));
    Btn_Menu = addToolButton(Panel_TOOL_BUH, "Btn_Menu", QStringLiteral("Меню"));
    Btn_Menu->hide();
    Date_Saldo = new TmMonth(Panel_TOOL_BUH);
    Date_Saldo->setObjectName(QStringLiteral("Date_Saldo"));
    Date_Saldo->setMinimumWidth(140);
    Panel_TOOL_BUH->layout()->addWidget(Date_Saldo);
    L_Valute = new QLabel(QStringLiteral("Валюта"), Panel_TOOL_BUH);
    L_Valute->setObjectName(QStringLiteral("L_Valute"));
    Panel_TOOL_BUH->layout()->addWidget(L_Valute);
    C_Valute = new QComboBox(Panel_TOOL_BUH);
    C_Valute->setObjectName(QStringLiteral("C_Valute"));
    C_Valute->setMinimumWidth(120);
    Panel_TOOL_BUH->layout()->addWidget(C_Valute);
    static_cast<QHBoxLayout*>(Panel_TOOL_BUH->layout())->addStretch(1);
    page->addWidget(Panel_TOOL_BUH);

    Splitter4 = new QSplitter(Qt::Vertical, sheet);
    Splitter4->setObjectName(QStringLiteral("Splitter4"));
    page->addWidget(Splitter4, 1);

    Splitter1 = new QSplitter(Qt::Horizontal, Splitter4);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Grid = dataGrid(Splitter1, "Grid");
    Grid->setMultiSelect(true);
    colourTrialCells(Grid);
    Panel_Cor = new QWidget(Splitter1);
    Panel_Cor->setObjectName(QStringLiteral("Panel_Cor"));
    auto* corLayout = new QVBoxLayout(Panel_Cor);
    corLayout->setContentsMargins(0, 0, 0, 0);
    Panel_Buh_COR = toolPanel(Panel_Cor, "Panel_Buh_COR");
    Btn_Load_Cor = addToolButton(Panel_Buh_COR, "Btn_Load_Cor", QStringLiteral("Корреспонденция"));
    Ch_Cor_All = new QCheckBox(QStringLiteral("Все счета"), Panel_Buh_COR);
    Ch_Cor_All->setObjectName(QStringLiteral("Ch_Cor_All"));
    Panel_Buh_COR->layout()->addWidget(Ch_Cor_All);
    corLayout->addWidget(Panel_Buh_COR);
    Grid_Cor = dataGrid(Panel_Cor, "Grid_Cor");
    corLayout->addWidget(Grid_Cor, 1);
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 1);

    Panel_Grid_An = new QWidget(Splitter4);
    Panel_Grid_An->setObjectName(QStringLiteral("Panel_Grid_An"));
    auto* anLayout = new QHBoxLayout(Panel_Grid_An);
    anLayout->setContentsMargins(0, 0, 0, 0);
    Tree = new QTreeWidget(Panel_Grid_An);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setMaximumWidth(260);
    anLayout->addWidget(Tree);
    auto* tools = new QWidget(Panel_Grid_An);
    tools->setObjectName(QStringLiteral("Grid_TOOL"));
    auto* toolColumn = new QVBoxLayout(tools);
    toolColumn->setContentsMargins(0, 0, 0, 0);
    Btn_Load_Account = new TmBtn(tools);
    Btn_Load_Account->setObjectName(QStringLiteral("Btn_Load_Account"));
    Btn_Load_Account->setToolTip(QStringLiteral("Загрузить данные"));
    Btn_Load_Account->Glyph = shippedGlyph(ShippedIcon::Reload, 32);
    Btn_Load_Account->setFixedSize(50, 50);
    toolColumn->addWidget(Btn_Load_Account);
    auto toolCell = [&](const char* name, const QString& hint, const QString& text) {
        auto* b = new TmBtn(tools);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setText(text);
        b->setFixedSize(50, 50);
        toolColumn->addWidget(b);
        return b;
    };
    Btn_XLS = toolCell("Btn_XLS", QStringLiteral("Передача в Excel"), QStringLiteral("Excel"));
    Btn_Calc_Account = toolCell("Btn_Calc_Account", QStringLiteral("Расчет"), QStringLiteral("Расчет"));
    Btn_Del_Act = toolCell("Btn_Del_Act", QStringLiteral("Удалить"), QStringLiteral("Удалить"));
    // Hidden until SetAcc finds an account of theme A_42.
    Btn_Calc_Account->hide();
    Btn_Del_Act->hide();
    toolColumn->addStretch(1);
    anLayout->addWidget(tools);
    Grid_An = dataGrid(Panel_Grid_An, "Grid_An");
    Grid_An->setMultiSelect(true);
    anLayout->addWidget(Grid_An, 1);

    Grid->setDataset(&Q_Swod);
    Grid_Cor->setDataset(&Q_Cor);
    Grid_An->setDataset(&Q_UnSaldo);

    connect(Btn_Load, &QToolButton::clicked, this, &TForm_Glk::Btn_LoadClick);
    connect(Btn_Load_Cor, &QToolButton::clicked, this, &TForm_Glk::Btn_Load_CorClick);
    connect(Ch_Cor_All, &QCheckBox::clicked, this, &TForm_Glk::Btn_Load_CorClick);
    connect(Btn_Load_Account, &QToolButton::clicked, this, &TForm_Glk::Btn_Load_AccountClick);
    // Selecting a node is enough to load its view. This is why clearTree and An_1_Load block the
    // tree's signals while they change its items.
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] { Btn_Load_AccountClick(); });
    connect(Tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { TreeDblClick(item); });
    // Runs the same steps as a change of row, which lets the user reload the tree for the row that
    // is already current.
    connect(Grid->view(), &QAbstractItemView::doubleClicked, this, [this] {
        if (Q_Swod.isActive() && Q_Swod.recordCount() > 0)
            swodAfterScroll();
    });
    connect(Grid_An->view(), &QAbstractItemView::doubleClicked, this, &TForm_Glk::Grid_AnDblClick);
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { saveLayout(); });
    // The height is stored on each movement of the splitter and read back by formShow. A failed
    // write is dropped, as an exception must not leave a slot called by Qt.
    connect(Splitter4, &QSplitter::splitterMoved, this, [this] {
        try {
            IniWriteInteger(monitoringIni(), QStringLiteral("Monitoring"), QStringLiteral("GridHeight"),
                            Panel_Grid_An->height());
        } catch (const std::exception&) {
        }
    });
    // The filter sits on the inner views because they receive the key presses; keyFilter compares
    // the watched object with these same views.
    for (TmGrid* g : {Grid, Grid_Cor, Grid_An})
        g->view()->installEventFilter(this);
    connect(Btn_XLS, &QToolButton::clicked, this, &TForm_Glk::Btn_XLSClick);
    connect(Btn_Calc_Account, &QToolButton::clicked, this, &TForm_Glk::Btn_Calc_AccountClick);
    connect(Btn_Del_Act, &QToolButton::clicked, this, &TForm_Glk::Btn_Del_ActClick);
    connect(Btn_Calc, &QToolButton::clicked, this,
            [this] { P_Function.popup(Btn_Calc->mapToGlobal(QPoint(0, Btn_Calc->height()))); });
    connect(Btn_Prn_Buh, &QToolButton::clicked, this, [this] { ПечатьClick(Btn_Prn_Buh); });
    connect(Btn_Menu, &QToolButton::clicked, this,
            [this] { P_Menu.popup(Btn_Menu->mapToGlobal(QPoint(0, Btn_Menu->height()))); });
    // Captions and handlers are kept as pairs, so that a menu entry is added in one place. These
    // entries belong to the arrow of the load button, the next table to the calculation button.
    for (auto [text, slot] : std::initializer_list<std::pair<const char*, void (TForm_Glk::*)()>>{
             {"Экспорт остатков", &TForm_Glk::P_AccountXML_LoadClick},
             {"Импорт остатков", &TForm_Glk::P_AccountXML_SaveClick},
             {"Запросить остатки от других баз", &TForm_Glk::P_Request_SaldoClick}})
        connect(F_Month.addAction(QString::fromUtf8(text)), &QAction::triggered, this, slot);
    for (auto [text, slot] : std::initializer_list<std::pair<const char*, void (TForm_Glk::*)()>>{
             {"Расчет оборотов", &TForm_Glk::I_DannockClick},
             {"Установка остатков", &TForm_Glk::P_SaldoMoveClick},
             {"Перенос остатков  по счету", &TForm_Glk::I_AccountSaldo_ALLClick},
             {"Балансировка ", &TForm_Glk::P_BalansActionClick},
             {"Удалить пустые строки", &TForm_Glk::N1Click}}) {
        QAction* a = P_Function.addAction(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, slot);
        // This action is remembered because its visibility changes later: Btn_LoadClick may show
        // it and swodClosed hides it again.
        if (slot == &TForm_Glk::P_BalansActionClick) {
            balancingItem_ = a;
            a->setVisible(false);
        }
    }
    // The pop-up menus of the grids.
    for (auto [grid, slot] : std::initializer_list<std::pair<TmGrid*, void (TForm_Glk::*)()>>{
             {Grid, &TForm_Glk::P_Grid_Swod_IClick}, {Grid_Cor, &TForm_Glk::P_Grid_Cor_IClick}}) {
        auto* menu = new QMenu(grid);
        connect(menu->addAction(QStringLiteral("Экспорт в Excel")), &QAction::triggered, this, slot);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu and the grid are captured by value: the loop variables are gone by the time the
        // menu is asked for.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint& at) { menu->popup(grid->mapToGlobal(at)); });
    }
    buildTabs();
}

// The order of the pages matters: the accounts are page 0 and the posting journal becomes page 1,
// the numbers that onNotice tests to choose what to reload.
void TForm_Glk::buildTabs() {
    // Passed as a function and not as a value, so that a tab reads Srm when it needs it; at
    // construction the form may not have it yet.
    auto srm = [this] { return Srm; };
    jurnal_ = new TabJurnal(Q_Var.connection(), srm, PC);
    PC->addTab(jurnal_, QStringLiteral("Журнал проводок"));
    order_ = new TabOrder(Q_Var.connection(), srm, PC);
    PC->addTab(order_, QStringLiteral("Журнал ордера"));
    shahmat_ = new TabShahmat(Q_Var.connection(), PC);
    PC->addTab(shahmat_, QStringLiteral("Шахматка"));
    connect(jurnal_->Btn_Option, &QToolButton::clicked, this, &TForm_Glk::Btn_OptionClick);
    connect(order_->Btn_JurToXls, &QToolButton::clicked, this, &TForm_Glk::Btn_JurToXlsClick);
}

// Lends the journal's options panel to a floating box. The box is kept in the module state through
// a QPointer, which turns null when the box is destroyed, so a new one is made when needed.
// optionsBoxLeft gives the panel back.
void TForm_Glk::Btn_OptionClick() {
    QPointer<TBox>& box = moduleState().OptionsBox;
    if (!box)
        box = new TBox(this);
    box->ParentForm = handleOf(this);
    // The same number that onNotice expects beside FrameFocusLost to recognise this box.
    box->MessageID = 1;
    box->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QWidget* panel = jurnal_->P_Default;
    // The panel has to take its natural size first, as the box is sized from it: a panel of 200 by
    // 120 gives a box of 208 by 130.
    panel->adjustSize();
    box->setFixedSize(panel->width() + 8, panel->height() + 10);
    box->move(jurnal_->Btn_Option->mapToGlobal(QPoint(0, 0)).x(), Grid->mapToGlobal(QPoint(0, 0)).y());
    box->layout()->addWidget(panel);
    panel->move(0, 0);
    panel->show();
    box->setWindowTitle(Translate(Q_Var, section, QStringLiteral("Опции")));
    box->show();
    box->activateWindow();
}

void TForm_Glk::optionsBoxLeft() {
    QPointer<TBox>& box = moduleState().OptionsBox;
    QWidget* panel = jurnal_->P_Default;
    panel->hide();
    // The panel returns to the journal before the box is deleted. A Qt parent deletes its
    // children, so a panel left inside would go with the box and P_Default would dangle.
    panel->setParent(jurnal_);
    if (box) {
        box->close();
        box->deleteLater();
    }
    box = nullptr;
}

QString TForm_Glk::monitoringIni() const {
    return QDir(Module::programFolder()).filePath(QStringLiteral("Zelm.ini"));
}

void TForm_Glk::saveLayout() {
    // A layout that cannot be written is not worth a word to the user.
    try {
        IniWriteInteger(monitoringIni(), QStringLiteral("Monitoring"), QStringLiteral("Panel_CorWidth"),
                        Panel_Cor->width());
    } catch (const std::exception&) {
    }
    GridFitColumns(*Grid);
    GridFitColumns(*Grid_Cor);
}

// A window can be shown many times, for instance after being hidden. The flag keeps formShow to
// the first time, since it would otherwise reset the month, the tab and the currency chosen by the
// user.
void TForm_Glk::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    if (!shown_) {
        shown_ = true;
        formShow();
    }
}

void TForm_Glk::fillCurrencies() {
    C_Valute->clear();
    // The blank first entry carries 0, meaning no particular currency. It is added before the
    // query, so the list has a valid choice even if the query fails.
    C_Valute->addItem(QString(), QStringLiteral("0"));
    Sql_Help.setSql(QStringLiteral("select Code::text, Title from dbo.Object where ClassID = 'RATEMONEY' "
                                   "order by Code"));
    if (Sql_Help.open())
        for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next())
            C_Valute->addItem(Sql_Help.value(1).toString(), Sql_Help.value(0).toString());
    C_Valute->setCurrentIndex(0);
}

// Turns the entry's code into a number. No current entry, an empty code and one that is not a
// number all give 0.
int TForm_Glk::selectedCurrency() const {
    return C_Valute->currentIndex() < 0 ? 0 : C_Valute->currentData().toString().trimmed().toInt();
}

void TForm_Glk::applyScheme() {
    try {
        const mColor scheme = LoadFormColorScheme(Q_Var, Srm, TColorSchemeKind::Form);
        // The tool panels take the colour of the load button, halfway to white.
        ApplyPanelColor(Panel_TOOL_BUH, scheme, Btn_Load);
        ApplyPanelColor(Panel_Buh_COR, scheme, Btn_Load);
        for (TmGrid* g : {Grid, Grid_An, Grid_Cor})
            ApplyGridColor(g, scheme);
    } catch (const std::exception&) {
        // Without a readable scheme the window keeps its own colours.
    }
}

// Prepares the window once: settings, saved layout, columns, menus and periods. The columns have
// to be built before the single-currency setting is applied, because that step looks up the
// currency column in the grid to hide it.
void TForm_Glk::formShow() {
    fillCurrencies();
    Date_Saldo->mLang = GetLangID();
    applyScheme();
    PC->setCurrentIndex(0);
    // The role number is padded to two digits to form the key, so role 7 is looked up as "07".
    const int tabs =
        ReadIvlC(Q_Var, Variant("ROLES"), Variant(ZeroPad(RoleID, 2)), Variant("TABPOSITION")).toInt();
    static const QTabWidget::TabPosition positions[] = {QTabWidget::North, QTabWidget::South,
                                                        QTabWidget::West, QTabWidget::East};
    // The setting is an index into the four positions, so a value outside 0 to 3 is ignored and
    // the tabs stay where they are.
    if (tabs > -1 && tabs <= 3)
        PC->setTabPosition(positions[tabs]);
    Q_Var.setSql(
        QStringLiteral("select case when exists (select 1 from dbo.Object o where o.ClassID = "
                       "'ACCOUNT' and dbo.GetMvl(o.RowGuid, 'TYPEACCOUNT') = '4') then 0 else 1 end"));
    // The query gives 0 as soon as one account has TYPEACCOUNT 4, and 1 otherwise. A query that
    // cannot be opened counts as 1, which leaves the comparison of balance totals switched on.
    moduleState().CheckSaldoTotals = !Q_Var.open() || Q_Var.value(0).toInt() == 1;
    const QString ini = monitoringIni();
    const int height = IniReadInteger(ini, QStringLiteral("Monitoring"), QStringLiteral("GridHeight"), 300);
    const int corWidth =
        IniReadInteger(ini, QStringLiteral("Monitoring"), QStringLiteral("Panel_CorWidth"), 0);
    // The lower panel gets the stored height and the upper one the rest, but at least 100: with
    // 800 in all and 300 stored the sizes are 500 and 300.
    Splitter4->setSizes({qMax(100, Splitter4->height() - height), height});
    // 0 is the default of the setting and means that no width was stored; the splitter then keeps
    // its own proportions.
    if (corWidth > 0)
        Splitter1->setSizes({qMax(100, Splitter1->width() - corWidth), corWidth});
    buildTrialColumns();
    buildPrintMenu();
    const QDate today = workingDate();
    // The last day of the month, so the tabs open on the period from the working date to the end
    // of its month.
    const QDate monthEnd(today.year(), today.month(), today.daysInMonth());
    jurnal_->setPeriod(today, monthEnd);
    order_->Btn_Load_OrderClick();
    // For this interface type the role's own entries fill the menu, and the button appears only if
    // there are any.
    if (TypeInterFace == 3) {
        P_Menu.clear();
        FillRoleMenu(&P_Menu, Q_Var, App, this, Srm);
        Btn_Menu->setVisible(!P_Menu.isEmpty());
    }
    order_->setPeriod(today, monthEnd);
    shahmat_->setPeriod(today, monthEnd);
    order_->setDays(true);
    setMonth(today);
    // With a single currency the selector, its label and the currency columns disappear, and the
    // loads below pass 0 whatever the hidden selector holds.
    valuteSingle_ = ReadLvl(Q_Var, settingsOf(Srm), Variant("VALUTESINGLE"));
    L_Valute->setVisible(!valuteSingle_);
    C_Valute->setVisible(!valuteSingle_);
    if (TmGridColumn* c = Grid->columnByField(QStringLiteral("Valute")))
        c->setVisible(!valuteSingle_);
    if (valuteSingle_)
        jurnal_->hideCurrency();
    GridFitColumns(*Grid);
    GridFitColumns(*Grid_Cor);
}

// The host gives the date as a count of days from 30 December 1899, with 0 for none. The fraction
// is cut off: 2.75 gives 1 January 1900. Without a host date the computer's date is used.
QDate TForm_Glk::workingDate() const {
    return Srm && Srm->Date_Cur != 0 ? QDate(1899, 12, 30).addDays(qint64(Srm->Date_Cur))
                                     : QDate::currentDate();
}

// Rebuilds the columns of the trial balance and the correspondence from nothing. Clearing first
// makes a repeated call harmless, and the update brackets keep the grid from redrawing at each
// added column.
void TForm_Glk::buildTrialColumns() {
    Grid->beginUpdate();
    Grid->clearColumns();
    auto add = [this](const QString& field, int width, const QString& caption, Qt::Alignment align) {
        TmGridColumn* c = GridAddColumn(*Grid, field, width, caption, QString());
        c->setAlignment(align);
        return c;
    };
    add(QStringLiteral("Unit"), 60, Translate(Q_Var, section, QStringLiteral("Cчет")), Qt::AlignCenter);
    add(QStringLiteral("Title"), 190, Translate(Q_Var, section, QStringLiteral("Наименование")),
        Qt::AlignLeft | Qt::AlignVCenter);
    add(QStringLiteral("Valute"), 70, Translate(Q_Var, section, QStringLiteral("Валюта")), Qt::AlignCenter);
    for (const TrialMoneyColumn& m : trialMoneyColumns()) {
        TmGridColumn* c =
            add(m.field, 90, twoLevelCaption(Q_Var, section, m.caption), Qt::AlignRight | Qt::AlignVCenter);
        c->setDisplayFormat(moneyFormat);
        c->setFooter(TSummaryKind::skSum, footerFormat);
        // Only the turnovers, whose fields end in "_A", leave a zero blank: Pul_D_A shows nothing
        // where Pul_D_S shows its zero.
        c->setZeroAsEmpty(m.field.endsWith(QStringLiteral("_A")));
    }
    Grid->endUpdate();

    Grid_Cor->beginUpdate();
    Grid_Cor->clearColumns();
    GridAddColumn(*Grid_Cor, QStringLiteral("Unit"), 75, Translate(Q_Var, section, QStringLiteral("Счет")),
                  {})
        ->setAlignment(Qt::AlignCenter);
    GridAddColumn(*Grid_Cor, QStringLiteral("Cor"), 69, Translate(Q_Var, section, QStringLiteral("Кор.сч.")),
                  {})
        ->setAlignment(Qt::AlignCenter);
    const std::tuple<QString, QString, int> turnovers[] = {
        {QStringLiteral("Pul_D_A"), QStringLiteral("Д-т"), 68},
        {QStringLiteral("Pul_C_A"), QStringLiteral("К-т"), 70}};
    for (const auto& [field, caption, width] : turnovers) {
        TmGridColumn* c =
            GridAddColumn(*Grid_Cor, field, width, Translate(Q_Var, section, caption), moneyFormat);
        c->setFooter(TSummaryKind::skSum, footerFormat);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Grid_Cor->endUpdate();
}

QDate TForm_Glk::month() const {
    return Date_Saldo->Date();
}

void TForm_Glk::setMonth(const QDate& date) {
    Date_Saldo->SetDate(date);
}

QDate TForm_Glk::monthKey() const {
    // Balances are kept under the first day of their month: any day of the month stands for it.
    const QDate m = month();
    // 17 March becomes 1 March. An invalid date stays invalid, and Btn_LoadClick tests for that
    // before it builds a query.
    return m.isValid() ? QDate(m.year(), m.month(), 1) : QDate();
}

// The common way to open a dataset here: on failure the database's message is shown and the caller
// gets false, so that it can leave before reading any field.
bool TForm_Glk::openOrTell(db::Dataset& ds) {
    if (ds.open())
        return true;
    ShowInfo(ds.lastError().text());
    return false;
}

// The items go before the records, because they hold raw pointers into nodes_. Signals are blocked
// since clearing changes the current item, which would start a load of the analytics.
void TForm_Glk::clearTree() {
    const QSignalBlocker block(Tree);
    Tree->clear();
    nodes_.clear();
}

// Reloads the trial balance for the chosen month and currency, starting with the removal of
// everything that depended on the old one. If the month is missing or the query fails, the window
// is left with the dependent parts empty.
void TForm_Glk::Btn_LoadClick() {
    BusyCursor busy;
    clearTree();
    QCoreApplication::processEvents();
    HostBusy work(Srm);
    // Detached while the dataset is closed, reopened and moved to its first row; otherwise each of
    // these moves could rebuild the tree. It is attached again at the end, once the first row has
    // been handled.
    Q_Swod.events().afterScroll = nullptr;
    Q_Swod.close();
    swodClosed();
    const QDate first = monthKey();
    if (!first.isValid()) {
        ShowInfo(QStringLiteral("Не указан месяц оборотной ведомости"));
        return;
    }
    const int currency = valuteSingle_ ? 0 : selectedCurrency();
    const TrialVariant variant = trialVariant(valuteSingle_, currency);
    Q_Swod.setSql(trialBalanceSql(variant));
    // Only this variant's statement has a second parameter, so the currency may not be bound for
    // the others.
    if (variant == TrialVariant::Chosen)
        Q_Swod.setParams({isoDate(first), Variant(currency)});
    else
        Q_Swod.setParams({isoDate(first)});
    QCoreApplication::processEvents();
    if (!openOrTell(Q_Swod))
        return;
    updateFooterColours();
    if (Q_Swod.recordCount() > 0) {
        Q_Swod.first();
        // Called by hand for the first row, as the scroll handler is not attached yet.
        swodAfterScroll();
        balancingItem_->setVisible(Q_Swod.field(QStringLiteral("Pul_D_E")).asVariant().toDouble() !=
                                   Q_Swod.field(QStringLiteral("Pul_C_E")).asVariant().toDouble());
    }
    Q_Swod.events().afterScroll = [this](db::Dataset&) { swodAfterScroll(); };
    GridFitColumns(*Grid);
}

// Clears what hangs on the trial balance: the balancing entry, the correspondence, the analytics
// and the footer alarm. Btn_LoadClick calls it after closing Q_Swod, so the footer update finds an
// inactive dataset and resets the colours.
void TForm_Glk::swodClosed() {
    balancingItem_->setVisible(false);
    Q_Cor.close();
    Q_UnSaldo.close();
    Grid_An->clearColumns();
    view_ = AnalyticView::None;
    updateFooterColours();
}

// Colours both footers of a pair when their totals differ. Pairs marked always are checked in any
// case, the others only while CheckSaldoTotals is on. An invalid QColor takes the alarm colours
// off again.
void TForm_Glk::updateFooterColours() {
    const bool saldo = moduleState().CheckSaldoTotals;
    for (const FooterPair& pair : footerPairs()) {
        TmGridColumn* d = Grid->columnByField(pair.debit);
        TmGridColumn* c = Grid->columnByField(pair.credit);
        // A pair without both columns in the grid is passed over, which also covers a call made
        // before the columns exist.
        if (!d || !c)
            continue;
        const bool alarm = Q_Swod.isActive() && (pair.always || saldo) &&
                           totalsDiffer(Grid->footerValue(d), Grid->footerValue(c));
        for (TmGridColumn* col : {d, c})
            col->setFooterColors(alarm ? footerAlarmColor() : QColor(), alarm ? QColor(Qt::white) : QColor());
    }
}

// Makes the current row's account the module's current one and rebuilds the tree for it. The
// correspondence is closed but not reloaded; it waits for its own button.
void TForm_Glk::swodAfterScroll() {
    BusyCursor busy;
    if (!Q_Swod.isActive() || Q_Swod.recordCount() == 0)
        return;
    Q_UnSaldo.close();
    Q_Cor.close();
    GlkModuleState& state = moduleState();
    // Set before SetAcc, because An_1_Load takes the account from the module state and not from an
    // argument.
    state.CurAccountID = Q_Swod.field(QStringLiteral("UnitID")).asVariant();
    state.AccountAnalyticCount = GetMskCount(Q_Var, Variant("ACCOUNTAGENT"), state.CurAccountID);
    clearTree();
    SetAcc(state.CurAccountID);
}

// Loads the correspondence for the account of the current row, or for all accounts when the box is
// ticked. Ticking the box calls this method too, so the grid follows it at once.
void TForm_Glk::Btn_Load_CorClick() {
    Q_Cor.close();
    if (!Q_Swod.isActive() || Q_Swod.recordCount() == 0)
        return;
    const bool all = Ch_Cor_All->isChecked();
    Q_Cor.setSql(correspondenceSql(all));
    std::vector<Variant> params{isoDate(monthKey()), Variant(valuteSingle_ ? 0 : selectedCurrency())};
    // The statement for a single account has the account as $3; the one for all accounts has two
    // parameters.
    if (!all)
        params.push_back(Q_Swod.field(QStringLiteral("UnitID")).asVariant());
    Q_Cor.setParams(std::move(params));
    openOrTell(Q_Cor);
    GridFitColumns(*Grid_Cor);
}

// Collects in one place what chooseView, treeLevel and the captions need to know. An_1_Load and
// Btn_Load_AccountClick both rely on it, so the tree's level and the view's limit come from the
// same facts. Each fact is a lookup of its own, so it is better called once and passed on.
AccountFacts TForm_Glk::accountFacts(const Variant& account) {
    AccountFacts f;
    auto theme = [&](const char* code) { return GetTemaMskID(Q_Var, Variant(code), account); };
    f.themeA42 = theme("A_42");
    f.goods = GetTemaGoods(Q_Var, account);
    f.themeA45 = theme("A_45");
    f.firstClass = GetMskCode(Q_Var, Variant("ACCOUNTAGENT"), account, Variant(1));
    // Here the account must be the very one assigned to the theme, and not just satisfy the
    // GetTemaMskID test used for the facts above.
    f.isA62B = sameId(GetTemaUnitID(Q_Var, QStringLiteral("A_62_B")), account);
    f.isA57 = sameId(GetTemaUnitID(Q_Var, QStringLiteral("A_57")), account);
    f.themeA02 = theme("A_02");
    f.themeA50K = theme("A_50_K");
    f.analyticCount = GetMskCount(Q_Var, Variant("ACCOUNTAGENT"), account);
    f.themeA44 = theme("A_44");
    f.themeA20 = theme("A_20");
    f.themeA25 = theme("A_25");
    f.themeA40 = theme("A_40");
    f.themeA60 = theme("A_60");
    f.themeA62 = theme("A_62");
    f.themeA70 = theme("A_70");
    // The position in the A_50 list decides: the first account is the cashier's, the second the
    // terminal's.
    f.cashier = sameId(GetTemaListID(Q_Var, QStringLiteral("A_50"), 1), account);
    f.terminal = sameId(GetTemaListID(Q_Var, QStringLiteral("A_50"), 2), account);
    return f;
}

// Resets the analytics side of the window and then fills the tree. An account without analytics
// stops after the reset, with no tree, no columns and both extra buttons hidden.
void TForm_Glk::SetAcc(const Variant& AccountID) {
    Grid_An->clearColumns();
    Q_UnSaldo.close();
    view_ = AnalyticView::None;
    Btn_Calc_Account->hide();
    Btn_Del_Act->hide();
    if (!IsEmptyVar(AccountID) && GetMskCount(Q_Var, Variant("ACCOUNTAGENT"), AccountID) > 0) {
        An_1_Load();
        if (GetTemaMskID(Q_Var, Variant("A_42"), AccountID)) {
            Btn_Calc_Account->show();
            Btn_Del_Act->show();
            Grid_An->clearColumns();
        }
    }
}

// Fills the tree with one root, titled by the class of the analytic, and one child for each object
// found for the month. Choosing one of these nodes is what starts Btn_Load_AccountClick.
void TForm_Glk::An_1_Load() {
    clearTree();
    const Variant account = moduleState().CurAccountID;
    if (IsEmptyVar(account))
        return;
    // One level serves both the class title of the root and the query for the objects, so the
    // title names what the children are.
    const int level = treeLevel(accountFacts(account));
    const QString classCode = GetMskCode(Q_Var, Variant("ACCOUNTAGENT"), account, Variant(level));
    const QSignalBlocker block(Tree);
    // The root exists before the query is opened, so a failed query still leaves a node from which
    // the whole account can be loaded.
    auto* root = new QTreeWidgetItem(Tree, {GetTitleByCode(Q_Var, Variant("CLASS"), Variant(classCode))});
    // Each record has its own allocation, so its address stays valid in the tree item while nodes_
    // grows. The root's record has a null identifier, as it stands for no object.
    nodes_.push_back(
        std::make_unique<TDn_Rec>(TDn_Rec{Variant::null(), Variant(), Variant(), Variant(classCode)}));
    root->setData(0, recordRole, QVariant::fromValue<void*>(nodes_.back().get()));
    Sql_Help.setSql(treeObjectsSql(level));
    Sql_Help.setParams({isoDate(monthKey()), account});
    if (!Sql_Help.open()) {
        ShowInfo(Sql_Help.lastError().text());
        return;
    }
    for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next()) {
        auto* child = new QTreeWidgetItem(root, {Sql_Help.value(2).toString()});
        nodes_.push_back(std::make_unique<TDn_Rec>(
            TDn_Rec{Sql_Help.value(0), Sql_Help.value(1), Sql_Help.value(2), Variant(classCode)}));
        child->setData(0, recordRole, QVariant::fromValue<void*>(nodes_.back().get()));
    }
    root->setExpanded(true);
}

// Opens the analytics for the current row and tree node: the facts choose the view, the view's
// specification gives columns and statement, and its flags give the parameters. Without a node or
// a loaded trial balance it does nothing.
void TForm_Glk::Btn_Load_AccountClick() {
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || !Q_Swod.isActive() || Q_Swod.recordCount() == 0)
        return;
    BusyCursor busy;
    Q_UnSaldo.close();
    const Variant account = Q_Swod.field(QStringLiteral("UnitID")).asVariant();
    const AccountFacts facts = accountFacts(account);
    const TDn_Rec* rec = recordOf(node);
    const bool child = node->parent() != nullptr;
    // The root passes null. Besides serving as the last parameter, this is how goodsView tells the
    // root from a stock.
    const Variant object = rec && child ? rec->RowID : Variant::null();
    view_ = chooseView(facts);
    ViewSpec spec;
    switch (view_) {
    case AnalyticView::Markup:
        // This view exists for one stock at a time, so the root asks the user to choose one and
        // leaves the grid without columns.
        if (!child) {
            Grid_An->clearColumns();
            ShowInfo(Translate(Q_Var, section, QStringLiteral("Не выбран склад")));
            return;
        }
        spec = markupSpec(ReadIvl(Q_Var, object, Variant("TYPESTOCK")).toInt() == 3);
        break;
    case AnalyticView::Goods:
        spec = goodsView(account, object);
        break;
    case AnalyticView::Consignment:
        spec = consignmentSpec(child);
        break;
    default:
        spec = viewSpec(view_, child, facts);
        break;
    }
    // The columns change even when there is no statement to run; the dataset was closed above, so
    // no old rows appear under the new titles.
    showView(spec);
    if (spec.sql.isEmpty())
        return;
    Q_UnSaldo.setSql(spec.sql);
    // The order must match the statement's numbering: month, currency, account, node, with the
    // optional ones left out. A discount card's node thus binds three values, month, account and
    // node, and a root view with a currency binds month, currency and account.
    std::vector<Variant> params{isoDate(monthKey())};
    // The currency is that of the trial balance row, not the one chosen in the selector, so each
    // row opens its own currency.
    if (spec.currency)
        params.push_back(Variant(Q_Swod.field(QStringLiteral("VLT")).asInt()));
    params.push_back(account);
    if (spec.limited)
        params.push_back(object);
    Q_UnSaldo.setParams(std::move(params));
    if (!openOrTell(Q_UnSaldo))
        return;
    // Columns fit their content; those under a shared upper title keep their width, which the upper
    // title would otherwise stretch.
    Grid_An->fitToContent();
    for (const ViewColumn& v : spec.columns)
        if (v.caption.count(u'|') > 1)
            if (TmGridColumn* c = Grid_An->columnByField(v.field))
                c->setWidth(v.width);
}

// The columns of a goods account depend on its data: one query finds the month's document kinds,
// another tells whether there was regrading, and goodsSpec turns both into columns. The rows
// themselves are loaded later by the caller.
ViewSpec TForm_Glk::goodsView(const Variant& account, const Variant& stock) {
    const bool child = !IsEmptyVar(stock);
    std::vector<Variant> params{isoDate(monthKey()), account};
    if (child)
        params.push_back(stock);
    QList<GoodsKind> kinds;
    Sql_Help.setSql(goodsKindsSql(child));
    Sql_Help.setParams(params);
    // A failed query leaves the list empty, which gives the plain receipt and issue columns
    // instead of an error.
    if (Sql_Help.open())
        for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next())
            kinds << GoodsKind{Sql_Help.value(0).toInt(), QString(), Sql_Help.value(1).toDouble(),
                               Sql_Help.value(2).toDouble()};
    // The titles are looked up after all the kinds have been read, which keeps these lookups out
    // of the loop over Sql_Help.
    for (GoodsKind& k : kinds)
        k.title = GetTitleByCode(Q_Var, Variant("TYPEDOC"), Variant(QString::number(k.type)));
    Sql_Help.setSql(goodsRegradingSql(child));
    Sql_Help.setParams(params);
    const bool regrading = Sql_Help.open() && Sql_Help.value(0).toBool();
    return goodsSpec(kinds, regrading, child);
}

// Replaces the columns of the analytics grid with those of the specification. It handles titles,
// formats, footers and alignment, and leaves the dataset alone.
void TForm_Glk::showView(const ViewSpec& spec) {
    Grid_An->beginUpdate();
    Grid_An->clearColumns();
    for (const ViewColumn& v : spec.columns) {
        // Titles of three levels share their upper texts over neighbouring columns; two-level ones stand as
        // two lines of one title.
        QString caption = twoLevelCaption(Q_Var, section, v.caption);
        if (v.caption.count(u'|') > 1)
            caption.replace(u'\n', u'|');
        TmGridColumn* c = Grid_An->addColumn(v.field, caption, v.width);
        if (!v.format.isEmpty())
            c->setDisplayFormat(v.format);
        else if (v.money)
            c->setDisplayFormat(moneyFormat);
        // Set after the other formats, so a date column shows a date whatever else its
        // specification says.
        if (v.date)
            c->setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
        if (v.sum)
            c->setFooter(TSummaryKind::skSum, v.money ? moneyFormat : QString());
        if (v.centre)
            c->setAlignment(Qt::AlignCenter);
        else if (v.money || v.sum)
            c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Grid_An->endUpdate();
}

// The root stands for a class and has no object behind it, so a double click there opens nothing.
void TForm_Glk::TreeDblClick(QTreeWidgetItem* item) {
    const TDn_Rec* rec = recordOf(item);
    if (!rec || !item->parent())
        return;
    BusyCursor busy;
    OpenObjectCard(Q_Var, handleOf(this), rec->RowID, Srm);
}

// Opens the card or document behind the current row. The tests go from the special to the general:
// goods as second analytic, then the consignment account, then counterparties; anything else opens
// the card of analytic 1.
void TForm_Glk::Grid_AnDblClick() {
    if (!Q_UnSaldo.isActive() || Q_UnSaldo.recordCount() == 0)
        return;
    BusyCursor busy;
    try {
        const int row = Grid_An->currentRow();
        // The fields below are read from the dataset's current record, so it is first moved to the
        // row on which the grid stands.
        if (row >= 0)
            Q_UnSaldo.moveTo(row);
        auto value = [this](const char* f) { return Q_UnSaldo.field(QString::fromLatin1(f)).asVariant(); };
        if (moduleState().AccountAnalyticCount > 1 && GetClassID(Q_Var, value("Un_2_ID")) == u"GOODS") {
            OpenObjectCard(Q_Var, handleOf(this), value("Un_2_ID"), Srm);
            return;
        }
        if (sameId(GetTemaUnitID(Q_Var, QStringLiteral("A_45")), moduleState().CurAccountID)) {
            OpenDocument(Q_Var, 0, value("Un_2_ID"), Srm);
            return;
        }
        const Variant un1 = value("Un_1_ID");
        const QTreeWidgetItem* node = Tree->currentItem();
        // At the root the rows are the objects themselves, so the card of analytic 1 opens. Under
        // a counterparty's node they are that counterparty's documents, and the code goes on to
        // open the document.
        if (GetClassID(Q_Var, un1) != u"CONTRAGENT" || !node || !node->parent()) {
            OpenObjectCard(Q_Var, handleOf(this), un1, Srm);
            return;
        }
        const Variant un2 = value("Un_2_ID");
        // A row without a second analytic has no document to open and falls back to the
        // counterparty's card.
        if (IsEmptyVar(un2))
            OpenObjectCard(Q_Var, handleOf(this), un1, Srm);
        else
            OpenDocument(Q_Var, 0, un2, Srm);
    } catch (const std::exception& e) {
        ShowInfo(QString::fromUtf8(e.what()));
    }
}

// Gives the grids their own Ctrl+C. Returning true ends the event, so the view does not copy in
// its own way afterwards. The modifiers are compared exactly, so Ctrl+Shift+C goes on to the base
// class.
bool TForm_Glk::keyFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier)
            for (TmGrid* g : {Grid, Grid_Cor, Grid_An})
                if (watched == g->view()) {
                    GridCopyToClipboard(*g);
                    return true;
                }
    }
    return TModuleForm::eventFilter(watched, event);
}

// Escape just raises a flag in the module state and goes no further, so it does not close the
// window; Ctrl+Q does that.
void TForm_Glk::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        moduleState().EscapePressed = true;
        return;
    }
    if (event->key() == Qt::Key_Q && event->modifiers() == Qt::ControlModifier) {
        closeForm();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

// Matches pairs of notice and number; a pair that is not listed has no effect and the result is 0
// in all cases. A reload acts on the tab in front, and only the first two tabs answer it.
qint64 TForm_Glk::onNotice(int wParam, qint64 lParam) {
    // Export, the reload of the accounts and posting-journal tabs and the options box's lost focus are
    // the ledger's to answer; close and print are not.
    if (wParam == notice::Work && lParam == 3)
        ExportToExcel();
    else if (wParam == notice::Reload && lParam == 2 && PC->currentIndex() == 0)
        Btn_LoadClick();
    else if (wParam == notice::Reload && lParam == 2 && PC->currentIndex() == 1)
        jurnal_->Btn_Load_ActClick();
    else if (wParam == notice::FrameFocusLost && lParam == 1)
        optionsBoxLeft();
    return 0;
}

void TForm_Glk::ExportToExcel() {
    jurnal_->ExportToExcel();
}

void TForm_Glk::Btn_Load_OrderClick() {
    order_->Btn_Load_OrderClick();
}

void TForm_Glk::SetGrid(const Variant& JurID) {
    order_->SetGrid(JurID);
}

void TForm_Glk::ПечатьClick(QWidget* Sender) {
    P_Print.popup(Sender->mapToGlobal(QPoint(0, Sender->height())));
}

// Runs the first entry of the role's menu whose tag equals the code. A code that is not found does
// nothing.
void TForm_Glk::SubMenu(int code) {
    for (const RoleEntry& e : RoleEntries(Q_Var, Srm))
        if (e.tag == code) {
            RunRoleEntry(Q_Var, e, App, this, Srm);
            return;
        }
}

// Lists the active reports open to the role, found under its number padded to two digits. The
// button is disabled first and enabled at the end, so a failed query and an empty list both leave
// it off.
void TForm_Glk::buildPrintMenu() {
    P_Print.clear();
    // Without a report of the role the button has nothing to offer.
    Btn_Prn_Buh->setEnabled(false);
    Sql_Help.setSql(
        QStringLiteral("select o.RowGuid::text, o.Title from dbo.Object o where o.ClassID = 'BALANSREPORT' "
                       "and dbo.GetLvl(o.RowGuid, 'ACTIVE') = 1 "
                       "and dbo.MskPart('ROLESREPORT', o.RowGuid, $1) = 1 order by o.Code"));
    Sql_Help.setParams({Variant(ZeroPad(RoleID, 2))});
    if (!Sql_Help.open())
        return;
    for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next()) {
        QAction* a = P_Print.addAction(Sql_Help.value(1).toString());
        a->setToolTip(Sql_Help.value(0).toString());
        // The report's identifier travels with the action, and Report receives that action when
        // the entry is chosen.
        a->setData(Sql_Help.value(0).toString());
        connect(a, &QAction::triggered, this, [this, a] { Report(a); });
    }
    Btn_Prn_Buh->setEnabled(!P_Print.isEmpty());
}

// Handles the arrow of the load button and hands everything else to keyFilter, which ends in the
// base class. Returning true swallows the press, so opening the menu does not also start a load.
bool TForm_Glk::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Btn_Load && event->type() == QEvent::MouseButtonPress &&
        pressOnArrow(Btn_Load, static_cast<QMouseEvent*>(event))) {
        F_Month.popup(Btn_Load->mapToGlobal(QPoint(0, Btn_Load->height())));
        return true;
    }
    return keyFilter(watched, event);
}

} // namespace zelm::gastrel
