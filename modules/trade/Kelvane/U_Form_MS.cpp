/*
 * Builds the goods window and runs its modes: the balance lists, the goods dictionary, goods by
 * stocks and the two sheets. A mode is entered by an enter method, which sets the buttons and the
 * visible level, stores WindowMode and then loads; Btn_LoadClick picks the loader by that mode,
 * and the loaders take the tree's filters from the same module state. The constructor only builds
 * the controls, while settings are read at the first show, so Srm must be set before that. Notices
 * from the host and filtered events lead back into the same load, export and card steps.
 */
#include "U_Form_MS.h"

#include "controls/ColorScheme.h"
#include "controls/GridColor.h"
#include "controls/U_Box.h"
#include "controls/U_cxGrid.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "platform/Dialogs.h"
#include "platform/ModuleLoader.h"
#include "platform/Window.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_mBtn.h"
#include "runtime/RoleMenu.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibIni.h"
#include "runtime/ZelmLibValues.h"
#include "runtime/mLang.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace zelm::kelvane {

namespace {
const QString section = QStringLiteral("Товары");
} // namespace

// Created at the first call and kept until the library goes. Callers get a reference, so a mode or
// filter left by one window is still there for the next; formShow resets those it needs fresh.
KelvaneState& moduleState() {
    static KelvaneState state;
    return state;
}

// Queries and datasets are bound to the connection here, so it has to outlive the window. Srm is
// not used yet: whatever depends on settings waits for formShow.
TForm_MS::TForm_MS(db::Connection& connection)
    : Q_Var_(connection), Sql_Help_(connection), Sql_Doc(connection), Sql_Var(connection),
      Q_Goods(&connection), Q_Stock(&connection), Q_Domain(&connection) {
    setObjectName(QStringLiteral("Form_MS"));
    setWindowTitle(QStringLiteral("Товары"));
    LangSection = section;
    setHelpKeyword(this, QStringLiteral("100"));
    // The menus belong to the window, so that they are found with its controls.
    for (QMenu* m : {&P_Card, &P_Print, &P_Menu, &P_KS, &P_Calc, &P_Grid})
        m->setParent(this, m->windowFlags());
    buildUi();
}

// The sheets go first, since they hold a reference to this window and may use its card list. The
// event filters come off before the grids are deleted, because eventFilter reads V_Card. The grids
// are deleted by hand: left to the parent widget they would go only after the dataset members they
// show.
TForm_MS::~TForm_MS() {
    closePopup();
    inw.reset();
    for (TmGrid* g : {V_Card, V_Domain, V_Stock}) {
        g->view()->viewport()->removeEventFilter(this);
        g->view()->removeEventFilter(this);
    }
    Tree->viewport()->removeEventFilter(this);
    // The grids go before their datasets.
    delete V_Card;
    delete V_Domain;
    delete V_Stock;
}

// The order matters: the tree is added to the splitter before the grid stack and so stands on the
// left, and buildMenus comes late because it needs V_Domain and the result of createInwPart.
void TForm_MS::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildTools();
    outer->addWidget(Panel_Tool);
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    outer->addWidget(Splitter, 1);
    buildTree();
    Grid = new QStackedWidget(Splitter);
    Grid->setObjectName(QStringLiteral("Grid"));
    Splitter->addWidget(Grid);
    // Pane 1 is the grid stack: extra width goes to the lists and the tree keeps its own.
    Splitter->setStretchFactor(1, 1);
    buildCardView();
    buildDomainView();
    V_Stock = new TmGrid(Grid);
    V_Stock->setObjectName(QStringLiteral("V_Stock"));
    V_Stock->setReadOnly(true);
    V_Stock->setFooterVisible(true);
    V_Stock->setDataset(&Q_Stock);
    Grid->addWidget(V_Stock);
    // May be null. L_Inwent then becomes a plain label, so that the stack has a page for it either
    // way; code that calls the sheets has to test inw first.
    inw = createInwPart(*this, Grid);
    if (inw) {
        L_Inwent = inw->sheetWidget();
    } else {
        auto* empty = new QLabel(QStringLiteral("Данные не загружены"), Grid);
        empty->setAlignment(Qt::AlignCenter);
        empty->setEnabled(false);
        L_Inwent = empty;
    }
    // A name the sheets have given their widget is kept.
    L_Inwent->setObjectName(L_Inwent->objectName().isEmpty() ? QStringLiteral("L_Inwent")
                                                             : L_Inwent->objectName());
    Grid->addWidget(L_Inwent);
    Grid->setCurrentWidget(V_Card);
    buildOptionsPanel();
    buildSearchPanel();
    buildMenus();
    for (TmGrid* g : {V_Card, V_Domain, V_Stock}) {
        // The viewport gets the mouse, resize and drop events, the view itself the keyboard and
        // focus events, hence a filter on both.
        g->view()->viewport()->installEventFilter(this);
        g->view()->installEventFilter(this);
        connect(g->view(), &QAbstractItemView::doubleClicked, this, [this] { openCardOfRow(); });
    }
}

