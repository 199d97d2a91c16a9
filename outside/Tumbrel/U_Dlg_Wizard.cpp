/*
 * Asks for a title and inserts one object of the given class. prepare() has to succeed before the
 * form is shown: it resolves the class against the database and builds the controls. The Btn_Ok
 * button and the Enter key both lead to create(), which inserts the row in its own transaction and
 * keeps the new RowGuid in created_. The form closes itself on that path only when an id came
 * back, so after a refusal the user can correct the title or cancel. The opener reads created()
 * once the form has closed.
 */
#include "U_Dlg_Wizard.h"

#include "outside/common/ButtonRow.h"
#include "outside/common/Guarded.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetSql.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zelm::tumbrel {

// Trimming makes a code of blanks count as no code, so create() lets the server draw one.
TDlg_Wizard::TDlg_Wizard(const QString& classId, const QString& code)
    : classId_(classId.trimmed()), code_(code.trimmed()) {
    setObjectName(QStringLiteral("TDlg_Wizard"));
    setWindowTitle(QStringLiteral("Новый объект"));
}

// Returns false after a message when the wizard cannot start. C_Title is created only at the end
// of a successful run, and the key and button handlers rely on it.
bool TDlg_Wizard::prepare() {
    db::Connection* connection = outside::requireConnection(this);
    if (!connection)
        return false;
    if (classId_.isEmpty()) {
        showInfo(this, QStringLiteral("Не указан класс нового объекта"));
        return false;
    }
    // The class is an object of class CLASS; its code is taken in the spelling stored there.
    db::Query q(*connection);
    QString classTitle;
    bool found = false;
    // Two failures are kept apart: guarded() answers false when the query threw and has already
    // shown why, while found stays false when the query ran but no class matched.
    if (!outside::guarded(this, [&] {
            // The citext comparison ignores case, so "testwiz" finds TESTWIZ. A class without a
            // title is shown by its code.
            fds::execStatement(
                q,
                QStringLiteral("select Code::text, coalesce(Title, Code::text) from dbo.Object "
                               "where ClassID = 'CLASS' and Code = $1::text::citext"),
                {Variant(classId_)});
            found = q.rowCount() > 0;
            if (found) {
                classId_ = q.value(0).toString();
                classTitle = q.value(1).toString();
            }
        }))
        return false;
    if (!found) {
        showInfo(this, QStringLiteral("Класс «%1» не найден").arg(classId_));
        return false;
    }
    setWindowTitle(QStringLiteral("Новый объект: %1").arg(classTitle));

    auto* code = new QLineEdit(code_, this);
    code->setObjectName(QStringLiteral("C_Code"));
    // The field only displays the code; create() takes code_, not the text of this control.
    code->setReadOnly(true);
    code->setPlaceholderText(QStringLiteral("назначается автоматически"));
    C_Title = new QLineEdit(this);
    C_Title->setObjectName(QStringLiteral("C_Title"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Код"), code);
    fields->addRow(QStringLiteral("Наименование"), C_Title);
    const auto row = outside::buttonRow(this, {{QStringLiteral("Создать"), QStringLiteral("Btn_Ok")},
                                               {QStringLiteral("Отмена"), QStringLiteral("Btn_Cancel")}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(row.layout);
    connect(row.buttons[0], &QPushButton::clicked, this, [this] {
        if (!create(C_Title->text()).isEmpty())
            closeForm();
    });
    connect(row.buttons[1], &QPushButton::clicked, this, &TDlg_Wizard::closeForm);
    C_Title->setFocus();
    return true;
}

void TDlg_Wizard::keyPressEvent(QKeyEvent* event) {
    // Return and the keypad Enter act as the Btn_Ok button does, and the event ends here whether
    // or not the object was created.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!create(C_Title->text()).isEmpty())
            closeForm();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        closeForm();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

// A given code such as "7" is inserted as it is; an empty one is sent as null, so coalesce falls
// through to dbo.NewCode for the class.
QString TDlg_Wizard::create(const QString& title) {
    // Once an object exists, a repeated call returns the same id and inserts no second row.
    if (!created_.isEmpty())
        return created_;
    const QString typed = title.trimmed();
    if (typed.isEmpty()) {
        showInfo(this, QStringLiteral("Введите наименование нового объекта"));
        return {};
    }
    db::Connection* connection = this->connection();
    db::Query q(*connection);
    try {
        // Declared inside the try block, so on an exception the transaction object is gone before
        // the handler opens a message box and waits for the user.
        db::Transaction transaction(*connection);
        // The code is drawn inside the inserting statement, so no other user can take it in between.
        const Variant id = fds::openValue(
            q,
            QStringLiteral("insert into dbo.Object (ClassID, Code, Title) values ($1::text, "
                           "coalesce($2::text, dbo.NewCode($1::text)), $3::text) returning RowGuid"),
            {Variant(classId_), code_.isEmpty() ? Variant::null() : Variant(code_), Variant(typed)});
        // commit() reports failure by its result; raising it sends it through the same handler as
        // a failed insert. created_ is set only afterwards, so it never names an uncommitted row.
        if (!transaction.commit())
            fds::raise(connection->lastError());
        created_ = id.toString();
    } catch (const db::DbException& e) {
        // 23505 is PostgreSQL's unique violation: the class already has this code, which deserves
        // a clearer text than the general database error.
        if (e.error().sqlstate == u"23505")
            showInfo(this, QStringLiteral("В классе «%1» уже есть объект с кодом «%2»").arg(classId_, code_));
        else
            showError(this, outside::errorText(e.error()));
    }
    return created_;
}

} // namespace zelm::tumbrel
