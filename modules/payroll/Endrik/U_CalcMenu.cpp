/*
 * Runs the payroll calculation of one month from a dialog, leaving the arithmetic to stored
 * procedures. On first show formShow fills in the caption, the object and the debt option;
 * setObject sets MasterID, classId_ and the two text fields together, and MasterID and classId_
 * join the month in scoping the card statements. Execute can reopen the cards, then reads the open
 * ones and hands their employees one by one to calcPerson, which calls runPerson for the
 * transaction. A failing step leaves its error in failure_ for calcPerson to show, and cancel_
 * carries Escape from the event filter into the loop.
 */
#include "U_CalcMenu.h"

#include "CalcSql.h"

#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/db/Connection.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDates.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <vector>

namespace zelm::endrik {

namespace {

const QString section = QStringLiteral("Сотрудники");

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, bool checked) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// Text of spaces alone counts as no value too, so it is never sent on as a RowGuid or a code.
bool blank(const Variant& v) {
    return v.isNull() || v.isEmpty() || v.toString().trimmed().isEmpty();
}

} // namespace

// The controls are children of the form, which deletes them, so the raw pointers need no cleanup.
// Their object names are the keys the tests find them by.
TCalcMenu::TCalcMenu(db::Connection& connection)
    : Q_Par(connection), Sql_Help(connection), Sql_Var(connection) {
    setObjectName(QStringLiteral("CalcMenu"));
    setWindowTitle(QStringLiteral("Расчет зарплаты "));
    setWindowFlag(Qt::Dialog);
    LangSection = section;
    setSendsClosingNotice(false);

    auto* layout = new QVBoxLayout(this);
    auto* object = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("Объект расчета"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    C_Master = new QLineEdit(this);
    C_Master->setObjectName(QStringLiteral("C_Master"));
    C_Master->setReadOnly(true);
    C_Master->installEventFilter(this);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("С"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("П"));
    C_Title = new QLineEdit(this);
    C_Title->setObjectName(QStringLiteral("C_Title"));
    C_Title->setReadOnly(true);
    object->addWidget(Label1, 0, 0);
    object->addWidget(C_Master, 0, 1);
    object->addWidget(SpeedButton1, 0, 2);
    object->addWidget(SpeedButton2, 0, 3);
    object->addWidget(C_Title, 1, 0, 1, 4);
    layout->addLayout(object);

    Ch_Open = checkBox(this, "Ch_Open", QStringLiteral("Открыть закрытые  карточки"), true);
    Ch_Calc = checkBox(this, "Ch_Calc", QStringLiteral("Расчет зарплаты"), true);
    Ch_Knu = checkBox(this, "Ch_Knu", QStringLiteral("Перенос долговременных данных в расчет. листок"), true);
    Ch_Tabel = checkBox(this, "Ch_Tabel", QStringLiteral("Формирование табеля"), true);
    Ch_Dolg = checkBox(this, "Ch_Dolg", QStringLiteral("Перенос долгов"), false);
    Ch_NoClose = checkBox(this, "Ch_NoClose", QStringLiteral("Не закрывать карточки после расчета"), false);
    layout->addWidget(Ch_Open);
    layout->addWidget(Ch_Calc);
    // These three select steps inside runPerson, so they have an effect only while Ch_Calc is
    // checked.
    for (QCheckBox* inner : {Ch_Knu, Ch_Tabel, Ch_Dolg}) {
        inner->setContentsMargins(20, 0, 0, 0);
        layout->addWidget(inner);
    }
    layout->addWidget(Ch_NoClose);

    auto* buttons = new QHBoxLayout;
    Btn_Exec = new QPushButton(QStringLiteral("Выполнить"), this);
    Btn_Exec->setObjectName(QStringLiteral("Btn_Exec"));
    Btn_Cancel = new QPushButton(QStringLiteral("Выход"), this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    buttons->addStretch();
    buttons->addWidget(Btn_Exec);
    buttons->addWidget(Btn_Cancel);
    layout->addLayout(buttons);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->hide();
    layout->addWidget(ProgressBar);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { pickObject(QStringLiteral("PERSON")); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { pickObject(QStringLiteral("DEPARTMENT")); });
    // The double click in eventFilter arrives here by emptying the field. Changes made by
    // setObject do not, because it blocks the field's signals.
    connect(C_Master, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            clearMaster();
    });
    connect(Btn_Exec, &QPushButton::clicked, this, &TCalcMenu::Execute);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TCalcMenu::closeForm);
    // Escape is the cancel key of a run, seen by the form before its controls.
    qApp->installEventFilter(this);
}

// A window can be shown more than once, but formShow appends the month to the current caption, so
// a second pass would add it twice; shown_ prevents that.
void TCalcMenu::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // rect() starts at 0,0, so its centre is half the form's size: on a free area of 1920x1080 a
    // 400x300 form moves to 959-199, 539-149, that is 760,390.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    formShow();
}

