/*
 * Runs the card of an operation purpose, whose account decides which classes its three analytic
 * fields accept. buildCard makes the fields, and afterTableopen then locks or unlocks them by
 * whether the row is stored and ties the hosted account page to that row. When the account is
 * picked or edited, or an analytic gets the focus, refreshDomains reads the stored account again
 * and hands each analytic field its class. The page is made only once the card has been shown, and
 * cardClosing saves the note before freeing the page.
 */
#include "U_Form_aTema.h"

#include "CardWidgets.h"
#include "platform/Dialogs.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/ZelmLibDialogs.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {
CardOptions temaOptions() {
    CardOptions o;
    o.ctrlWMaximises = true;
    return o;
}
} // namespace

TCardForm* newForm_aTema() {
    return new TForm_aTema;
}

TForm_aTema::TForm_aTema() : TCardForm(temaOptions()) {
    setObjectName(QStringLiteral("TForm_aTema"));
    setWindowTitle(QStringLiteral("Назначение операции"));
    C_Code->setAlignment(Qt::AlignCenter);
    resize(680, 560);
}

void TForm_aTema::buildCard() {
    QWidget* page = C_Code->parentWidget();
    C_Account = attributeEdit(this, page, QStringLiteral("C_Account"), QStringLiteral("ACCOUNT"), 0,
                              QStringLiteral("ACCOUNT"));
    C_Account->setAlignment(Qt::AlignCenter);
    connect(addPickerButton(C_Account), &QAction::triggered, this, &TForm_aTema::pickAccount);
    connect(C_Account, &QLineEdit::editingFinished, this, &TForm_aTema::refreshDomains);
    addField(QStringLiteral("Счет"), C_Account, 1, 0);
    for (int n = 1; n <= 3; ++n) {
        TmRvl* an =
            attributeEdit(this, page, QStringLiteral("C_An_%1").arg(n), QStringLiteral("AN_%1").arg(n), 0);
        // The number is captured by value, since the loop variable is gone by the time the button
        // is pressed.
        connect(addPickerButton(an), &QAction::triggered, this, [this, n] { pickAnalytic(n); });
        C_An[n - 1] = an;
        // Analytic 1 stands beside the account in row 1, and 2 and 3 share row 2: n = 3 gives row
        // 2, column 2, span 2.
        static const int place[3][3] = {{1, 1, 3}, {2, 0, 2}, {2, 2, 2}}; // row, column, span
        const int* at = place[n - 1];
        addField(QStringLiteral("Аналитика %1").arg(n), an, at[0], at[1], at[2]);
    }
    auto* listCaption = new QLabel(QStringLiteral("Список счетов"), page);
    listCaption->setObjectName(QStringLiteral("L_Panel_PELLACOR"));
    bodyLayout()->addWidget(listCaption);
    Panel_PELLACOR = new QWidget(page);
    Panel_PELLACOR->setObjectName(QStringLiteral("Panel_PELLACOR"));
    Panel_PELLACOR->setMinimumHeight(180);
    bodyLayout()->addWidget(Panel_PELLACOR, 1);
    auto* noteCaption = new QLabel(QStringLiteral("Примечание"), page);
    noteCaption->setObjectName(QStringLiteral("L_C_Comment"));
    bodyLayout()->addWidget(noteCaption);
    C_Comment = new TAttrMemo(QStringLiteral("C_Comment"), page);
    C_Comment->setMaximumHeight(90);
    C_Comment->bind(&Q_Object(), QStringLiteral("RowGuid"), QStringLiteral("COMMENT"), &Q_Var(), 1);
    bodyLayout()->addWidget(C_Comment);
}

// An afterTableopen that came before this one stopped short of making the page, so it is run again
// here.
void TForm_aTema::cardShown() {
    shown_ = true;
    afterTableopen();
}

void TForm_aTema::afterTableopen() {
    enableAttributes();
    if (!shown_)
        return;
    page_.make(Panel_PELLACOR, this, QStringLiteral("LIST"), QStringLiteral("ACCOUNT"), PP->RowGuid,
               cardConnection(), Srm);
}

// The post may have just stored a new purpose, so the attribute fields are unlocked here without
// opening the table again.
void TForm_aTema::afterPost() {
    enableAttributes();
    C_Comment->RefreshData();
}

// The attributes belong to a saved purpose: until the row is stored they cannot be set.
void TForm_aTema::enableAttributes() {
    const bool stored = rowStored();
    C_Account->setReadOnly(!stored);
    for (TmRvl* an : C_An)
        an->setReadOnly(!stored);
    C_Comment->RefreshData();
    if (stored) {
        C_Account->RefreshData();
        for (TmRvl* an : C_An)
            an->RefreshData();
    }
    // For a row not yet stored analyticClass answers empty without a query, so this also drops the
    // classes left from a row shown before.
    refreshDomains();
}

QString TForm_aTema::analyticClass(int n) {
    if (!rowStored())
        return {};
    // The account is read from the stored attribute, not from the text of C_Account, so a typed
    // account counts only after it has been written.
    return accountAnalyticClass(Q_Var(), ReadRvl(Q_Var(), Variant(rowId()), Variant("ACCOUNT")), n);
}

// Called from signals and the event filter, where Qt does not let an exception pass through, so a
// server error is told here. The first failure ends the loop, and the fields after it keep their
// former class.
void TForm_aTema::refreshDomains() {
    try {
        for (int n = 1; n <= 3; ++n)
            C_An[n - 1]->mDomain = analyticClass(n);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_aTema::pickAccount() {
    if (!rowStored())
        return;
    try {
        pickInto(C_Account, QStringLiteral("ACCOUNT"), 1, Q_Var(), Srm);
        // Text set by code does not fire editingFinished, so the new account's classes have to be
        // fetched here.
        refreshDomains();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_aTema::pickAnalytic(int n) {
    if (!rowStored() || C_Account->text().trimmed().isEmpty())
        return;
    try {
        const QString cls = analyticClass(n);
        TmRvl* an = C_An[n - 1];
        an->mDomain = cls;
        if (cls.isEmpty())
            an->setText(QString()); // the account has no analytic n: the reference goes
        else
            pickInto(an, cls, 1, Q_Var(), Srm);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

// Entering an analytic takes the class the account names for it now.
bool TForm_aTema::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && !frameBusy())
        for (TmRvl* an : C_An)
            if (watched == an)
                refreshDomains();
    return TCardForm::eventFilter(watched, event);
}

void TForm_aTema::cardClosing() {
    C_Comment->Savevar();
    page_.free();
}

void TForm_aTema::resizeEvent(QResizeEvent* event) {
    TCardForm::resizeEvent(event);
    // The panel gets no layout in buildCard, so the page is fitted to it whenever the card changes
    // size.
    page_.fit();
}

} // namespace zelm::qiv
