/*
 * Puts non-empty cell texts into the price pattern when prices are on, and colours second-level
 * rows green while the view's current row is another one.
 */
#include "TreeDomainDelegate.h"

#include "controls/DisplayFormat.h"

#include <QAbstractItemView>

namespace zelm::domain {

QString TreeDomainDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    if (prices_ && !value.toString().isEmpty())
        return FormatDecimalText(QStringLiteral("#######0.00##"), value.toString());
    return QStyledItemDelegate::displayText(value, locale);
}

void TreeDomainDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
    // The column is left out of the comparison, so every cell of the focused row counts as
    // focused.
    const bool focused =
        view && view->currentIndex().row() == index.row() && view->currentIndex().parent() == index.parent();
    if (index.parent().isValid() && !index.parent().parent().isValid() && !focused)
        option->palette.setColor(QPalette::Text, Qt::darkGreen);
}

} // namespace zelm::domain
