/*
 * Draws a hall's tables as buttons on a scrollable plan and stores what the user does to them with
 * the mouse. loadPlan builds the buttons through SetStol for each opened hall; eventFilter catches
 * their mouse events and passes them to MouseDown, MouseMove and MouseUp, which share the drag
 * state in moving_, resizing_, press_ and last_. A position or size is written once, when the
 * button is released. Each shape carries its table's RowGuid in its tooltip, and the later reads
 * and writes take it from there.
 */
#include "U_Form_Hall.h"

#include "CardWidgets.h"
#include "controls/mBtn.h"
#include "platform/Dialogs.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

// The table's row with the columns a shape is made from.
const QString tableColumns = QStringLiteral(
    "select o.RowGuid::text as RowGuid, o.Title, coalesce(dbo.GetIvl(o.RowGuid, 'L'), 0) as L, "
    "coalesce(dbo.GetIvl(o.RowGuid, 'T'), 0) as T, coalesce(dbo.GetIvl(o.RowGuid, 'W'), 0) as W, "
    "coalesce(dbo.GetIvl(o.RowGuid, 'H'), 0) as H, coalesce(dbo.GetLvl(o.RowGuid, 'TYPE'), 0) as sType, "
    "coalesce(dbo.GetIvl(o.RowGuid, 'COLOR'), 0) as Color from dbo.Object o where o.ClassID = 'TABLE' ");

// The corner a press must be within to resize, in pixels.
constexpr int grip = 5;

CardOptions hallOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("HALL");
    o.starKey = false;
    o.postOnCodeExit = false;
    o.prevNextNeedParent = true;
    o.ctrlWMaximises = true;
    o.closeMode = CloseMode::Ask;
    return o;
}

// A stored 0, which is also what the query gives for a missing value, becomes 30 pixels, so a
// table without a size can still be seen and grabbed.
int side(int stored) {
    return stored != 0 ? stored : 30;
}

// 0 counts as no colour stored, and the default then depends on whether the table has a type.
TColor shapeColour(int stored, bool type) {
    return stored != 0 ? stored : type ? 0x00FF00 : 0x800000;
}

// The caption stays readable on a dark table: white there, black on a light one.
TColor captionColour(TColor back) {
    // Lightness runs from 0 to 255. The default 0x800000 has 64 and gets a white caption, 0x00FF00
    // has about 127 and gets a black one.
    const QColor c = ColorToQColor(back);
    return c.isValid() && c.lightness() < 110 ? 0xFFFFFF : 0x000000;
}

} // namespace

TCardForm* newForm_Hall() {
    return new TForm_Hall;
}

TForm_Hall::TForm_Hall() : TCardForm(hallOptions()) {
    setObjectName(QStringLiteral("TForm_Hall"));
    resize(720, 540);
}

void TForm_Hall::buildCard() {
    auto* tools = static_cast<QHBoxLayout*>(Panel_TOOL->layout());
    Btn_New = new TmBtn(Panel_TOOL);
    Btn_New->setObjectName(QStringLiteral("Btn_New"));
    Btn_New->setText(QStringLiteral("Новый стол"));
    Btn_New->setToolTip(QStringLiteral("Новый стол"));
    Btn_Size = new TmBtn(Panel_TOOL);
    Btn_Size->setObjectName(QStringLiteral("Btn_Size"));
    Btn_Size->setText(QStringLiteral("Размер как у стола 1"));
    Btn_Size->setToolTip(QStringLiteral("Установка размера элементов "));
    // Both buttons go right after Btn_ATT in this order: with Btn_ATT at 4, Btn_New lands at 5 and
    // Btn_Size at 6.
    int at = tools->indexOf(Btn_ATT);
    for (TmBtn* b : {Btn_New, Btn_Size}) {
        b->setFocusPolicy(Qt::NoFocus);
        tools->insertWidget(++at, b);
    }
    connect(Btn_New, &QToolButton::clicked, this, &TForm_Hall::Btn_NewClick);
    connect(Btn_Size, &QToolButton::clicked, this, &TForm_Hall::Btn_SizeClick);

    QWidget* page = C_Code->parentWidget();
    Panel_HALL = new QScrollArea(page);
    Panel_HALL->setObjectName(QStringLiteral("Panel_HALL"));
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    Plan = new QWidget;
    Plan->setObjectName(QStringLiteral("Plan"));
    Plan->setAutoFillBackground(true);
    QPalette palette = Plan->palette();
    palette.setColor(QPalette::Window, QColor(0xF4, 0xF1, 0xE8));
    Plan->setPalette(palette);
    // The scroll area stretches the plan to the view but not below its minimum size, and fitPlan
    // sets that minimum to make the scroll bars appear.
    Panel_HALL->setWidgetResizable(true);
    Panel_HALL->setWidget(Plan);
    bodyLayout()->addSpacing(6);
    bodyLayout()->addWidget(new QLabel(QStringLiteral("План"), page));
    bodyLayout()->addWidget(Panel_HALL, 1);
    fitPlan();

    // The window takes the size last used for this hall.
    try {
        // Read while sized_ is still false, so the resize below does not write the size straight
        // back. A height of 0 keeps the size set in the constructor.
        const int h = ReadIvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("DOCHEIGHT"))).toInt();
        const int w = ReadIvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("DOCWIDTH"))).toInt();
        if (h != 0)
            resize(w, h);
    } catch (const db::DbException& e) {
        showInfo(nullptr, SqlErrorText(e.error(), QString()));
    }
}

