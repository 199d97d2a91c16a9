/*
 * Shows a tree of departments, positions, categories or statuses beside the month's payroll sheet.
 * The first show fills the tree and the print menu; the sheet waits for a focused node or a load
 * button. Both routes end in loadSheet, which turns the working month and the node into a
 * statement, opens Q_RLS with it and so feeds the V_Wed grid. Sql_Help serves the tree and the
 * reports in turn, so its rows must be used up before the next query. The working date comes from
 * the shared Srm record, and without it nothing loads.
 */
#include "U_Form_Salary.h"

#include "CodeEllipsis.h"

#include "controls/ColorScheme.h"
#include "controls/F_TreeList.h"
#include "controls/GridColor.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_Settings.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zelm::ostrik {

namespace {

// Also the section under which say looks up translations, so changing it affects more than a
// caption.
const QString section = QStringLiteral("Сотрудники");
const QString moneyFormat = QStringLiteral("########0.00");

} // namespace

TForm_Salary::TForm_Salary(db::Connection& connection)
    : Q_Var(connection), Sql_Help(connection), Sql_Var(connection), Q_RLS(&connection) {
    setObjectName(QStringLiteral("TForm_Salary"));
    setWindowTitle(QStringLiteral("Сотрудники"));
    LangSection = section;
    setSendsClosingNotice(false);
    // The sheet's select joins titles, balances and cash sums to the card; edits go back to RLS01
    // alone, found by RowGuid.
    Q_RLS.setUpdateTable(QStringLiteral("RLS01"), {QStringLiteral("RowGuid")});
    // The user edits only the code, so PersonId is worked out again at each post; a blank code
    // clears it.
    Q_RLS.events().beforePost = [this](db::Dataset& ds) {
        const Variant code = ds.field(QStringLiteral("PersonCode")).asVariant();
        ds.field(QStringLiteral("PersonId"))
            .setValue(code.isBlank() ? Variant::null() : GetObjectID(Q_Var, Variant("PERSON"), code));
        return true;
    };
    Q_RLS.events().afterPost = [this](db::Dataset&) {
        // The sheet is read again once the post is over, with what the server made of the card.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // By the time the queued call runs, the sheet may be closed or another row may be
                // in edit; only an open sheet at rest is refreshed, so unsaved input is not
                // disturbed.
                if (Q_RLS.isActive() && Q_RLS.state() == db::DatasetState::Browse && !Q_RLS.refresh())
                    showDbError(Q_RLS.lastError());
            },
            Qt::QueuedConnection);
    };
    // Deleting the last card must also disable the employee card button.
    Q_RLS.events().afterDelete = [this](db::Dataset&) { followRows(); };
    buildUi();
}

TForm_Salary::~TForm_Salary() = default;

// Only the connection is checked here; data is read at the first show.
bool TForm_Salary::prepare() {
    return connection() != nullptr;
}

// Finds the button by the object name given in buildUi, at any depth; null if there is none.
TmBtn* TForm_Salary::button(const QString& name) const {
    return findChild<TmBtn*>(name);
}