// Creates the buttons in the state of a window without data; the enter methods switch them for
// each mode. None of the buttons takes the focus, so a click leaves it in the list or the search
// box.
void TForm_MS::buildTools() {
    Panel_Tool = new QWidget(this);
    Panel_Tool->setObjectName(QStringLiteral("Panel_Tool"));
    Panel_Tool->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(Panel_Tool);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->setSpacing(4);
    Btn_Card = addToolButton(Panel_Tool, "Btn_Card", QStringLiteral("Картотека "));
    Btn_Card->Tag = mode::Card;
    showMenuArrow(Btn_Card);
    Btn_Card->setMinimumWidth(150);
    // The place of the press decides between loading and the menu, and clicked does not tell it;
    // eventFilter therefore takes the press itself.
    Btn_Card->installEventFilter(this);
    Btn_Ins = addToolButton(Panel_Tool, "Btn_Ins", QStringLiteral("Новый"));
    Btn_Del = addToolButton(Panel_Tool, "Btn_Del", QStringLiteral("Удалить"));
    Btn_CalcInw = addToolButton(Panel_Tool, "Btn_CalcInw", QStringLiteral("Расчет"));
    Btn_Excel = addToolButton(Panel_Tool, "Btn_Excel", QStringLiteral("Excel"));
    Btn_Prn = addToolButton(Panel_Tool, "Btn_Prn", QStringLiteral("Печать"));
    // The role menu: only a modal window fills it, and only then is its button shown.
    Btn_Menu = addToolButton(Panel_Tool, "Btn_Menu", QStringLiteral("Меню"));
    Btn_Menu->setVisible(false);
    connect(Btn_Menu, &QToolButton::clicked, this,
            [this] { P_Menu.popup(Btn_Menu->mapToGlobal(QPoint(0, Btn_Menu->height()))); });
    Btn_Ins->setToolTip(QStringLiteral("Новый товар"));
    Btn_Del->setToolTip(QStringLiteral("Удалить товар"));
    Btn_Excel->setToolTip(QStringLiteral("Передача таблицы в EXCEL"));
    for (TmBtn* b : {Btn_Card, Btn_Ins, Btn_Del, Btn_CalcInw, Btn_Excel, Btn_Prn, Btn_Menu})
        b->setFocusPolicy(Qt::NoFocus);
    Btn_Ins->setVisible(false);
    Btn_Del->setEnabled(false);
    Btn_CalcInw->setVisible(false);
    Btn_Prn->setEnabled(false);
    connect(Btn_Ins, &QToolButton::clicked, this, &TForm_MS::Btn_InsClick);
    connect(Btn_Del, &QToolButton::clicked, this, &TForm_MS::Btn_DelClick);
    // The menu depends on the mode: the fixed P_KS for the card file and the dictionary, one
    // filled by the sheets for negative balances, stocktaking and re-sort. Other modes have none.
    connect(Btn_CalcInw, &QToolButton::clicked, this, [this] {
        const int m = moduleState().WindowMode;
        QMenu* menu = nullptr;
        if (m == mode::Card || m == mode::Domain) {
            menu = &P_KS;
        } else if (inw && (m == mode::Negative || m == mode::Inventory || m == mode::Resort)) {
            // fillCalcMenu adds to the menu it is given, so without this the entries would pile up
            // with each click.
            P_Calc.clear();
            inw->fillCalcMenu(m, &P_Calc);
            menu = &P_Calc;
        }
        // isEmpty also holds for a menu whose entries are all hidden, so a hidden I_CarryForward
        // opens no empty popup.
        if (menu && !menu->isEmpty())
            menu->popup(Btn_CalcInw->mapToGlobal(QPoint(0, Btn_CalcInw->height())));
    });
    connect(Btn_Excel, &QToolButton::clicked, this, &TForm_MS::exportExcel);
    connect(Btn_Prn, &QToolButton::clicked, this, &TForm_MS::printClick);
    L_Valute = new QLabel(QStringLiteral("Валюта"), Panel_Tool);
    L_Valute->setObjectName(QStringLiteral("L_Valute"));
    tools->addWidget(L_Valute);
    C_Valute = new QComboBox(Panel_Tool);
    C_Valute->setObjectName(QStringLiteral("C_Valute"));
    C_Valute->setMinimumWidth(110);
    tools->addWidget(C_Valute);
    // activated comes only from the user's choice; formShow can set the index without writing the
    // setting back.
    connect(C_Valute, &QComboBox::activated, this, [this](int) {
        guarded(this, [&] {
            WriteIvl(Q_Var_, Srm->VarID, Variant(QStringLiteral("GOODSVALUTE")),
                     C_Valute->currentData().toInt());
        });
    });
    auto* searchLabel = new QLabel(QStringLiteral("Поиск"), Panel_Tool);
    tools->addWidget(searchLabel);
    C_Search = new QLineEdit(Panel_Tool);
    C_Search->setObjectName(QStringLiteral("C_Search"));
    C_Search->setAlignment(Qt::AlignCenter);
    QFont bold = C_Search->font();
    bold.setBold(true);
    C_Search->setFont(bold);
    C_Search->setMinimumWidth(160);
    C_Search->installEventFilter(this);
    QAction* more = C_Search->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                        QLineEdit::TrailingPosition);
    more->setObjectName(QStringLiteral("C_Search_More"));
    more->setToolTip(QStringLiteral("Расширенный поиск"));
    QAction* find = C_Search->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                        QLineEdit::TrailingPosition);
    find->setObjectName(QStringLiteral("C_Search_Find"));
    find->setToolTip(QStringLiteral("Поиск"));
    connect(find, &QAction::triggered, this, [this] { searchCascade(C_Search->text()); });
    connect(more, &QAction::triggered, this, &TForm_MS::showSearchPanel);
    connect(C_Search, &QLineEdit::returnPressed, this, [this] { searchCascade(C_Search->text()); });
    tools->addWidget(C_Search);
    Btn_Option = addToolButton(Panel_Tool, "Btn_Option", QStringLiteral("Поля"));
    Btn_Option->setFocusPolicy(Qt::NoFocus);
    connect(Btn_Option, &QToolButton::clicked, this, &TForm_MS::showOptionsPanel);
    Ch_Series = new QCheckBox(QStringLiteral("Детально   "), Panel_Tool);
    Ch_Series->setObjectName(QStringLiteral("Ch_Series"));
    tools->addWidget(Ch_Series);
    // The state is kept when the user lets go of the box; it does not reload.
    connect(Ch_Series, &QCheckBox::clicked, this, [this](bool on) {
        // Stocktaking keeps its own detail setting. Btn_LoadClick reads the same two keys back, so
        // they must match there.
        IniWriteBool(settingsIni(), QStringLiteral("MSPage"),
                     moduleState().WindowMode == mode::Inventory ? QStringLiteral("DETAIL_5")
                                                                 : QStringLiteral("DETAIL"),
                     on);
    });
    tools->addStretch(1);
}

