/*
 * Shows and edits one row of Object for the caller's record, with stepping, saving and closing
 * rules that a card adjusts through options and virtual hooks. The constructor builds only the
 * frame; prepare() then creates the queries, binds the editors, lets the card add its controls and
 * reads the row through Tableopen(). Typing goes through editRow(), which opens the edit, and
 * storing goes through saveRow(), whose post fires the notice to the opener. While shown, the form
 * filters the whole application's events for its keys and focus changes, and filtering_ keeps that
 * filter quiet during the form's own work.
 */
#include "TCardForm.h"

#include "controls/ColorScheme.h"
#include "controls/F_Pic.h"
#include "controls/mBtn.h"
#include "controls/mRvl.h"
#include "platform/Dialogs.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/ModuleCall.h"
#include "runtime/ZelmLibDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

const QString cardSection = QStringLiteral("Справочники");

using DocQivFn = void(db::Dataset* DS, Variant RowGuid, VarSrm* Srm);

bool isEditing(const db::Dataset& ds) {
    return ds.isActive() && (ds.state() == db::DatasetState::Edit || ds.state() == db::DatasetState::Insert);
}

} // namespace

// Only the frame is made here. The virtual hooks wait for prepare(), because a virtual call from
// this constructor would not reach the derived card.
TCardForm::TCardForm(const CardOptions& options) : options_(options) {
    setWindowTitle(QStringLiteral("Карточка"));
    LangSection = cardSection;
    buildFrame();
}

TCardForm::~TCardForm() {
    qApp->removeEventFilter(this);
    // The row goes while the scratch query its attribute editors read through is still there.
    Q_Object_.reset();
}

void TCardForm::buildFrame() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel_TOOL = new QWidget(this);
    Panel_TOOL->setObjectName(QStringLiteral("Panel_TOOL"));
    Panel_TOOL->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(Panel_TOOL);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->setSpacing(4);
    Btn_Prev = addToolButton(Panel_TOOL, "Btn_Prev", QStringLiteral("Предедущая запись "));
    Btn_Next = addToolButton(Panel_TOOL, "Btn_Next", QStringLiteral("Следующая запись"));
    Btn_Save = addToolButton(Panel_TOOL, "Btn_Save", QStringLiteral("Сохранить "));
    Btn_ATT = addToolButton(Panel_TOOL, "Btn_ATT", QStringLiteral("Атрибуты"));
    for (TmBtn* b : {Btn_Prev, Btn_Next, Btn_Save, Btn_ATT}) {
        b->setToolTip(b->text());
        // Without focus, a click on these buttons leaves the focus in the editor, so it does not
        // set off the post that leaving C_Code causes.
        b->setFocusPolicy(Qt::NoFocus);
    }
    tools->addStretch(1);
    Btn_Save->setEnabled(false);
    connect(Btn_Prev, &QToolButton::clicked, this, &TCardForm::Btn_PrevClick);
    connect(Btn_Next, &QToolButton::clicked, this, &TCardForm::Btn_NextClick);
    connect(Btn_Save, &QToolButton::clicked, this, [this] { saveRow(); });
    connect(Btn_ATT, &QToolButton::clicked, this, &TCardForm::Btn_ATTClick);
    outer->addWidget(Panel_TOOL);

    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Panel_Card"));
    body_ = new QVBoxLayout(page);
    body_->setContentsMargins(10, 8, 10, 10);
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(2);
    body_->addLayout(grid_);
    outer->addWidget(page, 1);

    C_Code = new TDbEdit(QStringLiteral("C_Code"), page);
    C_Title = new TDbEdit(QStringLiteral("C_Title"), page);
    addField(QStringLiteral("Код"), C_Code, 0, 0);
    addField(QStringLiteral("Наименование"), C_Title, 0, 1, 3);
    grid_->setColumnStretch(1, 1);
    grid_->setColumnStretch(2, 1);
    grid_->setColumnStretch(3, 1);
    C_Code->setMinimumWidth(110);
}

// Each logical row takes two grid rows, the label above its editor: row 1 puts the label in grid
// row 2 and the editor in grid row 3. Editors need their object name and parent set beforehand,
// since the label takes both from them.
QLabel* TCardForm::addField(const QString& caption, QWidget* editor, int row, int column, int span) {
    auto* label = new QLabel(caption, editor->parentWidget());
    label->setObjectName(QStringLiteral("L_") + editor->objectName());
    label->setBuddy(editor);
    grid_->addWidget(label, row * 2, column, 1, span);
    grid_->addWidget(editor, row * 2 + 1, column, 1, span);
    return label;
}

