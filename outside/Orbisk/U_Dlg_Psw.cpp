/*
 * Asks for a new password twice and hands back either that password or the marker for a cancelled
 * dialog. accept() is the only way to a real answer: it checks the entries, stores the password
 * and closes. Every other way of closing leaves accepted_ false, and answer() goes by that flag.
 */
#include "U_Dlg_Psw.h"

#include "outside/common/ButtonRow.h"
#include "platform/Dialogs.h"
#include "platform/TextBuffer.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zelm::orbisk {

namespace {

QLineEdit* passwordEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TDlg_Psw::TDlg_Psw()
    : C_Psw(passwordEdit(this, QStringLiteral("C_Psw"))),
      C_Psw2(passwordEdit(this, QStringLiteral("C_Psw2"))) {
    setObjectName(QStringLiteral("TDlg_Psw"));
    setWindowTitle(QStringLiteral("Смена пароля"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Новый пароль"), C_Psw);
    fields->addRow(QStringLiteral("Повторите пароль"), C_Psw2);
    const auto row = outside::buttonRow(this, {{QStringLiteral("Сохранить"), QStringLiteral("Btn_Ok")},
                                               {QStringLiteral("Отмена"), QStringLiteral("Btn_Cancel")}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(row.layout);
    connect(row.buttons[0], &QPushButton::clicked, this, &TDlg_Psw::accept);
    connect(row.buttons[1], &QPushButton::clicked, this, &TDlg_Psw::closeForm);
    C_Psw->setFocus();
}

TDlg_Psw::~TDlg_Psw() {
    clearEntries();
    password_.fill(u'\0');
}

void TDlg_Psw::clearEntries() {
    C_Psw->clear();
    C_Psw2->clear();
}

bool TDlg_Psw::accept() {
    const QString first = C_Psw->text();
    const QString second = C_Psw2->text();
    // Stays empty when every check passes; otherwise the first failed check supplies the message.
    // The marker itself is refused because a caller could not tell it from a cancel. Length is
    // counted in UTF-8 bytes, not characters: 127 Cyrillic letters take 254 bytes and fit, 128
    // take 256 and do not.
    QString problem;
    if (first.isEmpty())
        problem = QStringLiteral("Введите новый пароль");
    else if (first != second)
        problem = QStringLiteral("Пароли не совпадают. Введите пароль ещё раз");
    else if (first == QStringView(cancelled))
        problem = QStringLiteral("Такой пароль недопустим");
    else if (first.toUtf8().size() > qsizetype(TextBuffer::capacity))
        // The answer travels in a 255-byte buffer; a longer password would arrive cut.
        problem = QStringLiteral("Пароль слишком длинный");
    // A refusal empties both fields, so the user types both again, and leaves the dialog open.
    if (!problem.isEmpty()) {
        clearEntries();
        C_Psw->setFocus();
        showInfo(this, problem);
        return false;
    }
    // Password and flag are stored before the fields are cleared and the form closes, as answer()
    // is read afterwards.
    password_ = first;
    accepted_ = true;
    clearEntries();
    closeForm();
    return true;
}

QString TDlg_Psw::answer() const {
    return accepted_ ? password_ : QString::fromUtf16(cancelled);
}

// Enter runs the same checks as the save button, and Escape closes with accepted_ untouched. Both
// return early so that the base class does not handle the key as well.
void TDlg_Psw::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        closeForm();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

} // namespace zelm::orbisk
