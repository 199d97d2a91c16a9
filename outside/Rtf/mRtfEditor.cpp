/*
 * Edits one text with three format buttons and moves it between the QTextEdit and the store.
 * Buttons and text are linked both ways: a toggled button formats the text, and a changed format
 * at the cursor sets the buttons through showFormat(). The document's modified flag is the shared
 * state: load() and a successful store() clear it, editing sets it, and store() writes only when
 * it is set.
 */
#include "mRtfEditor.h"

#include "F_RtfStore.h"

#include "outside/common/Guarded.h"

#include <QHBoxLayout>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelm::rtf {

TmRtfEditor::TmRtfEditor(db::Connection& connection, const Variant& owner, const QString& field,
                         QWidget* parent)
    : QWidget(parent), q_(connection), owner_(owner), field_(field), C_Text(new QTextEdit(this)) {
    C_Text->setObjectName(QStringLiteral("C_Text"));
    Btn_Bold = formatButton(QStringLiteral("Ж"), QStringLiteral("Btn_Bold"), QStringLiteral("Полужирный"));
    Btn_Italic = formatButton(QStringLiteral("К"), QStringLiteral("Btn_Italic"), QStringLiteral("Курсив"));
    Btn_Underline =
        formatButton(QStringLiteral("Ч"), QStringLiteral("Btn_Underline"), QStringLiteral("Подчёркнутый"));
    // Bold needs a translation from on and off to a font weight; the other two setters take the
    // bool as it is.
    connect(Btn_Bold, &QToolButton::toggled, this,
            [this](bool on) { C_Text->setFontWeight(on ? QFont::Bold : QFont::Normal); });
    connect(Btn_Italic, &QToolButton::toggled, C_Text, &QTextEdit::setFontItalic);
    connect(Btn_Underline, &QToolButton::toggled, C_Text, &QTextEdit::setFontUnderline);
    connect(C_Text, &QTextEdit::currentCharFormatChanged, this, &TmRtfEditor::showFormat);

    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(Btn_Bold);
    tools->addWidget(Btn_Italic);
    tools->addWidget(Btn_Underline);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(tools);
    layout->addWidget(C_Text);
}

QToolButton* TmRtfEditor::formatButton(const QString& text, const QString& name, const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(true);
    // The text keeps the focus, so that formatting applies to its selection.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Any weight from QFont::Bold upwards shows as bold, so pasted heavier text presses the button
// too.
void TmRtfEditor::showFormat() {
    for (auto [button, on] : {std::pair{Btn_Bold, C_Text->fontWeight() >= QFont::Bold},
                              {Btn_Italic, C_Text->fontItalic()},
                              {Btn_Underline, C_Text->fontUnderline()}}) {
        // Without the blocker setChecked() would emit toggled, and merely moving the cursor or
        // selecting text of mixed formats would reformat it.
        const QSignalBlocker quiet(button);
        button->setChecked(on);
    }
}

// After a failed read the editor's content and its modified flag are left as they were.
bool TmRtfEditor::load() {
    QString text;
    if (!outside::guarded(this, [&] { text = readText(q_, owner_, field_); }))
        return false;
    // Stored texts may be plain as well as HTML; setPlainText keeps the line breaks that HTML
    // would fold into spaces.
    if (Qt::mightBeRichText(text))
        C_Text->setHtml(text);
    else
        C_Text->setPlainText(text);
    // What was loaded is the starting point, so only later edits count as changes.
    C_Text->document()->setModified(false);
    return true;
}

bool TmRtfEditor::isModified() const {
    return C_Text->document()->isModified();
}

// True also means there was nothing to write; false comes only from a failed database call.
bool TmRtfEditor::store() {
    if (!isModified())
        return true;
    // A text of blanks only is no text: its row goes.
    const QString text = C_Text->toPlainText().trimmed().isEmpty() ? QString() : C_Text->toHtml();
    if (!outside::guarded(this, [&] { storeText(q_, owner_, field_, text); }))
        return false;
    // Cleared only after the write succeeded, so that a failed text is tried again by the next
    // store().
    C_Text->document()->setModified(false);
    return true;
}

} // namespace zelm::rtf