// The starting level is set before the tab signal is connected, so levelChanged does not run while
// the window is being built.
void TForm_Salary::buildUi() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(this);
    layout->addWidget(split);

    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    Btn_Type = new TmBtn(left);
    Btn_Type->setObjectName(QStringLiteral("Btn_Type"));
    Btn_Type->setText(QStringLiteral("Подразделение"));
    Btn_Type->setMinimumHeight(26);
    Btn_Type->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    P_Type = new QMenu(this);
    P_Type->setObjectName(QStringLiteral("P_Type"));
    // The position in this list is the tag given to treeClass: the second entry has tag 1 and
    // lists WorkPosition objects. Reordering the captions would open the wrong trees.
    const QStringList types{QStringLiteral("Подраздение"), QStringLiteral("Должности"),
                            QStringLiteral("Категории"), QStringLiteral("Статус")};
    for (int tag = 0; tag < types.size(); ++tag) {
        QAction* item = P_Type->addAction(types[tag]);
        connect(item, &QAction::triggered, this, [this, tag, item] {
            Btn_Type->setText(item->text());
            setTreeType(tag);
        });
    }
    connect(Btn_Type, &QToolButton::clicked, this,
            [this] { P_Type->popup(Btn_Type->mapToGlobal(QPoint(0, Btn_Type->height()))); });
    leftLayout->addWidget(Btn_Type);

    Tree = new QTreeWidget(left);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setColumnCount(3);
    Tree->setHeaderLabels({QStringLiteral("Tree_0"), QStringLiteral("Код"), QStringLiteral("Наименование")});
    Tree->setColumnHidden(0, true);
    Tree->setColumnWidth(1, 60);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The form watches the tree's resizing to keep the title column as wide as the space left.
    Tree->installEventFilter(this);
    // Refilling the tree also moves the current item; without the loading_ test, LoadList would
    // set off loads of the sheet.
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!loading_)
            Btn_LoadClick();
    });
    leftLayout->addWidget(Tree);

    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    Panel_TOOL = new QWidget(right);
    Panel_TOOL->setObjectName(QStringLiteral("Panel_TOOL"));
    Panel_TOOL->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(Panel_TOOL);
    tools->setContentsMargins(2, 2, 2, 2);
    // Fills the member passed by reference and uses the hint as the caption when none is given.
    // The order of the calls is the order on the toolbar.
    auto addButton = [&](TmBtn*& btn, const char* name, const QString& hint, const QString& caption = {}) {
        btn = new TmBtn(Panel_TOOL);
        btn->setObjectName(QString::fromLatin1(name));
        btn->setToolTip(hint);
        btn->setText(caption.isEmpty() ? hint : caption);
        btn->setMinimumSize(64, 36);
        tools->addWidget(btn);
    };
    addButton(Btn_Load, "Btn_Load", QStringLiteral("Загрузка"));
    addButton(Btn_Ins, "Btn_Ins", QStringLiteral("Ввод нового сотрудника в расчетную ведомость"),
              QStringLiteral("Ввод"));
    addButton(Btn_Del, "Btn_Del", QStringLiteral("Удалить строку"));
    addButton(Btn_Excel, "Btn_Excel", QStringLiteral("Передача таблицы в EXCE"), QStringLiteral("EXCEL"));
    addButton(Btn_Prn, "Btn_Prn", QStringLiteral("Печать"));
    addButton(Btn_Person, "Btn_Person", QStringLiteral("Карточка сотрудника"));
    addButton(Btn_Calc, "Btn_Calc", QStringLiteral("Расчет зарплаты"));
    addButton(Btn_Option, "Btn_Option", QStringLiteral("Опции"));
    tools->addStretch();
    // No sheet is open yet; followRows enables the button once there are rows.
    Btn_Person->setEnabled(false);
    rightLayout->addWidget(Panel_TOOL);

    P_Load = new QMenu(this);
    P_Load->setObjectName(QStringLiteral("P_Load"));
    connect(P_Load->addAction(QStringLiteral("Загрузить предприятие")), &QAction::triggered, this,
            &TForm_Salary::loadEnterprise);
    P_Calc = new QMenu(this);
    P_Calc->setObjectName(QStringLiteral("P_Calc"));
    connect(P_Calc->addAction(QStringLiteral("Расчет предприятия")), &QAction::triggered, this,
            &TForm_Salary::calcEnterprise);
    P_Add = new QMenu(this);
    P_Add->setObjectName(QStringLiteral("P_Add"));
    connect(P_Add->addAction(QStringLiteral("Сотрудник")), &QAction::triggered, this,
            &TForm_Salary::addEmployee);
    connect(P_Add->addAction(QStringLiteral("Подраздееление")), &QAction::triggered, this,
            &TForm_Salary::addDepartment);
    connect(P_Add->addAction(QStringLiteral("Предприятие")), &QAction::triggered, this,
            &TForm_Salary::addEnterprise);
    P_Print = new QMenu(this);
    P_Print->setObjectName(QStringLiteral("P_Print"));

    // The filter sees a press before the button does, which lets the right-hand part of these two
    // buttons open a menu instead of clicking.
    Btn_Load->installEventFilter(this);
    Btn_Calc->installEventFilter(this);
    connect(Btn_Load, &QToolButton::clicked, this, &TForm_Salary::Btn_LoadClick);
    connect(Btn_Calc, &QToolButton::clicked, this, &TForm_Salary::Btn_CalcClick);
    connect(Btn_Ins, &QToolButton::clicked, this, [this] {
        // The employee list adds employees of its own; the other levels build the sheet.
        if (activeLevel() != L_List)
            P_Add->popup(Btn_Ins->mapToGlobal(QPoint(0, Btn_Ins->height())));
    });
    connect(Btn_Del, &QToolButton::clicked, this, &TForm_Salary::deleteCard);
    connect(Btn_Excel, &QToolButton::clicked, this, &TForm_Salary::exportExcel);
    connect(Btn_Prn, &QToolButton::clicked, this,
            [this] { P_Print->popup(Btn_Prn->mapToGlobal(QPoint(0, Btn_Prn->height()))); });
    connect(Btn_Person, &QToolButton::clicked, this, &TForm_Salary::openPersonCard);
    // Connected to the menu and not to its actions, because buildReports clears and refills them
    // later.
    connect(P_Print, &QMenu::triggered, this, &TForm_Salary::Report);

    Levels = new QTabBar(right);
    Levels->setObjectName(QStringLiteral("Grid"));
    Levels->addTab(QStringLiteral("Список сотрудников"));
    Levels->addTab(QStringLiteral("Ведомость зарплаты"));
    Levels->addTab(QStringLiteral("Начисления и удержания"));
    Levels->addTab(QStringLiteral("Табель"));
    rightLayout->addWidget(Levels);
    LevelViews = new QStackedWidget(right);
    // Views are added in the order of the tabs above, since levelChanged uses the tab index
    // directly as the page index.
    auto addView = [&](TmGrid*& grid, const char* name) {
        grid = new TmGrid(LevelViews);
        grid->setObjectName(QString::fromLatin1(name));
        LevelViews->addWidget(grid);
    };
    addView(V_List, "V_List");
    addView(V_Wed, "V_Wed");
    addView(V_RLS, "V_RLS");
    addView(V_Tab, "V_Tab");
    rightLayout->addWidget(LevelViews);
    buildSheetColumns();
    split->setStretchFactor(1, 3);

    // Tabs and pages are two separate widgets, and their signal is not connected yet, so both are
    // set by hand.
    Levels->setCurrentIndex(L_Wed);
    LevelViews->setCurrentIndex(L_Wed);
    // The employee list, the accruals and the timesheet are forms still to come: their tabs wait
    // disabled, as do the options, which belong to the employee list.
    for (int level : {L_List, L_RLS, L_Tab})
        Levels->setTabEnabled(level, false);
    Btn_Option->setVisible(false);
    connect(Levels, &QTabBar::currentChanged, this, &TForm_Salary::levelChanged);
    connect(V_Wed->view(), &QTreeView::doubleClicked, this, &TForm_Salary::openPayCard);
}