// A card set to Caller falls back to the host's connection when the caller gave no dataset or one
// without a connection. The result can be null, which prepare() treats as failure.
db::Connection* TCardForm::cardConnection() const {
    if (Connection == CardConnection::Caller && DS && DS->connection())
        return DS->connection();
    return Srm ? Srm->Ado : nullptr;
}

// Returns false when the card must not be shown. The order matters: the queries must exist before
// buildCard(), and the class must be known before the title lookup and before afterInsert() can
// write it.
bool TCardForm::prepare() {
    db::Connection* db = cardConnection();
    if (!PP || !db)
        return false;
    Q_Var_ = std::make_unique<db::Query>(*db);
    Sql_Help_ = std::make_unique<db::Query>(*db);
    Q_Object_ = std::make_unique<db::Dataset>(db);
    Q_Object_->setUpdateTable(QStringLiteral("Object"), {QStringLiteral("RowGuid")});
    Q_Object_->events().afterPost = [this](db::Dataset&) {
        notifyOpener(CardAction::Saved);
        Btn_Save->setEnabled(false);
        // Once stored, the row is no longer new, so a later Tableopen() reads it and does not
        // append another.
        PP->New = false;
        afterPost();
        emit rowSaved();
    };
    C_Code->bind(Q_Object_.get(), QStringLiteral("Code"), [this] { return editRow(); });
    C_Title->bind(Q_Object_.get(), QStringLiteral("Title"), [this] { return editRow(); });

    try {
        determineClass();
        buildCard();
        ApplyColorScheme(*Q_Var_, Srm, TColorSchemeKind::Qiv, Panel_TOOL, Btn_Prev);
        LoadBtnIcon(*Q_Var_, Btn_Prev, QStringLiteral("UP"), 80);
        LoadBtnIcon(*Q_Var_, Btn_Next, QStringLiteral("DOWN"), 80);
        LoadBtnIcon(*Q_Var_, Btn_Save, QStringLiteral("SAVE"), 80);
        LoadBtnIcon(*Q_Var_, Btn_ATT, QStringLiteral("ATTRIBUTE"), 80);
        // A button that got a picture loses its caption; the tooltip set in buildFrame() still
        // carries the words.
        for (TmBtn* b : {Btn_Prev, Btn_Next, Btn_Save, Btn_ATT})
            if (!b->Glyph.isNull())
                b->setText(QString());
        // Mov allows stepping, and prevNextNeedParent withdraws it when ParentWnd is 0.
        // prevNextAlways overrides both, so it is applied last.
        bool stepping = PP->Mov && !(options_.prevNextNeedParent && ParentWnd == 0);
        if (options_.prevNextAlways)
            stepping = true;
        Btn_Prev->setEnabled(stepping);
        Btn_Next->setEnabled(stepping);
        const QString title = GetClassTitle(*Q_Var_, 1, className_);
        if (!title.isEmpty())
            setWindowTitle(title);
    } catch (const db::DbException& e) {
        showInfo(nullptr, SqlErrorText(e.error(), QString()));
        return false;
    }
    Tableopen();
    // Finding no row is an error only for a record that names one and is not New; a New record may
    // have none yet when appendOnNew is off.
    if (!PP->RowGuid.isBlank() && !PP->New && !hasRow()) {
        showInfo(nullptr, QStringLiteral("Объект не найден: он удалён или ещё не сохранён."));
        return false;
    }
    cardShown();
    return true;
}

// A fixed class is taken as it stands. Otherwise ClassID is trimmed and put in upper case, so "
// bank " becomes "BANK", and Code serves only if that leaves nothing.
void TCardForm::determineClass() {
    if (!options_.fixedClass.isEmpty()) {
        className_ = options_.fixedClass;
        return;
    }
    const auto text = [](const Variant& v) { return v.isBlank() ? QString() : v.toString().trimmed(); };
    className_ = text(PP->ClassID).toUpper();
    if (className_.isEmpty() && options_.classFromCode)
        className_ = text(PP->Code).toUpper();
}

// Closes the dataset and reads the row that PP->RowGuid names at this moment. The hook and the
// rowOpened signal run on every path, even with a blank identifier or a failed query, so a card's
// handlers must cope with there being no row.
void TCardForm::Tableopen() {
    db::Dataset& q = *Q_Object_;
    q.close();
    if (PP->RowGuid.isBlank()) {
        C_Code->refresh();
        C_Title->refresh();
        afterTableopen();
        emit rowOpened();
        return;
    }
    q.setSql(QStringLiteral("select * from dbo.Object where RowGuid = $1::uuid"));
    q.setParams({PP->RowGuid});
    if (!q.open())
        showInfo(nullptr, SqlErrorText(q.lastError(), QString()));
    else if (PP->New && options_.appendOnNew && q.recordCount() == 0) {
        q.append();
        afterInsert();
        if (!PP->Code.isBlank())
            q.field(QStringLiteral("Code")).setValue(PP->Code);
    }
    afterTableopen();
    emit rowOpened();
}

