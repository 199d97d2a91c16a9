#pragma once

// The grid's tree view: group rows are drawn across the whole row, with their sums under their columns.

#include <QTreeView>

namespace zelm {

class TmGrid;

class GridView : public QTreeView {
    Q_OBJECT
public:
    explicit GridView(TmGrid* grid);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    TmGrid* grid_;
};

} // namespace zelm
