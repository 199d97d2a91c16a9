/*
 * Carries notices in both directions: an incoming NoticeEvent passes through event() to
 * onNotice(), and outgoing ones go through sendNotice() to ParentWnd or, for F1, to the window in
 * Srm. The opener has to fill the public fields first, since connection(), notifyOpener() and the
 * closing notice read them. A close request runs through closeForm() into closeEvent(), where the
 * opener may be told.
 */
#include "TModuleForm.h"

#include "ZelmLibIni.h"
#include "mLang.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>

namespace zelm {

namespace {
const char* const helpProperty = "helpKeyword";

int keywordNumber(const QWidget* w) {
    if (!w)
        return 0;
    bool ok = false;
    const int n = w->property(helpProperty).toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}
} // namespace

TModuleForm::TModuleForm(QWidget* parent) : QWidget(parent) {}

void setHelpKeyword(QWidget* widget, const QString& keyword) {
    if (widget)
        widget->setProperty(helpProperty, keyword);
}

db::Connection* TModuleForm::connection() const {
    if (DS && DS->connection())
        return DS->connection();
    return Srm ? Srm->Ado : nullptr;
}

void TModuleForm::loadLanguage() {
    db::Connection* db = connection();
    if (LangSection.isEmpty() || !db)
        return;
    db::Query query(*db);
    TmLang langer;
    langer.DataSet = &query;
    langer.LoadLanguage(this, ReadLangID(), LangSection);
}

qint64 TModuleForm::onNotice(int wParam, qint64 lParam) {
    if (wParam == notice::CloseRequest && lParam == 1)
        closeForm();
    return 0;
}

void TModuleForm::closeForm() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

qint64 TModuleForm::notifyParent(int wParam, qint64 lParam) const {
    return sendNotice(ParentWnd, wParam, lParam);
}

// PD is taken before PP, and with neither the code is 0. A record with MessageID 1200 that was
// saved sends wParam 1200 and lParam 1.
qint64 TModuleForm::notifyOpener(CardAction action) const {
    const RECDOC* doc = PD;
    const RecDll* obj = PP;
    const int code = doc ? doc->MessageID : obj ? obj->MessageID : 0;
    return notifyParent(code, static_cast<qint64>(action));
}

// Focus outside this form is ignored. A focused control whose keyword is missing, 0 or no number
// falls through to the form's own; containers between the two are not asked.
int TModuleForm::helpNumber() const {
    const QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused)) {
        if (const int n = keywordNumber(focused))
            return n;
    }
    return keywordNumber(this);
}

bool TModuleForm::event(QEvent* e) {
    if (e->type() == NoticeEvent::eventType) {
        auto* n = static_cast<NoticeEvent*>(e);
        // The answer is written back into the event, where the sender can read it.
        n->setResult(onNotice(n->wParam(), n->lParam()));
        return true;
    }
    return QWidget::event(e);
}

// The base handler runs first, so a refused close sends nothing. The property is set before the
// notice because the receiver looks for it while handling the notice.
void TModuleForm::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (e->isAccepted() && OpenedAsFormModule && sendsClosingNotice_) {
        setProperty(closingProperty, true);
        notifyParent(notice::Closing, RoleID);
    }
}

// Only plain F1 is help. Without Srm nothing is sent, yet the key still counts as handled.
void TModuleForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        if (Srm)
            sendNotice(Srm->FrmHnd.toInt64(), helpNoticeCode_, helpNumber());
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The form is kept as a plain pointer and must outlive the guard, whose destructor sends the
// closing half of the pair.
LongWork::LongWork(const TModuleForm* form) : form_(form) {
    if (form_)
        form_->notifyParent(notice::Work, 0);
}

LongWork::~LongWork() {
    if (form_)
        form_->notifyParent(notice::Work, 1);
}

} // namespace zelm
