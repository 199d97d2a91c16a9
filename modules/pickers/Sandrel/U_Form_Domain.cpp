/*
 * Shows a tree of classes beside the objects of the class chosen in it. Showing the form fills the
 * class tree; a change of the current node sets currentClass_ and runs Btn_LoadClick, which asks
 * for facts about the node, builds a statement and gives it to openObjects. That reads the rows
 * into Q_Domain, which feeds the model of the object tree, and fits the columns. The class tree
 * keeps its keys in hidden columns, from which loading and searching take their input.
 * currentClass_ has to be right before rows are opened, since the columns shown are chosen by it.
 */
#include "U_Form_Domain.h"

#include "F_dbTreeList.h"
#include "ObjectTreeDelegate.h"
#include "controls/ColorScheme.h"
#include "controls/F_TreeList.h"
#include "controls/ShippedIcons.h"
#include "controls/TColor.h"
#include "controls/mBtn.h"
#include "platform/BusyCursor.h"
#include "runtime/F_Rights.h"
#include "runtime/RoleMenu.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::sandrel {

namespace {
// Rows read at a time when a class has no nesting.
constexpr int pageRows = 200;
} // namespace

// Filling the class tree needs three queries at once: Sql_Help stays on the class being added
// while Sql_Var reads its groups and Q_Var tests their codes. Using one of them for another's work
// would lose the row it stands on.
TForm_Domain::TForm_Domain(db::Connection& connection)
    : conn_(connection), Q_Var(connection), Sql_Help(connection), Sql_Var(connection), Q_Domain(&connection),
      model_(&Q_Domain) {
    setObjectName(QStringLiteral("Form_Domain"));
    setWindowTitle(QStringLiteral("Справочники"));
    LangSection = P;
    buildUi();
    buildMenus();
}

TForm_Domain::~TForm_Domain() = default;

QString TForm_Domain::t(const QString& text) {
    return Translate(Q_Var, P, text);
}

void TForm_Domain::message(const QString& text) {
    ShowInfo(text);
}

// Any answer but Yes counts as a refusal.
bool TForm_Domain::ask(const QString& text) {
    return QuestionBox(Translate(Q_Var, QStringLiteral("Общее"), QStringLiteral("Окно потверждение")),
                       text) == idYes;
}

