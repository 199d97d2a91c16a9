/*
 * Builds the user card around three things: the stored USERS row, the server login named by that
 * row's Code, and the person linked through the PERSONID attribute. Once the card is shown,
 * reopening the table or posting the row makes OpenGet reread the person and C_Accept reread the
 * login state, so the controls follow the database and not the last click. Changing the password
 * or the person first goes through userId, because both need a stored row. Handlers catch database
 * errors themselves and show them as messages.
 */
#include "U_FormUser.h"

#include "CardWidgets.h"
#include "StoredRow.h"
#include "UserAccessPanel.h"
#include "controls/ColorScheme.h"
#include "controls/ShippedIcons.h"
#include "controls/mBtn.h"
#include "platform/Dialogs.h"
#include "platform/TextBuffer.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Logins.h"
#include "runtime/ModuleCall.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

const QString section = QStringLiteral("Справочники");
// The dynamic property from which F2, F3 and Alt+H take a widget's help number.
const char* const helpProperty = "helpKeyword";

using PswChgFn = void(TextBuffer* Result, TextBuffer* Text);

CardOptions userOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("USERS");
    o.ctrlWMaximises = true;
    return o;
}

} // namespace

TFormUser::TFormUser() : TCardForm(userOptions()) {
    setWindowTitle(QStringLiteral("Пользователь"));
    resize(1040, 640);
}

