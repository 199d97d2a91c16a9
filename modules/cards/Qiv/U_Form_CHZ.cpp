/*
 * Lets the user choose an account and then an object whose class depends on that account.
 * objectClass derives the class from the account reference stored in the database, and the result
 * is kept in C_CHZ's mDomain. The domain is set again when a row opens, when editing ends in
 * either code editor and inside both pickers, because it goes stale once the account changes. Two
 * read-only editors show the titles behind the codes.
 */
#include "U_Form_CHZ.h"

#include "CardWidgets.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

namespace zelm::qiv {

namespace {
CardOptions chzOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("CHZ");
    return o;
}
} // namespace

TCardForm* newForm_CHZ() {
    return new TForm_CHZ;
}

TForm_CHZ::TForm_CHZ() : TCardForm(chzOptions()) {
    setObjectName(QStringLiteral("TForm_CHZ"));
    resize(600, 230);
}

void TForm_CHZ::buildCard() {
    QWidget* page = C_Code->parentWidget();
    C_ACC = attributeEdit(this, page, QStringLiteral("C_ACC"), QStringLiteral("CHZACC"), 0,
                          QStringLiteral("ACCOUNT"));
    C_ACCTITLE = attributeEdit(this, page, QStringLiteral("C_ACCTITLE"), QStringLiteral("CHZACC"), 6);
    C_CHZ = attributeEdit(this, page, QStringLiteral("C_CHZ"), QStringLiteral("CHZOBJECT"), 0);
    C_OBJECT = attributeEdit(this, page, QStringLiteral("C_OBJECT"), QStringLiteral("CHZOBJECT"), 6,
                             QStringLiteral("PERSON"));
    // The titles belong to the referenced objects, so they change only by choosing another code.
    C_ACCTITLE->setReadOnly(true);
    C_OBJECT->setReadOnly(true);
    connect(addPickerButton(C_ACC), &QAction::triggered, this, &TForm_CHZ::pickAccount);
    connect(addPickerButton(C_CHZ), &QAction::triggered, this, &TForm_CHZ::pickObject);
    connect(C_ACC, &QLineEdit::editingFinished, this, &TForm_CHZ::refreshTitles);
    connect(C_CHZ, &QLineEdit::editingFinished, this, &TForm_CHZ::refreshTitles);
    connect(this, &TCardForm::rowOpened, this, [this] { C_CHZ->mDomain = objectClass(); });
    // The long caption runs over the whole width, so the code column stays narrow.
    QLabel* accountCaption =
        addField(QStringLiteral("Корреспондирующий счет для статьи затрат"), C_ACC, 1, 0);
    // A field row n takes grid rows 2n and 2n+1: the caption of row 1 moves within grid row 2, the
    // account title joins its editor in row 3, and the object title goes beside row 2's editor in
    // grid row 5.
    fieldGrid()->removeWidget(accountCaption);
    fieldGrid()->addWidget(accountCaption, 2, 0, 1, 4);
    fieldGrid()->addWidget(C_ACCTITLE, 3, 1, 1, 3);
    addField(QStringLiteral("Объект счета"), C_CHZ, 2, 0);
    fieldGrid()->addWidget(C_OBJECT, 5, 1, 1, 3);
    fieldGrid()->setRowStretch(6, 1);
}

// Works from the stored reference, not from the text in C_ACC, so an account that is typed but not
// yet stored does not count.
QString TForm_CHZ::objectClass() {
    if (!hasRow())
        return {};
    const Variant account = ReadRvl(Q_Var(), Variant(rowId()), Variant("CHZACC"));
    if (account.isBlank())
        return {};
    return GetMskCode(Q_Var(), Variant("ACCOUNTAGENT"), account, Variant(1));
}

// The domain is set before the titles are refreshed. A failed lookup is reported, and the titles
// are still refreshed.
void TForm_CHZ::refreshTitles() {
    try {
        C_CHZ->mDomain = objectClass();
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
    C_ACCTITLE->RefreshData();
    C_OBJECT->RefreshData();
}

void TForm_CHZ::pickAccount() {
    try {
        const Variant code = DomainCodeDlg(Q_Var(), Variant("ACCOUNT"), Variant(1), Variant(),
                                           Variant(C_ACC->text()), Variant(1), Srm);
        // A blank answer means nothing was chosen, and the account text stays as it was.
        if (!code.isBlank())
            C_ACC->setText(code.toString());
        const QString cls = objectClass();
        C_CHZ->mDomain = cls;
        // Without an account there is no class for the object to belong to, so its code is emptied
        // too.
        if (ReadRvl(Q_Var(), Variant(rowId()), Variant("CHZACC")).isBlank())
            C_CHZ->setText(QString());
        refreshTitles();
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
}

void TForm_CHZ::pickObject() {
    try {
        if (ReadRvl(Q_Var(), Variant(rowId()), Variant("CHZACC")).isBlank()) {
            C_CHZ->setText(QString());
            return;
        }
        const QString cls = objectClass();
        C_CHZ->mDomain = cls;
        // The account is there but gives no class: no dialog opens, and the object code is left
        // alone.
        if (cls.isEmpty())
            return;
        const Variant code = DomainCodeDlg(Q_Var(), Variant(cls), Variant(1), Variant(),
                                           Variant(C_CHZ->text()), Variant(1), Srm);
        if (!code.isBlank())
            C_CHZ->setText(code.toString());
        C_OBJECT->RefreshData();
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
}

// The title editor has the code editor's keys: the star key gives the next code, leaving it posts.
bool TForm_CHZ::eventFilter(QObject* watched, QEvent* event) {
    // Events count only while the card is visible and not busy. The star is swallowed so that it
    // does not land in the title, but Ctrl with it passes through; focus changes still go on to
    // the base class.
    if (watched == C_Title && isVisible() && !frameBusy()) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->text() == u"*" && !(key->modifiers() & Qt::ControlModifier)) {
                newCode();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            saveRow();
        } else if (event->type() == QEvent::FocusIn) {
            QMetaObject::invokeMethod(C_Code, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
    }
    return TCardForm::eventFilter(watched, event);
}

} // namespace zelm::qiv
