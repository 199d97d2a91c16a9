/*
 * Runs the card of one report line together with a grid of accounts stored in Object_Msk. The
 * checked radio button decides which of two lists is in force, and ChildFormOpen reopens the
 * grid's dataset with that list's name and the line's RowGuid. Typed cells go through setRowInput
 * and picked accounts through GridColumns1EditButtonClick; both meet in setAccountCode, which
 * keeps an account's code and id together. New rows get their owner, number and id from
 * fillNewRow, at the latest just before they are stored. buildCard must run first, because the
 * slots and button updates use the dataset and the helper query made there.
 */
#include "U_FFormJurnal.h"

#include "CardWidgets.h"
#include "DetailRows.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridInput.h"
#include "controls/mLvl.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ModuleCall.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

CardOptions jurnalOptions() {
    CardOptions o;
    o.appendOnNew = false;
    o.starKey = false;
    o.prevNextAlways = true;
    o.closeMode = CloseMode::Post;
    return o;
}

using MskFn = void(db::Dataset* DS, Variant ClassMsk, Variant DomainName, Variant CodeID, VarSrm* Srm);

// The class used for code and id lookups, for the pickers and for the Fennick call. The SQL in
// Btn_CopyClick repeats it as a literal, so the two must change together.
const QString accountClass = QStringLiteral("ACCOUNT");

// SQLSTATE 23505 is PostgreSQL's unique violation, read here as an account listed twice. The empty
// result for other errors means that this function has no wording of its own for them.
QString explainListRow(const db::DbError& error) {
    if (error.sqlstate == u"23505")
        return QStringLiteral("Этот счет уже есть в списке строки: строка списка не сохранена.");
    return {};
}

} // namespace

TCardForm* newFormJurnal() {
    return new TFormJurnal;
}

TFormJurnal::TFormJurnal() : TCardForm(jurnalOptions()) {
    setObjectName(QStringLiteral("TFormJurnal"));
    setWindowTitle(QString());
    QFont bold = C_Code->font();
    bold.setBold(true);
    for (TDbEdit* e : {C_Code, C_Title}) {
        e->setFont(bold);
        e->setToolTip(QStringLiteral("Нумерация в отчете"));
    }
    C_Code->setAlignment(Qt::AlignCenter);
    if (auto* label = findChild<QLabel*>(QStringLiteral("L_C_Title")))
        label->setText(QStringLiteral("Текст строки"));
    resize(640, 560);
}

// Q_Pellacor_ is a member and is destroyed before the base destructor deletes the child widgets,
// so without this step the grid would still point at a destroyed dataset. Grid is null if
// buildCard never ran.
TFormJurnal::~TFormJurnal() {
    // The grid lets go of the list before it goes.
    if (Grid)
        Grid->setDataset(nullptr);
}