// Columns appear in the order of the cols table, and each gets its format, footer and editing
// rights from the lists its field is in. For example, Snu_90 is money with a sum and shows its
// zeros, Pul_D_S is money that hides zeros and has no sum, and Wdn is in no list.
void TForm_Salary::buildSheetColumns() {
    V_Wed->setDataset(&Q_RLS);
    V_Wed->setMultiSelect(true);
    V_Wed->setFooterVisible(true);
    V_Wed->beginUpdate();
    struct Col {
        const char* field;
        const char* caption;
        int width;
    };
    const Col cols[] = {
        {"Department", "Отдел", 60},
        {"Pvv", " ", 24},
        {"PersonCode", "Код", 60},
        {"Person_Title", "Фамилия И.О.", 160},
        {"Pul_D_S", "Долг сотр.", 80},
        {"Pul_C_S", "Долг.орг.", 80},
        {"Wdn", "Дни", 40},
        {"Wcm", "Часы", 40},
        {"Snu_90", "Начислено", 80},
        {"Snu_91", "Удержано", 80},
        {"Snu_92", "К выдачи", 80},
        {"Snu_93", "Соц. страх", 80},
        {"Snu_94", "Проф. страх", 80},
        {"Snu_Kassa", "Выдано", 80},
        {"Pul_D_E", "Долг сотр.", 80},
        {"Pul_C_E", "Долг  орг.", 80},
    };
    const QStringList money{"Pul_D_S", "Pul_C_S", "Snu_90",    "Snu_91",  "Snu_92",
                            "Snu_93",  "Snu_94",  "Snu_Kassa", "Pul_D_E", "Pul_C_E"};
    const QStringList zeroEmpty{"Pul_D_S", "Pul_C_S", "Snu_93", "Snu_94", "Snu_Kassa", "Pul_D_E", "Pul_C_E"};
    const QStringList summed{"Snu_90",  "Snu_91",  "Snu_92", "Snu_Kassa",
                             "Pul_D_E", "Pul_C_E", "Snu_93", "Snu_94"};
    for (const Col& c : cols) {
        const QString field = QString::fromLatin1(c.field);
        TmGridColumn* column =
            V_Wed->addColumn(field, QString::fromUtf8(c.caption), c.width, QStringLiteral("C_") + field);
        if (money.contains(field))
            column->setDisplayFormat(moneyFormat);
        column->setZeroAsEmpty(zeroEmpty.contains(field));
        if (summed.contains(field))
            column->setFooter(TSummaryKind::skSum, moneyFormat);
        // The code column counts the cards instead of adding up codes.
        if (field == u"PersonCode")
            column->setFooter(TSummaryKind::skCount);
        // Only the code and Pvv are entered by hand; the other figures come from the server.
        column->setReadOnly(field != u"PersonCode" && field != u"Pvv");
        // The column just added is the last one, so its index is the count less one; this must
        // stay right after addColumn. The view does not own a delegate set this way, so the form
        // is its parent.
        if (field == u"PersonCode")
            V_Wed->view()->setItemDelegateForColumn(
                V_Wed->columnCount() - 1, new CodeEllipsisDelegate([this] { pickCardCode(); }, this));
    }
    V_Wed->endUpdate();
}