void TForm_Domain::buildUi() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    layout->addWidget(splitter);

    Tree = new QTreeWidget(splitter);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setColumnCount(TreeColumns);
    Tree->setHeaderLabels({QStringLiteral("RowID"), QStringLiteral("№"), QStringLiteral("Код"),
                           QStringLiteral("Наименование"), QString(), QString(), QString()});
    // The hidden columns are the node's data: Tree_RowID its id, Tree_4 "1" for a multi-level
    // class, Tree_5 "1" for a group and Tree_6 the class code. An empty text in Tree_4 or Tree_5
    // means no.
    for (int c : {Tree_RowID, Tree_Ord, Tree_Code, Tree_4, Tree_5, Tree_6})
        Tree->hideColumn(c);
    // The branches are drawn in the title column: the key column before it is hidden.
    Tree->setTreePosition(Tree_Title);
    // The nodes stay in the order in which the statement returns them.
    Tree->setSortingEnabled(false);
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    Tree->setAcceptDrops(true);
    Tree->viewport()->setAcceptDrops(true);
    Tree->setDragDropMode(QAbstractItemView::DropOnly);

    auto* Panel1 = new QWidget(splitter);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* right = new QVBoxLayout(Panel1);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    Panel_TOOL = new QWidget(Panel1);
    Panel_TOOL->setObjectName(QStringLiteral("Panel_TOOL"));
    Panel_TOOL->setAutoFillBackground(true);
    Panel_TOOL->setMinimumHeight(33);
    auto* tools = new QHBoxLayout(Panel_TOOL);
    tools->setContentsMargins(2, 2, 2, 2);
    Btn_Load = addToolButton(Panel_TOOL, "Btn_Load", QStringLiteral("Загрузка"));
    Btn_Option = addToolButton(Panel_TOOL, "Btn_Option", QStringLiteral("Опции"));
    Btn_New = addToolButton(Panel_TOOL, "Btn_New", QStringLiteral("Новый"));
    Btn_Del = addToolButton(Panel_TOOL, "Btn_Del", QStringLiteral("Удалить"));
    // The user's role entries; offered only when the host opened the browser from the role menu.
    Btn_Menu = addToolButton(Panel_TOOL, "Btn_Menu", QStringLiteral("Меню"));
    Btn_Menu->hide();
    P_Menu = new QMenu(this);
    P_Menu->setObjectName(QStringLiteral("P_Menu"));
    auto* search = new QLabel(QStringLiteral("Поиск"), Panel_TOOL);
    search->setObjectName(QStringLiteral("L_Search"));
    tools->addWidget(search);
    C_Search = new QLineEdit(Panel_TOOL);
    C_Search->setObjectName(QStringLiteral("C_Search"));
    C_Search->setMinimumWidth(200);
    QAction* find = C_Search->addAction(shippedIcon(ShippedIcon::Find), QLineEdit::TrailingPosition);
    tools->addWidget(C_Search);
    tools->addStretch(1);
    right->addWidget(Panel_TOOL);

    TreeDomain = new ObjectTreeView(Panel1);
    TreeDomain->setObjectName(QStringLiteral("TreeDomain"));
    TreeDomain->setModel(&model_);
    TreeDomain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeDomain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreeDomain->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeDomain->header()->setSectionsMovable(false);
    // Captions centred and wrapped over several lines; the header grows to hold them.
    TreeDomain->header()->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    TreeDomain->header()->setTextElideMode(Qt::ElideNone);
    TreeDomain->header()->setStretchLastSection(false);
    // The view measures one row and takes that height for the rest, so all rows must be equally
    // high.
    TreeDomain->setUniformRowHeights(true);
    // Columns grow to the rows in sight, not to the first thousand rows (laying out their texts is most of
    // the time a class takes to open).
    TreeDomain->header()->setResizeContentsPrecision(0);
    // The parent matters twice: the delegate finds its view through it to learn whether the tree
    // has the focus, and it is what deletes the delegate, as setItemDelegate takes no ownership.
    TreeDomain->setItemDelegate(new ObjectTreeDelegate(TreeDomain));
    TreeDomain->setDragEnabled(true);
    TreeDomain->setAcceptDrops(true);
    TreeDomain->viewport()->setAcceptDrops(true);
    TreeDomain->setDragDropMode(QAbstractItemView::DragDrop);
    TreeDomain->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette fixed = TreeDomain->palette();
    fixed.setColor(QPalette::Base, ColorToQColor(12910591));
    TreeDomain->setPalette(fixed);
    QFont cambria(QStringLiteral("Cambria"));
    cambria.setPixelSize(17);
    TreeDomain->setFont(cambria);
    right->addWidget(TreeDomain, 1);

    splitter->setStretchFactor(1, 1);
    splitter->setSizes({312, 700});
    resize(1100, 650);

    connect(find, &QAction::triggered, this, &TForm_Domain::C_SearchRightButtonClick);
    connect(Btn_Load, &QToolButton::clicked, this, &TForm_Domain::Btn_LoadClick);
    connect(Btn_Del, &QToolButton::clicked, this, &TForm_Domain::Btn_DelClick);
    connect(Btn_Menu, &QToolButton::clicked, this,
            [this] { P_Menu->popup(Btn_Menu->mapToGlobal(QPoint(0, Btn_Menu->height()))); });
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        // The class is stored before loading because fitObjectColumns picks the view by it. A
        // group node carries the code of the class it stands under, so it needs no case of its
        // own; no node gives an empty code.
        currentClass_ = node ? node->text(Tree_6) : QString();
        Btn_LoadClick();
    });
    connect(TreeDomain, &QTreeView::doubleClicked, this, [this] {
        // The id is taken before the card opens. After the card, the focused row is read again, so
        // a change made there shows without reloading the class.
        const QString id = focusedValue(QStringLiteral("RowGuid")).toString();
        if (id.isEmpty())
            return;
        ItemForm(id);
        NodeRefresh(currentClass_, id, false);
    });
    connect(TreeDomain, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("Popup_Domain"));
        menu.addAction(t(QStringLiteral("Раскрыть узлы")), TreeDomain, &QTreeView::expandAll);
        menu.addAction(t(QStringLiteral("Свернуть узлы")), TreeDomain, &QTreeView::collapseAll);
        // For a scroll area the position is given in the coordinates of the viewport, not of the
        // widget, so the viewport has to map it.
        menu.exec(TreeDomain->viewport()->mapToGlobal(at));
    });
    // Keys and resizes go to the widgets, while mouse and drag events inside a tree go to its
    // viewport; both are watched so that eventFilter sees either sort.
    for (QWidget* w : {static_cast<QWidget*>(C_Search), static_cast<QWidget*>(Tree),
                       static_cast<QWidget*>(TreeDomain), TreeDomain->viewport(), Tree->viewport()})
        w->installEventFilter(this);
}

