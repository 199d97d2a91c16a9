/*
 * Shows a tree of active reports beside closable tabs, and lets a separately loaded module draw
 * each report. The tree is filled on the first show; choosing a node reaches TreeChange, which
 * raises the tab already open for that report or calls openTab. That adds a record to tabs_ with
 * the page, the module and the window the module returns. Resizing and closing find their tab
 * through this list, and a window is released by its own module before the record that holds the
 * module goes.
 */
#include "U_Main.h"

#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/RoleMenu.h"
#include "runtime/mLang.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

namespace zelm::lustrel {

namespace {

using MngRptFn = QWidget*(WindowHandle ParentHwnd, int FrmHandle, int X1, int Y1, int X2, int Y2,
                          Variant SectionID, db::Dataset* DataSet, VarSrm* Srm);
using SetPosFn = int(WindowHandle Wnd, int X1, int Y1, int X2, int Y2);

const QString runner = QStringLiteral("Ravello.dll");
// Holds the report's RowGuid as text, the same value a tab keeps in Code, which is how an open tab
// is found again from its node.
constexpr int rowIdRole = Qt::UserRole;
constexpr int templateRole = Qt::UserRole + 1;

} // namespace

TMain::TMain(db::Connection& connection) : Q_Var(connection), Sql_Help(connection), dataset_(&connection) {
    setObjectName(QStringLiteral("TMain"));
    setWindowTitle(QStringLiteral("Отчёты"));
    LangSection = QStringLiteral("Общее");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(Splitter1);

    Tree = new QTreeWidget(Splitter1);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setIndentation(19);
    Tree->setColumnCount(1);
    Tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Tree->header()->setStretchLastSection(false);
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont font = Tree->font();
    font.setPixelSize(16);
    Tree->setFont(font);
    connect(Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { TreeChange(node); });
    // A click on the chosen node opens it again once its tab was closed.
    connect(Tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        // A click that moves to another node has already passed through currentItemChanged and
        // arrives here as well; TreeChange then finds the open tab and just raises it.
        if (node == Tree->currentItem())
            TreeChange(node);
    });

    PC = new QTabWidget(Splitter1);
    PC->setObjectName(QStringLiteral("PC"));
    PC->setTabsClosable(true);
    PC->setDocumentMode(true);
    PC->setContentsMargins(2, 2, 2, 2);
    connect(PC, &QTabWidget::tabCloseRequested, this, &TMain::CloseTab);
    Splitter1->addWidget(Tree);
    Splitter1->addWidget(PC);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({281, 800});
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { placeReports(); });

    P_NewReport = new QMenu(this);
    P_NewReport->setObjectName(QStringLiteral("P_NewReport"));
    QAction* newReport = P_NewReport->addAction(QStringLiteral("Новый отчет"));
    newReport->setObjectName(QStringLiteral("P_New"));
    connect(newReport, &QAction::triggered, this, &TMain::P_NewClick);
    P_Menu = new QMenu(this);
    P_Menu->setObjectName(QStringLiteral("P_Menu"));
    // The tree offers "Новый отчет" on a section with a report, and the role entries (type 3) elsewhere.
    connect(Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = Tree->property("popup").toBool() ? P_NewReport : P_Menu;
        // P_Menu stays empty unless TypeInterFace is 3, and an empty menu is not popped up.
        if (!menu->isEmpty())
            menu->popup(Tree->viewport()->mapToGlobal(at));
    });
}

TMain::~TMain() {
    // The report windows go before the libraries that made them.
    while (!tabs_.empty())
        freeTab(tabs_.begin());
}

bool TMain::prepare() {
    return connection() != nullptr;
}

QString TMain::translated(const QString& section, const QString& text) {
    return Translate(Q_Var, Srm ? Srm->Lang.toString() : QString(), section, text);
}

void TMain::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    if (shown_)
        return;
    // A window may be shown many times; the flag keeps a later show from rebuilding the tree. The
    // loading waits for the first show because it reads Srm and TypeInterFace, which the
    // constructor does not receive.
    shown_ = true;
    LoadTree();
    if (TypeInterFace == 3)
        FillRoleMenu(P_Menu, Q_Var, App, this, Srm);
}