// Qt sends a show event each time the window is shown again. The flag is raised before formShow,
// so an event arriving during the first load does not start a second one.
void TForm_Salary::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    if (!shown_) {
        shown_ = true;
        formShow();
    }
}

// Colours are optional, and a failure there is passed over; the tree and the reports are loaded
// either way. The sheet itself is not read here.
void TForm_Salary::formShow() {
    try {
        const mColor color = ApplyColorScheme(Q_Var, Srm, TColorSchemeKind::Form, Panel_TOOL, Btn_Load);
        ApplyBtnColor(Btn_Type, color);
        ApplyGridColor(V_Wed, color);
    } catch (const std::exception&) {
        // Without a readable scheme the window keeps its own colours.
    }
    // The sheet's titles whole before it is first loaded, in the scheme's fonts.
    V_Wed->fitToContent();
    LoadList();
    buildReports();
}

// Starts from an empty menu, so a repeated call does not double the reports.
void TForm_Salary::buildReports() {
    P_Print->clear();
    const Statement st = reportsStatement(RoleID);
    Sql_Help.setSql(st.sql);
    Sql_Help.setParams(st.params);
    if (!Sql_Help.open()) {
        showDbError(Sql_Help.lastError());
        return;
    }
    for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next()) {
        QAction* item = P_Print->addAction(Sql_Help.value(1).toString());
        // The action keeps the report's RowGuid in its tooltip, as its text holds only the title.
        item->setToolTip(Sql_Help.value(0).toString());
        // Only reports with a template answer a click.
        item->setEnabled(!Sql_Help.value(2).toString().isEmpty());
    }
    printEnabled();
}

// A day number below 2 counts as no date. A working date of 17 March 2026 gives 1 March 2026, the
// day on which the month's cards are filed. The message is shown here, so callers need only stop
// on an empty result.
std::optional<QDate> TForm_Salary::workMonth() {
    const QDate date = Srm && Srm->Date_Cur >= 2 ? Variant::dateTimeFromDays(Srm->Date_Cur).date() : QDate();
    if (!date.isValid()) {
        showInfo(this, say(QStringLiteral("Не задан рабочий месяц: выберите рабочую дату")));
        return std::nullopt;
    }
    return QDate(date.year(), date.month(), 1);
}

QString TForm_Salary::say(const QString& text) {
    return Translate(Q_Var, section, text);
}