// Each entry of P_Card calls an enter method, which does the whole switch including the load.
// Captions given here only name the entries; the text on Btn_Card is set by the enter methods.
void TForm_MS::buildMenus() {
    auto item = [this](const QString& text, auto slot) {
        QAction* a = P_Card.addAction(text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    I_Card = item(QStringLiteral("Картотека "), [this] { enterCard(mode::Card); });
    I_WithBalance = item(QStringLiteral("Товары с остатками"), [this] { enterCard(mode::WithBalance); });
    I_Negative = item(QStringLiteral("Отрицательные"), [this] { enterNegative(); });
    I_Validity = item(QStringLiteral("Сроки годности"), [this] { enterCard(mode::Validity); });
    I_Domain = item(QStringLiteral("Справочник"), [this] { enterDomain(); });
    I_Inventory = item(QStringLiteral("Инвентаризация"), [this] { enterSheet(mode::Inventory); });
    I_Resort = item(QStringLiteral("Пересорт серий"), [this] { enterSheet(mode::Resort); });
    I_ByStocks = item(QStringLiteral("Товары по складам"), [this] { enterGoodsByStocks(); });
    P_Card.addSeparator();
    I_Transfer = item(QStringLiteral("Передача остатов другим базам"), [this] {
        if (inw)
            inw->transferFile();
    });
    // Until the sheets are built their commands stay off.
    for (QAction* a : {I_Inventory, I_Resort, I_Transfer})
        a->setEnabled(bool(inw));
    // The only entry of P_KS; its visibility follows Ch_UnCorrect through Btn_LoadClick.
    I_CarryForward = P_KS.addAction(QStringLiteral("Перенос остатков за весь период"));
    connect(I_CarryForward, &QAction::triggered, this, &TForm_MS::carryForward);
    connect(P_Grid.addAction(QStringLiteral("Объединить товары")), &QAction::triggered, this,
            [this] { mergeSelected(); });
    V_Domain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(V_Domain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { P_Grid.popup(V_Domain->mapToGlobal(at)); });
}

// The panel is a hidden child of the window that showOptionsPanel brings up. Check boxes are
// stored only by the save button, while the price type is written as soon as it is chosen.
void TForm_MS::buildOptionsPanel() {
    P_Default = new QWidget(this);
    P_Default->setObjectName(QStringLiteral("P_Default"));
    P_Default->setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(P_Default);
    lay->setContentsMargins(8, 8, 8, 8);
    auto* title = new QLabel(QStringLiteral("Показывать"), P_Default);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    lay->addWidget(title);
    // The hint is more than a tooltip: Btn_CheckSaveClick uses it as the name of the setting.
    // Changing or translating it would store the box under another name.
    auto box = [&](const char* name, const QString& caption, const QString& hint) {
        auto* c = new QCheckBox(caption, P_Default);
        c->setObjectName(QString::fromLatin1(name));
        c->setToolTip(hint);
        lay->addWidget(c);
        return c;
    };
    L_Stock = box("L_Stock", QStringLiteral("Cклад"), QStringLiteral("MS_STOCK"));
    L_COUNT_12 = box("L_COUNT_12", QStringLiteral("2 единицы измерения"), QStringLiteral("MS_COUNT_12"));
    L_Pay_4 = box("L_Pay_4", QStringLiteral("Комиссионные товары"), QStringLiteral("MS_PAY_4"));
    Ch_UnCorrect = box("Ch_UnCorrect", QStringLiteral("Не корретные остатки"), QStringLiteral("UNCORRECT"));
    L_Stock->setChecked(true);
    lay->addWidget(new QLabel(QStringLiteral("Тип цены продажи"), P_Default));
    C_PriceType = new QComboBox(P_Default);
    C_PriceType->setObjectName(QStringLiteral("C_PriceType"));
    lay->addWidget(C_PriceType);
    Btn_CheckSave = addToolButton(P_Default, "Btn_CheckSave", QStringLiteral("Сохранить изменения"));
    Btn_CheckSave->setEnabled(false);
    // Each click only arms the save button, except that L_Stock also shows or hides its column at
    // once.
    for (QCheckBox* c : {L_Stock, L_COUNT_12, L_Pay_4})
        connect(c, &QCheckBox::clicked, this, [this, c](bool on) {
            Btn_CheckSave->setEnabled(true);
            if (c == L_Stock)
                if (TmGridColumn* col = V_Card->columnByName(QStringLiteral("V_Card_Stock")))
                    col->setVisible(on);
        });
    connect(Ch_UnCorrect, &QCheckBox::clicked, this, [this] {
        Btn_CheckSave->setEnabled(true);
        // In the dictionary this box changes which goods are listed, so the list is loaded again;
        // other modes only note the change for saving.
        if (moduleState().WindowMode == mode::Domain) {
            Btn_CalcInw->setVisible(Ch_UnCorrect->isChecked());
            I_CarryForward->setVisible(Ch_UnCorrect->isChecked());
            Btn_LoadClick();
        }
    });
    connect(Btn_CheckSave, &QToolButton::clicked, this, &TForm_MS::Btn_CheckSaveClick);
    connect(C_PriceType, &QComboBox::activated, this, [this](int) {
        guarded(this, [&] {
            WriteIvl(Q_Var_, Srm->VarID, Variant(QStringLiteral("PRICETYPEKELVANE")),
                     C_PriceType->currentData().toInt());
        });
    });
    P_Default->adjustSize();
    P_Default->hide();
}

void TForm_MS::Btn_CheckSaveClick() {
    guarded(this, [&] {
        // The tooltip is the setting's name, as given in buildOptionsPanel. The button is disabled
        // only after the writes, so an exception on the way leaves it enabled for another try.
        for (QCheckBox* c : {L_Stock, L_COUNT_12, L_Pay_4, Ch_UnCorrect})
            WriteLvl(Q_Var_, Srm->VarID, Variant(c->toolTip()), c->isChecked());
        Btn_CheckSave->setEnabled(false);
    });
}

// Shared by the detail boxes and the tree's width; the file lies in the program's folder, not in a
// folder of the user.
QString TForm_MS::settingsIni() const {
    return QDir(Module::programFolder()).filePath(QStringLiteral("Zelm.ini"));
}

// Date_Cur counts days from 30 December 1899: 45292 gives 1 January 2024, and the cast drops a
// fraction of a day. Zero means no working date, and so does a missing Srm; both give today.
QDate TForm_MS::workDate() const {
    return Srm && Srm->Date_Cur != 0 ? QDate(1899, 12, 30).addDays(qint64(Srm->Date_Cur))
                                     : QDate::currentDate();
}

bool TForm_MS::detail() const {
    return Ch_Series->isChecked();
}

// A caption must not stop an action: when the translation cannot be read, the Russian text is
// returned as it is.
QString TForm_MS::text(const QString& russian) {
    try {
        return Translate(Q_Var_, section, russian);
    } catch (const std::exception&) {
        return russian;
    }
}

// Without Srm there are no settings to read; formShow and the loads use it without a test of their
// own.
bool TForm_MS::prepare() {
    return Srm != nullptr;
}

void TForm_MS::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    if (!shown_) {
        // Set before formShow runs, so that neither a nested show event nor a failed start runs it
        // a second time.
        shown_ = true;
        guarded(this, [&] { formShow(); });
    }
}

// Runs once, inside guarded. Module state left by an earlier window is reset, the tree is built,
// then the boxes are filled and the flags applied. No goods are loaded here: the list stays at its
// not loaded label until the user picks a node or presses the button.
void TForm_MS::formShow() {
    KelvaneState& st = moduleState();
    try {
        const mColor scheme = ApplyColorScheme(Q_Var_, Srm, TColorSchemeKind::Form, Panel_Tool, Btn_Card);
        ApplyPanelColor(Panel_Stock, scheme, nullptr);
        P_Default->setPalette(Panel_Tool->palette());
        for (TmGrid* g : {V_Card, V_Domain, V_Stock})
            ApplyGridColor(g, scheme);
    } catch (const std::exception&) {
        // Without a readable scheme the window keeps its own colours.
    }
    const Variant var = Srm->VarID;
    auto flag = [&](const char* name) { return ReadLvl(Q_Var_, var, Variant(QString::fromLatin1(name))); };
    Ch_Series->setChecked(
        IniReadBool(settingsIni(), QStringLiteral("MSPage"), QStringLiteral("DETAIL"), false));
    st.FormShown = true;
    // The state outlives windows, so filters and mode of the last one would otherwise still apply.
    // The signals are blocked in Card_Load, which therefore does not touch them.
    st.CurrentStockID = st.CurrentAccountID = st.CurrentGroupID = Variant();
    st.WindowMode = mode::Card;
    I_Resort->setVisible(!flag("NOPERESORT"));
    st.StocktakingDate = workDate();
    if (TmGridColumn* c = V_Card->columnByName(QStringLiteral("V_Card_Un_3")))
        c->setVisible(flag("ISSERIES"));
    st.TwoMeasures = flag("GOODS_MEASURE2");
    // Comes before the width is worked out, as that measures the titles of the nodes.
    Card_Load();
    // The tree's width as the user left it; the first time as wide as its stocks' titles.
    int treeWidth = IniReadInteger(settingsIni(), QStringLiteral("MSPage"), QStringLiteral("GROUPWIDH"), -1);
    // -1 means that no width was stored. Each title is measured with the indentation of its depth,
    // then a fifth and room for the icon are added. With widest 100, indentation 20 and icon 16
    // the width is 120 + 20 + 16 + 40 = 196; with widest 250 it would be 376 and is cut to 320.
    if (treeWidth < 0) {
        int widest = 0;
        for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            widest = qMax(widest, Tree->fontMetrics().horizontalAdvance((*it)->text(Tree_Title)) +
                                      depth * Tree->indentation());
        }
        treeWidth = qBound(90, widest * 6 / 5 + Tree->indentation() + Tree->iconSize().width() + 40, 320);
    }
    // The lists get the rest of the window, but at least 300: a width of 1000 with a tree of 196
    // gives 196 and 804.
    Splitter->setSizes({treeWidth, qMax(300, width() - treeWidth)});
    L_Pay_4->setChecked(flag("MS_PAY_4"));
    st.NoSerialNumbers = flag("NOTSERNUM");
    st.NoBarcodes = flag("NOTBARCODE");
    // The column is called a serial number only when barcodes are switched off and serial numbers
    // are not.
    if (TmGridColumn* c = V_Card->columnByName(QStringLiteral("V_Card_Un_3_Code")))
        c->setCaption(st.NoBarcodes && !st.NoSerialNumbers ? QStringLiteral("Серийный номер")
                                                           : QStringLiteral("Признак"));
    Btn_CheckSave->setEnabled(false);
    setLevel(V_Card);
    LoadPopup(ZeroPad(RoleID, 2));
    if (TypeInterFace == 3) {
        P_Menu.clear();
        FillRoleMenu(&P_Menu, Q_Var_, App, this, Srm);
        Btn_Menu->setVisible(!P_Menu.isEmpty());
    }
    // Widths are fitted first and the stored layout is applied after, so that the user's own
    // widths win.
    V_Card->fitToContent();
    restoreLayout(V_Card, QStringLiteral("KELVANE"));
    // Currencies: the titles shown, the codes kept.
    C_Valute->clear();
    Sql_Help_.setSql(QStringLiteral("select Code::text, coalesce(Title, Code::text) from dbo.Object"
                                    " where ClassID = 'RATEMONEY' order by Code"));
    // A failed query is not reported here; the box stays empty and the index becomes -1.
    if (Sql_Help_.open())
        for (bool row = Sql_Help_.first(); row; row = Sql_Help_.next())
            C_Valute->addItem(Sql_Help_.value(1).toString(), Sql_Help_.value(0).toString().toInt());
    C_Valute->setCurrentIndex(C_Valute->count() > 0 ? 0 : -1);
    valuteSingle_ = flag("VALUTESINGLE");
    L_Valute->setVisible(!valuteSingle_);
    C_Valute->setVisible(!valuteSingle_);
    if (valuteSingle_) {
        // With a single currency the box is hidden but still set, since the chosen code is kept in
        // it. A code missing from the list leaves the first currency chosen.
        const Variant code = fds::openValue(Q_Var_, QStringLiteral("select dbo.PriceValute(1::bigint)"));
        const int at = C_Valute->findData(code.toInt());
        if (at >= 0)
            C_Valute->setCurrentIndex(at);
    } else {
        const Variant code = ReadIvl(Q_Var_, var, Variant(QStringLiteral("GOODSVALUTE")));
        // A blank setting and an unknown code both give -1, and the first currency stays chosen.
        const int at = code.isBlank() ? -1 : C_Valute->findData(code.toInt());
        if (at >= 0)
            C_Valute->setCurrentIndex(at);
    }
    I_Validity->setVisible(flag("GOODSDATEVALID"));
    goodsNotMove_ = flag("GOODSNOTMOVE");
    // Where goods balances are not kept the window starts in the dictionary. This sets the same
    // controls as enterDomain but does not load, and it has to follow the setup for the card file
    // above, which it overrides.
    if (goodsNotMove_) {
        Panel_Stock->show();
        Ch_Series->setEnabled(false);
        setHelpKeyword(Grid, QStringLiteral("103"));
        Btn_Prn->setEnabled(false);
        setLevel(V_Domain);
        st.WindowMode = mode::Domain;
        Btn_CalcInw->setVisible(Ch_UnCorrect->isChecked());
        I_CarryForward->setVisible(false);
        Btn_Card->setText(QStringLiteral("Справочник"));
        Btn_Ins->setVisible(true);
        Btn_Del->setEnabled(true);
    }
    Btn_Card->Tag = st.WindowMode;
    // The transfer of balances is offered only when at least one other database is registered.
    const Variant bases =
        fds::openValue(Q_Var_, QStringLiteral("select count(*) from dbo.Object where ClassID = 'DATABASES'"));
    I_Transfer->setVisible(bases.toInt() > 0);
    C_PriceType->clear();
    // Codes made of digits sort by their number and the others follow, because PostgreSQL puts
    // nulls last: 1, 2, 10, A, where plain text order would give 1, 10, 2, A.
    Sql_Help_.setSql(QStringLiteral("select Code::text, coalesce(Title, Code::text) from dbo.Object"
                                    " where ClassID = 'PRICETYPE' order by case when Code ~ '^[0-9]+$'"
                                    " then Code::text::bigint end, Code"));
    if (Sql_Help_.open())
        for (bool row = Sql_Help_.first(); row; row = Sql_Help_.next())
            C_PriceType->addItem(Sql_Help_.value(1).toString(), Sql_Help_.value(0).toString().toInt());
    const int priceType = ReadIvl(Q_Var_, var, Variant(QStringLiteral("PRICETYPEKELVANE"))).toInt();
    // A stored type that is not in the list gives -1 and leaves the box without a choice.
    C_PriceType->setCurrentIndex(C_PriceType->findData(priceType));
}

