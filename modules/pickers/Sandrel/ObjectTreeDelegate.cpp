/*
 * Styles the cells of the object tree by counting a row's ancestors, turning that depth into a
 * text colour and centring the listed columns.
 */
#include "ObjectTreeDelegate.h"

#include <QAbstractItemView>

namespace zelm::sandrel {

QColor ObjectTreeDelegate::levelColour(int level, bool selectedInFocus) {
    if (level < 1 || level > 3)
        return {};
    if (selectedInFocus)
        return QColor(Qt::white);
    switch (level) {
    case 1:
        return QColor(0, 128, 0);
    case 2:
        return QColor(Qt::blue);
    default:
        return QColor(0, 0, 128);
    }
}

void ObjectTreeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    int level = 0;
    // A top row has no valid parent and counts 0, which keeps the style's colour; its child counts
    // 1.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++level;
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    const bool selected = option->state & QStyle::State_Selected;
    const QColor c = levelColour(level, selected && view && view->hasFocus());
    if (c.isValid()) {
        // Both roles are set because a selected row's text is drawn with HighlightedText.
        option->palette.setColor(QPalette::Text, c);
        option->palette.setColor(QPalette::HighlightedText, c);
    }
    if (centred_.contains(index.column()))
        option->displayAlignment = Qt::AlignCenter;
}

} // namespace zelm::sandrel