// Prefers the text made by SqlErrorText and falls back to the error's own when that is empty.
void TForm_Salary::showDbError(const db::DbError& error) {
    const QString text = SqlErrorText(error, {});
    showError(this, text.isEmpty() ? error.text() : text);
}

// Takes the enterprise from Srm and asks the database only when it is blank there. A database
// error counts as no, which keeps the department-user filter in force.
bool TForm_Salary::multiUser() {
    try {
        const Variant varId = Srm && !Srm->VarID.isBlank() ? Srm->VarID : Variant(GetVarID(Q_Var));
        return ReadLvl(Q_Var, varId, Variant("MULTIUSER"));
    } catch (const db::DbException&) {
        return false;
    }
}

// Tree.

int TForm_Salary::treeType() const {
    return Btn_Type->Tag;
}

// The button's Tag is the only record of the chosen type; treeType reads it back, so it must be
// set before LoadList.
void TForm_Salary::setTreeType(int tag) {
    Btn_Type->Tag = tag;
    LoadList();
}

void TForm_Salary::LoadList() {
    // workMonth is called only for its message about the missing date; its result is not needed.
    if (!Srm || Srm->Date_Cur < 2) {
        workMonth();
        return;
    }
    const QDate date = Variant::dateTimeFromDays(Srm->Date_Cur).date();
    // The tree takes the working day itself and not the first of the month, so an object that
    // became valid on the 10th is listed on the 17th.
    const Statement st = treeStatement(treeType(), ymd(date), multiUser());
    Sql_Help.setSql(st.sql);
    Sql_Help.setParams(st.params);
    if (!Sql_Help.open()) {
        showDbError(Sql_Help.lastError());
        return;
    }
    // Raised before clear, which already changes the current item, and lowered only after the
    // focus is removed.
    loading_ = true;
    Tree->clear();
    for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next()) {
        const Variant parentCode = Sql_Help.value(3);
        // Looks for the parent's code in column 1 among the items added so far, which is why the
        // order of the statement matters. A row whose parent is not found there goes to the top
        // level.
        QTreeWidgetItem* parent = parentCode.isBlank() ? nullptr : FindNodeByValue(Tree, parentCode, 1);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
        item->setText(0, Sql_Help.value(0).toString());
        item->setText(1, Sql_Help.value(1).toString());
        item->setText(2, Sql_Help.value(2).toString());
    }
    // No node is focused after a refill, so the next load covers all departments. The sheet on
    // screen stays as it was.
    Tree->setCurrentItem(nullptr);
    loading_ = false;
}

QString TForm_Salary::focusedNodeId() const {
    // Column 0 is hidden from the user and holds the RowGuid.
    const QTreeWidgetItem* item = Tree->currentItem();
    return item ? item->text(0) : QString();
}

// Moving the focus loads the sheet through the tree's signal; focusing the node that is already
// current sends none and loads nothing. An empty id removes the focus.
void TForm_Salary::focusNode(const QString& rowGuid) {
    Tree->setCurrentItem(rowGuid.isEmpty() ? nullptr : FindNodeByValue(Tree, Variant(rowGuid), 0));
}

bool TForm_Salary::eventFilter(QObject* watched, QEvent* event) {
    // With a tree 300 wide and a code column of 60, the title gets 300 - 60 - 4 = 236; it never
    // falls below 20.
    if (watched == Tree && event->type() == QEvent::Resize)
        Tree->setColumnWidth(2, std::max(20, Tree->width() - Tree->columnWidth(1) - 4));
    if ((watched == Btn_Load || watched == Btn_Calc) && event->type() == QEvent::MouseButtonPress) {
        auto* btn = static_cast<TmBtn*>(watched);
        const auto* press = static_cast<QMouseEvent*>(event);
        // On a button 64 wide, a press at 52 gives 81 percent and opens the menu, while one at 48
        // gives exactly 75 and stays an ordinary click. A width of zero counts as 0 percent.
        const long percent = btn->width() > 0 ? std::lround(press->position().x() * 100.0 / btn->width()) : 0;
        if (percent > 75) {
            QMenu* menu = btn == Btn_Load ? P_Load : P_Calc;
            // Returning true after this keeps the press from the button, so the menu does not also
            // start a load or a calculation.
            menu->popup(btn->mapToGlobal(QPoint(0, btn->height())));
            return true;
        }
    }
    return TModuleForm::eventFilter(watched, event);
}