// The name of the layout file is worked out from Srm, so without it the grid keeps its columns as
// they are.
void TForm_MS::restoreLayout(TmGrid* grid, const QString& layoutSection) {
    if (!Srm)
        return;
    ViewLoadColumns(*grid, GridLayoutFile(*Srm), layoutSection);
}

// The one place that changes the visible page of the stack; the label is brought up to date with
// it.
void TForm_MS::setLevel(QWidget* level) {
    Grid->setCurrentWidget(level);
    showNotLoaded();
}

// The label is made at the first call and lies on the viewport of V_Card, so it is seen only with
// that list. It shows while Q_Goods is closed and must be refreshed after each open or close;
// setLevel, openDataset and Btn_LoadClick do so.
void TForm_MS::showNotLoaded() {
    if (!L_NotLoaded) {
        L_NotLoaded = new QLabel(text(QStringLiteral("Данные не загружены")), V_Card->view()->viewport());
        L_NotLoaded->setObjectName(QStringLiteral("L_NotLoaded"));
        L_NotLoaded->setAlignment(Qt::AlignCenter);
        L_NotLoaded->setEnabled(false);
    }
    L_NotLoaded->setGeometry(V_Card->view()->viewport()->rect());
    L_NotLoaded->setVisible(!Q_Goods.isActive());
}

