#pragma once

// The grid's footer: one cell under each shown column, with its sum or count.

#include <QWidget>

namespace zelm {

class TmGrid;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(TmGrid* grid);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the footer cell of a grid column is, in the footer's coordinates; empty when not shown.
    QRect cellRect(int logicalColumn) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont footerFont() const;
    TmGrid* grid_;
};

} // namespace zelm