void TForm_Hall::cardShown() {
    // From here on resizeEvent stores the window size. Earlier resizes come from building and
    // showing the card, not from the user.
    sized_ = true;
    fitCaption(Btn_New);
    fitCaption(Btn_Size);
}

void TForm_Hall::afterTableopen() {
    loadPlan();
}

// The plan's direct children are the only list of shapes, so there is no second list to keep in
// step when one is made or deleted.
QList<TmBtn*> TForm_Hall::shapes() const {
    return Plan ? Plan->findChildren<TmBtn*>(Qt::FindDirectChildrenOnly) : QList<TmBtn*>();
}

bool TForm_Hall::isShape(QObject* object) const {
    auto* b = qobject_cast<TmBtn*>(object);
    return b && b->parentWidget() == Plan;
}

// The drag flags are dropped first, because the shape being dragged is about to be deleted and a
// later move must not go on with it.
void TForm_Hall::clearPlan() {
    moving_ = resizing_ = false;
    QList<TmBtn*> all = shapes();
    // The last one first.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        delete *it;
}

void TForm_Hall::fitPlan() {
    // The plan fills the view and grows (scrolls) to hold every table.
    QSize room(0, 0);
    // The 40 pixels leave free space beyond the outermost table. A table at 500 with width 30 has
    // its right edge at 529, so the plan is at least 569 wide. With no tables the minimum is 0 and
    // the plan just fills the view.
    for (TmBtn* b : shapes())
        room = room.expandedTo(QSize(b->geometry().right() + 40, b->geometry().bottom() + 40));
    Plan->setMinimumSize(room);
}

