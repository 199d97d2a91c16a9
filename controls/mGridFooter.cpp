/*
 * Paints a framed box with the summary under each shown column that has a footer kind, in line
 * with the view's header. cellRect() finds the place and paintEvent() fills it. Widths, scroll
 * position, colours and texts are asked of the grid at every paint and not kept here, so a change
 * in them shows only after a repaint.
 */
#include "mGridFooter.h"

#include "mGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

namespace zelm {

GridFooter::GridFooter(TmGrid* grid) : QWidget(grid), grid_(grid) {}

// A style font equal to a default QFont counts as not set and gives way to the widget's own.
QFont GridFooter::footerFont() const {
    const QFont f = grid_->footerStyle().font;
    return f != QFont() ? f : font();
}

QSize GridFooter::sizeHint() const {
    return QSize(100, QFontMetrics(footerFont()).height() + 8);
}

QRect GridFooter::cellRect(int logicalColumn) const {
    const QTreeView* view = grid_->view();
    const QHeaderView* h = view->header();
    if (logicalColumn < 0 || logicalColumn >= h->count() || h->isSectionHidden(logicalColumn))
        return {};
    // The viewport's left edge, in the footer's coordinates.
    const int origin = view->viewport()->mapTo(grid_, QPoint(0, 0)).x() - mapTo(grid_, QPoint(0, 0)).x();
    return QRect(origin + h->sectionViewportPosition(logicalColumn), 0, h->sectionSize(logicalColumn),
                 height());
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const TmGrid::Style& style = grid_->footerStyle();
    p.fillRect(rect(), style.color.isValid() ? style.color : palette().color(QPalette::Window));
    const QTreeView* view = grid_->view();
    const int origin = view->viewport()->mapTo(grid_, QPoint(0, 0)).x() - mapTo(grid_, QPoint(0, 0)).x();
    // Keeps cells that are partly scrolled out from being painted beside the viewport.
    p.setClipRect(QRect(origin, 0, view->viewport()->width(), height()));
    p.setFont(footerFont());
    for (int c = 0; c < grid_->columnCount(); ++c) {
        const TmGridColumn* col = grid_->column(c);
        const QRect cell = cellRect(c);
        if (cell.isEmpty() || col->footerKind() == TSummaryKind::skNone)
            continue;
        const QRect box = cell.adjusted(1, 2, -2, -3);
        // Colours rank from the rule through the column to the footer's style; an invalid one
        // falls through to the next.
        QColor back = col->footerColor();
        QColor text = col->footerTextColor().isValid() ? col->footerTextColor() : style.textColor;
        if (grid_->OnFooterColor) {
            QColor ruleBack, ruleText;
            // The rule's colours count only when it returns true, and each separately: it may set
            // the text and leave the background.
            if (grid_->OnFooterColor(col, grid_->footerValue(col), ruleBack, ruleText)) {
                back = ruleBack.isValid() ? ruleBack : back;
                text = ruleText.isValid() ? ruleText : text;
            }
        }
        // Without a colour of its own the cell shows the background filled above.
        if (back.isValid())
            p.fillRect(box, back);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(box);
        p.setPen(text.isValid() ? text : palette().color(QPalette::WindowText));
        p.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   grid_->footerText(col));
    }
}

} // namespace zelm
