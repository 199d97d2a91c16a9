/*
 * Edits grid cells in a plain line edit and passes the typed text to a callback by field name,
 * leaving the model's setData() out of it. createEditor() builds the editor, with a picker button
 * where the callbacks ask for one; setEditorData() fills it and setModelData() hands over the
 * result. Committing must come before closing, since the text is read from the live editor.
 */
#include "mGridInput.h"

#include "ShippedIcons.h"
#include "mGrid.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

namespace zelm {

GridInputDelegate::GridInputDelegate(TmGrid* grid, Input input, HasButton hasButton, Button button)
    : QStyledItemDelegate(grid), grid_(grid), input_(std::move(input)), hasButton_(std::move(hasButton)),
      button_(std::move(button)) {}

QString GridInputDelegate::fieldOf(const QModelIndex& index) const {
    const TmGridColumn* column = grid_->column(index.column());
    return column ? column->fieldName() : QString();
}

QWidget* GridInputDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    const QString field = fieldOf(index);
    if (hasButton_ && button_ && hasButton_(field)) {
        QAction* pick = edit->addAction(shippedIcon(ShippedIcon::Find), QLineEdit::TrailingPosition);
        pick->setObjectName(QStringLiteral("Btn_") + field);
        // createEditor() is const, but the signals sent from the button are not.
        auto* self = const_cast<GridInputDelegate*>(this);
        connect(pick, &QAction::triggered, self, [self, edit, field] {
            // The typed text first, then the picker, once the editor is gone.
            emit self->commitData(edit);
            emit self->closeEditor(edit);
            // The field is copied into the closure, so the late call needs neither the editor nor
            // the index. The zero timer runs it from the event loop, after the closing has been
            // dealt with.
            QTimer::singleShot(0, self, [self, field] { self->button_(field); });
        });
    }
    return edit;
}

bool GridInputDelegate::eventFilter(QObject* object, QEvent* event) {
    // The base class would close with a hint that makes the view submit the row. NoHint closes the
    // cell alone, and returning true keeps the key from the base class.
    if (!submitOnEnter_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto* editor = qobject_cast<QWidget*>(object);
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridInputDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = static_cast<QLineEdit*>(editor);
    const QVariant v = index.data(Qt::EditRole);
    // Fifteen digits hide binary noise, so 0.1 + 0.2 is edited as 0.3, and the C locale gives a
    // decimal point whatever the user's locale.
    edit->setText(v.typeId() == QMetaType::Double ? QLocale::c().toString(v.toDouble(), 'g', 15)
                                                  : v.toString());
}

void GridInputDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    auto* edit = static_cast<QLineEdit*>(editor);
    const QString field = fieldOf(index);
    if (!field.isEmpty())
        input_(field, edit->text());
}

} // namespace zelm