bool TForm_Domain::prepare() {
    return true;
}

void TForm_Domain::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    startUp();
}

// Runs at each show of the form: the colours and the class list are renewed then, while the menus
// are built the first time only.
void TForm_Domain::startUp() {
    try {
        applyClassTreeScheme(ApplyColorScheme(Q_Var, Srm, TColorSchemeKind::Qiv, Panel_TOOL, Btn_Load));
    } catch (const std::exception&) {
        // Without a readable scheme the form keeps its own colours.
    }
    if (!shown_) {
        shown_ = true;
        databaseMenus();
        if (TypeInterFace == 3) {
            FillRoleMenu(P_Menu, Sql_Help, App, this, Srm);
            // The button appears only if filling left something in the menu.
            Btn_Menu->setVisible(!P_Menu->isEmpty());
        }
    }
    ListLoad();
}

// The class tree takes the scheme's background, title and selected-row parts; the object tree keeps its
// own fixed look.
void TForm_Domain::applyClassTreeScheme(const mColor& scheme) {
    QPalette p = Tree->palette();
    // A scheme colour that does not convert to a valid one is skipped, leaving the palette's
    // present colour for that role.
    const auto set = [&p](QPalette::ColorRole role, int colour) {
        const QColor c = ColorToQColor(colour);
        if (c.isValid())
            p.setColor(role, c);
    };
    set(QPalette::Base, scheme.FonColor);
    set(QPalette::Text, scheme.FonFontColor);
    set(QPalette::Highlight, scheme.SelRowColor);
    set(QPalette::HighlightedText, scheme.SelRowFontColor);
    Tree->setPalette(p);
    Tree->setFont(SchemeFont(Tree->font(), scheme.FonFontName, scheme.FonFontSize, scheme.FonFontStyle));
    QPalette h = Tree->header()->palette();
    const QColor title = ColorToQColor(scheme.TitleColor);
    if (title.isValid())
        h.setColor(QPalette::Button, title);
    const QColor titleText = ColorToQColor(scheme.TitleFontColor);
    if (titleText.isValid())
        h.setColor(QPalette::ButtonText, titleText);
    Tree->header()->setPalette(h);
    // The header of the object tree does follow the scheme, so that both captions look alike; its
    // rows do not.
    TreeDomain->header()->setPalette(h);
    const QFont titleFont =
        SchemeFont(Tree->header()->font(), scheme.TitleFontName, scheme.TitleFontSize, scheme.TitleFontStyle);
    Tree->header()->setFont(titleFont);
    TreeDomain->header()->setFont(titleFont);
}

// Class tree ----------------------------------------------------------------------------------------------

void TForm_Domain::ListLoad() {
    Variant user;
    try {
        user = GetLoginID(Q_Var);
    } catch (const std::exception&) {
        user = Variant::null();
    }
    if (user.isBlank()) {
        TreeFitColumns(Tree);
        return;
    }
    Tree->hideColumn(Tree_Ord);
    Tree->hideColumn(Tree_Code);
    fillClasses(userClassesStatement(user.toString()));
}

// The same tree with all classes and their codes, for a server administrator. Anyone else gets no
// message and no change, and a failed role check counts as not being one.
void TForm_Domain::FullListLoad() {
    bool admin = false;
    try {
        admin = IsServerRole(Q_Var, Variant(QStringLiteral("sysadmin")));
    } catch (const std::exception&) {
        admin = false;
    }
    if (!admin)
        return;
    Tree->hideColumn(Tree_Ord);
    Tree->showColumn(Tree_Code);
    fillClasses(allClassesStatement());
}