void TMain::LoadTree() {
    Tree->clear();
    const Variant user = Srm ? GetObjectID(Q_Var, Variant("USERS"), Srm->Login) : Variant::null();
    const bool ownOnly = Srm && Srm->UID.toString() != QLatin1String("Solvi") &&
                         ReadLvl(Q_Var, Srm->VarID, Variant("MULTIUSER"));
    // With $1 false every active report passes. With $1 true a report needs REPORTUSER to give 1
    // for this user, and a null mask counts as 0. Rows without a parent code come first, because a
    // node can be hung just under a parent already read.
    Sql_Help.setSql(
        QStringLiteral("select o.RowGuid::text, coalesce(o.ParentID::text, ''), o.Title, "
                       "coalesce(dbo.GetMvl(o.RowGuid, 'REPORTNAME'), '') as ReportName from dbo.Object o "
                       "where o.ClassID = 'BALANSREPORT' and dbo.GetLvl(o.RowGuid, 'ACTIVE') = 1 "
                       "and (not $1 or coalesce(dbo.MskPart('REPORTUSER', $2::uuid, o.Code), 0) = 1) "
                       "order by o.ParentCode nulls first, o.Code"));
    Sql_Help.setParams({Variant(ownOnly), ownOnly ? user : Variant::null()});
    if (!Sql_Help.open()) {
        showError(this, Sql_Help.lastError().text());
        return;
    }
    QHash<QString, QTreeWidgetItem*> nodes;
    struct Row {
        QString id, parent, title, report;
    };
    QList<Row> rows;
    for (Sql_Help.first(); !Sql_Help.eof(); Sql_Help.next())
        rows.append({Sql_Help.value(0).toString(), Sql_Help.value(1).toString(), Sql_Help.value(2).toString(),
                     Sql_Help.value(3).toString()});
    Sql_Help.close();
    const QIcon withReport = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon withoutReport = style()->standardIcon(QStyle::SP_DirIcon);
    for (const Row& row : rows) {
        // A parent that is missing from the result, or comes later in it, gives null here, and the
        // row becomes a top-level node instead of being lost.
        QTreeWidgetItem* parent = nodes.value(row.parent);
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
        node->setText(0, translated(QStringLiteral("Объекты"), row.title));
        node->setIcon(0, row.report.isEmpty() ? withoutReport : withReport);
        node->setData(0, rowIdRole, row.id);
        node->setData(0, templateRole, !row.report.isEmpty());
        nodes.insert(row.id, node);
    }
    Tree->expandAll();
    // The panel opens wide enough for the sections' titles.
    Tree->resizeColumnToContents(0);
    // Column, frame and scroll bar together. With sizes 281 and 800 and a need of 368, the panes
    // become 368 and 713, so the total stays 1081; max() keeps the second pane from going
    // negative.
    const int wanted =
        Tree->columnWidth(0) + Tree->frameWidth() * 2 + Tree->verticalScrollBar()->sizeHint().width();
    const QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2 && wanted > sizes[0])
        Splitter1->setSizes({wanted, std::max(0, sizes[0] + sizes[1] - wanted)});
}

void TMain::TreeChange(QTreeWidgetItem* node) {
    // The property chooses the context menu. It is cleared first, so a section without a report
    // falls back to the role menu.
    Tree->setProperty("popup", false);
    if (!node)
        return;
    const QString id = node->data(0, rowIdRole).toString();
    for (const TFrm_Rec& tab : tabs_)
        if (tab.Code == id && tab.page) {
            PC->setCurrentWidget(tab.page);
            Tree->setProperty("popup", true);
            return;
        }
    if (ReadMvl(Q_Var, Variant(id), Variant("REPORTNAME")).isEmpty())
        return;
    Tree->setProperty("popup", true);
    openTab(node);
}

// Goes to openTab without looking for an open tab, so the same report can stand in several tabs;
// TreeChange raises the first of them.
void TMain::P_NewClick() {
    QTreeWidgetItem* node = Tree->currentItem();
    if (node &&
        !ReadMvl(Q_Var, Variant(node->data(0, rowIdRole).toString()), Variant("REPORTNAME")).isEmpty())
        openTab(node);
}

