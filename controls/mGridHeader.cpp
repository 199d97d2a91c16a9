/*
 * Draws the column titles and turns mouse input on them into filter, sort and group requests.
 * Painting and hit testing both take the filter button's place from filterButton(), so what is
 * drawn is what can be clicked. A left press records its section in pressed_; the move and release
 * handlers use it to tell whether a title is being dragged and whether it ends over the visible
 * group panel. Whatever is not handled here goes on to QHeaderView.
 */
#include "mGridHeader.h"

#include "mGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace zelm {

GridHeader::GridHeader(TmGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

// A square of at most 14 pixels, two pixels in from the section's right edge and centred in
// height. In a header 24 high, a section at 100 that is 80 wide gives side 14, x 164 and y 5. An
// index outside the sections, such as the -1 of a point past the last title, gives an empty
// rectangle, which contains no point.
QRect GridHeader::filterButton(int logical) const {
    if (!grid_->options().testFlag(TGridOption::goFiltering) || logical < 0 || logical >= count())
        return {};
    const int x = sectionViewportPosition(logical);
    const int w = sectionSize(logical);
    const int side = std::min(14, height() - 4);
    return QRect(x + w - side - 2, (height() - side) / 2, side, side);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
    const TmGridColumn* col = grid_->column(logical);
    // Room at the right for the sort arrow and the filter button: the caption keeps clear of them.
    int reserve = filterButton(logical).isEmpty() ? 0 : filterButton(logical).width() + 2;
    // The arrow needs 12 pixels, or 22 with its number beside it; with a 14 pixel button the label
    // then loses 16 + 22 = 38.
    if (col && col->sortIndex() >= 0)
        reserve += grid_->sortColumns().size() > 1 ? 22 : 12;
    painter->save();
    if (reserve == 0) {
        QHeaderView::paintSection(painter, rect, logical);
    } else {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logical);
        opt.rect = rect;
        // The style must not draw its own sort arrow, as one is drawn below.
        opt.sortIndicator = QStyleOptionHeader::None;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        opt.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).adjusted(0, 0, -reserve, 0);
        style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
    }
    painter->restore();
    // A fresh state, so nothing set for the title leaks into the marks, and the clip keeps them
    // inside a narrow section.
    painter->save();
    painter->setClipRect(rect);
    int right = rect.right() - 3;
    if (const QRect button = filterButton(logical); !button.isEmpty()) {
        // A funnel, filled when the column filters.
        QPainterPath funnel;
        const QRectF b = QRectF(button).adjusted(2, 3, -2, -3);
        funnel.moveTo(b.left(), b.top());
        funnel.lineTo(b.right(), b.top());
        funnel.lineTo(b.center().x() + 1.5, b.center().y());
        funnel.lineTo(b.center().x() + 1.5, b.bottom());
        funnel.lineTo(b.center().x() - 1.5, b.bottom() - 1.5);
        funnel.lineTo(b.center().x() - 1.5, b.center().y());
        funnel.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->setBrush(col->isFiltered() ? QBrush(QColor(0, 90, 200)) : Qt::NoBrush);
        painter->drawPath(funnel);
        // The arrow moves left of the funnel; without a button it stands at the section's edge.
        right = button.left() - 2;
    }
    if (col->sortIndex() >= 0) {
        const bool up = col->sortOrder() == Qt::AscendingOrder;
        const int cx = right - 5;
        const int cy = rect.center().y();
        QPolygon arrow;
        if (up)
            arrow << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 3);
        else
            arrow << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(arrow);
        if (grid_->sortColumns().size() > 1) {
            QFont f = painter->font();
            f.setPointSizeF(f.pointSizeF() * 0.75);
            painter->setFont(f);
            painter->setPen(palette().color(QPalette::ButtonText));
            // The number's box ends left of the arrow, whose base starts at cx - 4. sortIndex()
            // counts from 0, so the first sorting column shows 1.
            painter->drawText(QRect(cx - 16, rect.top(), 10, rect.height()), Qt::AlignCenter,
                              QString::number(col->sortIndex() + 1));
        }
    }
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    const int logical = logicalIndexAt(event->position().toPoint());
    // A press on the button opens the filter and stops here: the base class does not see it, and
    // pressed_ is not set, so it can't start a drag.
    if (event->button() == Qt::LeftButton && filterButton(logical).contains(event->position().toPoint())) {
        grid_->showFilter(grid_->column(logical));
        return;
    }
    pressed_ = event->button() == Qt::LeftButton ? logical : -1;
    overPanel_ = false;
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent* event) {
    // The panel is another widget, so the pointer is compared in global coordinates. Over the
    // panel the base class gets no moves, and its own handling of the drag stands still.
    QWidget* panel = grid_->groupPanel();
    overPanel_ = pressed_ >= 0 && panel && panel->isVisible() &&
                 panel->rect().contains(panel->mapFromGlobal(event->globalPosition().toPoint()));
    if (overPanel_) {
        setCursor(Qt::DragMoveCursor);
        return;
    }
    unsetCursor();
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
    // Taken and cleared first, so the press is over whichever way this ends.
    const int pressed = pressed_;
    pressed_ = -1;
    unsetCursor();
    QWidget* panel = grid_->groupPanel();
    if (pressed >= 0 && panel && panel->isVisible() &&
        panel->rect().contains(panel->mapFromGlobal(event->globalPosition().toPoint()))) {
        overPanel_ = false;
        // Dropped on the group panel: the title goes there.
        QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-1, -1), event->globalPosition(),
                           event->button(), event->buttons(), event->modifiers());
        // The base class saw the press and needs a release to end it. The position (-1, -1) is
        // outside the header, so the drop does not count as a click on the title. Grouping follows
        // once the base class is done.
        QHeaderView::mouseReleaseEvent(&cancel);
        grid_->groupBy(grid_->column(pressed));
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

} // namespace zelm
