#pragma once

// The group panel over the titles: the columns the rows are grouped by, in their order; a title dragged
// here groups by its column, a click on a column here ungroups it.

#include <QWidget>

namespace zelm {

class TmGrid;

class GridGroupPanel : public QWidget {
    Q_OBJECT
public:
    explicit GridGroupPanel(TmGrid* grid);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where a grouping column's box stands; empty when it does not group.
    QRect boxOf(int logicalColumn) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<std::pair<int, QRect>> boxes() const;
    TmGrid* grid_;
};

} // namespace zelm
