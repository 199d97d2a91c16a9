// How the user reaches the journal's operations: the tool buttons, the row popup, a double click or
// Enter on a row, and rows dragged onto a kind of the tree.
#include "U_Form_Doc.h"

#include "controls/mBtn.h"
#include "controls/mGrid.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>
#include <QTreeWidget>

namespace zelm::tavrel {

namespace {

// A format name of the journal's own, by which the tree tells dragged rows from any other drag and
// leaves the rest to its usual handling.
const QString rowsMime = QStringLiteral("application/x-zelm-journal-rows");

} // namespace

// Connects the controls to the operations and installs this form as event filter. The buttons, the
// grid, the tree and the other menu actions must exist before it is called.
void TForm_Doc::buildDocumentActions() {
    P_Tool = new QMenu(this);
    P_Tool->setObjectName(QStringLiteral("P_Tool"));
    P_DeActive = P_Tool->addAction(QStringLiteral("Разактивировать"));
    P_DeActive->setObjectName(QStringLiteral("P_DeActive"));
    P_Active = P_Tool->addAction(QStringLiteral("Активировать"));
    P_Active->setObjectName(QStringLiteral("P_Active"));
    connect(P_Active, &QAction::triggered, this, [this] { SetSelectedActive(true); });
    connect(P_DeActive, &QAction::triggered, this, [this] { SetSelectedActive(false); });
    connect(Btn_NewAction, &QToolButton::clicked, this, [this] { Btn_NewActionClick(); });
    connect(Btn_Del, &QToolButton::clicked, this, [this] { Btn_DelClick(); });
    connect(Btn_Print, &QToolButton::clicked, this, [this] { Btn_PrintClick(); });
    connect(P_Exp, &QAction::triggered, this, [this] { P_ExpClick(); });
    connect(P_Imp, &QAction::triggered, this, [this] { P_ImpClick(); });
    connect(P_VDCTUNE, &QAction::triggered, this, [this] { P_VDCTUNEClick(); });

    QTreeView* view = Grid->view();
    // The filter is needed on both objects: key presses arrive at the view, mouse events at its
    // viewport.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { V_DocDblClick(); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
        // No menu for an empty journal, as both of its actions work on selected rows.
        if (!qDoc_->isActive() || qDoc_->recordCount() == 0)
            return;
        // Postings and personnel moves are never active or inactive.
        const JournalTable table = TableOf(CurrentTable);
        const bool states = table != JournalTable::UnAct && table != JournalTable::PersonMove;
        P_Active->setEnabled(states);
        P_DeActive->setEnabled(states);
        // The point is given in viewport coordinates, so it is mapped from the viewport; mapping
        // from the view would shift the menu by the header.
        P_Tool->popup(view->viewport()->mapToGlobal(at));
    });
    Tree->setAcceptDrops(true);
    Tree->viewport()->setAcceptDrops(true);
    Tree->viewport()->installEventFilter(this);
}

void TForm_Doc::startRowDrag() {
    if (CurrentDocId().isEmpty())
        return;
    auto* drag = new QDrag(Grid->view());
    auto* data = new QMimeData;
    // The id marks the drag as one with a document, but the drop does not read it back:
    // TreeDragDrop takes the current row.
    data->setData(rowsMime, CurrentDocId().toUtf8());
    drag->setMimeData(data);
    // exec() returns only when the drag is over, so the drop on the tree is handled inside this
    // call. Qt disposes of the drag object, and the drag owns its data.
    drag->exec(Qt::MoveAction);
}

bool TForm_Doc::eventFilter(QObject* watched, QEvent* event) {
    QTreeView* view = Grid->view();
    if (watched == view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            V_DocDblClick();
            // The key is used up here, so the view does not act on it as well.
            return true;
        }
    } else if (watched == view->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A point of (-1, -1) means that no drag can start. The press itself goes on to the
            // view, which still selects the row.
            dragStart_ = mouse->button() == Qt::LeftButton ? mouse->position().toPoint() : QPoint(-1, -1);
        } else if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Shift and Ctrl are left to the selection of rows. The distance is three times the
            // usual one, so a slightly unsteady click does not become a drag: with a start
            // distance of 10, a move from (100, 100) to (118, 112) gives 18 + 12 = 30 and just
            // suffices.
            if ((mouse->buttons() & Qt::LeftButton) && dragStart_.x() >= 0 &&
                !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) &&
                (mouse->position().toPoint() - dragStart_).manhattanLength() >=
                    QApplication::startDragDistance() * 3) {
                // Cleared before the drag starts, because startRowDrag runs its own event loop and
                // a later mouse move must not begin a second drag from the old point.
                dragStart_ = QPoint(-1, -1);
                startRowDrag();
                return true;
            }
        }
    } else if (watched == Tree->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!drag->mimeData()->hasFormat(rowsMime))
                return false;
            // Entering is accepted over any node, since a widget that refuses the enter event gets
            // no move events, and the nodes further on could not be tried.
            if (TreeDragOver(Tree->itemAt(drag->position().toPoint())))
                drag->acceptProposedAction();
            else if (event->type() == QEvent::DragEnter)
                drag->acceptProposedAction(); // refused per node as it moves on
            else
                drag->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasFormat(rowsMime))
                return false;
            drop->acceptProposedAction();
            // Accepted before the move is carried out, as TreeDragDrop may wait for the user's
            // confirmation. itemAt() gives null over empty space, which TreeDragOver turns down.
            TreeDragDrop(Tree->itemAt(drop->position().toPoint()));
            return true;
        }
    }
    return TModuleForm::eventFilter(watched, event);
}

} // namespace zelm::tavrel
