/*
 * Adds to the tree view the reading of further rows, two key commands and the painting of group
 * rows. Scrolling to the bottom or moving down from the last row asks the model for more, while
 * Ctrl+End has the dataset itself read to its end. Group rows are painted entirely here, with text
 * and sums taken from GridModel; other rows are left to the base class.
 */
#include "mGridView.h"

#include "mGrid.h"
#include "mGridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace zelm {

GridView::GridView(TmGrid* grid) : QTreeView(grid), grid_(grid) {}

// Asks for more top-level rows once and tells whether a request was made.
bool GridView::readOn() {
    if (!model() || !model()->canFetchMore(rootIndex()))
        return false;
    model()->fetchMore(rootIndex());
    return true;
}

void GridView::verticalScrollbarValueChanged(int value) {
    QTreeView::verticalScrollbarValueChanged(value);
    if (value == verticalScrollBar()->maximum())
        readOn();
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Rows are read before the base class picks the target, since it can only move to rows that
    // exist by then. Read afterwards, Ctrl+End would stop at the old last row.
    if (action == MoveEnd && modifiers.testFlag(Qt::ControlModifier)) {
        // The rest in few statements rather than a page at a time.
        if (db::Dataset* ds = grid_->dataset(); ds && ds->canFetchMore())
            ds->readToEnd();
    } else if (action == MoveDown || action == MovePageDown) {
        const QModelIndex current = currentIndex();
        // A current index with a parent lies inside another row, so its row number says nothing
        // about the end of the top level.
        if (current.isValid() && !current.parent().isValid() && current.row() == model()->rowCount() - 1)
            readOn();
    }
    return QTreeView::moveCursor(action, modifiers);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    const bool ctrlOnly = event->modifiers() == Qt::ControlModifier;
    if (ctrlOnly && event->key() == Qt::Key_C) {
        // A view without copying copies nothing, not even the cell the item view would.
        if (db::Dataset* ds = grid_->dataset();
            ds && ds->recordCount() > 0 && grid_->options().testFlag(TGridOption::goCopy))
            grid_->copyToClipboard();
        event->accept();
        return;
    }
    // With the find option off the key goes on to the base class, unlike Ctrl+C above, which ends
    // here in either case.
    if (ctrlOnly && event->key() == Qt::Key_F && grid_->options().testFlag(TGridOption::goFind)) {
        grid_->showFindBox();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// Paints in layers: background, branches, caption across the row, then the sums over the caption.
void GridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    const auto* m = qobject_cast<const GridModel*>(model());
    if (!m || !m->isGroup(index)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const TmGrid::Style& style = grid_->groupStyle();
    const QRect row = option.rect;
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    painter->save();
    QColor back = style.color.isValid() ? style.color : palette().color(QPalette::AlternateBase);
    QColor text = style.textColor.isValid() ? style.textColor : palette().color(QPalette::Text);
    // Selection comes last so that it wins over the colours of the group style.
    if (selected) {
        back = palette().color(QPalette::Highlight);
        text = palette().color(QPalette::HighlightedText);
    }
    painter->fillRect(row, back);

    int firstColumn = -1;
    // Goes by visual position, since sections can be moved and hidden. The result is the logical
    // index of the leftmost visible column, or -1 when all are hidden.
    for (int v = 0; v < header()->count() && firstColumn < 0; ++v)
        if (!header()->isSectionHidden(header()->logicalIndex(v)))
            firstColumn = header()->logicalIndex(v);
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    const int left = firstColumn < 0 ? row.left() : columnViewportPosition(firstColumn);
    // With an indentation of 20 and a decorated root, a second-level group has depth 1 and is
    // indented by 20 * (1 + 1) = 40.
    const int indent = indentation() * (depth + (rootIsDecorated() ? 1 : 0));
    drawBranches(painter, QRect(left, row.top(), indent, row.height()), index);

    // A default font means the style sets none, so the painter keeps its own.
    if (style.font != QFont())
        painter->setFont(style.font);
    painter->setPen(text);
    const QRect textRect(left + indent + 2, row.top(), row.right() - left - indent - 2, row.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      m->data(index, GridModel::GroupTextRole).toString());
    for (int c = 0; c < m->columnCount(); ++c) {
        if (header()->isSectionHidden(c))
            continue;
        const QString sum = m->data(m->index(index.row(), c, index.parent())).toString();
        if (sum.isEmpty())
            continue;
        const QRect cell(columnViewportPosition(c), row.top(), columnWidth(c), row.height());
        // Clears the part of a long caption that runs under this sum. Columns without a sum are
        // skipped above, so the caption stays readable there.
        painter->fillRect(cell.adjusted(1, 1, -1, -1), back);
        painter->drawText(cell.adjusted(2, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          sum);
    }
    painter->restore();
}

} // namespace zelm