void TFormUser::buildCard() {
    // The captions are found by object name; if a label is not there, the step is skipped.
    if (auto* label = findChild<QLabel*>(QStringLiteral("L_C_Code")))
        label->setText(QStringLiteral("Логин"));
    if (auto* label = findChild<QLabel*>(QStringLiteral("L_C_Title")))
        label->setText(QStringLiteral("Имя"));
    setHelpKeyword(this, QStringLiteral("1000"));
    setHelpKeyword(C_Code, QStringLiteral("1100"));
    setHelpKeyword(C_Title, QStringLiteral("100"));

    // The login buttons stand between Save and the attribute window.
    auto* tools = static_cast<QHBoxLayout*>(Panel_TOOL->layout());
    Btn_Psw = new TmBtn(Panel_TOOL);
    Btn_Psw->setObjectName(QStringLiteral("Btn_Psw"));
    Btn_Psw->setToolTip(QStringLiteral("Регистрация  или изменение пароля пользователя"));
    Btn_Psw->Glyph = shippedGlyph(ShippedIcon::Key);
    Btn_UserDel = new TmBtn(Panel_TOOL);
    Btn_UserDel->setObjectName(QStringLiteral("Btn_UserDel"));
    Btn_UserDel->setToolTip(QStringLiteral("Удалить пользователя из базы данных"));
    Btn_UserDel->Glyph = shippedGlyph(ShippedIcon::Close);
    for (TmBtn* b : {Btn_Psw, Btn_UserDel}) {
        b->setFocusPolicy(Qt::NoFocus);
    }
    // Both buttons go in at the same index, so the second pushes the first to the right. With
    // Btn_ATT at 5, Btn_UserDel takes 5, then Btn_Psw takes 5, and the row reads Btn_Psw 5,
    // Btn_UserDel 6, Btn_ATT 7.
    const int at = tools->indexOf(Btn_ATT);
    tools->insertWidget(at, Btn_UserDel);
    tools->insertWidget(at, Btn_Psw);
    connect(Btn_Psw, &QToolButton::clicked, this, &TFormUser::Btn_PswClick);
    connect(Btn_UserDel, &QToolButton::clicked, this, &TFormUser::Btn_UserDelClick);

    C_Person = new QLineEdit(C_Code->parentWidget());
    C_Person->setObjectName(QStringLiteral("C_Person"));
    // The text is a title computed by the database, so it cannot be typed; the link changes
    // through the picker and setPerson.
    C_Person->setReadOnly(true);
    connect(addPickerButton(C_Person), &QAction::triggered, this, &TFormUser::pickPerson);
    addField(QStringLiteral("Фамилия И.О."), C_Person, 1, 0, 4);

    Ch_User = new QCheckBox(QStringLiteral("Разрешить доступ к базе"), C_Code->parentWidget());
    Ch_User->setObjectName(QStringLiteral("Ch_User"));
    Ch_User->setEnabled(false);
    // The box stands where membership of the database owners stood: it makes an administrator.
    Ch_User->setToolTip(
        QStringLiteral("Администратор базы данных: меняет пользователей, их права и списки доступа"));
    fieldGrid()->addWidget(Ch_User, 4, 0, 1, 4);
    // clicked and not toggled: C_Accept calls setChecked to show the state, which would emit
    // toggled and write the role back each time the card is refreshed.
    connect(Ch_User, &QCheckBox::clicked, this, [this](bool on) {
        if (!IsBuiltInAdmin(C_Code->text().trimmed()))
            Set_SqlRole(on);
    });

    Panel_MSK = new TUserAccess(Q_Var(), C_Code->parentWidget());
    Panel_MSK->Srm = Srm;
    // The panel gets functions and not values because the card moves between rows. shownUser only
    // looks and gives null for an unstored row, while userId may save the row to obtain an id.
    Panel_MSK->shownUser = [this] { return rowStored() ? Variant(rowId()) : Variant::null(); };
    Panel_MSK->userId = [this] { return userId(); };
    bodyLayout()->addSpacing(6);
    bodyLayout()->addWidget(Panel_MSK, 1);

    try {
        // Read once, when the card is built. If this throws, admin_ keeps its initial false and
        // the lines after the catch disable the controls.
        admin_ = IsAdministrator(Q_Var());
        ApplyColorScheme(Q_Var(), Srm, TColorSchemeKind::Qiv, Panel_MSK->Panel_Btn, Btn_Prev);
        Panel_MSK->loadIcons();
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    Panel_MSK->setReadOnly(!admin_);
    Btn_Psw->setEnabled(admin_);
    Panel_MSK->Btn_Copy->setEnabled(admin_);
    Panel_MSK->Btn_ClearMsk->setEnabled(admin_);
}

void TFormUser::cardShown() {
    // Set before the first full refresh; from here on afterTableopen also updates the login
    // controls and the panel, whose tree is built on the next line.
    shown_ = true;
    Panel_MSK->buildTree();
    C_Accept();
    Panel_MSK->TreeMSK->setFocus();
}

void TFormUser::afterTableopen() {
    OpenGet();
    // Until cardShown has built the tree there is nothing to reload, so an earlier opening reads
    // the person alone.
    if (!shown_)
        return;
    C_Accept();
    Panel_MSK->reload();
}

// A post can change the Code and so point the card at another login; the login state is therefore
// read again.
void TFormUser::afterPost() {
    OpenGet();
    C_Accept();
}

QString TFormUser::login() const {
    return C_Code->text().trimmed();
}

// A blank result means there is no stored row to work on: setPerson and Btn_PswClick stop on it
// before they write anything.
Variant TFormUser::userId() {
    // The lists and the login belong to a stored user: a new one is saved first.
    return StoredRowId(*this);
}

// Looks the login up by the Code field of the row, not by the text in the editor. False also
// covers a failed read, after its message, so C_Accept then treats the user as having no login.
bool TFormUser::isUserDb() {
    if (!rowStored())
        return false;
    try {
        return ReadLoginState(Q_Var(), Q_Object().field(QStringLiteral("Code")).asString()).registered;
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
        return false;
    }
}

void TFormUser::C_Accept() {
    const bool registered = isUserDb();
    Btn_UserDel->setEnabled(registered && admin_);
    // The login is found by the code, so the code is locked while a login exists; a renamed row
    // would no longer lead to it.
    C_Code->setReadOnly(registered);
    Ch_User->setEnabled(registered && admin_);
    if (!registered)
        Ch_User->setChecked(false);
    const QString name = login();
    // The built-in administrator is recognised by name, even when no login was found: the code is
    // locked and the box ticked without asking the server.
    if (IsBuiltInAdmin(name)) {
        C_Code->setReadOnly(true);
        Ch_User->setChecked(true);
    } else if (registered) {
        try {
            Ch_User->setChecked(ReadLoginState(Q_Var(), name).admin);
        } catch (const db::DbException& e) {
            showError(this, SqlErrorText(e.error(), QString()));
        }
    }
}

void TFormUser::Set_SqlRole(bool Accept) {
    if (!Q_Object().isActive())
        return;
    try {
        SetAdministrator(Q_Var(), Q_Object().field(QStringLiteral("Code")).asString(), Accept);
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
}

void TFormUser::OpenGet() {
    // Cleared first, so that an unstored row, a user without a link or a failed query does not
    // leave the previous user's person on the card.
    person_.clear();
    C_Person->clear();
    if (!rowStored())
        return;
    try {
        // One query brings both values: the code, kept in person_ for the picker, and the title to
        // show. A user without a link gives no row and the field stays empty.
        Q_Var().setSql(QStringLiteral("select p.Code::text, dbo.ObjectTitle(1, p.RowGuid) from dbo.Object p "
                                      "where p.RowGuid = dbo.GetRvl($1::uuid, 'PERSONID')"));
        Q_Var().setParams({Variant(rowId())});
        if (!Q_Var().open())
            fds::raise(Q_Var().lastError());
        if (Q_Var().rowCount()) {
            person_ = Q_Var().value(0).toString();
            C_Person->setText(Q_Var().value(1).toString());
        }
        Q_Var().close();
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
}

void TFormUser::pickPerson() {
    if (!hasRow())
        return;
    const Variant code =
        DomainCodeDlg(Q_Var(), Variant("PERSON"), Variant(1), Variant(), Variant(person_), Variant(1), Srm);
    // Closing the picker without a choice keeps the link; only a direct call of setPerson with a
    // blank code removes it.
    if (!code.isBlank())
        setPerson(code);
}

void TFormUser::setPerson(const Variant& code) {
    // Taken before the person is looked up, since this call may have to save a new row first.
    const Variant user = userId();
    if (user.isBlank())
        return;
    try {
        const Variant person =
            code.isBlank() ? Variant::null() : GetObjectID(Q_Var(), Variant("PERSON"), code);
        WriteRvl(Q_Var(), user, Variant("PERSONID"), person);
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    // Runs after a failed write too, so the field goes back to the link that is really stored.
    OpenGet();
}

void TFormUser::Btn_PswClick() {
    // The login is the stored user's code.
    if (userId().isBlank())
        return;
    // Read after userId, which may just have saved the row, so that the login gets the stored code
    // and not an unsaved one.
    const QString name = Q_Object().field(QStringLiteral("Code")).asString();
    QString password;
    {
        // The block ends the module call and its buffers before the login is registered; only the
        // copied password outlives it.
        ModuleCall orbisk(Q_Var(), QStringLiteral("Orbisk"));
        if (!orbisk.isLoaded()) {
            showInfo(this, orbisk.module().errorText());
            return;
        }
        auto* pswChg = orbisk.require<PswChgFn>("Psw_Chg", this);
        if (!pswChg)
            return;
        TextBuffer result;
        TextBuffer text;
        writeText(&text, QStringLiteral("~"));
        pswChg(&result, &text);
        password = readText(&result);
        writeText(&result, QString());
    }
    // The dialog's "~" stands for no new password, so nothing is registered.
    if (password == u"~")
        return;
    try {
        RegisterLogin(Q_Var(), name, password);
    } catch (const db::DbException& e) {
        // The local copy is overwritten with spaces on both ways out, after an error here and
        // after success below.
        password.fill(u' ');
        showError(this, SqlErrorText(e.error(), QString()));
        return;
    }
    password.fill(u' ');
    C_Accept();
}

void TFormUser::Btn_UserDelClick() {
    if (!hasRow())
        return;
    MessageRequest ask;
    ask.title = Translate(Q_Var(), section, confirmTitle);
    ask.text = Translate(Q_Var(), section,
                         QStringLiteral("Вы уверены что хотите удалить пользователя базы данных?"));
    ask.icon = MessageIcon::Question;
    ask.buttons = MessageButtons::YesNo;
    ask.defaultAnswer = Answer::No;
    if (showMessage(this, ask) != Answer::Yes)
        return;
    try {
        RemoveLogin(Q_Var(), Q_Object().field(QStringLiteral("Code")).asString());
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    // Runs after an error as well: the controls show whether the login still exists, whatever the
    // call did.
    C_Accept();
}

void TFormUser::helpFor(QWidget* widget) {
    QString keyword = widget ? widget->property(helpProperty).toString().trimmed() : QString();
    // A widget without a keyword asks for topic 0; a keyword that is not a number also becomes 0
    // in toLongLong.
    if (keyword.isEmpty())
        keyword = QStringLiteral("0");
    if (Srm)
        sendNotice(Srm->FrmHnd.toInt64(), notice::Help, keyword.toLongLong());
}

void TFormUser::keyPressEvent(QKeyEvent* event) {
    // Alt+H and F3 work on the widget under the mouse, not on the one with the focus. widgetAt may
    // return a widget of another window, which is dropped here.
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (under && !isAncestorOf(under) && under != this)
        under = nullptr;
    if (event->modifiers() == Qt::AltModifier && event->key() == Qt::Key_H) {
        if (under && under->property(helpProperty).isValid())
            ShowInfo(under->property(helpProperty).toString() + QStringLiteral("  ") + under->objectName());
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F2) {
        helpFor(this);
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F3) {
        if (under)
            helpFor(under);
        return;
    }
    TCardForm::keyPressEvent(event);
}

TCardForm* newFormUser() {
    return new TFormUser;
}

} // namespace zelm::qiv