QString TCardForm::rowId() const {
    if (!hasRow())
        return {};
    return Q_Object_->field(QStringLiteral("RowGuid")).asString();
}

bool TCardForm::hasRow() const {
    return Q_Object_ && Q_Object_->isActive() && Q_Object_->recordCount() > 0;
}

// A row in Edit state still counts as stored; only one in Insert state does not.
bool TCardForm::rowStored() const {
    return hasRow() && Q_Object_->state() != db::DatasetState::Insert;
}

// Bound editors call this through the callback given to bind(). A row already being edited returns
// at once, so afterInsert() and afterEdit() run once per edit and cannot overwrite fields again.
bool TCardForm::editRow() {
    db::Dataset& q = *Q_Object_;
    if (!q.isActive())
        return false;
    if (isEditing(q))
        return true;
    if (q.recordCount() == 0) {
        if (!q.append())
            return false;
        afterInsert();
        return true;
    }
    if (!q.edit())
        return false;
    afterEdit();
    return true;
}

// The identifier comes from the caller's record, so the same RowGuid finds the row again in
// Tableopen() after it is stored.
void TCardForm::afterInsert() {
    db::Dataset& q = *Q_Object_;
    q.field(QStringLiteral("RowGuid")).setValue(PP->RowGuid);
    q.field(QStringLiteral("ClassID")).setValue(Variant(className_));
}

void TCardForm::afterEdit() {
    Btn_Save->setEnabled(true);
}

// True means nothing is left pending, including when there was nothing to store. On a refusal the
// dataset is not cancelled here; callers decide whether to keep or drop the edit.
bool TCardForm::saveRow() {
    db::Dataset& q = *Q_Object_;
    if (!isEditing(q)) {
        Btn_Save->setEnabled(false);
        return true;
    }
    const QString code = q.field(QStringLiteral("Code")).asString().trimmed();
    if (code.isEmpty()) {
        showInfo(this, QStringLiteral("Не указан код: запись не сохранена."));
        return false;
    }
    db::DbError error;
    try {
        db::Transaction guard(q.connection() ? *q.connection() : *cardConnection());
        // Post and commit must both succeed. When the dataset has no SQLSTATE of its own, as when
        // the commit is what failed, the connection's error is used.
        if (q.post() && guard.commit())
            return true;
        error = q.lastError().sqlstate.isEmpty() ? q.connection()->lastError() : q.lastError();
    } catch (const db::DbException& e) {
        error = e.error();
    }
    // 23505 is PostgreSQL's code for a unique violation. The messages come after the try block, so
    // the transaction guard is already gone when they appear.
    if (error.sqlstate == u"23505")
        showInfo(this, QStringLiteral("Код «%1» уже есть в справочнике «%2»: запись не сохранена. "
                                      "Укажите другой код.")
                           .arg(code, windowTitle()));
    else
        showInfo(this, SqlErrorText(error, QString()));
    return false;
}

bool TCardForm::askToSave() {
    if (!isEditing(*Q_Object_))
        return true;
    if (AskSaveChanges())
        return saveRow();
    Q_Object_->cancel();
    return true;
}

