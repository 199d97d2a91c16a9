/*
 * Hosts the text editor inside a caller's panel, with no save button. prepare() checks the
 * connection and the key, then builds and loads the editor; from then on losing the focus or being
 * hidden calls its store(). These events may follow one another, which costs nothing, as store()
 * skips an unchanged text.
 */
#include "U_Form_RTF.h"

#include "F_RtfStore.h"

#include "outside/common/FormCalls.h"
#include "outside/common/Guarded.h"

#include <QEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zelm::rtf {

TForm_RTF::TForm_RTF(const Variant& owner, const QString& field, QWidget* parent)
    : TModuleForm(parent), owner_(owner), field_(field) {
    setObjectName(QStringLiteral("TForm_RTF"));
}

bool TForm_RTF::prepare() {
    db::Connection* connection = outside::requireConnection(this);
    if (!connection)
        return false;
    if (const QString problem = keyProblem(owner_, field_); !problem.isEmpty()) {
        showInfo(this, problem);
        return false;
    }
    editor_ = new TmRtfEditor(*connection, owner_, field_, this);
    // Focus events go to the inner text edit, not to this form, so they have to be filtered there.
    editor_->textEdit()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    return editor_->load();
}

qint64 TForm_RTF::onNotice(int wParam, qint64 lParam) {
    if (outside::takeWidthNotice(this, wParam, lParam))
        return 0;
    return TModuleForm::onNotice(wParam, lParam);
}

// The event is only observed and still goes on to the base class.
bool TForm_RTF::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && editor_ && watched == editor_->textEdit())
        editor_->store();
    return TModuleForm::eventFilter(watched, event);
}

// editor_ is null when prepare() refused the key or was never run.
void TForm_RTF::hideEvent(QHideEvent* event) {
    if (editor_)
        editor_->store();
    TModuleForm::hideEvent(event);
}

} // namespace zelm::rtf
