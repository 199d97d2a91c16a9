/*
 * Shows documents in a grid beside a tree of their kinds, and lets the user load, open, create and
 * pick them. Choosing a kind runs TreeChange, which sets CurrentKind, CurrentType, HeaderTable and
 * often the period; loadList then turns these into a statement, opens qDoc_ and rebuilds the
 * columns. The database is reached through qVar_ for single values and qDoc_ for the rows, both
 * made by attach, which has to succeed before the window is shown or FormShow won't run. Column
 * changes are saved per document type, and the window size per user.
 */
#include "ListFrame.h"

#include "NewDocument.h"

#include "controls/ColorScheme.h"
#include "controls/GridColor.h"
#include "controls/U_cxGrid.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "controls/mPeriod.h"
#include "platform/BusyCursor.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/KindPeriod.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"
#include "runtime/mLang.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace zelm::tolvane {

namespace {

// A button of the tool strip with its hint.
TmBtn* toolButton(QWidget* panel, const char* name, const QString& caption, const QString& hint) {
    TmBtn* b = addToolButton(panel, name, caption);
    b->setToolTip(hint);
    return b;
}

} // namespace

TListFrame::TListFrame(const char* objectName) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QStringLiteral("Документы"));
    LangSection = P;
    setSendsClosingNotice(false);
    resize(900, 560);
    buildForm();
}

// The grid is a child widget and is destroyed in the base class, after qDoc_ has gone, so it has
// to let go of the dataset here.
TListFrame::~TListFrame() {
    Grid->setDataset(nullptr);
}