void TCardForm::newCode() {
    if (!Q_Object_->isActive())
        return;
    try {
        // The code is fetched before editRow(), so a failed query does not leave the row in edit
        // state.
        const Variant code = GetNewCode(*Q_Var_, Variant(className_));
        if (!editRow())
            return;
        Q_Object_->field(QStringLiteral("Code")).setValue(code);
        C_Code->refresh();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

// The notice goes first because the opener answers it by changing the record, and Tableopen()
// reads whatever RowGuid is there afterwards.
void TCardForm::stepTo(CardAction action) {
    notifyOpener(action);
    Tableopen();
}

void TCardForm::Btn_PrevClick() {
    stepTo(CardAction::Previous);
}

void TCardForm::Btn_NextClick() {
    stepTo(CardAction::Next);
}

void TCardForm::Btn_ATTClick() {
    if (PP->RowGuid.isBlank())
        return;
    {
        ModuleCall call(*Q_Var_, QStringLiteral("Item"));
        if (!call.isLoaded()) {
            showInfo(this, call.module().errorText());
            return;
        }
        auto* docQiv = call.require<DocQivFn>("Doc_Qiv", this);
        if (!docQiv)
            return;
        docQiv(call.dataset(), PP->RowGuid, Srm);
    }
    if (Q_Object_->isActive() && !isEditing(*Q_Object_))
        Q_Object_->refresh();
}

// The filter sees events of the whole application; this keeps it to widgets of this window and
// leaves out separate dialogs.
bool TCardForm::ownsWidget(QObject* object) const {
    auto* w = qobject_cast<QWidget*>(object);
    return w && w->window() == this;
}

bool TCardForm::enterKey(QWidget* target) {
    Q_UNUSED(target);
    if (!options_.postOnEnter)
        return false;
    // The result is ignored on purpose of the return value: focus moves on even after a refusal,
    // and true marks the key as handled.
    saveRow();
    focusNextChild();
    return true;
}

// Returning true stops an event here, false lets it travel on. Keys are handled on press except
// Enter, which acts on release.
bool TCardForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::FocusIn &&
        type != QEvent::FocusOut)
        return false;
    if (filtering_ || !ownsWidget(watched))
        return false;
    // Qt delivers a key to the focused widget and then to its parents: act once, on the first.
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        QWidget* focused = focusWidget();
        if (focused ? watched != focused : watched != this)
            return false;
    }

    if (type == QEvent::FocusIn && watched == C_Code) {
        // Queued, so the selection is made after the editor has handled the focus event itself.
        QMetaObject::invokeMethod(C_Code, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
    if (type == QEvent::FocusOut && watched == C_Code) {
        if (options_.postOnCodeExit && isVisible())
            saveRow();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress) {
        if (key->modifiers() & Qt::ControlModifier) {
            switch (key->key()) {
            case Qt::Key_Q:
                close();
                return true;
            case Qt::Key_W:
                // With the option off, the key is not lost: the break leads to ctrlKey(), where a
                // card may use it. Ctrl+D works the same way.
                if (!options_.ctrlWMaximises)
                    break;
                setWindowState(windowState() ^ Qt::WindowMaximized);
                return true;
            case Qt::Key_D:
                if (!options_.ctrlDAttributes)
                    break;
                Btn_ATTClick();
                return true;
            default:
                break;
            }
            return ctrlKey(key->key());
        }
        // Compared by text, so the star counts from the main keys and the keypad alike. Returning
        // true keeps the character out of the editor.
        if (options_.starKey && watched == C_Code && key->text() == u"*") {
            newCode();
            return true;
        }
        return false;
    }
    // Enter, when the key is released.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat() &&
        !qobject_cast<QPlainTextEdit*>(watched) && !qobject_cast<QTextEdit*>(watched)) {
        // Saving and moving the focus raise further events. Without the flag, Enter in C_Code with
        // a refused code would tell the refusal twice: once from enterKey() and again when the
        // focus leaves.
        filtering_ = true;
        const bool handled = enterKey(qobject_cast<QWidget*>(watched));
        filtering_ = false;
        return handled;
    }
    return false;
}

void TCardForm::showEvent(QShowEvent* event) {
    // Qt does not double a filter installed again on the same object, so repeated shows are
    // harmless.
    qApp->installEventFilter(this);
    TModuleForm::showEvent(event);
    if (C_Code && !C_Code->hasFocus())
        C_Code->setFocus();
}

void TCardForm::closeEvent(QCloseEvent* event) {
    // The dataset is null when prepare() gave up early; there is then no row to settle.
    if (Q_Object_) {
        switch (options_.closeMode) {
        case CloseMode::Ask:
            // Only this mode can keep the card open. It returns before cardClosing() and before
            // the filter is removed, so the card goes on working.
            if (!askToSave()) {
                event->ignore();
                return;
            }
            break;
        case CloseMode::PostWithTab:
            // Leaving the focused editor writes what it holds; the row is posted once, below.
            filtering_ = true;
            if (QWidget* focused = focusWidget())
                focused->clearFocus();
            filtering_ = false;
            [[fallthrough]];
        case CloseMode::Post:
            // In both posting modes a refused row is dropped and the card closes anyway: with an
            // empty code the user sees the message, then the edit is cancelled.
            if (isEditing(*Q_Object_) && !saveRow())
                Q_Object_->cancel();
            break;
        }
    }
    // Attribute editors still holding a typed value write it now, as leaving them would.
    for (TmRvl* edit : findChildren<TmRvl*>())
        edit->Savevar();
    cardClosing();
    qApp->removeEventFilter(this);
    TModuleForm::closeEvent(event);
}

} // namespace zelm::qiv
