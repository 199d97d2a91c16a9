/*
 * Puts a frameless line edit over a grid cell, fills it from the cell's edit value and, on commit,
 * passes the column's field name and the typed text to the callback; the model is not written
 * here.
 */
#include "RowInputDelegate.h"

#include "controls/mGrid.h"

#include <QLineEdit>
#include <QLocale>

namespace zelm::yarvel {

RowInputDelegate::RowInputDelegate(TmGrid* grid, Input input)
    : QStyledItemDelegate(grid), grid_(grid), input_(std::move(input)) {}

QWidget* RowInputDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    return edit;
}

void RowInputDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = static_cast<QLineEdit*>(editor);
    // Doubles are printed with a decimal dot and 15 significant digits, so the sum 0.1 + 0.2 shows
    // as 0.3.
    const QVariant v = index.data(Qt::EditRole);
    edit->setText(v.typeId() == QMetaType::Double ? QLocale::c().toString(v.toDouble(), 'g', 15)
                                                  : v.toString());
}

void RowInputDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    const TmGridColumn* column = grid_->column(index.column());
    if (column)
        input_(column->fieldName(), static_cast<QLineEdit*>(editor)->text());
}

} // namespace zelm::yarvel