// An overload beside Qt's own tr: a QString argument comes here and is looked up under this form's
// section, while a plain char literal would pick Qt's version.
QString TCalcMenu::tr(const QString& text) {
    return Translate(Q_Par, section, text);
}

// The day is dropped and replaced by 1: 17 March 2026 gives 20260000 + 300 + 1 = 20260301. Without
// Srm or with an invalid date the result is 0.
int TCalcMenu::monthNumber() const {
    const QDate day = Srm ? Variant::dateTimeFromDays(Srm->Date_Cur).date() : QDate();
    return day.isValid() ? day.year() * 10000 + day.month() * 100 + 1 : 0;
}

void TCalcMenu::formShow() {
    const Variant month = Srm ? Variant::date(Srm->Date_Cur) : Variant::null();
    setWindowTitle(windowTitle() + QStringLiteral("  за   ") +
                   FormatDateCode(Variant(2), month, Variant("My")).toString() + QStringLiteral(" г."));
    setObject(blank(MasterID) ? Variant::null() : MasterID);
    const Variant settings = Srm ? Srm->VarID : Variant::null();
    // Separate from the error handling in setObject, so a failed read of the setting leaves the
    // object as it is and Ch_Dolg at its unchecked default.
    try {
        Ch_Dolg->setChecked(!blank(settings) && ReadLvl(Q_Par, settings, Variant("SALARYDOLG")));
    } catch (const db::DbException& e) {
        showDbError(e.error());
    }
}

void TCalcMenu::setObject(const Variant& rowGuid) {
    try {
        // The class is looked up before MasterID is assigned, so a lookup that throws changes
        // neither of them. Upper case matches the class names compared in the scope condition.
        classId_ = blank(rowGuid) ? QString() : GetObjectClassID(Q_Par, rowGuid).toUpper();
        MasterID = blank(rowGuid) ? Variant::null() : rowGuid;
        // Without the blocker, replacing a shown code by an empty one would emit textChanged, and
        // clearMaster would drop the object just stored.
        const QSignalBlocker block(C_Master);
        if (classId_.isEmpty()) {
            C_Master->clear();
            C_Title->clear();
            return;
        }
        Q_Par.setSql(QStringLiteral("select Code::text from dbo.Object where RowGuid = $1::uuid"));
        Q_Par.setParams({rowGuid});
        // The code is taken out of Q_Par before the same query is handed to GetObjectTitle. An
        // object without a row shows an empty code.
        C_Master->setText(Q_Par.open() && Q_Par.rowCount() ? Q_Par.value(0).toString() : QString());
        C_Title->setText(GetObjectTitle(Q_Par, Variant(1), rowGuid));
    } catch (const db::DbException& e) {
        showDbError(e.error());
    }
}

// The picker returns a code, and codes repeat between classes (a department and a position may
// both be 1), so the RowGuid is looked up within classId. A blank code or an unknown one keeps the
// present object.
void TCalcMenu::pickObject(const QString& classId) {
    const Variant code = DomainCodeDlg(Q_Par, Variant(classId), Variant(1), Variant(),
                                       Variant(C_Master->text()), Variant(0), Srm);
    if (blank(code))
        return;
    try {
        const Variant id = GetObjectID(Q_Par, Variant(classId), code);
        if (!blank(id))
            setObject(id);
    } catch (const db::DbException& e) {
        showDbError(e.error());
    }
}

void TCalcMenu::clearMaster() {
    setObject(Variant::null());
}

// The filter sits on the application as well, so it sees events of other windows too; the ancestor
// test accepts Escape only from this form and its controls. The event is noted, not consumed: the
// base class still decides its fate.
bool TCalcMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == C_Master && event->type() == QEvent::MouseButtonDblClick)
        C_Master->clear();
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            cancel_ = true;
    }
    return TModuleForm::eventFilter(watched, event);
}

void TCalcMenu::showDbError(const db::DbError& error) {
    const QString text = SqlErrorText(error, QString());
    // The raw error text stands in when SqlErrorText has nothing to offer, so the message is not
    // blank.
    showError(this, text.isEmpty() ? error.text() : text);
}

bool TCalcMenu::reopenCards() {
    Sql_Help.setSql(reopenStatement());
    Sql_Help.setParams(
        {Variant(monthNumber()), MasterID, Srm ? Srm->VarID : Variant::null(), Variant(classId_)});
    if (Sql_Help.exec())
        return true;
    showDbError(Sql_Help.lastError());
    return false;
}

// The error is stored rather than shown, because the employee's transaction is still open here and
// a message box would hold it open until answered.
bool TCalcMenu::step(db::Query& query, const QString& sql, const Variant& personId) {
    query.setSql(sql);
    query.setParams({personId, Variant(monthNumber())});
    if (query.exec())
        return true;
    failure_ = query.lastError();
    return false;
}

bool TCalcMenu::MoneyCalc(const Variant& personId) {
    return step(Sql_Var, stepStatement(QStringLiteral("KNU_TO_RLS03")), personId);
}