// x is the place of the press within Btn_Card. The box setting is read at each press, so a change
// made elsewhere takes effect without reopening the window.
void TForm_MS::loadButtonPressed(int x) {
    moduleState().GoodsInBoxes = ReadLvl(Q_Var_, Srm->VarID, Variant(QStringLiteral("GOODSINBOX")));
    for (const char* name : {"V_Card_San_D_1", "V_Card_San_D_2"})
        if (TmGridColumn* c = V_Card->columnByName(QString::fromLatin1(name)))
            c->setVisible(moduleState().GoodsInBoxes);
    const int width = qMax(1, Btn_Card->width());
    // The left three quarters load, the rest opens the menu. At a width of 150, x = 113 gives
    // 75.3, rounded to 75, and loads; x = 114 gives 76 and opens the menu. The minimum width of 1
    // avoids a division by zero.
    if (qRound(100.0 * x / width) <= 75)
        Btn_LoadClick();
    else
        P_Card.popup(Btn_Card->mapToGlobal(QPoint(0, Btn_Card->height())));
}

// The one way to load the current mode, used by the button, the tree, the enter methods and the
// host's reload notice. WindowMode and the tree's filters must be set before the call.
void TForm_MS::Btn_LoadClick() {
    KelvaneState& st = moduleState();
    LongWork work(this);
    // Hidden for all modes first; only the dictionary branch shows it again.
    I_CarryForward->setVisible(false);
    // The box is set from the ini at each load, since stocktaking and the other modes keep
    // separate settings. setChecked does not emit clicked, so nothing is written back.
    Ch_Series->setChecked(IniReadBool(
        settingsIni(), QStringLiteral("MSPage"),
        st.WindowMode == mode::Inventory ? QStringLiteral("DETAIL_5") : QStringLiteral("DETAIL"), false));
    guarded(this, [&] {
        switch (st.WindowMode) {
        case mode::Card:
        case mode::WithBalance:
        case mode::Validity:
            if (st.CurrentAccountID.isBlank()) {
                // With one stock chosen its column would repeat the same value in each row, so it
                // is shown only when no stock is focused.
                if (TmGridColumn* c = V_Card->columnByName(QStringLiteral("V_Card_Stock")))
                    c->setVisible(st.CurrentStockID.isBlank());
            } else {
                setLevel(V_Card);
            }
            if (st.WindowMode != mode::Validity)
                Ch_Series->setEnabled(true);
            GoodsLoad();
            break;
        case mode::Negative:
            negativeLoad();
            break;
        case mode::Domain:
            I_CarryForward->setVisible(Ch_UnCorrect->isChecked());
            domainLoad();
            // Applied after the load, once the dictionary's dataset is open.
            restoreLayout(V_Domain, QStringLiteral("FORMDOMAIN"));
            break;
        case mode::Inventory:
        case mode::Resort:
            // An empty text asks for the whole sheet; the search box passes its words the same
            // way.
            if (inw)
                inw->InwLoad(st.WindowMode, QString());
            break;
        default:
            break;
        }
    });
    // Q_Goods may now be open or closed, so the label is set once more after the load.
    showNotLoaded();
}