void TListFrame::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    L_Title = new QLabel(this);
    L_Title->setObjectName(QStringLiteral("L_Title"));
    L_Title->setFixedHeight(24);
    QFont title(QStringLiteral("Cambria"));
    title.setPixelSize(15);
    title.setBold(true);
    title.setItalic(true);
    L_Title->setFont(title);
    L_Title->hide();
    outer->addWidget(L_Title);

    auto* Splitter = new QSplitter(this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    outer->addWidget(Splitter);
    // Columns 0 and 1 are hidden and carry the kind's id and type, in the order fillTree writes
    // them and TreeChange reads them; column 2 is the visible title.
    Tree = new QTreeWidget(Splitter);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setColumnCount(3);
    Tree->setHeaderHidden(true);
    Tree->setColumnHidden(0, true);
    Tree->setColumnHidden(1, true);
    Tree->setRootIsDecorated(false);
    Tree->setIndentation(19);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont treeFont(QStringLiteral("Times New Roman"));
    treeFont.setPixelSize(15);
    Tree->setFont(treeFont);
    Tree->installEventFilter(this);

    auto* right = new QWidget(Splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    auto* Panel_TOOL = new QWidget(right);
    Panel_TOOL->setObjectName(QStringLiteral("Panel_TOOL"));
    Panel_TOOL->setFixedHeight(30);
    Panel_TOOL->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(Panel_TOOL);
    tools->setContentsMargins(2, 2, 2, 2);
    Btn_Load = toolButton(Panel_TOOL, "Btn_Load", QStringLiteral("Загрузить"), QStringLiteral("Загрузить"));
    Btn_Ins = toolButton(Panel_TOOL, "Btn_Ins", QStringLiteral("Новый"), QStringLiteral("Следующая запись"));
    Btn_Del = toolButton(Panel_TOOL, "Btn_Del", QStringLiteral("Удалить"), QStringLiteral("Сохранить "));
    Btn_Del->setEnabled(false);
    Btn_Select =
        toolButton(Panel_TOOL, "Btn_Select", QStringLiteral("Выбрать"), QStringLiteral("Следующая запись"));
    for (QWidget* w : {static_cast<QWidget*>(Btn_Load), static_cast<QWidget*>(Btn_Ins),
                       static_cast<QWidget*>(Btn_Del), static_cast<QWidget*>(Btn_Select)})
        tools->addWidget(w);
    QFont dateFont(QStringLiteral("Cambria"));
    dateFont.setPixelSize(15);
    dateFont.setBold(true);
    auto* Label3 = new QLabel(QStringLiteral("С"), Panel_TOOL);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto* Label4 = new QLabel(QStringLiteral("ПО"), Panel_TOOL);
    Label4->setObjectName(QStringLiteral("Label4"));
    Date_1 = new QDateEdit(Panel_TOOL);
    Date_1->setObjectName(QStringLiteral("Date_1"));
    Date_2 = new QDateEdit(Panel_TOOL);
    Date_2->setObjectName(QStringLiteral("Date_2"));
    for (QDateEdit* d : {Date_1, Date_2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setFont(dateFont);
    }
    Period_Doc = new TmPeriod(Panel_TOOL);
    Period_Doc->setObjectName(QStringLiteral("Period_Doc"));
    Period_Doc->setText(QStringLiteral("Период"));
    tools->addSpacing(8);
    tools->addWidget(Label3);
    tools->addWidget(Date_1);
    tools->addWidget(Label4);
    tools->addWidget(Date_2);
    tools->addWidget(Period_Doc);
    tools->addStretch();
    Btn_Exit = toolButton(Panel_TOOL, "Btn_Exit", QStringLiteral("Выход"), QStringLiteral("Выход"));

    Grid = new TmGrid(right);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->view()->setObjectName(QStringLiteral("V_Doc"));
    Grid->setReadOnly(true);
    Grid->setMultiSelect(true);
    Grid->setFooterVisible(true);
    Grid->view()->installEventFilter(this);
    rightLayout->addWidget(Panel_TOOL);
    rightLayout->addWidget(Grid);
    Splitter->addWidget(Tree);
    Splitter->addWidget(right);
    Splitter->setStretchFactor(1, 1);
    // Wide enough for the kinds' titles; the user may narrow it.
    Splitter->setSizes({230, 740});

    connect(Btn_Load, &QToolButton::clicked, this, [this] { Btn_LoadClick(); });
    connect(Btn_Ins, &QToolButton::clicked, this, [this] { NewDocument(); });
    connect(Btn_Select, &QToolButton::clicked, this, [this] { Select(); });
    // ResClose is set before close so that ResultText, asked afterwards, gives an empty string
    // instead of the current row.
    connect(Btn_Exit, &QToolButton::clicked, this, [this] {
        ResClose = true;
        close();
    });
    connect(Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { TreeChange(node); });
    connect(Grid->view(), &QAbstractItemView::doubleClicked, this, [this] { OpenCurrent(); });
    // Only copies the chosen range into the two date fields; it takes effect at the next load.
    Period_Doc->OnDateChange = [this](TmPeriod* p) {
        Date_1->setDate(p->Date_1.date());
        Date_2->setDate(p->Date_2.date());
    };
    // Saves the user's own column changes. loadingColumns_ holds this back while loadList applies
    // the stored layout, which would otherwise be written back as if the user had made it.
    connect(Grid, &TmGrid::columnMoved, this, [this](TmGridColumn* column) {
        if (!loadingColumns_ && Srm)
            ViewSaveColumnState(*Grid, GridLayoutFile(*Srm), layoutSection(), column);
    });
    connect(Grid, &TmGrid::columnResized, this, [this](TmGridColumn* column) {
        if (!loadingColumns_ && Srm)
            ViewSaveColumnWidth(*Grid, GridLayoutFile(*Srm), layoutSection(), column);
    });
}

// A null connection returns false and changes nothing, so the frame stays without qVar_ and
// showEvent, loadList and NewDocument do no work.
bool TListFrame::attach(db::Connection* connection) {
    if (!connection)
        return false;
    qVar_ = std::make_unique<db::Query>(*connection);
    qDoc_ = std::make_unique<db::Dataset>(connection);
    qDoc_->setObjectName(QStringLiteral("Q_Doc"));
    Grid->setDataset(qDoc_.get());
    return true;
}

// Keeps each translated text for the life of the frame, so rebuilding the columns at every load
// doesn't ask the database for the same captions again.
QString TListFrame::translated(const QString& text) {
    auto it = translations_.constFind(text);
    if (it != translations_.constEnd())
        return *it;
    const QString t = qVar_ ? Translate(*qVar_, P, text) : text;
    translations_.insert(text, t);
    return t;
}

// The session's working date; with no session, a zero Date_Cur or an invalid date it falls back to
// today.
QDate TListFrame::workingDate() const {
    const QDate d = Srm && Srm->Date_Cur != 0 ? Variant::dateTimeFromDays(Srm->Date_Cur).date() : QDate();
    return d.isValid() ? d : QDate::currentDate();
}

// Needs a successful attach, as qVar_ is used unchecked.
void TListFrame::prepareWindow() {
    db::Query& q = *qVar_;
    UserID = Srm ? GetObjectID(q, Variant("USERS"), Srm->Login) : Variant::null();
    auto* Panel_TOOL = findChild<QWidget*>(QStringLiteral("Panel_TOOL"));
    const mColor color = ApplyColorScheme(q, Srm, TColorSchemeKind::Form, Panel_TOOL, Btn_Load);
    ApplyGridColor(Grid, color);
    // The last size the user gave the window; errors reading it leave the design size.
    if (!IsEmptyVar(UserID)) {
        // Both values have to be positive, so a size with one part not stored is ignored as a
        // whole.
        try {
            const int h = ReadIvl(q, UserID, Variant(heightKey())).toInt();
            const int w = ReadIvl(q, UserID, Variant(widthKey())).toInt();
            if (h > 0 && w > 0)
                resize(w, h);
        } catch (const db::DbException&) {
        }
    }
    // Runs after the resize because the position depends on the final width: with a right edge of
    // 1919 and a width of 900, the window starts at x = 1014. An embedded frame is placed by its
    // parent.
    if (!parentWidget()) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        move(screen.right() - width() - 5, screen.top() + 5);
    }
    ResClose = false;
    // A starting value only; TreeChange replaces it when the kind has a period of its own.
    Date_1->setDate(QDate::currentDate());
    Date_2->setDate(QDate::currentDate());
}

// Adds to the rows already in the tree and clears nothing. Signals are blocked so that filling
// can't start a load through TreeChange; selectFirstKind does that once the tree is complete.
void TListFrame::fillTree(const QList<ListKind>& kinds, bool translate, int image) {
    const QSignalBlocker quiet(Tree);
    for (const ListKind& k : kinds) {
        const QString title = translate ? Translate(*qVar_, QStringLiteral("Объекты"), k.title) : k.title;
        auto* item = new QTreeWidgetItem(QStringList{k.id, k.typeDoc, title});
        item->setData(0, Qt::UserRole, image);
        Tree->addTopLevelItem(item);
    }
}

void TListFrame::selectFirstKind() {
    Tree->setFocus();
    if (Tree->topLevelItemCount() > 0) {
        // Setting the item that is already current emits no currentItemChanged, so TreeChange is
        // called directly; otherwise the list would stay unloaded.
        if (Tree->currentItem() == Tree->topLevelItem(0))
            TreeChange(Tree->topLevelItem(0));
        else
            Tree->setCurrentItem(Tree->topLevelItem(0));
    }
    Grid->view()->setFocus();
}

// Makes the node's kind the current one and loads its list. A null node empties CurrentKind, which
// loadList and NewDocument take as nothing to do. A database error is shown and the load is
// skipped.
void TListFrame::TreeChange(QTreeWidgetItem* node) {
    if (!node) {
        CurrentKind.clear();
        return;
    }
    db::Query& q = *qVar_;
    try {
        CurrentKind = node->text(0);
        CurrentType = node->text(1).toInt();
        const QDate work = workingDate();
        // Without a period for this kind the dates stay as they are, so the range chosen for the
        // previous kind carries over.
        if (const auto period = KindPeriod(ReadIvl(q, Variant(CurrentKind), Variant("DATEPERIOD")).toInt(),
                                           work, QDate::currentDate(), YearEnd::WorkingDate)) {
            Date_1->setDate(period->first);
            Date_2->setDate(period->second);
        }
        qDoc_->close();
        // HeaderTable has to be known before the load: loadList hands it to ListQuery, and
        // NewDocument decides by it whether a document can be created.
        HeaderTable =
            ReadMvlC(q, Variant("TYPEDOC"), Variant(QString::number(CurrentType)), Variant("DOCTABLE"));
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
        return;
    }
    Btn_LoadClick();
}

// Type 310 gives TOLVANE_310, so kinds of the same type share one saved layout.
QString TListFrame::layoutSection() const {
    return QStringLiteral("TOLVANE_") + QString::number(CurrentType);
}

// Call it after qDoc_ has been opened: the generic columns are added only for fields the dataset
// really has. Hidden columns are created too, but their captions aren't translated.
void TListFrame::createColumns(const QList<ListColumn>& columns, bool generic) {
    Grid->beginUpdate();
    Grid->clearColumns();
    for (const ListColumn& c : columns) {
        const bool shown = !(c.flags & Hidden);
        TmGridColumn* col =
            Grid->addColumn(c.field, shown && !(c.flags & AsIs) ? translated(c.caption) : c.caption, c.width);
        col->setVisible(shown);
        if (c.flags & Label)
            col->setAlignment(Qt::AlignCenter);
        if (c.flags & Money)
            col->setDisplayFormat(QStringLiteral("########0.00"));
        // Document dates are days; a shift's opening keeps its time.
        if (c.field == QLatin1String("DocDate")) {
            col->setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
            // The date column is at least as wide as a full date in the current font plus 12
            // pixels: if the text measures 80, a configured width of 70 becomes 92, while 120
            // stays.
            col->setWidth(std::max(
                c.width, Grid->view()->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 ")) + 12));
        } else if (c.field == QLatin1String("Created"))
            col->setDisplayFormat(QStringLiteral("dd.mm.yyyy hh:nn"));
        if (c.flags & Sum)
            col->setFooter(TSummaryKind::skSum, QStringLiteral("########0.00"));
    }
    // A table without columns of its own still shows when and which document each row is.
    if (generic)
        for (const auto& [field, caption] :
             {std::pair{"DocDate", "Дата"}, std::pair{"DocNum", "№"}, std::pair{"DocSum", "Сумма"}})
            if (qDoc_->fieldIndex(QString::fromLatin1(field)) >= 0)
                Grid->addColumn(QString::fromLatin1(field), translated(QString::fromUtf8(caption)), 90);
    Grid->endUpdate();
}

// Passing false leaves the contrId from listContext in force; the null is not used.
void TListFrame::Btn_LoadClick() {
    loadList(Variant::null(), false);
}

// The first show with a connection runs FormShow once. shown_ is set beforehand, so neither an
// error nor a repeated show runs it again; without qVar_ it stays false and a later show can still
// do the work.
void TListFrame::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    if (shown_ || !qVar_)
        return;
    shown_ = true;
    try {
        FormShow();
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
}

// Reads the list for the current kind and period. With useContr the given contrId replaces the one
// from listContext, even when it is null.
void TListFrame::loadList(const Variant& contrId, bool useContr) {
    if (!qVar_ || CurrentKind.isEmpty())
        return;
    BusyCursor busy;
    // The grid is detached while the dataset is closed and given a new statement. Each way out
    // from here has to attach it again, as the period check below does.
    Grid->setDataset(nullptr);
    qDoc_->close();
    // Equal dates pass and mean a single day; a range from the 10th to the 5th is refused before
    // any statement is built.
    if (Date_1->date() > Date_2->date()) {
        Grid->setDataset(qDoc_.get());
        ShowInfo(translated(QStringLiteral("Начало периода позже его конца")));
        return;
    }
    // listContext comes first and the frame's own type, table, kind and dates are written over it,
    // so these always match the tree and the date fields.
    ListContext cx = listContext();
    if (useContr)
        cx.contrId = contrId;
    cx.type = CurrentType;
    cx.docTable = HeaderTable;
    cx.kindId = CurrentKind;
    cx.d1 = Date_1->date();
    cx.d2 = Date_2->date();
    const ListStatement statement = ListQuery(cx);
    if (statement.toClipboard)
        CopyToClipboard(Variant(statement.sql));
    qDoc_->setSql(statement.sql);
    qDoc_->setParams(statement.params);
    // Set before open, because it makes the dataset fetch rows in pages of ListPageRows; code that
    // looks for a row must be ready to fetch further pages, as NewDocument does.
    qDoc_->setPaging(statement.orderKeys, ListPageRows);
    const bool ok = qDoc_->open();
    Grid->setDataset(qDoc_.get());
    // Runs even when open failed, so the grid shows this kind's columns and not those of the
    // previous one.
    createColumns(ListColumns(cx), !HasFixedList(cx));
    if (!ok) {
        ShowInfo(SqlErrorText(qDoc_->lastError(), QString()));
        return;
    }
    // Titles and first rows whole ("Не оплачен", not "Не опла..."), unless a saved layout says otherwise.
    Grid->fitToContent();
    // The order matters: widths fitted to the content come first, the saved layout overrides them,
    // and only then is the total measured.
    if (Srm) {
        loadingColumns_ = true;
        ViewLoadColumns(*Grid, GridLayoutFile(*Srm), layoutSection());
        // The columns fill a wider view; a narrower one scrolls rather than cut every text short.
        int shown = 0;
        for (const TmGridColumn* c : Grid->visibleColumns())
            shown += c->width();
        // With a client width of 900, columns totalling 800 are stretched, while a total of 860 is
        // left alone because it is not below 850.
        if (shown < Grid->clientWidth() - 50)
            ViewFitColumns(*Grid);
        loadingColumns_ = false;
    }
}

// Gives null instead of failing when there is no open dataset, no current row or no such field, so
// callers need only test the value.
Variant TListFrame::current(const QString& field) const {
    const int row = Grid->currentRow();
    if (!qDoc_ || !qDoc_->isActive() || row < 0 || qDoc_->fieldIndex(field) < 0)
        return Variant::null();
    return Grid->value(row, field);
}

// Three outcomes: an empty string after Btn_Exit, "-" when there is no row to return, otherwise
// the Rowguid of the current row as text.
QString TListFrame::ResultText() const {
    if (ResClose)
        return QString();
    if (!qDoc_ || !qDoc_->isActive() || qDoc_->recordCount() == 0)
        return QStringLiteral("-");
    const Variant id = current(QStringLiteral("Rowguid"));
    return id.isBlank() ? QStringLiteral("-") : id.toString();
}

void TListFrame::OpenCurrent() {
    if (!qDoc_->isActive() || qDoc_->recordCount() == 0)
        return;
    OpenDocument(*qVar_, handleOf(this), current(QStringLiteral("Rowguid")), Srm);
}

void TListFrame::NewDocument() {
    if (CurrentKind.isEmpty() || !qVar_)
        return;
    // Only these two header tables get new documents from here; for any other the call ends
    // silently.
    const ListTable table = TableOf(HeaderTable);
    if (table != ListTable::Doc01 && table != ListTable::DocHeader)
        return;
    // The word struct is needed: inside the class the plain name NewDocument finds this method,
    // not the type.
    struct NewDocument d;
    d.docTable = HeaderTable;
    d.kindId = CurrentKind;
    d.type = CurrentType;
    d.today = QDate::currentDate();
    d.workDate = workingDate();
    d.settingsId = Srm ? Srm->VarID : Variant::null();
    newDocumentFields(d);
    // Assigned after newDocumentFields, so a contractId set there would be overwritten.
    d.contractId = contractToImport();
    Variant id;
    try {
        id = CreateDocument(*qVar_, d);
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
        return;
    }
    Btn_LoadClick();
    // The new document becomes the current row when the period shows it.
    for (int row = 0; qDoc_->isActive() && row < qDoc_->recordCount(); ++row) {
        if (qDoc_->fieldAt(row, qDoc_->fieldIndex(QStringLiteral("Rowguid"))).asString() == id.toString()) {
            qDoc_->moveTo(row);
            break;
        }
        // At the last loaded row the next page is fetched, recordCount grows and the loop goes on.
        // With pages of 100, row 99 brings in rows 100 to 199. If the document is outside the
        // period, the search ends after the last page.
        if (row + 1 == qDoc_->recordCount() && qDoc_->canFetchMore())
            qDoc_->fetchMore();
    }
    // Opened by its id, not through the current row, so it also opens when the list doesn't show
    // it.
    OpenDocument(*qVar_, handleOf(this), id, Srm);
}

// Notice 1 with 1 rereads the rows and 1 with 2 creates a document of the current kind; both
// return 0, and other notices go to the base class.
qint64 TListFrame::onNotice(int wParam, qint64 lParam) {
    // What a document opened from the list asks of it (wParam is the MessageID of its record).
    if (wParam == 1 && lParam == 1) {
        if (qDoc_ && qDoc_->isActive())
            qDoc_->refresh();
        return 0;
    }
    if (wParam == 1 && lParam == 2) {
        NewDocument();
        return 0;
    }
    return TModuleForm::onNotice(wParam, lParam);
}

// F10 in the grid picks the row and goes no further. The tree has this filter too, but its keys
// pass to the base class.
bool TListFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == Grid->view() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10) {
        Select();
        return true;
    }
    return TModuleForm::eventFilter(watched, event);
}

// Stores the size that prepareWindow reads back under the same keys. Resizes before the window is
// visible, or of an embedded frame, aren't stored, as they don't come from the user sizing a
// window. A database error is dropped, because only the remembered size is lost.
void TListFrame::resizeEvent(QResizeEvent* event) {
    TModuleForm::resizeEvent(event);
    if (!isVisible() || !qVar_ || !Srm || parentWidget())
        return;
    try {
        const Variant user = GetObjectID(*qVar_, Variant("USERS"), Srm->Login);
        if (IsEmptyVar(user))
            return;
        WriteIvl(*qVar_, user, Variant(heightKey()), height());
        WriteIvl(*qVar_, user, Variant(widthKey()), width());
    } catch (const db::DbException&) {
    }
}

} // namespace zelm::tolvane