void TForm_Domain::fillClasses(Statement statement) {
    Sql_Help.setSql(statement.sql);
    Sql_Help.setParams(statement.params);
    {
        // Clearing the tree would report a change of the current item and start a load for each
        // refill. With the signals blocked that handler does not run, so currentClass_ is cleared
        // by hand.
        const QSignalBlocker quiet(Tree);
        Tree->clear();
        currentClass_.clear();
        if (Sql_Help.open())
            for (bool more = Sql_Help.first(); more && !Sql_Help.eof(); more = Sql_Help.next())
                ClassIdAdd();
        else
            ShowInfo(SqlErrorText(Sql_Help.lastError(), QString()));
    }
    // No class is current after a refill, so the objects of the former one must go too.
    Q_Domain.close();
    // The tree is as wide as its titles (never below its designed 312 pixels), so none is cut.
    if (auto* splitter = qobject_cast<QSplitter*>(Tree->parentWidget())) {
        Tree->resizeColumnToContents(Tree_Title);
        // A title column of 350 asks for 390, one of 600 is held to 520 and one of 200 raised to
        // 312. The tree is only ever widened here, at the cost of the right pane: sizes of 312 and
        // 700 become 390 and 622.
        const int wanted = std::clamp(Tree->columnWidth(Tree_Title) + 40, 312, 520);
        if (Tree->width() < wanted) {
            QList<int> sizes = splitter->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            splitter->setSizes({wanted, std::max(total - wanted, 0)});
        }
    }
    TreeFitColumns(Tree);
}

