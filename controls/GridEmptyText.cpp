/*
 * Lays a label over the rows area of a grid and shows it only while the model has no top-level
 * rows. The label is a child of the viewport, so it is destroyed with it. Model signals drive its
 * visibility, and an event filter on the viewport keeps its size.
 */
#include "GridEmptyText.h"

#include "mGrid.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QLabel>
#include <QTreeView>

namespace zelm {

namespace {

// Follows the rows area's size and the model's rows.
class EmptyText : public QLabel {
public:
    EmptyText(TmGrid* grid, const QString& text) : QLabel(text, grid->view()->viewport()), grid_(grid) {
        setObjectName(grid->objectName() + QStringLiteral("_Empty"));
        setAlignment(Qt::AlignCenter);
        setEnabled(false);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QWidget* area = grid->view()->viewport();
        area->installEventFilter(this);
        // The signals are tied to the model the view has at this moment, so the grid needs its
        // model before the label is made.
        QAbstractItemModel* model = grid->view()->model();
        connect(model, &QAbstractItemModel::modelReset, this, &EmptyText::follow);
        connect(model, &QAbstractItemModel::layoutChanged, this, &EmptyText::follow);
        connect(model, &QAbstractItemModel::rowsInserted, this, &EmptyText::follow);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &EmptyText::follow);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The event is only watched; returning false lets the viewport handle it too.
        return false;
    }

private:
    void follow() {
        setGeometry(parentWidget()->rect());
        setVisible(grid_->view()->model()->rowCount() == 0);
    }
    TmGrid* grid_;
};

} // namespace

QLabel* ShowWhenEmpty(TmGrid* grid, const QString& text) {
    return new EmptyText(grid, text);
}

} // namespace zelm
