#pragma once

// The title levels over the columns' own titles: bands, and the upper parts of captions written
// "upper|lower"; neighbouring columns with the same upper text share one cell.

#include <QWidget>

namespace zelm {

class TmGrid;

class GridBands : public QWidget {
    Q_OBJECT
public:
    explicit GridBands(TmGrid* grid);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The cells of one level: text and rectangle, left to right.
    QList<std::pair<QString, QRect>> cells(int level) const;
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rowHeight() const;
    TmGrid* grid_;
};

} // namespace zelm
