/*
 * Shared handling for rows edited inside a card: the button bar, posting, deleting, and the
 * colours of bar and grid. postRow and deleteRow each run in a transaction of their own and report
 * failure as a message and a false result, so callers need not catch DbException from the post or
 * delete. removeCurrentRow adds the question and tells a new row from a stored one before it calls
 * deleteRow.
 */
#include "DetailRows.h"

#include "controls/ColorScheme.h"
#include "controls/F_Pic.h"
#include "controls/GridColor.h"
#include "controls/mBtn.h"
#include "platform/Dialogs.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ZelmLibDialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace zelm::qiv {

bool rowEditing(const db::Dataset& ds) {
    return ds.isActive() && (ds.state() == db::DatasetState::Edit || ds.state() == db::DatasetState::Insert);
}

QWidget* addRowBar(QWidget* parent, const char* name) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    // The stretch stays the last item of the layout and keeps the buttons to the left;
    // addRowButton counts on it.
    layout->addStretch(1);
    return bar;
}

TmBtn* addRowButton(QWidget* bar, const char* name, const QString& hint, const QString& icon,
                    db::Query& Q_Var) {
    TmBtn* b = addToolButton(bar, name, hint);
    // The button is taken out and put back just before the stretch. With two buttons and the
    // stretch left, count() is 3 and the new one goes in at index 2. The cast needs a bar made by
    // addRowBar.
    auto* layout = static_cast<QHBoxLayout*>(bar->layout());
    layout->removeWidget(b);
    layout->insertWidget(layout->count() - 1, b);
    b->setToolTip(hint);
    // Clicking the button leaves the focus in the editor or grid where the user was working.
    b->setFocusPolicy(Qt::NoFocus);
    if (!icon.isEmpty())
        LoadBtnIcon(Q_Var, b, icon, 80);
    // A picture speaks for itself, as on the card's tool bar; the hint names it.
    if (!b->Glyph.isNull())
        b->setText(QString());
    return b;
}

bool postRow(QWidget* parent, db::Dataset& ds, const std::function<QString(const db::DbError&)>& explain) {
    // Nothing to store counts as success, so this can be called before leaving any row.
    if (!rowEditing(ds))
        return true;
    db::DbError error;
    try {
        db::Transaction guard(*ds.connection());
        // Success needs both the post and the commit.
        if (ds.post() && guard.commit())
            return true;
        // When the dataset holds no SQL state, the failure was not recorded there, as with a
        // commit that fails after a good post, so the connection's error is used.
        error = ds.lastError().sqlstate.isEmpty() ? ds.connection()->lastError() : ds.lastError();
    } catch (const db::DbException& e) {
        error = e.error();
    }
    // The caller may word known errors itself; an empty answer falls back to the general text.
    const QString text = explain ? explain(error) : QString();
    showInfo(parent, text.isEmpty() ? SqlErrorText(error, QString()) : text);
    return false;
}

bool confirmRowDelete(QWidget* parent, const QString& question) {
    MessageRequest ask;
    ask.title = QStringLiteral("Окно потверждение");
    ask.text = question;
    ask.icon = MessageIcon::Question;
    ask.buttons = MessageButtons::YesNo;
    // No is preset, so a stray Enter does not delete the row.
    ask.defaultAnswer = Answer::No;
    return showMessage(parent, ask) == Answer::Yes;
}

bool deleteRow(QWidget* parent, db::Dataset& ds) {
    if (!ds.isActive() || ds.recordCount() == 0)
        return false;
    db::DbError error;
    try {
        db::Transaction guard(*ds.connection());
        if (ds.remove() && guard.commit())
            return true;
        error = ds.lastError().sqlstate.isEmpty() ? ds.connection()->lastError() : ds.lastError();
    } catch (const db::DbException& e) {
        error = e.error();
    }
    showInfo(parent, SqlErrorText(error, QString()));
    // The removal may have gone through before the commit failed, so the rows are read again to
    // match the database.
    ds.refresh();
    return false;
}

bool removeCurrentRow(QWidget* parent, db::Dataset& ds, const QString& question) {
    if (!ds.isActive() || ds.recordCount() == 0)
        return false;
    // An empty question means delete without asking.
    if (!question.isEmpty() && !confirmRowDelete(parent, question))
        return false;
    // The state is read before cancel(), which ends the insert. A row never stored is gone after
    // the cancel and needs no delete; a stored one loses its pending changes and is then deleted.
    const bool stored = ds.state() != db::DatasetState::Insert;
    ds.cancel();
    return stored ? deleteRow(parent, ds) : true;
}

bool within(const QWidget* target, const QWidget* area) {
    // The area itself counts as inside, which isAncestorOf alone would not say.
    return target && area && (target == area || area->isAncestorOf(target));
}

bool isCtrlQ(const QEvent* event) {
    // The type is tested before the cast to QKeyEvent. Press and release both match, so a caller
    // that wants to act once must tell them apart itself.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_Q;
}

void applyCardGridScheme(db::Query& Q_Var, VarSrm* Srm, QWidget* rowBar, const TmBtn* colorBtn,
                         TmGrid* grid) {
    // The colours applied to the bar and button are returned and reused for the grid, which may be
    // null on a card without one.
    const mColor color = ApplyColorScheme(Q_Var, Srm, TColorSchemeKind::Qiv, rowBar, colorBtn);
    if (grid)
        ApplyGridColor(grid, color);
}

} // namespace zelm::qiv