bool TCalcMenu::TabelLoad(const Variant& personId) {
    return step(Sql_Var, stepStatement(QStringLiteral("Calc_Tabel")), personId);
}

bool TCalcMenu::Dolg(const Variant& personId) {
    return step(Sql_Var, stepStatement(QStringLiteral("Calc_Dolg")), personId);
}

// One employee in one transaction: a refusal or an error leaves nothing of this employee written, and
// the employees before keep theirs. The transaction has ended before anything is shown.
bool TCalcMenu::runPerson(const Variant& personId, QString& refusal) {
    // Declared outside the try block so that it lives until the function returns; each return
    // before the commit thereby abandons the employee's work.
    std::unique_ptr<db::Transaction> transaction;
    try {
        transaction = std::make_unique<db::Transaction>(Sql_Var.connection());
    } catch (const db::DbException& e) {
        failure_ = e.error();
        return false;
    }
    Sql_Var.setSql(personControlStatement());
    Sql_Var.setParams({personId, Variant(monthNumber())});
    if (!Sql_Var.open()) {
        failure_ = Sql_Var.lastError();
        return false;
    }
    // The control statement answers with the reason for a refusal; no row or an empty text lets
    // the employee through. A refusal leaves failure_ unset, which is how calcPerson tells it from
    // an error.
    refusal = Sql_Var.rowCount() ? Sql_Var.value(0).toString() : QString();
    if (!refusal.isEmpty())
        return false;
    // The order is fixed: long-term data, timesheet, debts. An unchecked step is skipped, and the
    // first failure keeps the later ones from running.
    if ((Ch_Knu->isChecked() && !MoneyCalc(personId)) || (Ch_Tabel->isChecked() && !TabelLoad(personId)) ||
        (Ch_Dolg->isChecked() && !Dolg(personId)))
        return false;
    db::Query last(Sql_Var.connection());
    // These two steps do not depend on the three options above; Ch_NoClose only changes the
    // argument of the card step.
    if (!step(last, stepStatement(QStringLiteral("Calc_RLS03")), personId) ||
        !step(last, cardStatement(Ch_NoClose->isChecked()), personId))
        return false;
    if (!transaction->commit()) {
        failure_ = Sql_Var.connection().lastError();
        return false;
    }
    return true;
}

bool TCalcMenu::calcPerson(const Variant& personId) {
    QString refusal;
    // Cleared for each employee so that an error from an earlier one cannot be shown again.
    failure_ = {};
    if (runPerson(personId, refusal))
        return true;
    if (!refusal.isEmpty())
        showInfo(this, tr(refusal), tr(infoTitle));
    else
        showDbError(failure_);
    return false;
}

void TCalcMenu::Execute() {
    // The run lets the window process its messages: a second press must not start a run inside it.
    Btn_Exec->setEnabled(false);
    {
        BusyCursor wait;
        // With Ch_Open off, nothing is reopened and only cards already open are found below. A
        // failed reopening skips the calculation, yet the form still closes.
        if (!Ch_Open->isChecked() || reopenCards()) {
            if (Ch_Calc->isChecked()) {
                Sql_Help.setSql(openCardsStatement());
                Sql_Help.setParams({Variant(monthNumber()), MasterID, Srm ? Srm->VarID : Variant::null(),
                                    Variant(classId_)});
                if (!Sql_Help.open()) {
                    showDbError(Sql_Help.lastError());
                } else if (Sql_Help.rowCount() == 0) {
                    showInfo(this, tr(QStringLiteral(" Нет карточек для расчета. Расчет не выполнен")),
                             tr(infoTitle));
                } else {
                    // The list is copied first: its size sets the range of the progress bar, and
                    // the loop no longer depends on Sql_Help. Column 1 is PersonID; column 0 is
                    // the code the rows are sorted by.
                    std::vector<Variant> people;
                    for (bool more = Sql_Help.first(); more && !Sql_Help.eof(); more = Sql_Help.next())
                        people.push_back(Sql_Help.value(1));
                    ProgressBar->setRange(0, int(people.size()));
                    ProgressBar->show();
                    // An Escape released before the run would otherwise stop it at the first
                    // employee.
                    cancel_ = false;
                    for (std::size_t i = 0; i < people.size(); ++i) {
                        // Pending key events are delivered here, between employees, so Escape
                        // never interrupts a transaction: released during the third of four, it
                        // lets the third finish and stops before the fourth.
                        QApplication::processEvents();
                        if (cancel_)
                            break;
                        ProgressBar->setValue(int(i) + 1);
                        // A refusal or an error ends the whole run; the employees after this one
                        // are not tried.
                        if (!calcPerson(people[i]))
                            break;
                    }
                }
            }
        }
    }
    ProgressBar->setValue(0);
    // Reached on every path, after errors too, which is why Btn_Exec is not enabled again.
    closeForm();
}

} // namespace zelm::endrik
