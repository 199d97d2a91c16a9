/*
 * Runs the journal window. The constructor builds the widgets without a database; prepare then
 * adds the query and the dataset, and FormShow reads rights, colours and menus and fills the kind
 * tree. Focusing a kind sets the period and CurrentTable, after which Btn_LoadClick reads the
 * facts of that kind, builds columns and statement and opens the paged dataset behind the grid.
 * The lookups share the one query qVar_, so a result has to be copied out before another lookup
 * starts. Requests from an opened document arrive through onNotice and reload, create, delete or
 * step through rows here.
 */
#include "U_Form_Doc.h"

#include "HostWork.h"
#include "LoadFacts.h"
#include "RowMark.h"

#include "controls/ColorScheme.h"
#include "controls/GridColor.h"
#include "controls/GridExcel.h"
#include "controls/U_cxGrid.h"
#include "controls/mBtn.h"
#include "controls/mDateEdit.h"
#include "controls/mGrid.h"
#include "controls/mPeriod.h"
#include "platform/BusyCursor.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_Rights.h"
#include "runtime/F_Settings.h"
#include "runtime/KindPeriod.h"
#include "runtime/RoleMenu.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::tavrel {

namespace {

const QString docSection = QStringLiteral("Документы");

TmBtn* toolButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new TmBtn(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(caption);
    return b;
}

QAction* menuAction(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

TForm_Doc::TForm_Doc() {
    setObjectName(QStringLiteral("TForm_Doc"));
    setWindowTitle(QStringLiteral("Документы"));
    LangSection = docSection;
    setHelpKeyword(this, QStringLiteral("300"));
    buildForm();
}

// The members go before the QObject base deletes the child widgets, so without this step the grid
// would outlive qDoc_ and its model would point at a destroyed dataset.
TForm_Doc::~TForm_Doc() {
    // The grid's model lets go of the dataset before the dataset goes.
    Grid->setDataset(nullptr);
}

// Runs from the constructor, before qVar_ and qDoc_ exist, so it may only create and connect
// widgets; whatever needs rights or data waits for FormShow.
void TForm_Doc::buildForm() {
    auto* split = new QSplitter(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(split);

    auto* Panel_VDC = new QWidget(split);
    Panel_VDC->setObjectName(QStringLiteral("Panel_VDC"));
    auto* left = new QVBoxLayout(Panel_VDC);
    left->setContentsMargins(0, 0, 0, 0);
    Btn_VDC = toolButton(Panel_VDC, "Btn_VDC", QStringLiteral("Документы"));
    Btn_VDC->RightImageActive = true;
    Tree = new QTreeWidget(Panel_VDC);
    Tree->setObjectName(QStringLiteral("Tree"));
    // Columns 0 and 1 are hidden storage for the kind's id and its type text, read back elsewhere
    // as node->text(0) and node->text(1). Only column 2 is seen, so a change of column order here
    // breaks loading.
    Tree->setColumnCount(3);
    Tree->setHeaderLabels({QString(), QString(), QStringLiteral("Виды документов")});
    Tree->setHeaderHidden(true);
    Tree->setColumnHidden(0, true);
    Tree->setColumnHidden(1, true);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHelpKeyword(Tree, QStringLiteral("300"));
    left->addWidget(Btn_VDC);
    left->addWidget(Tree);
    Panel_VDC->resize(249, Panel_VDC->height());

    auto* Panel_Doc = new QWidget(split);
    Panel_Doc->setObjectName(QStringLiteral("Panel_Doc"));
    auto* right = new QVBoxLayout(Panel_Doc);
    right->setContentsMargins(0, 0, 0, 0);
    auto* Panel_TOOL = new QWidget(Panel_Doc);
    Panel_TOOL->setObjectName(QStringLiteral("Panel_TOOL"));
    Panel_TOOL->setFixedHeight(24);
    Panel_TOOL->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(Panel_TOOL);
    tools->setContentsMargins(0, 0, 0, 0);
    Btn_Load = toolButton(Panel_TOOL, "Btn_Load", QStringLiteral("Загрузить"));
    Btn_NewAction = toolButton(Panel_TOOL, "Btn_NewAction", QStringLiteral("Новый"));
    Btn_Del = toolButton(Panel_TOOL, "Btn_Del", QStringLiteral("Удалить"));
    Btn_Salvorn = toolButton(Panel_TOOL, "Btn_Salvorn", QStringLiteral("Обмен"));
    Btn_Excel = toolButton(Panel_TOOL, "Btn_Excel", QStringLiteral("Excel"));
    Btn_Print = toolButton(Panel_TOOL, "Btn_Print", QStringLiteral("Печать"));
    Btn_NewAction->setToolTip(QStringLiteral("Следующая запись"));
    // No kind is focused yet, so there is nothing to create, delete or print. Btn_LoadClick
    // decides on these buttons again at each load that gets as far as the kind's table.
    Btn_NewAction->setEnabled(false);
    Btn_Del->setEnabled(false);
    Btn_Print->setEnabled(false);
    Date_1 = new TmDateEdit(Panel_TOOL);
    Date_1->setObjectName(QStringLiteral("Date_1"));
    Date_2 = new TmDateEdit(Panel_TOOL);
    Date_2->setObjectName(QStringLiteral("Date_2"));
    for (QDateEdit* d : {Date_1, Date_2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    Period_Doc = new TmPeriod(Panel_TOOL);
    Period_Doc->setObjectName(QStringLiteral("Period_Doc"));
    Period_Doc->setText(QStringLiteral("Период"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{Btn_Load, Btn_NewAction, Btn_Del, Btn_Salvorn, Btn_Excel, Btn_Print})
        tools->addWidget(w);
    auto* from = new QLabel(QStringLiteral("С"), Panel_TOOL);
    from->setObjectName(QStringLiteral("Label_1"));
    auto* to = new QLabel(QStringLiteral("ПО"), Panel_TOOL);
    to->setObjectName(QStringLiteral("Label_2"));
    tools->addWidget(from);
    tools->addWidget(Date_1);
    tools->addWidget(to);
    tools->addWidget(Date_2);
    tools->addWidget(Period_Doc);
    tools->addStretch();

    Grid = new TmGrid(Panel_Doc);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->view()->setObjectName(QStringLiteral("V_Doc"));
    setHelpKeyword(Grid, QStringLiteral("302"));
    Grid->setReadOnly(true);
    Grid->setMultiSelect(true);
    Grid->setFooterVisible(true);
    // The grid owns the delegate, which starts disabled; Btn_LoadClick switches it on after a
    // journal with marks has opened.
    marks_ = new RowMarkDelegate(Grid);
    Grid->view()->setItemDelegate(marks_);
    right->addWidget(Panel_TOOL);
    right->addWidget(Grid);
    split->setStretchFactor(1, 1);
    split->setSizes({249, 800});

    P_TypeDoc = new QMenu(this);
    P_TypeDoc->setObjectName(QStringLiteral("P_TypeDoc"));
    P_ItemVDC = menuAction(P_TypeDoc, "P_ItemVDC", QStringLiteral("Документы"));
    P_ItemSaldo = menuAction(P_TypeDoc, "P_ItemSaldo", QStringLiteral("Остатки"));
    P_Salvorn = new QMenu(this);
    P_Salvorn->setObjectName(QStringLiteral("P_Salvorn"));
    P_Exp = menuAction(P_Salvorn, "P_Exp", QStringLiteral("Запись в файл"));
    P_Imp = menuAction(P_Salvorn, "P_Imp", QStringLiteral("Прием из файла"));
    P_DocToFile = P_Salvorn->addMenu(QStringLiteral("Отправить документы"));
    P_DocToFile->menuAction()->setObjectName(QStringLiteral("P_DocToFile"));
    P_Get = P_Salvorn->addMenu(QStringLiteral("Запрос на доставку"));
    P_Get->menuAction()->setObjectName(QStringLiteral("P_Get"));
    P_Sync = P_Salvorn->addMenu(QStringLiteral("Синхронизация базы"));
    P_Sync->menuAction()->setObjectName(QStringLiteral("P_Sync"));
    auto* Popup_VT = new QMenu(this);
    Popup_VT->setObjectName(QStringLiteral("Popup_VT"));
    P_VDCTUNE = menuAction(Popup_VT, "P_VDCTUNE", QStringLiteral("Настройка"));
    // Stays hidden until FormShow finds role 1012 for the user.
    P_VDCTUNE->setVisible(false);
    P_Menu = new QMenu(this);
    P_Menu->setObjectName(QStringLiteral("P_Menu"));

    connect(Btn_VDC, &QToolButton::clicked, this,
            [this] { P_TypeDoc->popup(Btn_VDC->mapToGlobal(QPoint(0, Btn_VDC->height()))); });
    connect(P_ItemVDC, &QAction::triggered, this, [this] { SetMode(KindMode::Documents); });
    connect(P_ItemSaldo, &QAction::triggered, this, [this] { SetMode(KindMode::Balances); });
    connect(Btn_Salvorn, &QToolButton::clicked, this,
            [this] { P_Salvorn->popup(Btn_Salvorn->mapToGlobal(QPoint(0, Btn_Salvorn->height()))); });
    connect(Btn_Load, &QToolButton::clicked, this, [this] { Btn_LoadClick(); });
    connect(Btn_Excel, &QToolButton::clicked, this, [this] { Btn_ExcelClick(); });
    buildDocumentActions();
    connect(Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { TreeFocusedNodeChanged(node); });
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tree, &QWidget::customContextMenuRequested, this,
            [this, Popup_VT](const QPoint& at) { Popup_VT->popup(Tree->viewport()->mapToGlobal(at)); });
    Period_Doc->OnDateChange = [this](TmPeriod* p) {
        // The pickers take the period; the journal is loaded when the user asks.
        Date_1->setDate(p->Date_1.date());
        Date_2->setDate(p->Date_2.date());
    };
    // Only the column the user changed is stored. While restoreLayout applies the stored layout,
    // loadingColumns_ is set, so that the moves and widths it causes are not written back as if
    // the user had made them.
    connect(Grid, &TmGrid::columnMoved, this, [this](TmGridColumn* column) {
        if (!loadingColumns_ && Srm)
            ViewSaveColumnState(*Grid, GridLayoutFile(*Srm), layoutSection(), column);
    });
    connect(Grid, &TmGrid::columnResized, this, [this](TmGridColumn* column) {
        if (!loadingColumns_ && Srm)
            ViewSaveColumnWidth(*Grid, GridLayoutFile(*Srm), layoutSection(), column);
    });
}

// Gives false only when there is no connection. A database error inside FormShow is shown to the
// user and the form still opens. The query and the dataset are made first because FormShow uses
// both.
bool TForm_Doc::prepare() {
    db::Connection* c = connection();
    if (!c)
        return false;
    qVar_ = std::make_unique<db::Query>(*c);
    qDoc_ = std::make_unique<db::Dataset>(c);
    qDoc_->setObjectName(QStringLiteral("Q_Doc"));
    Grid->setDataset(qDoc_.get());
    try {
        FormShow();
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
    return true;
}

// Tests CurrentUserID, so FormShow has to resolve the user before the first call.
bool TForm_Doc::hasRole(const QString& code) {
    return CheckMskPart(*qVar_, Variant("ROLESUSER"), CurrentUserID, Variant(code));
}

// The order matters: the user id comes first because the role checks and the kind tree depend on
// it. A DbException skips the remaining steps and is reported by prepare, so a step added near the
// top can keep the tree and the menus from being filled.
void TForm_Doc::FormShow() {
    db::Query& q = *qVar_;
    CurrentUserID = Srm ? GetObjectID(q, Variant("USERS"), Srm->Login) : Variant::null();
    PeriodLocked = hasRole(QStringLiteral("1001"));
    setPeriodEnabled(!PeriodLocked);

    // The panel is not a member and is found by the object name given in buildForm; renaming it
    // there would make this pointer null.
    auto* Panel_TOOL = findChild<QWidget*>(QStringLiteral("Panel_TOOL"));
    const mColor color = ApplyColorScheme(q, Srm, TColorSchemeKind::Form, Panel_TOOL, Btn_Load);
    ApplyBtnColor(Btn_VDC, color);
    ApplyGridColor(Grid, color);

    P_Exp->setEnabled(hasRole(QStringLiteral("1003")));
    P_Imp->setEnabled(hasRole(QStringLiteral("1004")));
    P_DocToFile->menuAction()->setEnabled(hasRole(QStringLiteral("1005")));
    P_Sync->menuAction()->setEnabled(hasRole(QStringLiteral("1006")));
    P_VDCTUNE->setVisible(hasRole(QStringLiteral("1012")));
    // P_Get has no role check and does not count here: a user with none of the four rights loses
    // the button, and the delivery requests with it.
    Btn_Salvorn->setVisible(P_Exp->isEnabled() || P_Imp->isEnabled() ||
                            P_DocToFile->menuAction()->isEnabled() || P_Sync->menuAction()->isEnabled());

    Date_1->setDate(QDate::currentDate());
    Date_2->setDate(QDate::currentDate());

    // With another interface type P_Menu stays empty, and contextMenuEvent then shows nothing.
    if (TypeInterFace == 3)
        FillRoleMenu(P_Menu, q, App, this, Srm);

    Tolvane_Load();
    ShowBaseName = Srm && ReadLvl(q, Srm->VarID, Variant("SHOWBASENAME"));
    fillDatabaseMenus();
    LoadKeyboard();
}

// The codes are copied into a list and the query is closed before the menus are built, because
// translated may need the same query for the last entry.
void TForm_Doc::fillDatabaseMenus() {
    db::Query& q = *qVar_;
    q.close();
    q.setSql(QStringLiteral(
        "select Code::text as Code from dbo.Object where ClassID = 'DATABASES' order by Code"));
    QStringList codes;
    // The row count is tested first, so an empty result never reaches value(0).
    if (q.open())
        for (bool ok = q.rowCount() > 0; ok && !q.eof(); q.next())
            codes << q.value(0).toString();
    q.close();
    // Each action captures its code by value, since it fires long after the loop variable is gone.
    for (const QString& code : codes) {
        P_DocToFile->addAction(code, this, [this, code] { SendDoc(code); })->setToolTip(code);
        P_Sync->addAction(code, this, [this, code] { SyncBase(code); })->setToolTip(code);
        P_Get->addAction(code, this, [this, code] { GetDoc(code); })->setToolTip(code);
    }
    // An empty receiver means every other database, so the entry appears only when at least one
    // code was read.
    if (!codes.isEmpty())
        P_DocToFile->addAction(translated(QStringLiteral("Всем базам")), this, [this] { SendDoc(QString()); })
            ->setToolTip(QStringLiteral("ALLBASE"));
}

void TForm_Doc::setPeriodEnabled(bool on) {
    Date_1->setEnabled(on);
    Date_2->setEnabled(on);
    Period_Doc->setEnabled(on);
}

// Each text goes to Translate once per form and is then served from the hash, which matters
// because the column captions are asked for again at every load.
QString TForm_Doc::translated(const QString& text) {
    auto it = translations_.constFind(text);
    if (it != translations_.constEnd())
        return *it;
    const QString t = qVar_ ? Translate(*qVar_, docSection, text) : text;
    translations_.insert(text, t);
    return t;
}

// The mode has to be stored before Tolvane_Load, which reads the kinds for it. The button takes
// its caption from the menu entry, so the two cannot differ.
void TForm_Doc::SetMode(KindMode mode) {
    mode_ = mode;
    Btn_VDC->setText(mode == KindMode::Balances ? P_ItemSaldo->text() : P_ItemVDC->text());
    Btn_VDC->Tag = int(mode);
    Tolvane_Load();
}

// Closes the journal first, as the kind it shows may not be in the new tree. A database error is
// shown and leaves no kind focused.
void TForm_Doc::Tolvane_Load() {
    BusyCursor busy;
    qDoc_->close();
    // Clearing and refilling would otherwise emit currentItemChanged and start journal loads in
    // the middle of the rebuild.
    const QSignalBlocker quiet(Tree);
    Tree->clear();
    db::Query& q = *qVar_;
    try {
        const bool restricted = Srm && Srm->UID.toString() != QLatin1String("Solvi") &&
                                Srm->VarID.isNull() == false && ReadLvl(q, Srm->VarID, Variant("MULTIUSER"));
        const QList<KindNode> kinds = ReadKinds(q, mode_, restricted, CurrentUserID);
        // Stays empty unless the host's SHOWSALARYDOC setting is on, and FillKindTree then gets no
        // personnel moves to add.
        QList<KindNode> moves;
        if (Srm && ReadLvl(q, Srm->VarID, Variant("SHOWSALARYDOC")))
            moves = ReadPersonMoveKinds(q);
        FillKindTree(Tree, kinds, moves);
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
    // The signals are still blocked here, so dropping the focus loads nothing; Btn_LoadClick
    // returns at once until a kind is focused.
    Tree->setCurrentItem(nullptr);
}

// Prepares what Btn_LoadClick takes from the form, namely CurrentTable and the two dates, and then
// calls it. A wrong type or a database error returns before that call.
void TForm_Doc::TreeFocusedNodeChanged(QTreeWidgetItem* node) {
    if (!node || node->text(1).isEmpty())
        return; // a folder or the personnel-move root: the journal keeps its content
    db::Query& q = *qVar_;
    const QString kindId = node->text(0);
    bool numeric = false;
    const int type = node->text(1).toInt(&numeric);
    try {
        const QString nodeClass = GetClassID(q, Variant(kindId));
        const bool personMove = nodeClass.compare(QLatin1String("TYPEPERSONMOVE"), Qt::CaseInsensitive) == 0;
        // Only ordinary kinds need a number as their type; a personnel move is recognised by its
        // class, whatever its type text says.
        if (!personMove && !numeric) {
            ShowInfo(translated(QStringLiteral("Тип документа указан не привильно")));
            return;
        }
        const QDate work = WorkingDate(Srm);
        if (PeriodLocked) {
            Date_1->setDate(QDate::currentDate());
            Date_2->setDate(QDate::currentDate());
        } else {
            // When KindPeriod gives no period for the kind's DATEPERIOD, the pickers keep the
            // dates they had.
            if (const auto period = KindPeriod(ReadIvl(q, Variant(kindId), Variant("DATEPERIOD")).toInt(),
                                               work, QDate::currentDate(), YearEnd::EndOfYear)) {
                Date_1->setDate(period->first);
                Date_2->setDate(period->second);
            }
        }
        // The old rows go before the table is looked up, so if ReadMvlC fails the user sees an
        // empty journal and not the rows of the former kind.
        qDoc_->close();
        if (personMove) {
            CurrentTable = QStringLiteral("PERSONMOVE");
            Date_1->setDate(QDate(work.year(), work.month(), 1));
            // The last day of the month comes from stepping to the next month and back one day:
            // for February that is 1 March less a day, 28 or 29 February as the year requires.
            Date_2->setDate(QDate(work.year(), work.month(), 1).addMonths(1).addDays(-1));
        } else {
            // The type's DOCTABLE value names the table; Btn_LoadClick turns it into a
            // JournalTable and chooses the statement by it.
            CurrentTable =
                ReadMvlC(q, Variant("TYPEDOC"), Variant(QString::number(type)), Variant("DOCTABLE"));
        }
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
        return;
    }
    Btn_LoadClick();
}

// Names the place of the saved layout: TAVREL_17 for type 17, TAVREL_0 while no type is set. Kinds
// of the same type share one layout, and a change of this format would leave the layouts already
// saved unread.
QString TForm_Doc::layoutSection() const {
    return QStringLiteral("TAVREL_") + (CurrentTypeDoc.isEmpty() ? QStringLiteral("0") : CurrentTypeDoc);
}

// The flags are bits and may be combined, so each is tested on its own. A hidden column is still
// added, which keeps its field within reach of the grid, but its caption is not sent for
// translation.
void TForm_Doc::createColumns(const QList<JournalColumn>& columns) {
    Grid->beginUpdate();
    for (const JournalColumn& c : columns) {
        TmGridColumn* col =
            Grid->addColumn(c.field, (c.flags & Hidden) ? c.caption : translated(c.caption), c.width);
        if (c.flags & Hidden)
            col->setVisible(false);
        if (c.flags & Label)
            col->setAlignment(Qt::AlignCenter);
        if (c.flags & Money)
            col->setDisplayFormat(QStringLiteral("########0.00"));
        if (c.flags & Sum)
            col->setFooter(TSummaryKind::skSum, QStringLiteral("########0.00"));
        if (c.flags & Zero)
            col->setZeroAsEmpty(true);
    }
    Grid->endUpdate();
}

// The grid lets go of the dataset while statement, parameters and paging are replaced, and gets it
// back even when opening fails. Failure is told to the user here and returned as false, not
// thrown, so a caller must look at the result if it depends on the rows.
bool TForm_Doc::openJournal(const JournalStatement& statement) {
    Grid->setDataset(nullptr);
    qDoc_->setSql(statement.sql);
    qDoc_->setParams(statement.params);
    // With 500 rows a page and 6 pages kept, about 3000 rows are held at a time, however long the
    // period is.
    qDoc_->setPaging(statement.orderKeys, JournalPageRows, JournalKeptPages);
    const bool ok = qDoc_->open();
    Grid->setDataset(qDoc_.get());
    if (!ok)
        ShowInfo(SqlErrorText(qDoc_->lastError(), QString()));
    return ok;
}

void TForm_Doc::restoreLayout() {
    // What the rows need, unless the user's layout says otherwise.
    Grid->fitToContent();
    // Without the host's record there is no layout file to read, and the fitted widths stay.
    if (!Srm)
        return;
    loadingColumns_ = true;
    ViewLoadColumns(*Grid, GridLayoutFile(*Srm), layoutSection());
    loadingColumns_ = false;
}

// Reads the journal of the focused kind anew. Once a node is found, the dataset is closed and the
// marks are switched off before any check, so each later early return leaves the journal empty.
void TForm_Doc::Btn_LoadClick() {
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || !qVar_)
        return;
    db::Query& q = *qVar_;
    HostWork work(Srm);
    qDoc_->close();
    marks_->enabled = false;
    // Equal dates pass and give a period of one day.
    if (Date_1->date() > Date_2->date()) {
        ShowInfo(translated(QStringLiteral("Начало периода позже его конца")));
        return;
    }
    try {
        const LoadFacts facts =
            ReadLoadFacts(q, Srm ? Srm->VarID : Variant::null(), CurrentUserID, node->text(0), node->text(1));
        const bool multiCurrency = !facts.valuteSingle;
        const bool own = facts.ownDocuments;
        const QDate wd = WorkingDate(Srm);
        LoadContext cx;
        cx.d1 = Date_1->date();
        cx.d2 = Date_2->date();
        cx.workMonth = QDate(wd.year(), wd.month(), 1);
        cx.ownLogin = own && Srm ? Srm->Login.toString() : QString();
        ColumnContext columns{multiCurrency, ShowBaseName, false};
        const JournalTable table = TableOf(CurrentTable);

        if (table == JournalTable::PersonMove) {
            Btn_NewAction->setEnabled(true);
            Btn_Del->setEnabled(true);
            cx.kindId = node->text(0);
            Grid->clearColumns();
            createColumns(PersonMoveColumns());
            openJournal(JournalQuery(table, cx));
            restoreLayout();
            return;
        }
        Btn_Print->setEnabled(false);
        CurrentKindID = node->text(0);
        CurrentTypeDoc = node->text(1);
        CurrentTypeDocID = facts.typeDocId;
        // A kind whose type has no identifier ends the load here, with the journal closed and the
        // former columns still in the grid.
        if (CurrentTypeDocID.isNull() || CurrentTypeDocID.isEmpty())
            return;
        cx.kindId = CurrentKindID;
        cx.type = CurrentTypeDoc.toInt();
        BusyCursor busy;
        // This table has its own column set and offers neither creation nor deletion, whatever
        // rights the facts hold.
        if (table == JournalTable::UnAct) {
            Btn_NewAction->setEnabled(false);
            Btn_Del->setEnabled(false);
            Grid->clearColumns();
            createColumns(CommonColumns(CurrentTable) + PostingColumns(columns));
            setPeriodEnabled(!PeriodLocked);
            openJournal(JournalQuery(table, cx));
            restoreLayout();
            return;
        }
        // Type 350 cannot be created from here even with the CREATE right.
        Btn_NewAction->setEnabled(cx.type != 350 && facts.rights.may(QStringLiteral("CREATE")));
        Btn_Del->setEnabled(facts.rights.may(QStringLiteral("DELETE")));
        const int t = cx.type;
        // Types 70 to 79 except 76 switch the period controls off: type 75 disables them, while 76
        // and 80 leave them on unless PeriodLocked is set.
        setPeriodEnabled(!PeriodLocked && !(t >= 70 && t <= 79 && t != 76));
        columns.torgAgent = facts.torgAgent;
        const QList<JournalColumn> typeColumns = TypeColumns(t, columns);
        const JournalStatement statement = JournalQuery(table, cx);
        // Both the columns and the statement must know the type. The test stands before
        // clearColumns, so a refused type does not strip the grid.
        if (typeColumns.isEmpty() || !statement.isValid()) {
            ShowInfo(translated(QStringLiteral("Тип документа указан не привильно")));
            return;
        }
        cx.shopOperations.clear();
        JournalStatement run = statement;
        // Type 17 needs the translated operation names in its context. The statement above was
        // made without them and served the validity test, so it is built again once the list is
        // filled.
        if (t == 17) {
            for (const char* text : {"Выручка налично", "Выручка банк", "Списание", "Кредит покупателю",
                                     "Переоценка", "Торговая наценка", "Приход товаров"})
                cx.shopOperations << translated(QString::fromUtf8(text));
            run = JournalQuery(table, cx);
        }
        Grid->clearColumns();
        createColumns(CommonColumns(CurrentTable) + typeColumns);
        // Only these two tables get colour marks, and only after the journal has really opened.
        if (openJournal(run))
            marks_->enabled = table == JournalTable::Doc01 || table == JournalTable::DocHeader;
        const QString reportDir = GetReportDir(q);
        const QString& typeDoc = facts.typeDocText;
        // Printing needs a report file for the type: a type text of 17 looks for DocReg_17.fr3 in
        // the report directory.
        Btn_Print->setEnabled(!typeDoc.isEmpty() && QFileInfo::exists(reportDir + QStringLiteral("/DocReg_") +
                                                                      typeDoc + QStringLiteral(".fr3")));
        restoreLayout();
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
}

// Carries out what an opened document asks of the journal: 1 reloads, 2 creates, 3 deletes, 4 and
// 5 step to the previous and next row. The answer goes back through DocID of the lent record.
// Without a Rowguid column nothing happens and DocID keeps its value.
void TForm_Doc::followRequest(int action) {
    db::Dataset* ds = qDoc_.get();
    if (!Grid->columnByField(QStringLiteral("Rowguid")))
        return;
    // An empty id is written as Null, which tells the asking document that no current row is left.
    // Without a lent record the call does nothing.
    const auto writeKey = [this](const QString& id) {
        if (OpenRecDoc)
            OpenRecDoc->DocID = id.isEmpty() ? Variant::null() : Variant(id);
    };
    switch (action) {
    case 1:
        if (ds->isActive())
            reloadKeeping(CurrentDocId());
        break;
    case 2: {
        // createDocument makes the document without opening it, since the module that asked is
        // already open and takes the new id from the record. A blank id leaves both the journal
        // and DocID as they were.
        const Variant id = createDocument();
        if (!id.isBlank()) {
            reloadKeeping(id.toString());
            writeKey(id.toString());
        }
        break;
    }
    case 3: {
        // The module asked already; the document it shows goes, through the server with its copy.
        const QString id =
            OpenRecDoc && !OpenRecDoc->DocID.isBlank() ? OpenRecDoc->DocID.toString() : CurrentDocId();
        if (!id.isEmpty() && ds->isActive())
            deleteRows({id});
        // After the deletion DocID names whatever row is current now, or is Null when there is
        // none.
        writeKey(CurrentDocId());
        break;
    }
    case 4:
    case 5: {
        QTreeView* view = Grid->view();
        const QModelIndex cur = view->currentIndex();
        QModelIndex to = action == 4 ? view->indexAbove(cur) : view->indexBelow(cur);
        // The next document may be on the page not read yet.
        if (!to.isValid() && action == 5 && view->model()->canFetchMore({})) {
            view->model()->fetchMore({});
            to = view->indexBelow(cur);
        }
        // At either end of the journal there is no row to step to, so the current one stays and
        // its own id is written back.
        if (to.isValid())
            view->setCurrentIndex(to);
        writeKey(CurrentDocId());
        break;
    }
    default:
        break;
    }
}

// A 903 notice outside 1 to 5 goes on to the base form. A Work notice is answered here with 0
// whatever its parameter, so the base never sees one; a new Work command must be added in this
// branch.
qint64 TForm_Doc::onNotice(int wParam, qint64 lParam) {
    if (wParam == 903 && lParam >= 1 && lParam <= 5) {
        followRequest(int(lParam));
        return 0;
    }
    if (wParam == notice::Work) {
        if (lParam == 3)
            Btn_ExcelClick();
        return 0;
    }
    return TModuleForm::onNotice(wParam, lParam);
}

void TForm_Doc::keyPressEvent(QKeyEvent* event) {
    // Esc only raises the flag, which a running export looks at between documents. The key is not
    // passed on, so the base form does not act on it.
    if (event->key() == Qt::Key_Escape) {
        CancelRequested = true;
        return;
    }
    if (event->key() == Qt::Key_E && event->modifiers() == Qt::AltModifier) {
        Btn_ExcelClick();
        return;
    }
    if (event->key() == Qt::Key_H && event->modifiers() == Qt::AltModifier) {
        QWidget* w = QApplication::widgetAt(QCursor::pos());
        // Climbs from the widget under the pointer to the nearest one with a help keyword and
        // stops at the form itself, whose own keyword then serves. Over a widget outside this form
        // the climb can run out of parents, and nothing is shown.
        for (; w && w != this && w->property("helpKeyword").isNull(); w = w->parentWidget()) {
        }
        if (w && !w->property("helpKeyword").isNull())
            ShowInfo(w->property("helpKeyword").toString() + QStringLiteral("  ") + w->objectName());
        return;
    }
    TModuleForm::keyPressEvent(event);
}

// The tree has a custom menu policy, so a right click there opens its own menu and does not arrive
// here.
void TForm_Doc::contextMenuEvent(QContextMenuEvent* event) {
    // The role entries are reached from the form's own context menu.
    if (!P_Menu->isEmpty())
        P_Menu->popup(event->globalPos());
}

} // namespace zelm::tavrel
