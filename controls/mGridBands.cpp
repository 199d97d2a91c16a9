/*
 * Draws the title rows that stand above the grid's own header. Each paint works the cells out
 * afresh from the header's section positions and the columns' title paths, so nothing is cached
 * here and a repaint is enough to follow scrolling or resizing. The widget's height depends on the
 * number of title levels, so refresh() has to run when that number changes, for the layout to ask
 * for the size again.
 */
#include "mGridBands.h"

#include "mGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTreeView>

namespace zelm {

GridBands::GridBands(TmGrid* grid) : QWidget(grid), grid_(grid) {
    hide();
}

// Falls back to the font's height plus 8 while the header reports no height.
int GridBands::rowHeight() const {
    return grid_->view()->header()->height() > 0 ? grid_->view()->header()->height()
                                                 : fontMetrics().height() + 8;
}

QSize GridBands::sizeHint() const {
    return QSize(100, rowHeight() * std::max(grid_->titleLevels() - 1, 0));
}

void GridBands::refresh() {
    setVisible(grid_->titleLevels() > 1);
    updateGeometry();
    update();
}

QList<std::pair<QString, QRect>> GridBands::cells(int level) const {
    QList<std::pair<QString, QRect>> out;
    const QTreeView* view = grid_->view();
    const QHeaderView* h = view->header();
    // Section positions count from the view's viewport, so they are shifted by its offset from
    // this widget, both measured through the grid.
    const int origin = view->viewport()->mapTo(grid_, QPoint(0, 0)).x() - mapTo(grid_, QPoint(0, 0)).x();
    const int levels = grid_->titleLevels();
    const int top = level * rowHeight();
    QStringList lastPrefix;
    for (TmGridColumn* c : grid_->visibleColumns()) {
        const int logical = [&] {
            for (int i = 0; i < grid_->columnCount(); ++i)
                if (grid_->column(i) == c)
                    return i;
            return -1;
        }();
        const QRect section(origin + h->sectionViewportPosition(logical), top, h->sectionSize(logical),
                            rowHeight());
        // A path shorter than the levels stands under the top levels: its own title reaches up.
        QStringList path = grid_->titlePath(c);
        path.removeLast();
        while (path.size() < levels - 1)
            path.prepend(QString());
        // Cells join only when every level down to this one agrees: "A|X|1" beside "B|X|2" keeps
        // two X cells. Empty texts never join, so each such column gets a blank cell of its own.
        const QStringList prefix = path.mid(0, level + 1);
        const QString text = path.value(level);
        if (!out.isEmpty() && prefix == lastPrefix && !text.isEmpty()) {
            out.last().second.setRight(section.right());
            continue;
        }
        out.append({text, section});
        lastPrefix = prefix;
    }
    return out;
}

void GridBands::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QTreeView* view = grid_->view();
    const int origin = view->viewport()->mapTo(grid_, QPoint(0, 0)).x() - mapTo(grid_, QPoint(0, 0)).x();
    p.fillRect(rect(), palette().color(QPalette::Button));
    // Set after the fill, which covers the full width; a section scrolled partly out would
    // otherwise draw past the rows' area.
    p.setClipRect(QRect(origin, 0, view->viewport()->width(), height()));
    const QHeaderView* h = view->header();
    for (int level = 0; level < grid_->titleLevels() - 1; ++level) {
        for (const auto& [text, cell] : cells(level)) {
            QStyleOptionHeader opt;
            // initFrom() also sets the rectangle and palette, so it has to come before the lines
            // that replace them.
            opt.initFrom(h);
            opt.rect = cell;
            opt.text = text;
            opt.textAlignment = Qt::AlignCenter;
            opt.position = QStyleOptionHeader::Middle;
            opt.palette = h->palette();
            p.setFont(h->font());
            style()->drawControl(QStyle::CE_Header, &opt, &p, h);
        }
    }
}

} // namespace zelm