void TForm_Hall::loadPlan() {
    // Cleared before anything can fail or return, so the tables of the hall opened before never
    // stay on the plan.
    clearPlan();
    if (!hasRow()) {
        fitPlan();
        return;
    }
    try {
        db::Query& q = Sql_Help();
        q.setSql(tableColumns + QStringLiteral("and dbo.GetRvl(o.RowGuid, 'HALL') = $1::uuid"));
        q.setParams({PP->RowGuid});
        if (!q.open())
            fds::raise(q.lastError());
        // SetStol only reads the current row and runs no query of its own, so q keeps its place
        // through the loop.
        for (bool more = q.first(); more && !q.eof(); more = q.next())
            SetStol(q);
        q.close();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    fitPlan();
}

// The row must come from a query built on tableColumns, since the values are taken by column name.
// The plan owns the new shape.
TmBtn* TForm_Hall::SetStol(db::Query& row) {
    auto* shape = new TmBtn(Plan);
    shape->setObjectName(QStringLiteral("Stol_") + row.value(QStringLiteral("Title")).toString());
    shape->setText(row.value(QStringLiteral("Title")).toString());
    // More than a hint: MouseUp, readShape and StolDblClick take the table's RowGuid from this
    // tooltip, so another text here would break saving and opening.
    shape->setToolTip(row.value(QStringLiteral("RowGuid")).toString());
    shape->RowID = shape->toolTip();
    shape->setFocusPolicy(Qt::NoFocus);
    shape->Color = shapeColour(row.value(QStringLiteral("Color")).toInt(),
                               row.value(QStringLiteral("sType")).toInt() != 0);
    shape->FontColor = captionColour(shape->Color);
    shape->setGeometry(row.value(QStringLiteral("L")).toInt(), row.value(QStringLiteral("T")).toInt(),
                       side(row.value(QStringLiteral("W")).toInt()),
                       side(row.value(QStringLiteral("H")).toInt()));
    // A child added to a widget that is already visible stays hidden until it is shown.
    shape->show();
    return shape;
}

void TForm_Hall::MouseDown(TmBtn* shape, Qt::MouseButton button, int X, int Y) {
    if (button == Qt::LeftButton) {
        // Both distances must be under the grip. On a table of 30 by 30 a press at (26, 26) is 4
        // from each edge and resizes; at (25, 26) it is 5 from the right edge and moves.
        if (shape->width() - X < grip && shape->height() - Y < grip) {
            resizing_ = true;
            // A resize keeps the last point and a move keeps the first one; MouseMove depends on
            // that difference.
            last_ = QPoint(X, Y);
            QApplication::setOverrideCursor(Qt::SizeFDiagCursor);
        } else {
            moving_ = true;
            press_ = QPoint(X, Y);
        }
    } else if (button == Qt::RightButton) {
        StolDblClick(shape);
    }
}

void TForm_Hall::MouseMove(TmBtn* shape, int X, int Y) {
    if (moving_) {
        // X and Y are relative to the shape, which follows the pointer, so press_ stays fixed.
        // Pressed at 10 and now at 15, the shape moves 5 to the right and the pointer is over its
        // 10 again.
        shape->move(shape->x() + X - press_.x(), shape->y() + Y - press_.y());
    } else if (resizing_) {
        shape->resize(shape->width() + X - last_.x(), shape->height() + Y - last_.y());
        // The upper left corner stays put during a resize, so X keeps growing and only the step
        // since the last event may be added. From 27 to 31 the width goes from 30 to 34; without
        // this line the same 4 would be added again with the next step.
        last_ = QPoint(X, Y);
    }
}

// Stores the result of the drag once, at its end. Afterwards the plan is fitted again, as the
// table may now lie further out.
void TForm_Hall::MouseUp(TmBtn* shape, Qt::MouseButton button) {
    if (button != Qt::LeftButton)
        return;
    if (moving_) {
        moving_ = false;
        writeValues(shape->toolTip(), QStringLiteral("L"), shape->x(), QStringLiteral("T"), shape->y());
    } else if (resizing_) {
        resizing_ = false;
        QApplication::restoreOverrideCursor();
        writeValues(shape->toolTip(), QStringLiteral("W"), shape->width(), QStringLiteral("H"),
                    shape->height());
    }
    fitPlan();
}

// Writes a pair that belongs together, L with T or W with H. After a failure the shape stays where
// it was dropped until the plan is loaded again.
void TForm_Hall::writeValues(const QString& table, const QString& first, int firstValue,
                             const QString& second, int secondValue) {
    try {
        // Both or neither: a table never keeps half a move.
        db::Transaction guard(*cardConnection());
        WriteIvl(Q_Var(), Variant(table), Variant(first), firstValue);
        WriteIvl(Q_Var(), Variant(table), Variant(second), secondValue);
        if (!guard.commit())
            showInfo(this, SqlErrorText(cardConnection()->lastError(), QString()));
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

// Refreshes size and colours only; place and caption stay as drawn. When the table's row is gone
// the shape is left unchanged.
void TForm_Hall::readShape(TmBtn* shape) {
    try {
        db::Query& q = Sql_Help();
        q.setSql(tableColumns + QStringLiteral("and o.RowGuid = $1::uuid"));
        q.setParams({Variant(shape->toolTip())});
        if (!q.open())
            fds::raise(q.lastError());
        if (q.rowCount() > 0) {
            shape->resize(side(q.value(QStringLiteral("W")).toInt()),
                          side(q.value(QStringLiteral("H")).toInt()));
            shape->Color = shapeColour(q.value(QStringLiteral("Color")).toInt(),
                                       q.value(QStringLiteral("sType")).toInt() != 0);
            shape->FontColor = captionColour(shape->Color);
            shape->update();
        }
        q.close();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_Hall::StolDblClick(TmBtn* shape) {
    OpenObjectCard(Q_Var(), 0, Variant(shape->toolTip()), Srm);
    // The plan may have been rebuilt while the card was open. The pointer is only compared here,
    // not followed, so a deleted shape is not touched.
    if (shapes().contains(shape))
        readShape(shape);
}

void TForm_Hall::Btn_NewClick() {
    // The table will refer to the hall's RowGuid, so the hall must be stored first. An unsaved one
    // is saved now, and rowStored is asked again to see that it worked.
    if (!rowStored() && !(hasRow() && saveRow() && rowStored()))
        return;
    const QString id = NewObjectWizard(Q_Var(), QStringLiteral("TABLE"), Srm);
    if (id.isEmpty())
        return;
    try {
        // The new table belongs to this hall: it stays on the plan when the hall is opened again.
        WriteRvl(Q_Var(), Variant(id), Variant(QStringLiteral("HALL")), PP->RowGuid);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    // The card comes before the shape is drawn, so the size and colour entered there are already
    // in the row read below.
    OpenObjectCard(Q_Var(), 0, Variant(id), Srm);
    try {
        db::Query& q = Sql_Help();
        q.setSql(tableColumns + QStringLiteral("and o.RowGuid = $1::uuid"));
        q.setParams({Variant(id)});
        if (!q.open())
            fds::raise(q.lastError());
        if (q.rowCount() > 0)
            SetStol(q);
        q.close();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    fitPlan();
}

// Takes W and H from the TABLE object with code 1 and gives them to the tables of this hall.
void TForm_Hall::Btn_SizeClick() {
    if (PP->RowGuid.isBlank())
        return;
    try {
        // The statement below pairs each table with two rows, W and H, so 10 tables give 20.
        // Missing attributes are inserted and existing ones overwritten, which relies on a unique
        // key over MasterID and FieldName. If table 1 has no size, 0 is stored and side() draws
        // 30.
        const int w = ReadIvlC(Q_Var(), Variant(QStringLiteral("TABLE")), Variant(QStringLiteral("1")),
                               Variant(QStringLiteral("W")))
                          .toInt();
        const int h = ReadIvlC(Q_Var(), Variant(QStringLiteral("TABLE")), Variant(QStringLiteral("1")),
                               Variant(QStringLiteral("H")))
                          .toInt();
        // Every table of the hall in one statement.
        fds::execStatement(
            Q_Var(),
            QStringLiteral(
                "insert into dbo.VarIvl (MasterID, FieldName, IVL) select o.RowGuid, a.name, a.value "
                "from dbo.Object o cross join (values ('W', $2::integer), ('H', $3::integer)) as a "
                "(name, value) where o.ClassID = 'TABLE' and dbo.GetRvl(o.RowGuid, 'HALL') = $1::uuid "
                "on conflict (MasterID, FieldName) do update set IVL = excluded.IVL"),
            {PP->RowGuid, Variant(w), Variant(h)});
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_Hall::resizeEvent(QResizeEvent* event) {
    TCardForm::resizeEvent(event);
    if (Plan)
        fitPlan();
    // Nothing is stored while the card is being built, nor for a hall without a stored row to hang
    // the attributes on.
    if (!sized_ || PP->RowGuid.isBlank() || !rowStored())
        return;
    try {
        db::Transaction guard(*cardConnection());
        WriteIvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("DOCHEIGHT")), height());
        WriteIvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("DOCWIDTH")), width());
        guard.commit();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

bool TForm_Hall::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
         type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) &&
        isShape(watched) && !frameBusy()) {
        auto* shape = static_cast<TmBtn*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // Qt sends a double click in place of the second press. Treating it as a press lets a drag
        // begin there too.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            MouseDown(shape, mouse->button(), at.x(), at.y());
        else if (type == QEvent::MouseMove)
            MouseMove(shape, at.x(), at.y());
        else
            MouseUp(shape, mouse->button());
        // The event ends here, so the button does not react to the mouse itself. This also matters
        // after a right press, when the opened card may have led to the shape being deleted.
        return true;
    }
    return TCardForm::eventFilter(watched, event);
}

void TForm_Hall::cardClosing() {
    // The override cursor belongs to the whole application and would outlive the card. This must
    // come before clearPlan, which resets resizing_.
    if (resizing_)
        QApplication::restoreOverrideCursor();
    clearPlan();
}

} // namespace zelm::qiv
