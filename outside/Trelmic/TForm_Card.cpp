/*
 * Shows one object in editors, saves it with its comment and moves to its neighbours through the
 * opener. prepare() reads the class and the right to move from the record, then load() fills the
 * editors. Moving and closing both go through settle(), which deals with unsaved changes before
 * anything is replaced or lost. The record's RowGuid says what to load next, while rowGuid_ holds
 * the object on screen, and modified_ tells whether there is something to save.
 */
#include "TForm_Card.h"

#include "platform/Dialogs.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/ZelmLibDialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace zelm::trelmic {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Falls back to the error's own text when SqlErrorText gives none, so the message is not blank.
void showDbError(QWidget* parent, const db::DbError& error) {
    const QString text = SqlErrorText(error, QStringLiteral("Err"));
    showError(parent, text.isEmpty() ? error.text() : text);
}

} // namespace

TForm_Card::TForm_Card()
    : code_(lineEdit(this, "C_Code")), title_(lineEdit(this, "C_Title")),
      shortTitle_(lineEdit(this, "C_ShortTitle")), comment_(new QPlainTextEdit(this)),
      prev_(button(this, "Btn_Prev", QStringLiteral("Предыдущая"))),
      next_(button(this, "Btn_Next", QStringLiteral("Следующая"))),
      save_(button(this, "Btn_Save", QStringLiteral("Сохранить"))) {
    setObjectName(QStringLiteral("TForm_Card"));
    setWindowTitle(QStringLiteral("Карточка"));
    resize(520, 360);
    comment_->setObjectName(QStringLiteral("C_Comment"));
    save_->setEnabled(false);

    auto* close = button(this, "Btn_Close", QStringLiteral("Закрыть"));
    connect(prev_, &QPushButton::clicked, this, [this] { step(CardAction::Previous); });
    connect(next_, &QPushButton::clicked, this, [this] { step(CardAction::Next); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    // textEdited is emitted for the user's typing but not for setText(), so filling these editors
    // from code does not mark the card as changed.
    for (QLineEdit* edit : {code_, title_, shortTitle_})
        connect(edit, &QLineEdit::textEdited, this, [this] { setModified(true); });
    // QPlainTextEdit has no signal for user edits alone: textChanged also comes from
    // setPlainText(), which is why load() needs the loading_ flag.
    connect(comment_, &QPlainTextEdit::textChanged, this, [this] { setModified(true); });

    auto* tools = new QHBoxLayout;
    tools->addWidget(prev_);
    tools->addWidget(next_);
    tools->addWidget(save_);
    tools->addStretch();
    tools->addWidget(close);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Код"), code_);
    fields->addRow(QStringLiteral("Наименование"), title_);
    fields->addRow(QStringLiteral("Краткое наименование"), shortTitle_);
    fields->addRow(QStringLiteral("Примечание"), comment_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(fields);
}

// False means the card must not be shown: there is no connection, no record or no object to load.
// A failure to read the class title does not count.
bool TForm_Card::prepare() {
    db::Connection* connection = this->connection();
    if (!connection || !PP)
        return false;
    // The class: the record's ClassID, else its Code, where the opener puts the class.
    classCode_ = (PP->ClassID.isBlank() ? PP->Code : PP->ClassID).toString().trimmed().toUpper();
    // Previous and next need a list behind the card that allows moving.
    canMove_ = PP->Mov && ParentWnd != 0;
    prev_->setEnabled(canMove_);
    next_->setEnabled(canMove_);
    try {
        db::Query q(*connection);
        const QString title = GetClassTitle(q, 1, classCode_);
        if (!title.isEmpty())
            setWindowTitle(title);
    } catch (const db::DbException&) {
        // The caption is a courtesy; the card works without it.
    }
    if (!load()) {
        showInfo(this, QStringLiteral("Объект не найден"));
        return false;
    }
    return true;
}

// Reads by the record's RowGuid rather than rowGuid_, because after a move the record is where the
// new id is expected. An id that is no identifier ends here, before the cast to uuid could fail in
// the database. On failure the editors and rowGuid_ keep what they had.
bool TForm_Card::load() {
    db::Connection* connection = this->connection();
    const QString id = PP ? PP->RowGuid.toString().trimmed() : QString();
    if (!connection || QUuid::fromString(id).isNull())
        return false;
    db::Query q(*connection,
                QStringLiteral("select RowGuid, Code, Title, ShortTitle, dbo.GetMvl(RowGuid, 'COMMENT') "
                               "from dbo.Object where RowGuid = $1::uuid"));
    q.setParams({Variant(id)});
    if (!q.open()) {
        showDbError(this, q.lastError());
        return false;
    }
    if (q.rowCount() == 0)
        return false;
    // While this is set, setModified() ignores calls, so filling the comment does not mark the
    // card as changed. It has to be cleared before setModified(false) below, or that call would be
    // ignored too and an old mark would remain.
    loading_ = true;
    rowGuid_ = q.value(0);
    code_->setText(q.value(1).toString());
    title_->setText(q.value(2).toString());
    shortTitle_->setText(q.value(3).toString());
    comment_->setPlainText(q.value(4).toString());
    loading_ = false;
    setModified(false);
    return true;
}

// The target is rowGuid_, the object on screen. It is set by load(), which needs a record, so once
// this check has passed PP was there to load from.
bool TForm_Card::save() {
    db::Connection* connection = this->connection();
    if (!connection || rowGuid_.isBlank())
        return false;
    const QString code = code_->text().trimmed();
    if (code.isEmpty()) {
        showInfo(this, QStringLiteral("Не указан код"));
        return false;
    }
    try {
        // The row and its comment are one change.
        db::Transaction transaction(*connection);
        db::Query q(*connection,
                    QStringLiteral("update dbo.Object set Code = $1, Title = $2, ShortTitle = $3 "
                                   "where RowGuid = $4::uuid"));
        q.setParams({Variant(code), Variant(title_->text()), Variant(shortTitle_->text()), rowGuid_});
        // exec() reports failure by its result; throwing skips the comment and the commit and
        // leads to the one handler below.
        if (!q.exec())
            throw db::DbException(q.lastError());
        WriteMvl(q, rowGuid_, Variant("COMMENT"), Variant(comment_->toPlainText()));
        if (!transaction.commit())
            throw db::DbException(connection->lastError());
    } catch (const db::DbException& e) {
        showDbError(this, e.error());
        return false;
    }
    // Shows the code as stored, without outer blanks: " 1001 " becomes "1001".
    code_->setText(code);
    setModified(false);
    // Record and opener are touched after the commit, so a failed save leaves New as it was and
    // announces nothing.
    PP->New = false;
    notifyOpener(CardAction::Saved);
    return true;
}

// The order matters: changes are settled while the old object is still on screen, then the opener
// is asked to move, then the record is read again. This relies on the opener having put the new id
// into the record by the time notifyOpener() returns; if the id is unchanged, the same object is
// loaded again.
void TForm_Card::step(CardAction action) {
    if (!canMove_ || !settle())
        return;
    notifyOpener(action);
    if (!load()) {
        showInfo(this, QStringLiteral("Объект не найден"));
        // settle() has already left the card unmodified, so closing asks no second question.
        close();
    }
}

bool TForm_Card::settle() {
    if (!modified_)
        return true;
    const Answer answer =
        showMessage(this, {QStringLiteral("Окно потверждение"),
                           QStringLiteral("Запись была изменена, но не сохранена.\n"
                                          "Хотите сохранить изменения?"),
                           MessageIcon::Question, MessageButtons::YesNoCancel, Answer::Yes});
    // Yes counts as settled if the save succeeds; with an empty code or a database error the card
    // stays where it is.
    if (answer == Answer::Yes)
        return save();
    if (answer == Answer::No) {
        // The edits remain in the editors but no longer count: a move overwrites them and closing
        // drops them, without asking again.
        setModified(false);
        return true;
    }
    return false;
}

// Keeps the Save button in step with the flag, so changes to modified_ should go through here.
void TForm_Card::setModified(bool modified) {
    if (loading_)
        return;
    modified_ = modified;
    save_->setEnabled(modified);
}

// The Close button, Esc and Ctrl+Q all call close() and so arrive here; ignoring the event keeps
// the window open when the user cancels or the save fails.
void TForm_Card::closeEvent(QCloseEvent* event) {
    if (!settle()) {
        event->ignore();
        return;
    }
    TModuleForm::closeEvent(event);
}

void TForm_Card::keyPressEvent(QKeyEvent* event) {
    // The modifiers are compared as a whole, so Ctrl+Shift+Q does not close the card.
    const bool ctrlQ = event->key() == Qt::Key_Q && event->modifiers() == Qt::ControlModifier;
    if (event->key() == Qt::Key_Escape || ctrlQ) {
        close();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

} // namespace zelm::trelmic
