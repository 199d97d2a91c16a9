#pragma once

// The card of a hall: below its code and title the plan, every table of the hall (a TABLE object whose
// HALL names the hall) drawn as a button at its stored place, size and colour. A table is dragged to move
// it, dragged by its lower right corner to resize it, opened with the right button; new tables are added
// and all tables given the model table's size. The card keeps its own window size per hall.

#include "TCardForm.h"

#include <QCursor>
#include <QPoint>

class QScrollArea;

namespace zelm::db {
class Query;
}

namespace zelm::qiv {

class TForm_Hall : public TCardForm {
    Q_OBJECT
public:
    TForm_Hall();

    // Removes every shape and draws the hall's tables again.
    void loadPlan();
    // One shape from the current row of a query with RowGuid, Title, L, T, W, H, sType and Color.
    TmBtn* SetStol(db::Query& row);
    // The drag of a shape; X and Y relative to the shape.
    void MouseDown(TmBtn* shape, Qt::MouseButton button, int X, int Y);
    void MouseMove(TmBtn* shape, int X, int Y);
    void MouseUp(TmBtn* shape, Qt::MouseButton button);
    // The table's card, then the shape's size and colour read again.
    void StolDblClick(TmBtn* shape);
    void Btn_NewClick();
    void Btn_SizeClick();

    TmBtn* Btn_New = nullptr;
    TmBtn* Btn_Size = nullptr;
    QScrollArea* Panel_HALL = nullptr;
    QWidget* Plan = nullptr;

    // The shapes on the plan, in the order they were made.
    QList<TmBtn*> shapes() const;

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    void cardClosing() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearPlan();
    void fitPlan();
    void readShape(TmBtn* shape);
    bool isShape(QObject* object) const;
    void writeValues(const QString& table, const QString& first, int firstValue, const QString& second,
                     int secondValue);

    bool moving_ = false;
    bool resizing_ = false;
    QPoint press_;
    QPoint last_;
    bool sized_ = false;
};

} // namespace zelm::qiv
