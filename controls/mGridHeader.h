#pragma once

// The grid's column titles: the sort order drawn as an arrow (with its place when several columns
// sort), a filter button when the view filters, and a title dragged onto the group panel groups by it.

#include <QHeaderView>

namespace zelm {

class TmGrid;

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(TmGrid* grid);
    // The filter button of a section, in the header's coordinates; empty when the view does not filter.
    QRect filterButton(int logical) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TmGrid* grid_;
    int pressed_ = -1;
    bool overPanel_ = false;
};

} // namespace zelm
