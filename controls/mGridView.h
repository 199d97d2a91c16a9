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
    // A paged dataset reads on when the user scrolls or moves past the last row read, and Ctrl+End reads
    // to the end; the tree view by itself reads on only for the children of its last row.
    void verticalScrollbarValueChanged(int value) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    // Ctrl+C copies the selected rows, Ctrl+F opens the find box, when the view lets them.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool readOn();
    TmGrid* grid_;
};

} // namespace zelm