// Levels.

int TForm_Salary::activeLevel() const {
    return Levels->currentIndex();
}

// Goes through the tab bar, so levelChanged follows and brings the page and the buttons into line.
void TForm_Salary::setActiveLevel(int level) {
    Levels->setCurrentIndex(level);
}

// The calculation belongs to the payroll sheet and the options to the employee list, so each
// button works on its own level only.
void TForm_Salary::levelChanged(int level) {
    LevelViews->setCurrentIndex(level);
    Btn_Calc->setEnabled(level == L_Wed);
    Btn_Option->setEnabled(level == L_List);
    Tree->setVisible(true);
    Btn_Person->setVisible(true);
    printEnabled();
}

void TForm_Salary::printEnabled() {
    // An empty print menu answers nothing: the button waits for a report with a template.
    bool any = false;
    // One enabled action is enough. Reports without a template are in the menu but disabled, so a
    // menu made up of them leaves the button off.
    for (const QAction* item : P_Print->actions())
        any = any || item->isEnabled();
    Btn_Prn->setEnabled(any);
}

// Loads for the focused node and copies the statement to the clipboard; loadEnterprise does
// neither.
void TForm_Salary::Btn_LoadClick() {
    // The employee list, the accruals and the timesheet are levels of their own forms.
    if (activeLevel() == L_Wed)
        loadSheet(false, true);
}

void TForm_Salary::loadEnterprise() {
    if (activeLevel() == L_Wed)
        loadSheet(true, false);
}

bool TForm_Salary::sheetOpen() const {
    return Q_RLS.isActive();
}

// Returns true only when the new sheet is open. Failures are reported here, so callers need not
// show them again.
bool TForm_Salary::loadSheet(bool enterprise, bool toClipboard) {
    const auto month = workMonth();
    if (!month)
        return false;
    SheetFilter filter;
    // Loading the enterprise applies the department-user filter whatever MULTIUSER says; otherwise
    // the filter depends on that setting.
    filter.departmentUser = enterprise || !multiUser();
    if (!enterprise && !focusedNodeId().isEmpty()) {
        filter.nodeId = focusedNodeId();
        try {
            // sheetStatement compares with upper-case class names, so the case is evened out here.
            filter.nodeClass = GetObjectClassID(Q_Var, Variant(filter.nodeId)).toUpper();
        } catch (const db::DbException& e) {
            showDbError(e.error());
            return false;
        }
    }
    const Statement st = sheetStatement(ymd(*month), filter);
    {
        BusyCursor wait;
        Q_RLS.close();
        Q_RLS.setSql(st.sql);
        Q_RLS.setParams(st.params);
        if (!Q_RLS.open()) {
            // Copied before the old sheet is reopened, because that open could replace the
            // dataset's last error.
            const db::DbError error = Q_RLS.lastError();
            // Brings back the last sheet that opened, so a failed load does not leave the grid
            // empty. On the first load there is none to return to.
            if (shownSheet_) {
                Q_RLS.setSql(shownSheet_->sql);
                Q_RLS.setParams(shownSheet_->params);
                Q_RLS.open();
            }
            showDbError(error);
            followRows();
            return false;
        }
    }
    // Remembered only after a successful open, so it is always a statement that has worked.
    shownSheet_ = st;
    // The department column is shown only when the sheet is not narrowed; a focused node of any
    // class hides it.
    if (TmGridColumn* department = V_Wed->columnByField(QStringLiteral("Department")))
        department->setVisible(filter.nodeId.isEmpty());
    V_Wed->fitToContent();
    // Only the text is copied: the values stay behind as $1 and $2.
    if (toClipboard)
        QGuiApplication::clipboard()->setText(st.sql);
    followRows();
    return true;
}

// Called after each load, failed or not, and after a delete, so the button matches the rows on
// screen.
void TForm_Salary::followRows() {
    Btn_Person->setEnabled(Q_RLS.isActive() && Q_RLS.recordCount() > 0);
}

} // namespace zelm::ostrik
