/*
 * Builds a fixed-size memo that loads one attribute at its first showing and writes it back on the
 * save button or on closing. The caller sets the ids between construction and showing. The save
 * button doubles as the mark of unsaved edits: typing enables it, loading and saving disable it,
 * and closing saves only while it is enabled.
 */
#include "U_Dlg_MVL.h"

#include "runtime/F_DataSetValues.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelm::comment {

TDlg_MVL::TDlg_MVL(db::Connection& connection) : Q_Var(connection), Q_Save(connection) {
    setObjectName(QStringLiteral("Dlg_MVL"));
    setWindowTitle(QStringLiteral("Коментарии"));
    LangSection = QStringLiteral("Формы");
    setFixedSize(420, 260);
    auto* layout = new QVBoxLayout(this);
    C_Memo = new QPlainTextEdit(this);
    C_Memo->setObjectName(QStringLiteral("C_Memo"));
    layout->addWidget(C_Memo, 1);
    auto* row = new QHBoxLayout;
    Btn_Save = new QPushButton(QStringLiteral("Сохранить"), this);
    Btn_Save->setObjectName(QStringLiteral("Btn_Save"));
    Btn_Save->setEnabled(false);
    auto* exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("Button2"));
    row->addStretch();
    row->addWidget(Btn_Save);
    row->addWidget(exit);
    layout->addLayout(row);
    connect(C_Memo, &QPlainTextEdit::textChanged, this, [this] { Btn_Save->setEnabled(true); });
    connect(Btn_Save, &QPushButton::clicked, this, &TDlg_MVL::Btn_SaveClick);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

void TDlg_MVL::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    // A window can be shown again after being hidden; loading a second time would overwrite what
    // was typed.
    if (!shown_) {
        shown_ = true;
        formShow();
    }
}

void TDlg_MVL::formShow() {
    const QString text =
        MasterId.isEmpty() ? QString() : ReadMvl(Q_Var, Variant(MasterId), Variant(FieldName));
    {
        // Filling the memo is not an edit, so its textChanged must not reach the save button.
        const QSignalBlocker quiet(C_Memo);
        C_Memo->setPlainText(text);
    }
    Btn_Save->setEnabled(false);
    C_Memo->setFocus();
}

void TDlg_MVL::Btn_SaveClick() {
    // Without an owner or a field nothing is written, yet the button is still disabled.
    if (!MasterId.isEmpty() && !FieldName.isEmpty())
        WriteMvl(Q_Save, Variant(MasterId), Variant(FieldName), Variant(C_Memo->toPlainText()));
    Btn_Save->setEnabled(false);
}

void TDlg_MVL::closeEvent(QCloseEvent* event) {
    // Saved before the base class handles the close, so leaving never asks.
    if (Btn_Save->isEnabled())
        Btn_SaveClick();
    TModuleForm::closeEvent(event);
}

} // namespace zelm::comment
