/*
 * Puts a line edit and a tool button into one cell editor. The view calls setEditorData to fill
 * the line edit and setModelData to store it, and both find it by the object name CodeText that
 * createEditor gives it. A click on the button leaves this path and ends in the callback passed to
 * the constructor.
 */
#include "CodeEllipsis.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace zelm::ostrik {

CodeEllipsisDelegate::CodeEllipsisDelegate(std::function<void()> onEllipsis, QObject* parent)
    : QStyledItemDelegate(parent), onEllipsis_(std::move(onEllipsis)) {}

QWidget* CodeEllipsisDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex&) const {
    auto* editor = new QWidget(parent);
    editor->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* text = new QLineEdit(editor);
    text->setObjectName(QStringLiteral("CodeText"));
    text->setFrame(false);
    layout->addWidget(text);
    auto* ellipsis = new QToolButton(editor);
    ellipsis->setObjectName(QStringLiteral("CodeEllipsis"));
    ellipsis->setText(QStringLiteral("…"));
    layout->addWidget(ellipsis);
    // The view gives focus to the outer widget; the proxy hands it on, so typing goes straight
    // into the text.
    editor->setFocusProxy(text);
    // createEditor is const, but the click emits a signal of the delegate, hence the cast.
    auto* self = const_cast<CodeEllipsisDelegate*>(this);
    connect(ellipsis, &QToolButton::clicked, self, [self, editor] {
        // No commitData is emitted first, so the view has no cause to call setModelData.
        emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The pick runs once the editor is gone, so that nothing writes the typed text afterwards.
        QTimer::singleShot(0, self, [self] { self->onEllipsis_(); });
    });
    return editor;
}

void CodeEllipsisDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* text = editor->findChild<QLineEdit*>(QStringLiteral("CodeText")))
        text->setText(index.data(Qt::EditRole).toString());
}

void CodeEllipsisDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const {
    if (auto* text = editor->findChild<QLineEdit*>(QStringLiteral("CodeText")))
        model->setData(index, text->text(), Qt::EditRole);
}

} // namespace zelm::ostrik