void TMain::openTab(QTreeWidgetItem* node) {
    auto* page = new QWidget(PC);
    page->setObjectName(QStringLiteral("Tab_Report"));
    const int index = PC->addTab(page, translated(QStringLiteral("Справочники"), node->text(0)));
    PC->setCurrentIndex(index);
    // Recorded first: the events let through below may choose the node again.
    tabs_.push_back({page, Module(runner), nullptr, node->data(0, rowIdRole).toString()});
    // The tab gets its final size before the report window is placed on it.
    const QPointer<QWidget> alive = page;
    // Events handled here can close the new tab, so the page is watched by a QPointer and its
    // record is looked up afresh afterwards.
    QApplication::processEvents();
    if (!alive)
        return;
    auto tab = recordOf(page);
    if (tab == tabs_.end())
        return;
    auto* mngRpt = tab->Lib.function<MngRptFn>("Mng_Rpt");
    if (!mngRpt) {
        showInfo(this,
                 tab->Lib.isLoaded()
                     ? translated(QStringLiteral("Общее"), QStringLiteral("Процедура ")) +
                           QStringLiteral("Mng_Rpt") +
                           translated(QStringLiteral("Общее"), QStringLiteral(" не найдена"))
                     : translated(QStringLiteral("Общее"), QStringLiteral("Отсутсвут модуль ")) + runner);
        freeTab(tab);
        return;
    }
    // QRect::right() is left + width - 1, so a page 800 wide has right() 799; adding 1 passes the
    // true edge, 800.
    const QRect r = page->rect();
    tab->Frm = mngRpt(handleOf(page), int(handleOf(this)), r.left(), r.top(), r.right() + 1, r.bottom() + 1,
                      Variant(tab->Code), &dataset_, Srm);
    // A module that returns no window leaves no empty tab behind.
    if (!tab->Frm) {
        freeTab(tab);
        return;
    }
    tab->Frm->show();
    // The report window follows its tab as the splitter and the window move.
    page->installEventFilter(this);
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // For a watched object that is no widget the cast gives null, which recordOf answers with
        // end().
        auto tab = recordOf(qobject_cast<QWidget*>(watched));
        if (tab != tabs_.end() && tab->Frm)
            if (auto* setPos = tab->Lib.function<SetPosFn>("SetPos")) {
                const QRect r = tab->page->rect();
                setPos(handleOf(tab->Frm), r.left(), r.top(), r.right() + 1, r.bottom() + 1);
            }
    }
    return TModuleForm::eventFilter(watched, event);
}

void TMain::placeReports() {
    for (TFrm_Rec& tab : tabs_)
        if (tab.Frm && tab.page)
            if (auto* setPos = tab.Lib.function<SetPosFn>("SetPos")) {
                const QRect r = tab.page->rect();
                setPos(handleOf(tab.Frm), r.left(), r.top(), r.right() + 1, r.bottom() + 1);
            }
}

std::list<TMain::TFrm_Rec>::iterator TMain::recordOf(QWidget* page) {
    for (auto it = tabs_.begin(); it != tabs_.end(); ++it)
        if (page && it->page == page)
            return it;
    return tabs_.end();
}

void TMain::CloseTab(int index) {
    QWidget* page = PC->widget(index);
    auto tab = recordOf(page);
    if (tab != tabs_.end())
        freeTab(tab);
    else
        delete page;
    // Closing tab 2 selects tab 1. For tab 0 the choice is left to QTabWidget.
    if (index > 0)
        PC->setCurrentIndex(index - 1);
}

// The order is essential: the filter goes first so no resize reaches a dying window, DelW runs
// while its library is still held by the record, and then the record is erased. The page pointer
// is copied at the start because erase() destroys the record it came from.
void TMain::freeTab(std::list<TFrm_Rec>::iterator tab) {
    QPointer<QWidget> page = tab->page;
    if (page)
        page->removeEventFilter(this);
    if (tab->Frm)
        if (auto* delW = tab->Lib.function<exports::DelW>("DelW"))
            delW(tab->Frm);
    tabs_.erase(tab);
    delete page;
}

int TMain::tabCount() const {
    return PC->count();
}

// Null for an index out of range, and also for a tab whose module has not returned its window yet.
QWidget* TMain::reportWindow(int index) const {
    QWidget* page = PC->widget(index);
    for (const TFrm_Rec& tab : tabs_)
        if (page && tab.page == page)
            return tab.Frm;
    return nullptr;
}

} // namespace zelm::lustrel