// Serves the three modes that share V_Card and GoodsLoad. The mode is stored before Btn_LoadClick,
// which would otherwise load the list just left.
void TForm_MS::enterCard(int windowMode) {
    KelvaneState& st = moduleState();
    Panel_Stock->show();
    if (windowMode != mode::WithBalance)
        setHelpKeyword(Grid, QStringLiteral("102"));
    Btn_Prn->setEnabled(true);
    LoadPopup(ZeroPad(RoleID, 2));
    setLevel(V_Card);
    Btn_CalcInw->setVisible(false);
    Ch_Series->setEnabled(true);
    Btn_Ins->setVisible(false);
    Btn_Del->setEnabled(false);
    st.WindowMode = windowMode;
    Btn_Card->Tag = windowMode;
    Btn_Card->setText(windowMode == mode::Card          ? QStringLiteral("Картотека ")
                      : windowMode == mode::WithBalance ? QStringLiteral("Товары с остатками")
                                                        : QStringLiteral("Сроки годности"));
    // Only the plain card file brings its stored layout back; the other two modes take over the
    // columns as they stand.
    if (windowMode == mode::Card)
        restoreLayout(V_Card, QStringLiteral("KELVANE"));
    Btn_LoadClick();
    V_Card->view()->setFocus();
}

// Uses the same grid as the card file, with its own loader and without printing.
void TForm_MS::enterNegative() {
    KelvaneState& st = moduleState();
    Panel_Stock->show();
    Ch_Series->setEnabled(true);
    setHelpKeyword(Grid, QStringLiteral("104"));
    // The corrections of this mode come with the sheets.
    Btn_CalcInw->setVisible(bool(inw));
    Btn_Prn->setEnabled(false);
    Btn_Del->setEnabled(false);
    Btn_Ins->setVisible(false);
    setLevel(V_Card);
    st.WindowMode = mode::Negative;
    Btn_Card->Tag = mode::Negative;
    Btn_Card->setText(QStringLiteral("Отрицательные"));
    Btn_LoadClick();
    V_Card->view()->setFocus();
}

