/*
 * Draws the grouping columns as boxes joined by lines, in level order, and ungroups a column when
 * the mouse is released on its box. boxes() computes the layout from the grid on each call, so
 * painting, hit testing and boxOf() agree without any stored state that could go stale.
 */
#include "mGridGroupPanel.h"

#include "ControlTexts.h"
#include "mGrid.h"

#include <QMouseEvent>
#include <QPainter>

namespace zelm {

namespace {
const char* const hint = "Перетащите сюда заголовок столбца, чтобы сгруппировать по нему";
}

GridGroupPanel::GridGroupPanel(TmGrid* grid) : QWidget(grid), grid_(grid) {
    setObjectName(QStringLiteral("GroupPanel"));
    // Stays hidden until setOptions() is given goGroupPanel.
    hide();
}

QSize GridGroupPanel::sizeHint() const {
    return QSize(100, fontMetrics().height() + 14);
}

// Pairs each grouping column's position in the grid with its box, from left to right. A title 40
// pixels wide gives a box 56 wide at 6; its right() is 61, so the next starts at 73.
QList<std::pair<int, QRect>> GridGroupPanel::boxes() const {
    QList<std::pair<int, QRect>> out;
    int x = 6;
    for (TmGridColumn* c : grid_->groupColumns()) {
        int logical = -1;
        for (int i = 0; i < grid_->columnCount(); ++i)
            if (grid_->column(i) == c)
                logical = i;
        // Only the innermost title, without the bands above; the path always has one.
        const QString text = grid_->titlePath(c).last();
        const QRect box(x, 3, fontMetrics().horizontalAdvance(text) + 16, height() - 6);
        out.append({logical, box});
        x = box.right() + 12;
    }
    return out;
}

// Empty for a column that does not group.
QRect GridGroupPanel::boxOf(int logicalColumn) const {
    for (const auto& [logical, box] : boxes())
        if (logical == logicalColumn)
            return box;
    return {};
}

void GridGroupPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid).lighter(130));
    const auto all = boxes();
    if (all.isEmpty()) {
        p.setPen(palette().color(QPalette::Dark));
        p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, ControlText(hint));
        return;
    }
    // Null only before the first box, since boxes start at 6; so no line leads into the first one.
    QPoint last;
    for (const auto& [logical, box] : all) {
        if (!last.isNull()) {
            p.setPen(palette().color(QPalette::Dark));
            p.drawLine(last, QPoint(box.left(), box.center().y()));
        }
        p.setPen(palette().color(QPalette::Dark));
        p.setBrush(palette().color(QPalette::Button));
        p.drawRect(box);
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(box, Qt::AlignCenter, grid_->titlePath(grid_->column(logical)).last());
        last = QPoint(box.right(), box.center().y());
    }
}

void GridGroupPanel::mouseReleaseEvent(QMouseEvent* event) {
    for (const auto& [logical, box] : boxes())
        if (box.contains(event->position().toPoint())) {
            grid_->ungroup(grid_->column(logical));
            // Must leave here: the grouping has just changed and the remaining boxes describe the
            // old one.
            return;
        }
    QWidget::mouseReleaseEvent(event);
}

} // namespace zelm