// Adds the class in the current row of Sql_Help, then its groups beneath it. The parent is sought
// among the nodes already added; a class whose parent is not there becomes a top node.
void TForm_Domain::ClassIdAdd() {
    const QString id = Sql_Help.value("RowGuid").toString();
    const QString code = Sql_Help.value("Code").toString();
    const bool section = Sql_Help.value("Section").toBool();
    const bool multi = Sql_Help.value("MultiLevel").toBool();
    const QString grouper = Sql_Help.value("GROUPER").toString().trimmed();
    QTreeWidgetItem* parent = Node_FindInTree(Tree, Sql_Help.value("ParentID").toString());
    // The values stand in column order, from Tree_RowID to Tree_6. The code appears twice: once
    // for display and once as the key that loading uses.
    QStringList values{id,
                       section ? QString() : Sql_Help.value("Ord").toString(),
                       code,
                       Sql_Help.value("Title").toString(),
                       multi ? QStringLiteral("1") : QString(),
                       QString(),
                       code};
    auto* node = parent ? new QTreeWidgetItem(parent, values) : new QTreeWidgetItem(Tree, values);
    if (section)
        node->setIcon(Tree_Title, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    if (grouper.isEmpty())
        return;
    // The codes of the group class are tested first, since ordering them as numbers fails in the
    // database if one is not a number. When the groups cannot be read, the class node stays
    // without them.
    const Statement groups = groupsStatement(grouper, numericCodes(grouper));
    Sql_Var.setSql(groups.sql);
    Sql_Var.setParams(groups.params);
    if (!Sql_Var.open())
        return;
    for (bool more = Sql_Var.first(); more && !Sql_Var.eof(); more = Sql_Var.next()) {
        // The parent group is sought below this class node only, because the same groups may also
        // hang under another class with the same group class. A group whose parent is not found
        // goes directly under the class.
        QTreeWidgetItem* under = FindNode(node, Sql_Var.value("ParentID").toString());
        const QStringList g{Sql_Var.value("RowGuid").toString(),
                            QString(),
                            Sql_Var.value("Code").toString(),
                            Sql_Var.value("Title").toString(),
                            multi ? QStringLiteral("1") : QString(),
                            QStringLiteral("1"),
                            code};
        new QTreeWidgetItem(under ? under : node, g);
    }
    Sql_Var.close();
}

// A depth-first search by id, top nodes included. An empty id finds nothing, which is how a class
// without a parent comes to the top level.
QTreeWidgetItem* TForm_Domain::Node_FindInTree(QTreeWidget* TreeList, const QString& Text) {
    if (Text.isEmpty())
        return nullptr;
    for (int i = 0; i < TreeList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = TreeList->topLevelItem(i);
        if (top->text(Tree_RowID) == Text)
            return top;
        if (QTreeWidgetItem* found = FindNode(top, Text))
            return found;
    }
    return nullptr;
}

// The starting node itself is not compared, only what lies below it; Node_FindInTree therefore
// tests the top nodes on its own.
QTreeWidgetItem* TForm_Domain::FindNode(QTreeWidgetItem* ANode, const QString& APattern) {
    if (!ANode || APattern.isEmpty())
        return nullptr;
    for (int i = 0; i < ANode->childCount(); ++i) {
        QTreeWidgetItem* child = ANode->child(i);
        if (child->text(Tree_RowID) == APattern)
            return child;
        if (QTreeWidgetItem* found = FindNode(child, APattern))
            return found;
    }
    return nullptr;
}

bool TForm_Domain::focusClass(const QString& classCode) {
    // The match ignores letter case. Group nodes hold the same class code in Tree_6, so the loop
    // passes over those marked in Tree_5 and takes the class itself. Making it current loads its
    // objects through the signal, unless it was current already.
    const auto found = Tree->findItems(classCode, Qt::MatchFixedString | Qt::MatchRecursive, Tree_6);
    for (QTreeWidgetItem* node : found)
        if (node->text(Tree_5).isEmpty()) {
            Tree->setCurrentItem(node);
            return true;
        }
    return false;
}

QTreeWidgetItem* TForm_Domain::focusedNode() const {
    return Tree->currentItem();
}

// The statement answers whether some code is not a number, so the answer is turned round. An error
// or an empty result gives false, and with it the order by text, which works for any code.
bool TForm_Domain::numericCodes(const QString& classCode) {
    const Statement s = textCodesStatement(classCode);
    Q_Var.setSql(s.sql);
    Q_Var.setParams(s.params);
    return Q_Var.open() && Q_Var.rowCount() && !Q_Var.value(0).toBool();
}

// Object tree ---------------------------------------------------------------------------------------------

// The translated captions of a view, asked of the server once for the form in one statement.
const QString& TForm_Domain::caption(const ClassView& view, const QString& text) {
    // The first caption missing brings in all missing captions of the view, so the columns after
    // it cost no further query. The text asked for is added in case it is not a column of this
    // view.
    if (!captions_.contains(text)) {
        QStringList texts;
        for (const ViewColumn& c : view.columns)
            if (!captions_.contains(c.caption))
                texts << c.caption;
        if (!texts.contains(text))
            texts << text;
        captions_.insert(TranslateAll(Q_Var, P, texts));
    }
    // The result is not tested before use, so TranslateAll has to return an entry for each text it
    // is given. The reference points into captions_.
    return *captions_.constFind(text);
}

void TForm_Domain::dbTreeHeader(const QString& ClassID) {
    const ClassView& view = classView(ClassID);
    model_.setCaption(QStringLiteral("RowGuid"), QStringLiteral("Rowguid"));
    model_.setCaption(QStringLiteral("ParentID"), QStringLiteral("parentid"));
    for (const ViewColumn& c : view.columns)
        model_.setCaption(c.field, caption(view, c.caption));
}

// Shows the view's columns in its order and hides every other field of the result.
void TForm_Domain::fitObjectColumns() {
    // With the dataset closed there are no fields to hide, and what is left is to reset the
    // columns for the present class.
    QHeaderView* header = TreeDomain->header();
    const int fields = Q_Domain.isActive() ? Q_Domain.fieldCount() : 0;
    const ClassView& view = classView(currentClass_);
    for (int c = 0; c < fields; ++c)
        TreeDomain->setColumnHidden(c, true);
    int visual = 0;
    std::vector<std::pair<int, int>> shown;
    QList<int> centred;
    for (const ViewColumn& col : view.columns) {
        const int c = Q_Domain.fieldIndex(col.field);
        // A column of the view that the result does not contain is passed over, not shown empty.
        if (c < 0)
            continue;
        if (col.kind == ColumnKind::Centred)
            centred << c;
        // The caption is set under the name the result gives the field, which may differ in letter
        // case from the view's: PostgreSQL folds unquoted names to lower case.
        model_.setCaption(Q_Domain.field(c).name(), caption(view, col.caption));
        TreeDomain->setColumnHidden(c, false);
        // The sections are placed from the left, one after another, which pushes the hidden ones
        // behind them. If the view lists fields 3 and then 2, field 3 goes to place 0 and field 2
        // to place 1. The logical numbers stay those of the fields, so reading values by field
        // index is not disturbed.
        header->moveSection(header->visualIndex(c), visual++);
        shown.emplace_back(c, col.width);
    }
    // The cast is unchecked and relies on the delegate installed by buildUi.
    static_cast<ObjectTreeDelegate*>(TreeDomain->itemDelegate())->setCentred(centred);
    // The branches must be drawn in a column that is visible, and field 0 may be hidden.
    if (!shown.empty())
        TreeDomain->setTreePosition(shown.front().first);
    // The view's widths are set anew before fitting, because fitting takes the present widths as
    // its proportions; otherwise each fit would build on the rounding and growth of the one
    // before.
    for (const auto& [c, width] : shown)
        TreeDomain->setColumnWidth(c, width);
    DbTreeFitColumns(TreeDomain);
    // A paged read resets the header once its first rows arrive: fit again when the events have run.
    QTimer::singleShot(0, this, [this, shown] {
        for (const auto& [c, width] : shown)
            if (c < TreeDomain->header()->count())
                TreeDomain->setColumnWidth(c, width);
        DbTreeFitColumns(TreeDomain);
        // A column narrower than the rows it shows first grows to them, so no code or title is cut.
        for (const auto& [c, width] : shown) {
            if (c >= TreeDomain->header()->count())
                continue;
            const int fitted = TreeDomain->columnWidth(c);
            TreeDomain->resizeColumnToContents(c);
            // A fitted width of 120 grows to 180 for contents of 180 and to 600 for contents of
            // 900, and stays 120 for contents of 80. A column already fitted wider than 600 keeps
            // its width. After such growth the columns together can be wider than the tree.
            TreeDomain->setColumnWidth(c, std::max(fitted, std::min(TreeDomain->columnWidth(c), 600)));
        }
    });
}

// Replaces the rows of the object tree by those of the statement. The key fields are cleared
// first, so the new rows arrive as a flat list and become a tree only once they are all there.
bool TForm_Domain::openObjects(const Statement& statement, bool paged) {
    Q_Domain.close();
    model_.setTree(QString(), QString());
    // A whole read carries its order in the SQL; a paged one leaves it out and gives the keys to
    // setPaging instead, where a page size of 0 means no paging.
    Q_Domain.setSql(paged ? statement.sql : ordered(statement.sql));
    Q_Domain.setParams(statement.params);
    Q_Domain.setPaging(orderFields(), paged ? pageRows : 0);
    const bool ok = Q_Domain.open();
    if (!ok) {
        const QString why = SqlErrorText(Q_Domain.lastError(), QString());
        Q_Domain.close();
        ShowInfo(why.isEmpty() ? Q_Domain.lastError().message : why);
    } else if (!paged || hasNestedRows()) {
        // Rows under other rows need every row to find their parents; a flat class stays paged.
        if (paged)
            Q_Domain.fetchAll();
        model_.setTree(QStringLiteral("RowGuid"), QStringLiteral("ParentID"));
    }
    // The columns are fitted after a failure as well, when the dataset is closed.
    fitObjectColumns();
    return ok;
}

// Looks for a row with a parent among the rows read. For a paged read the first page is enough
// where ParentCode and ParentID are filled together: ord_top is false for objects with a parent
// and false sorts before true, so such objects come first.
bool TForm_Domain::hasNestedRows() {
    const int parent = Q_Domain.fieldIndex(QStringLiteral("ParentID"));
    for (int r = 0, n = parent >= 0 ? Q_Domain.recordCount() : 0; r < n; ++r)
        if (!Q_Domain.fieldAt(r, parent).isNull())
            return true;
    return false;
}

// Loads the objects of the current node. The old rows are closed before anything else, so that
// without a node, or for a section, the object tree is empty instead of showing the former class.
void TForm_Domain::Btn_LoadClick() {
    Q_Domain.close();
    QTreeWidgetItem* node = focusedNode();
    if (!node)
        return;
    LongWork busy(this);
    const BusyCursor wait;
    dbTreeHeader(node->text(Tree_6));
    // One round trip for what the statement depends on.
    const Statement facts = nodeFactsStatement(node->text(Tree_RowID), node->text(Tree_6));
    Q_Var.setSql(facts.sql);
    Q_Var.setParams(facts.params);
    // If the facts cannot be read, loading still goes on: the node is not taken for a section, the
    // codes are ordered as text and no group class narrows the objects.
    const bool known = Q_Var.open() && Q_Var.rowCount();
    if (known && Q_Var.value(QStringLiteral("section")).toBool()) {
        // A section only holds other classes, so there is nothing to read and nothing to insert
        // into.
        Btn_Ins->setEnabled(false);
        fitObjectColumns();
        return;
    }
    Btn_Ins->setEnabled(true);
    ObjectScope scope;
    scope.classCode = node->text(Tree_6);
    scope.numericCodes = known && !Q_Var.value(QStringLiteral("textcodes")).toBool();
    // A group node shows its own objects. A class node with a group class shows those in none of
    // its groups, so that grouped objects are found under their groups; without one it shows the
    // whole class.
    if (!node->text(Tree_5).isEmpty())
        scope.groupId = node->text(Tree_RowID);
    else if (known)
        scope.groupClass = Q_Var.value(QStringLiteral("grouper")).toString().trimmed();
    // Nested classes need every row to build the tree; flat ones are read a page at a time.
    openObjects(objectStatement(scope), node->text(Tree_4).isEmpty());
}

// Searches the whole class of the current node, even when that node is a group. The result
// replaces the rows shown, and loading the node again brings them back.
void TForm_Domain::C_SearchRightButtonClick() {
    QTreeWidgetItem* node = focusedNode();
    if (!node)
        return;
    ObjectScope scope;
    scope.classCode = node->text(Tree_6);
    scope.numericCodes = numericCodes(scope.classCode);
    openObjects(searchStatement(scope, C_Search->text()), node->text(Tree_4).isEmpty());
}

int TForm_Domain::focusedRow() const {
    // The number is that of the row in Q_Domain. The row number of the index itself counts within
    // its parent and would point to another record once the rows form a tree.
    return db::DatasetModel::datasetRow(TreeDomain->currentIndex());
}

// Gives null when no row is focused, the dataset is closed, the field is unknown or the row lies
// past the end, so callers can test the value alone. The const_cast is there to call the accessors
// of the dataset; nothing is changed.
Variant TForm_Domain::focusedValue(const QString& field) const {
    const int row = focusedRow();
    auto& rows = const_cast<db::Dataset&>(Q_Domain);
    const int column = rows.isActive() ? rows.fieldIndex(field) : -1;
    if (row < 0 || column < 0 || row >= rows.recordCount())
        return Variant::null();
    return rows.fieldAt(row, column).asVariant();
}

// The ids of the selected rows, one for each row however many cells are selected. With no
// selection the focused row stands in, so an action on the selection still has an object to work
// on.
QStringList TForm_Domain::selectedIds() const {
    QStringList ids;
    auto& rows = const_cast<db::Dataset&>(Q_Domain);
    const int column = rows.isActive() ? rows.fieldIndex(QStringLiteral("RowGuid")) : -1;
    if (column < 0)
        return ids;
    for (const QModelIndex& index : TreeDomain->selectionModel()->selectedRows()) {
        const int row = db::DatasetModel::datasetRow(index);
        if (row >= 0 && row < rows.recordCount())
            ids << rows.fieldAt(row, column).asString();
    }
    if (ids.isEmpty() && focusedRow() >= 0)
        ids << focusedValue(QStringLiteral("RowGuid")).toString();
    return ids;
}

bool TForm_Domain::focusObject(const QString& rowGuid) {
    const int column = Q_Domain.isActive() ? Q_Domain.fieldIndex(QStringLiteral("RowGuid")) : -1;
    if (column < 0)
        return false;
    // Ids are compared without braces and in lower case, so "{0A1B}" and "0a1b" count as the same.
    const auto bare = [](QString id) { return id.remove(u'{').remove(u'}').toLower(); };
    const QString wanted = bare(rowGuid);
    for (int r = 0; r < Q_Domain.recordCount(); ++r)
        if (bare(Q_Domain.fieldAt(r, column).asString()) == wanted) {
            // The index is taken in the column that draws the branches, since a current index in a
            // hidden column would not be seen. treePosition is -1 when it was never set, and then
            // column 0 serves.
            const QModelIndex index =
                model_.indexOfRow(r, TreeDomain->treePosition() >= 0 ? TreeDomain->treePosition() : 0);
            TreeDomain->scrollTo(index);
            TreeDomain->setCurrentIndex(index);
            return true;
        }
    return false;
}

QString TForm_Domain::parentRowId(int row) {
    const int column = Q_Domain.fieldIndex(QStringLiteral("ParentID"));
    if (row < 0 || column < 0)
        return {};
    return Q_Domain.fieldAt(row, column).asString();
}

// Reads one object again and copies it into the rows already shown, so the tree is not reloaded
// after a card closes. If the object is no longer there, or no rows are open, nothing changes.
void TForm_Domain::NodeRefresh(const QString& DomainName, const QString& ItemID, bool NewRecord) {
    const Statement s = refreshStatement(DomainName, ItemID);
    Sql_Var.setSql(s.sql);
    Sql_Var.setParams(s.params);
    if (!Sql_Var.open() || Sql_Var.rowCount() == 0)
        return;
    if (!Q_Domain.isActive())
        return;
    if (NewRecord) {
        // The keys are set before the other fields because they are not in the list copied below,
        // and the parent is what places the row in the tree.
        Q_Domain.append();
        Q_Domain.field(QStringLiteral("RowGuid")).setValue(Sql_Var.value("RowGuid"));
        Q_Domain.field(QStringLiteral("ParentID")).setValue(Sql_Var.value("ParentID"));
    } else {
        // The row changed is the focused one; it is not looked up by ItemID, so the focus must
        // still be on that object when this is called.
        const int row = focusedRow();
        if (row < 0 || Q_Domain.recordCount() == 0)
            return;
        Q_Domain.moveTo(row);
        Q_Domain.edit();
    }
    QStringList fields{QStringLiteral("Code"), QStringLiteral("Title"), QStringLiteral("Ord"),
                       QStringLiteral("TitleAlt")};
    fields << classView(DomainName).refreshFields();
    for (const QString& f : fields) {
        // A field has to be in both results to be copied: the view decides which computed columns
        // there are, and a table column such as TitleAlt may be absent.
        if (Q_Domain.fieldIndex(f) < 0 || Sql_Var.columnIndex(f) < 0)
            continue;
        Q_Domain.field(f).setValue(Sql_Var.value(f));
    }
    // When the row cannot be posted, the reason is shown and the focus is left where it was.
    if (!Q_Domain.post()) {
        ShowInfo(Q_Domain.lastError().message);
        return;
    }
    if (NewRecord) {
        if (!Q_Domain.hasAllRows() || model_.rowCount() == 0 || true)
            model_.setTree(QStringLiteral("RowGuid"), QStringLiteral("ParentID"));
        focusObject(ItemID);
    }
}

// Keys ----------------------------------------------------------------------------------------------------

void TForm_Domain::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && event->key() == Qt::Key_F) {
        C_Search->setFocus();
        return;
    }
    if (ctrl && event->key() == Qt::Key_Q) {
        close();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

// Sees the events of the search field and both trees before they do. Returning true ends the
// handling; what is not taken here goes to dragEvent and then to the base class.
bool TForm_Domain::eventFilter(QObject* watched, QEvent* event) {
    // The columns are fitted again at each new size, and the event goes on so that the tree still
    // lays itself out.
    if (watched == Tree && event->type() == QEvent::Resize)
        TreeFitColumns(Tree);
    if (watched == C_Search) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            QPalette p = C_Search->palette();
            p.setColor(QPalette::Base, event->type() == QEvent::FocusIn
                                           ? QColor(Qt::yellow)
                                           : QApplication::palette().color(QPalette::Base));
            C_Search->setPalette(p);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // Taking the event keeps the field from selecting a word as it would on a double
            // click.
            C_Search->clear();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        // Both shortcuts are passed to the form before the focused widget can use the keys itself,
        // so they work the same from the search field and the trees.
        if (ctrl && (key->key() == Qt::Key_F || key->key() == Qt::Key_Q)) {
            keyPressEvent(key);
            return true;
        }
        if (watched == C_Search && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            C_SearchRightButtonClick();
            return true;
        }
        if (watched == Tree) {
            // Right moves the focus to the objects instead of opening the branch; with Ctrl held
            // the tree keeps its own use of the key.
            if (key->key() == Qt::Key_Right && !ctrl) {
                TreeDomain->setFocus();
                return true;
            }
            // F2 reloads the user's own classes and F10 the full list, which FullListLoad grants
            // to administrators only.
            if (key->key() == Qt::Key_F2) {
                ListLoad();
                return true;
            }
            if (key->key() == Qt::Key_F10) {
                FullListLoad();
                return true;
            }
        }
    }
    if (dragEvent(watched, event))
        return true;
    return TModuleForm::eventFilter(watched, event);
}

qint64 TForm_Domain::onNotice(int, qint64) {
    // The host's requests and the notices of the cards opened here change nothing.
    return 0;
}

} // namespace zelm::sandrel