void TFormJurnal::buildCard() {
    QWidget* page = C_Code->parentWidget();
    C_Account = attributeEdit(this, page, QStringLiteral("C_Account"), accountClass, 0, accountClass);
    C_Account->setAlignment(Qt::AlignCenter);
    connect(addPickerButton(C_Account), &QAction::triggered, this, &TFormJurnal::C_AccountEditButtons0Click);
    mLvl24 = new TmLvl(page);
    mLvl24->setObjectName(QStringLiteral("mLvl24"));
    mLvl24->setText(QStringLiteral("Включить все корреспондеции"));
    mLvl24->mVarName = QStringLiteral("ALLCOR");
    mLvl24->DataSet = &Q_Var();
    mLvl24->bind(&Q_Object(), QStringLiteral("RowGuid"));
    addField(QStringLiteral("Счет"), C_Account, 1, 0);
    fieldGrid()->addWidget(mLvl24, 3, 1, 1, 3);

    auto* directions = new QGroupBox(page);
    directions->setObjectName(QStringLiteral("GroupBox_Direction"));
    auto* dl = new QVBoxLayout(directions);
    Ch_Account = new QRadioButton(QStringLiteral("В дебет счета с кредита счетов"), directions);
    Ch_Account->setObjectName(QStringLiteral("Ch_Account"));
    Ch_CorAccount = new QRadioButton(QStringLiteral("С кредита счета в дебет счетов"), directions);
    Ch_CorAccount->setObjectName(QStringLiteral("Ch_CorAccount"));
    // setChecked does not emit clicked, so no list is opened here, where Q_Pellacor_ does not
    // exist yet. The first list is opened by cardShown.
    Ch_Account->setChecked(true);
    dl->addWidget(Ch_Account);
    dl->addWidget(Ch_CorAccount);
    bodyLayout()->addWidget(directions);
    // clicked fires once, for the button the user pressed; toggled would fire for both buttons on
    // a change of direction and load the list twice.
    connect(Ch_Account, &QRadioButton::clicked, this, &TFormJurnal::ChildFormOpen);
    connect(Ch_CorAccount, &QRadioButton::clicked, this, &TFormJurnal::ChildFormOpen);

    Panel_Active = new QWidget(page);
    Panel_Active->setObjectName(QStringLiteral("Panel_Active"));
    auto* al = new QVBoxLayout(Panel_Active);
    al->setContentsMargins(0, 4, 0, 0);
    Panel_TOOL_1 = addRowBar(Panel_Active, "Panel_TOOL_1");
    Btn_New = addRowButton(Panel_TOOL_1, "Btn_New", QStringLiteral("Новая запись"), QString(), Q_Var());
    Btn_List = addRowButton(Panel_TOOL_1, "Btn_List", QStringLiteral("Выбрать счета"), QString(), Q_Var());
    Btn_Copy =
        addRowButton(Panel_TOOL_1, "Btn_Copy", QStringLiteral("Копировать"), QStringLiteral("COPY"), Q_Var());
    Btn_Pst_Pellacor = addRowButton(Panel_TOOL_1, "Btn_Pst_Pellacor", QStringLiteral("Сохранить "),
                                    QStringLiteral("SAVE"), Q_Var());
    Btn_Delete = addRowButton(Panel_TOOL_1, "Btn_Delete", QStringLiteral("Удалить"), QStringLiteral("DELETE"),
                              Q_Var());
    Btn_Pst_Pellacor->setEnabled(false);
    al->addWidget(Panel_TOOL_1);
    connect(Btn_New, &QToolButton::clicked, this, &TFormJurnal::Btn_NewClick);
    connect(Btn_List, &QToolButton::clicked, this, &TFormJurnal::Btn_ListClick);
    connect(Btn_Copy, &QToolButton::clicked, this, &TFormJurnal::Btn_CopyClick);
    connect(Btn_Pst_Pellacor, &QToolButton::clicked, this, &TFormJurnal::Btn_Pst_PellacorClick);
    connect(Btn_Delete, &QToolButton::clicked, this, &TFormJurnal::Btn_DeleteClick);

    // One helper query on the card's connection, lent to the title, id and next-number lookups
    // below. It is made before the dataset whose handlers use it.
    titles_ = std::make_unique<db::Query>(*cardConnection());
    Q_Pellacor_ = std::make_unique<db::Dataset>(cardConnection());
    db::Dataset& q = *Q_Pellacor_;
    // $1 is the list name and $2 the line's id, in the order ChildFormOpen passes them. Rows with
    // the same number are sorted by account code.
    q.setSql(QStringLiteral("select RowGuid, MasterID, CodeID, Ord, CodeMsk, MskID from dbo.Object_Msk "
                            "where MasterID = $1 and CodeID = $2::uuid order by Ord, CodeMsk"));
    // Title is not a column of the table: it is worked out for a row from MskID. Writes go to
    // Object_Msk by RowGuid, so RowGuid has to stay in the select.
    q.addCalculatedField(QStringLiteral("Title"), db::FieldType::Text);
    q.setUpdateTable(QStringLiteral("Object_Msk"), {QStringLiteral("RowGuid")});
    // A row without an account id gets an empty title and costs no lookup.
    q.events().onCalcFields = [this](db::Dataset& ds) {
        const Variant id = ds.field(QStringLiteral("MskID")).asVariant();
        ds.field(QStringLiteral("Title"))
            .setValue(Variant(id.isBlank() ? QString() : GetObjectTitle(*titles_, Variant(1), id)));
    };
    // Rows appended here or by Fennick's check list get their owner and number before they are stored.
    q.events().beforePost = [this](db::Dataset&) {
        // fillNewRow leaves at once unless the row is being inserted, so posting an edited row
        // does not change its owner or number.
        fillNewRow();
        return true;
    };
    connect(&q, &db::Dataset::rowsChanged, this, &TFormJurnal::updateListButtons);
    connect(&q, &db::Dataset::resetDone, this, &TFormJurnal::updateListButtons);

    Grid = new TmGrid(Panel_Active);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDataset(&q);
    Grid->addColumn(QStringLiteral("Ord"), QStringLiteral("№"), 37)->setAlignment(Qt::AlignCenter);
    Grid->addColumn(QStringLiteral("CodeMsk"), QStringLiteral("Код"), 61)->setAlignment(Qt::AlignCenter);
    // Read-only because the title is derived from the account; it changes through the code column.
    Grid->addColumn(QStringLiteral("Title"), QStringLiteral("Наименование"), 285)->setReadOnly(true);
    // The first callback receives the text of an edited cell. The second limits the cell button to
    // CodeMsk, and the third opens the account picker for it.
    auto* input = new GridInputDelegate(
        Grid, [this](const QString& field, const QString& text) { setRowInput(field, text); },
        [](const QString& field) {
            return field.compare(QStringLiteral("CodeMsk"), Qt::CaseInsensitive) == 0;
        },
        [this](const QString&) { GridColumns1EditButtonClick(); });
    input->setSubmitOnEnter(false);
    Grid->view()->setItemDelegate(input);
    Grid->setMinimumHeight(200);
    al->addWidget(Grid, 1);
    bodyLayout()->addWidget(Panel_Active, 1);
}

