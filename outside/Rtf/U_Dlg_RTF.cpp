/*
 * Runs the text editor as a dialog with a save and a close button. The constructor only keeps the
 * key; prepare() checks the connection and the key, builds the editor and loads the text, and its
 * result says whether the dialog can be used. Closing passes through closeEvent, which settles
 * unsaved changes first.
 */
#include "U_Dlg_RTF.h"

#include "F_RtfStore.h"

#include "outside/common/ButtonRow.h"
#include "outside/common/Guarded.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace zelm::rtf {

TDlg_RTF::TDlg_RTF(const Variant& owner, const QString& field) : owner_(owner), field_(field) {
    setObjectName(QStringLiteral("TDlg_RTF"));
    setWindowTitle(QStringLiteral("Текст"));
    resize(640, 480);
}

bool TDlg_RTF::prepare() {
    db::Connection* connection = outside::requireConnection(this);
    if (!connection)
        return false;
    // The key is checked before any widget is made, so after a refusal editor_ is still null.
    if (const QString problem = keyProblem(owner_, field_); !problem.isEmpty()) {
        showInfo(this, problem);
        return false;
    }
    setWindowTitle(QStringLiteral("Текст: %1").arg(field_));
    editor_ = new TmRtfEditor(*connection, owner_, field_, this);
    const auto row = outside::buttonRow(this, {{QStringLiteral("Сохранить"), QStringLiteral("Btn_Save")},
                                               {QStringLiteral("Закрыть"), QStringLiteral("Btn_Close")}});
    // The result of store() goes unused here: after a failure the text is still marked as changed,
    // so closing will ask about it.
    connect(row.buttons[0], &QPushButton::clicked, editor_, &TmRtfEditor::store);
    connect(row.buttons[1], &QPushButton::clicked, this, &TDlg_RTF::closeForm);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editor_);
    layout->addLayout(row.layout);
    return editor_->load();
}

// The order of the conditions matters: an unchanged text raises no question, and store() runs only
// after a yes. A no closes the dialog and drops the changes.
void TDlg_RTF::closeEvent(QCloseEvent* event) {
    // A text that could not be stored keeps the dialog open, so nothing typed is lost unasked.
    if (editor_ && editor_->isModified() && confirm(this, QStringLiteral("Сохранить изменения текста?")) &&
        !editor_->store()) {
        event->ignore();
        return;
    }
    TModuleForm::closeEvent(event);
}

} // namespace zelm::rtf