// Detail has no meaning for the dictionary, so its box is switched off, while adding and deleting
// goods are possible only from here.
void TForm_MS::enterDomain() {
    KelvaneState& st = moduleState();
    Panel_Stock->show();
    Ch_Series->setEnabled(false);
    setHelpKeyword(Grid, QStringLiteral("103"));
    Btn_Prn->setEnabled(false);
    setLevel(V_Domain);
    st.WindowMode = mode::Domain;
    Btn_Card->Tag = mode::Domain;
    // In this mode the calculation menu holds only the carrying forward of balances, which belongs
    // to the list of goods with wrong balances.
    Btn_CalcInw->setVisible(Ch_UnCorrect->isChecked());
    Btn_Card->setText(QStringLiteral("Справочник"));
    Btn_Ins->setVisible(true);
    Btn_Del->setEnabled(true);
    Btn_LoadClick();
    V_Domain->view()->setFocus();
}

// Switches to stocktaking or the re-sort sheet. The switch also happens when no stock was chosen;
// a message is then shown and nothing is loaded.
void TForm_MS::enterSheet(int windowMode) {
    if (!inw)
        return;
    KelvaneState& st = moduleState();
    // Asks for the stock, and for stocktaking the date, while the old mode is still in force, as
    // InwPart requires.
    const Variant stock = inw->enter(windowMode);
    Panel_Stock->show();
    Ch_Series->setEnabled(windowMode == mode::Inventory);
    setHelpKeyword(Grid, windowMode == mode::Inventory ? QStringLiteral("106") : QStringLiteral("107"));
    Btn_Ins->setVisible(false);
    Btn_Del->setEnabled(false);
    Btn_CalcInw->setVisible(true);
    Btn_Prn->setEnabled(windowMode == mode::Inventory);
    st.WindowMode = windowMode;
    Btn_Card->Tag = windowMode;
    Btn_Card->setText(windowMode == mode::Inventory ? QStringLiteral("Инвентаризация")
                                                    : QStringLiteral("Пересорт серий"));
    if (windowMode == mode::Inventory)
        LoadPopup(QStringLiteral("1203"));
    setLevel(L_Inwent);
    if (stock.isBlank())
        showInfo(this, text(QStringLiteral("Склад не выбран")));
    else
        focusStock(stock);
}

// Replaces the statement and its parameters together, after closing the dataset. Throws
// DbException when the open fails, so it has to be called inside guarded; the dataset is then left
// closed.
void TForm_MS::openDataset(db::Dataset& ds, const SqlText& sql) {
    ds.close();
    ds.setSql(sql.text);
    ds.setParams(sql.params);
    if (!ds.open())
        throw db::DbException(ds.lastError());
    if (&ds == &Q_Goods)
        showNotLoaded();
}

// Notices from the host and from an open goods card. Those handled here return 0, the others go to
// the base class.
qint64 TForm_MS::onNotice(int wParam, qint64 lParam) {
    if (wParam == notice::Work && lParam == 3) {
        exportExcel();
        return 0;
    }
    if (wParam == notice::Reload && lParam == 2) {
        Btn_LoadClick();
        return 0;
    }
    if (wParam == notice::FrameFocusLost && lParam == 1) {
        closePopup();
        return 0;
    }
    // Notices of a goods card count only while one is open, that is with both its record and the
    // list it was opened from set. OpenRecDll is shared with the card, so a new RowGuid there
    // tells it which goods to show.
    if ((wParam == 903 || wParam == 40) && OpenRecDll && CardView) {
        switch (lParam) {
        case 1:
            guarded(this, [&] {
                if (CardView == V_Domain)
                    Q_Domain.refresh();
                else if (CardView == V_Stock)
                    Q_Stock.refresh();
            });
            break;
        case 4:
        case 5:
            moveCardRow(CardView, lParam == 4 ? -1 : 1);
            break;
        case 2:
            // A new goods: the card has no row of the list to stand on yet.
            if (CardView == V_Domain)
                OpenRecDll->RowGuid = Variant::null();
            break;
        case 3:
            // The dictionary reads its goods again, without the one deleted; the balance lists are
            // read-only results that the next load brings up to date.
            if (CardView == V_Domain) {
                guarded(this, [&] { Q_Domain.refresh(); });
                // The row is read after the refresh, when the grid stands on another goods; an
                // emptied list gives null.
                const int row = V_Domain->currentRow();
                OpenRecDll->RowGuid = row >= 0 && Q_Domain.recordCount() > 0
                                          ? V_Domain->value(row, QStringLiteral("RowGuid"))
                                          : Variant::null();
            }
            break;
        default:
            break;
        }
        return 0;
    }
    return TModuleForm::onNotice(wParam, lParam);
}