// shown_ is set first, so later table openings reload the list through afterTableopen.
// ChildFormOpen stands outside the try block: a failure to read the title or the grid scheme is
// reported, and the list still opens.
void TFormJurnal::cardShown() {
    shown_ = true;
    try {
        const QString cls = GetClassID(Q_Var(), PP->RowGuid).trimmed().toUpper();
        setWindowTitle(cls.isEmpty() ? QString() : GetClassTitle(Q_Var(), 1, cls));
        applyCardGridScheme(Q_Var(), Srm, Panel_TOOL_1, Btn_Prev, Grid);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    ChildFormOpen();
}

// The account and the flag can be edited only once the line is stored. Until the card has been
// shown the list is left alone, because cardShown opens it.
void TFormJurnal::afterTableopen() {
    C_Account->setReadOnly(!rowStored());
    mLvl24->setEnabled(rowStored());
    if (shown_)
        ChildFormOpen();
}

// The list holds the other side of the entry. With Ch_Account checked the line's account is
// debited, so the list in force is the credited accounts, LISTCRT; with Ch_CorAccount it is the
// debited ones, LISTDBT.
QString TFormJurnal::DomainPellacor() const {
    if (Ch_Account->isChecked())
        return QStringLiteral("LISTCRT");
    if (Ch_CorAccount->isChecked())
        return QStringLiteral("LISTDBT");
    return {};
}

// Both lists hold accounts, so the class differs only when no direction is checked: then it is
// empty, like the list name.
QString TFormJurnal::ClassPellacor() const {
    return DomainPellacor().isEmpty() ? QString() : accountClass;
}

// The dataset is closed before anything is tested, so with no direction checked or a blank RowGuid
// the rows of the previous list or line do not stay behind. The buttons are updated in either
// case, also after a failed open.
void TFormJurnal::ChildFormOpen() {
    db::Dataset& q = *Q_Pellacor_;
    q.close();
    const QString list = DomainPellacor();
    if (!list.isEmpty() && !PP->RowGuid.isBlank()) {
        q.setParams({Variant(list), fds::idParam(PP->RowGuid)});
        if (!q.open())
            showInfo(this, SqlErrorText(q.lastError(), QString()));
    }
    updateListButtons();
}

// Completes a row that is being inserted and ignores other states. It may run twice for one row,
// from Btn_NewClick and again before the post, so RowGuid, Ord and MskID are set only while null.
// The owner is written each time, which ties rows added by Fennick to the list and line in force.
void TFormJurnal::fillNewRow() {
    db::Dataset& q = *Q_Pellacor_;
    if (q.state() != db::DatasetState::Insert)
        return;
    const auto blank = [&](const char* f) { return q.field(QLatin1String(f)).isNull(); };
    if (blank("RowGuid"))
        q.field(QStringLiteral("RowGuid")).setValue(Variant(NewGuidStr()));
    q.field(QStringLiteral("MasterID")).setValue(Variant(DomainPellacor()));
    q.field(QStringLiteral("CodeID")).setValue(fds::idParam(PP->RowGuid));
    // The next number is one above the highest stored in this list: numbers 1, 2 and 5 give 6, and
    // an empty list gives 1 through coalesce.
    if (blank("Ord"))
        q.field(QStringLiteral("Ord"))
            .setValue(fds::openValue(*titles_,
                                     QStringLiteral("select coalesce(max(Ord), 0) + 1 from dbo.Object_Msk "
                                                    "where MasterID = $1 and CodeID = $2::uuid"),
                                     {Variant(DomainPellacor()), fds::idParam(PP->RowGuid)}));
    // A row may arrive with a code but no account id; the id is then looked up from the code.
    if (blank("MskID") && !blank("CodeMsk"))
        q.field(QStringLiteral("MskID"))
            .setValue(
                GetObjectID(*titles_, Variant(accountClass), q.field(QStringLiteral("CodeMsk")).asVariant()));
}

// Sets code and id as a pair on a row that is already in edit or insert. An unknown code stays in
// the row with a null id, which leaves the title empty. The lookup can throw db::DbException, so
// callers catch it.
void TFormJurnal::setAccountCode(const QString& code) {
    db::Dataset& q = *Q_Pellacor_;
    q.field(QStringLiteral("CodeMsk")).setValue(Variant(code.trimmed()));
    const Variant id = code.trimmed().isEmpty()
                           ? Variant::null()
                           : GetObjectID(*titles_, Variant(accountClass), Variant(code.trimmed()));
    q.field(QStringLiteral("MskID")).setValue(id.isBlank() ? Variant::null() : id);
}

// Puts the current row into edit if needed and changes one field, but does not store it; the row
// waits for the save button or for an action that posts it first.
void TFormJurnal::setRowInput(const QString& field, const QString& text) {
    db::Dataset& q = *Q_Pellacor_;
    if (!q.isActive() || q.recordCount() == 0)
        return;
    try {
        if (!rowEditing(q) && !q.edit())
            return;
        if (field.compare(QStringLiteral("CodeMsk"), Qt::CaseInsensitive) == 0) {
            setAccountCode(text);
        } else if (field.compare(QStringLiteral("Ord"), Qt::CaseInsensitive) == 0) {
            bool number = false;
            const int ord = text.trimmed().toInt(&number);
            // toInt also fails on empty text, so emptiness is tested apart: "7" gives 7, "7a" is
            // refused and leaves the field as it was, and empty text gives null. In a new row a
            // null number is filled in by fillNewRow at the post.
            if (!number && !text.trimmed().isEmpty()) {
                showInfo(this,
                         QStringLiteral("Номер «%1» не целое число: номер строки не изменен.").arg(text));
                return;
            }
            q.field(QStringLiteral("Ord"))
                .setValue(text.trimmed().isEmpty() ? Variant::null() : Variant(ord));
        }
        // The account's title shows at once.
        q.recalculate();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    updateListButtons();
}

// Rereads the list in its sort order, but not while a row is being edited, so that input not yet
// stored is kept.
void TFormJurnal::refreshList() {
    if (Q_Pellacor_->isActive() && !rowEditing(*Q_Pellacor_))
        Q_Pellacor_->refresh();
    updateListButtons();
}

void TFormJurnal::Btn_NewClick() {
    db::Dataset& q = *Q_Pellacor_;
    if (DomainPellacor().isEmpty() || !q.isActive() || !rowStored())
        return;
    // The row being edited is stored before another is added. If it cannot be stored, the user
    // stays on it and no new row appears.
    if (rowEditing(q) && !postRow(this, q, explainListRow))
        return;
    if (!q.append())
        return;
    // Filled now so that the user sees the number at once. If the lookup fails, the row stays, and
    // the handler before the post tries again.
    try {
        fillNewRow();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    Btn_Pst_Pellacor->setEnabled(true);
    QTreeView* v = Grid->view();
    // Column 1 is CodeMsk in the order set in buildCard, so the user starts on the account code.
    // Moving the columns there means changing this index.
    v->setCurrentIndex(v->model()->index(q.currentRow(), 1));
    v->setFocus();
}

void TFormJurnal::Btn_Pst_PellacorClick() {
    // Reread after a successful post, since a changed number may move the row.
    if (postRow(this, *Q_Pellacor_, explainListRow))
        refreshList();
    updateListButtons();
}

void TFormJurnal::Btn_DeleteClick() {
    // At once, without a question.
    removeCurrentRow(this, *Q_Pellacor_, QString());
    updateListButtons();
}

// Replaces the account of the current row with a picked one. Unlike a typed code, the choice is
// posted at once.
void TFormJurnal::GridColumns1EditButtonClick() {
    db::Dataset& q = *Q_Pellacor_;
    if (!q.isActive() || q.recordCount() == 0)
        return;
    const Variant code =
        DomainCodeDlg(Q_Var(), Variant(accountClass), Variant(QStringLiteral("1")), Variant(),
                      q.field(QStringLiteral("CodeMsk")).asVariant(), Variant(QStringLiteral("1")), Srm);
    if (code.isBlank())
        return;
    try {
        if (!rowEditing(q) && !q.edit())
            return;
        setAccountCode(code.toString());
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
        // Stops before the post: setAccountCode writes the code before it looks up the id, so
        // after a failed lookup the two may not belong together.
        return;
    }
    if (postRow(this, q, explainListRow))
        refreshList();
}

void TFormJurnal::Btn_ListClick() {
    const QString list = DomainPellacor();
    if (list.isEmpty() || !Q_Pellacor_->isActive() || !rowStored())
        return;
    // An edited row is stored first, so Fennick does not receive the dataset in the middle of an
    // edit.
    if (rowEditing(*Q_Pellacor_) && !postRow(this, *Q_Pellacor_, explainListRow))
        return;
    {
        // The block ends the life of the call object before the list is reread.
        ModuleCall call(Q_Var(), QStringLiteral("Fennick.dll"));
        if (!call.isLoaded()) {
            showInfo(this, call.module().errorText());
            return;
        }
        // Msk works on the grid's own dataset, so rows it posts there pass through the beforePost
        // handler and fillNewRow. MskFn must match the signature of the function in the module.
        if (auto* msk = call.require<MskFn>("Msk", this))
            msk(Q_Pellacor_.get(), Variant(list), Variant(accountClass), PP->RowGuid, Srm);
    }
    refreshList();
}

void TFormJurnal::Btn_CopyClick() {
    const QString list = DomainPellacor();
    db::Dataset& q = *Q_Pellacor_;
    if (list.isEmpty() || !q.isActive() || !rowStored())
        return;
    if (rowEditing(q) && !postRow(this, q, explainListRow))
        return;
    try {
        // The source is picked from the class of the current line, and the same class turns the
        // picked code into an id.
        const QString cls = GetObjectClassID(Q_Var(), PP->RowGuid);
        const Variant code = DomainCodeDlg(Q_Var(), Variant(cls), Variant(QStringLiteral("1")), Variant(),
                                           Variant(), Variant(QStringLiteral("0")), Srm);
        if (code.isBlank())
            return;
        const Variant source = GetObjectID(Q_Var(), Variant(cls), code);
        if (source.isBlank())
            return;
        // The source's rows with their comments, added in one transaction; an account the line already
        // lists is not listed twice.
        db::Transaction guard(*cardConnection());
        // src takes the source rows whose code is missing here and gives each a fresh key; ins
        // adds them, and the last insert attaches the comments to the same keys. With 51, 60 and
        // 62 in the source and 60 here, 51 and 62 are added. They keep the source's numbers, so a
        // number can occur twice in the list. MskID is looked up again from the code. PostgreSQL
        // runs ins although nothing reads from it.
        fds::execStatement(
            Sql_Help(),
            QStringLiteral(
                "with src as (select s.RowGuid, s.Ord, s.CodeMsk, s.MskID, gen_random_uuid() as fresh "
                "from dbo.Object_Msk s where s.MasterID = $1 and s.CodeID = $2::uuid and not exists "
                "(select 1 from dbo.Object_Msk d where d.MasterID = $1 and d.CodeID = $3::uuid "
                "and d.CodeMsk = s.CodeMsk)), "
                "ins as (insert into dbo.Object_Msk (RowGuid, MasterID, CodeID, Ord, CodeMsk, MskID) "
                "select fresh, $1, $3::uuid, Ord, CodeMsk, dbo.ObjectID('ACCOUNT', CodeMsk) from src) "
                "insert into dbo.VarMvl (MasterID, FieldName, MVL) select src.fresh, 'COMMENT', v.MVL "
                "from src join dbo.VarMvl v on v.MasterID = src.RowGuid and v.FieldName = 'COMMENT' "
                "where coalesce(v.MVL, '') <> ''"),
            {Variant(list), source, fds::idParam(PP->RowGuid)});
        // A failed commit is turned into an exception, so it is reported by the same handler as a
        // failed statement.
        if (!guard.commit())
            fds::raise(cardConnection()->lastError());
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    refreshList();
}

// Follows the read-only rule of afterTableopen: no account is picked for a line that is not stored
// yet.
void TFormJurnal::C_AccountEditButtons0Click() {
    if (rowStored())
        pickInto(C_Account, accountClass, 1, Q_Var(), Srm);
}

// Adding, choosing and copying need an open list and a stored line, since new rows refer to the
// line's id. Saving needs a row in edit or insert, and deleting needs at least one row.
void TFormJurnal::updateListButtons() {
    db::Dataset& q = *Q_Pellacor_;
    const bool open = q.isActive() && !DomainPellacor().isEmpty();
    const bool owner = open && rowStored();
    Btn_New->setEnabled(owner);
    Btn_List->setEnabled(owner);
    Btn_Copy->setEnabled(owner);
    Btn_Pst_Pellacor->setEnabled(open && rowEditing(q));
    Btn_Delete->setEnabled(open && q.recordCount() > 0);
}

// The card leaves Ctrl+Q to its controls: it does not close on it.
bool TFormJurnal::eventFilter(QObject* watched, QEvent* event) {
    // False lets the key go on to the watched control without the base class seeing it. While the
    // frame is busy the base class handles it as usual.
    if (!frameBusy() && isCtrlQ(event))
        return false;
    return TCardForm::eventFilter(watched, event);
}

// Enter in the grid belongs to the grid.
bool TFormJurnal::enterKey(QWidget* target) {
    return within(target, Grid) || TCardForm::enterKey(target);
}

} // namespace zelm::qiv