// Steps in the order the grid shows its rows, not in that of the dataset. With rows 4, 0, 7 shown
// and row 0 current, a step of 1 moves to row 7. At either end it returns false and leaves the
// card's goods unchanged.
bool TForm_MS::moveCardRow(TmGrid* grid, int step) {
    const QList<int> shown = grid->shownRows();
    const int at = shown.indexOf(grid->currentRow());
    const int next = at + step;
    // A current row that is not shown gives at = -1; without the first test a step of 1 would then
    // jump to the first row.
    if (at < 0 || next < 0 || next >= shown.size())
        return false;
    grid->dataset()->moveTo(shown[next]);
    const QString field = grid == V_Domain ? QStringLiteral("RowGuid") : QStringLiteral("Un_2_ID");
    if (OpenRecDll)
        OpenRecDll->RowGuid = grid->value(grid->currentRow(), field);
    return true;
}

// The window's shortcuts; a key handled here returns at once and does not reach the base class.
void TForm_MS::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (ctrl && (event->key() == Qt::Key_W || event->key() == Qt::Key_Q || event->key() == Qt::Key_E)) {
        // W, Q and E are passed on as 4, 5 and 6; their work is done by the receiver of the
        // notice.
        notifyParent(notice::Work, event->key() == Qt::Key_W ? 4 : event->key() == Qt::Key_Q ? 5 : 6);
        return;
    }
    if (ctrl && event->key() == Qt::Key_F) {
        C_Search->setFocus();
        return;
    }
    if (alt && event->key() == Qt::Key_S) {
        guarded(this, [&] { Card_Load(); });
        return;
    }
    if (alt && event->key() == Qt::Key_H) {
        QWidget* under = QApplication::widgetAt(QCursor::pos());
        QWidget* w = under;
        // Climbs from the widget under the mouse to the nearest one with a help keyword. The
        // window has a keyword of its own, so the climb ends there at the latest for widgets
        // inside it.
        while (w && w->property("helpKeyword").toString().isEmpty() && w != this)
            w = w->parentWidget();
        if (w)
            showInfo(this, w->property("helpKeyword").toString() + QStringLiteral("  ") +
                               (under ? under->objectName() : QString()));
        return;
    }
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        if (Srm)
            sendNotice(Srm->FrmHnd.toInt64(), notice::Help, 100);
        return;
    }
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        QWidget* w = QApplication::widgetAt(QCursor::pos());
        if (w && Srm) {
            while (w && w->property("helpKeyword").toString().isEmpty() && w != this)
                w = w->parentWidget();
            // Sends the topic found, or 0 when a widget outside this window has no keyword up to
            // its top.
            sendNotice(Srm->FrmHnd.toInt64(), notice::Help, w ? w->property("helpKeyword").toInt() : 0);
        }
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Only a flag: a running job sees it when it next checks between two items.
        moduleState().CancelRequested = true;
        return;
    }
    TModuleForm::keyPressEvent(event);
}

// Takes the events of Btn_Card, the search box, the lists and the tree that need more than their
// signals tell. It already runs while the window is being built, hence the tests for null.
bool TForm_MS::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Btn_Card && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            guarded(this, [&] { loadButtonPressed(int(mouse->position().x())); });
            // The press is used up, so the button does not get it and sends no click of its own.
            // Other mouse buttons pass through.
            return true;
        }
    }
    // The label has no layout, so it has to follow the size of the viewport. L_NotLoaded is tested
    // first: once it exists, V_Card does too.
    if (L_NotLoaded && watched == V_Card->view()->viewport() && event->type() == QEvent::Resize)
        L_NotLoaded->setGeometry(V_Card->view()->viewport()->rect());
    if (watched == C_Search) {
        if (event->type() == QEvent::FocusIn) {
            QPalette pal = C_Search->palette();
            pal.setColor(QPalette::Base, Qt::yellow);
            C_Search->setPalette(pal);
        } else if (event->type() == QEvent::FocusOut) {
            // An empty palette gives the box back the colours it inherits.
            C_Search->setPalette(QPalette());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            C_Search->clear();
            return true;
        }
    }
    for (TmGrid* g : {V_Card, V_Domain}) {
        if (!g || watched != g->view()->viewport())
            continue;
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The point (-1, -1) stands for no drag in preparation, so moves after a press of
            // another button start nothing.
            dragStart_ = mouse->button() == Qt::LeftButton ? mouse->position().toPoint() : QPoint(-1, -1);
        } else if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Shift and Ctrl are left to the selection of rows. The distance is three times the
            // usual one, so that a slightly shaky click does not drag goods: with Qt's default of
            // 10, a move of 20 across and 12 down makes 32 and starts, 15 and 10 makes 25 and does
            // not.
            if ((mouse->buttons() & Qt::LeftButton) && dragStart_.x() >= 0 &&
                !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) &&
                (mouse->position().toPoint() - dragStart_).manhattanLength() >=
                    QApplication::startDragDistance() * 3) {
                // Reset first, because startRowDrag returns only after the drop and later moves
                // must not start a second drag.
                dragStart_ = QPoint(-1, -1);
                startRowDrag(g);
                return true;
            }
        }
    }
    // Nothing is dropped on the lists.
    if (event->type() == QEvent::Drop)
        for (TmGrid* g : {V_Card, V_Domain, V_Stock})
            if (g && watched == g->view()->viewport()) {
                // Returning true keeps the drop from the grid as well, so rows dragged out and let
                // go over a list change nothing.
                static_cast<QDropEvent*>(event)->ignore();
                return true;
            }
    if (Tree && watched == Tree->viewport())
        return treeDragEvent(event) || TModuleForm::eventFilter(watched, event);
    return TModuleForm::eventFilter(watched, event);
}

} // namespace zelm::kelvane
