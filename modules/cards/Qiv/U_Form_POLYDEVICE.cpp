/*
 * Edits a recipe's composition as rows of dbo.Recipe beside an attribute page made by a loaded
 * module. buildCard prepares the widgets, the dataset and the lookup query; cardShown then opens
 * the rows and makes the attribute page. Typed text, the kind menu and clicks on the second
 * measure meet in setRowInput, which puts the row into editing and calls the rule of the changed
 * field; the picker enters at codeChanged. These rules end in recountSum, and the row stays
 * pending until Btn_Pst_CClick posts it. The row buttons follow the dataset's state through
 * updateRowButtons.
 */
#include "U_Form_POLYDEVICE.h"

#include "DetailRows.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridInput.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetLookups.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace zelm::qiv {

namespace {

CardOptions recipeOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("POLYDEVICE");
    o.prevNextAlways = true;
    return o;
}

// The position in this list is the number stored in State, and kindClasses runs parallel to it: 0
// is raw material picked from GOODS, 1 costs from CHZ, 2 wages from PERSON. Reordering either list
// would change the meaning of stored rows.
const QStringList kinds = {QStringLiteral("Сырьё"), QStringLiteral("Затраты"), QStringLiteral("Зарплата")};
const char* const kindClasses[] = {"GOODS", "CHZ", "PERSON"};

using VarAttFrmFn = QWidget*(QWidget* Parent, WindowHandle Owner, int X1, int Y1, int X2, int Y2,
                             db::Dataset* DS, Variant ClassID, Variant MasterID, Variant TXT, VarSrm* Srm);

bool parseNumber(const QString& text, double& value) {
    QString t = text.trimmed();
    t.remove(QChar(' '));
    t.remove(QChar(0xA0));
    t.replace(QChar(','), QChar('.'));
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

TCardForm* newForm_POLYDEVICE() {
    return new TForm_POLYDEVICE;
}

TForm_POLYDEVICE::TForm_POLYDEVICE() : TCardForm(recipeOptions()) {
    setObjectName(QStringLiteral("TForm_POLYDEVICE"));
    resize(900, 560);
}

// The module's form goes first, while the library and the dataset lent to it still exist. The grid
// is a child widget, deleted by the base destructor after this class's members are gone, so it
// must let go of Q_Component_ here.
TForm_POLYDEVICE::~TForm_POLYDEVICE() {
    FreeModuleForm(FDocFrm, FDocLib);
    if (Grid)
        Grid->setDataset(nullptr);
}

void TForm_POLYDEVICE::buildCard() {
    QWidget* page = C_Code->parentWidget();
    PageControl = new QTabWidget(page);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The active tab stands out as a pressed button.
    PageControl->setStyleSheet(QStringLiteral("QTabBar::tab:selected { background: #FFFFBB; color: red; }"));
    Tab_General = new QWidget;
    Tab_General->setObjectName(QStringLiteral("Tab_General"));
    Tab_Cost = new QWidget;
    Tab_Cost->setObjectName(QStringLiteral("Tab_Cost"));
    PageControl->addTab(Tab_General, QStringLiteral("Общие"));
    PageControl->addTab(Tab_Cost, QStringLiteral("Расходы"));
    bodyLayout()->addWidget(PageControl, 1);
    // The fitting waits for the next pass of the event loop, when the newly chosen page is visible
    // and has its width; fitColumns does nothing for a hidden grid.
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this] { QTimer::singleShot(0, this, &TForm_POLYDEVICE::fitColumns); });

    auto* cost = new QVBoxLayout(Tab_Cost);
    cost->setContentsMargins(4, 4, 4, 4);
    Panel_C = addRowBar(Tab_Cost, "Panel_C");
    Btn_Ins_C = addRowButton(Panel_C, "Btn_Ins_C", QStringLiteral("Новая строка"), QString(), Q_Var());
    Btn_Pst_C =
        addRowButton(Panel_C, "Btn_Pst_C", QStringLiteral("Сохранить "), QStringLiteral("SAVE"), Q_Var());
    Btn_DEl_C =
        addRowButton(Panel_C, "Btn_DEl_C", QStringLiteral("Удалить"), QStringLiteral("DELETE"), Q_Var());
    Btn_Copy_C = addRowButton(Panel_C, "Btn_Copy_C", QStringLiteral("Копировать состав рецептуры"),
                              QStringLiteral("COPY"), Q_Var());
    Btn_Pst_C->setEnabled(false);
    cost->addWidget(Panel_C);
    Btn_Exit = addToolButton(Panel_TOOL, "Btn_Exit", QStringLiteral("Выход"));
    Btn_Exit->setFocusPolicy(Qt::NoFocus);
    connect(Btn_Exit, &QToolButton::clicked, this, &QWidget::close);
    connect(Btn_Ins_C, &QToolButton::clicked, this, &TForm_POLYDEVICE::Btn_Ins_CClick);
    connect(Btn_Pst_C, &QToolButton::clicked, this, &TForm_POLYDEVICE::Btn_Pst_CClick);
    connect(Btn_DEl_C, &QToolButton::clicked, this, &TForm_POLYDEVICE::Btn_DEl_CClick);
    connect(Btn_Copy_C, &QToolButton::clicked, this, &TForm_POLYDEVICE::Btn_Copy_CClick);

    // Lookups have a query of their own, so they can run while Q_Component_ is calculating or
    // editing a row. It must exist before the rows are opened, because onCalcFields uses it.
    lookups_ = std::make_unique<db::Query>(*cardConnection());
    Q_Component_ = std::make_unique<db::Dataset>(cardConnection());
    db::Dataset& q = *Q_Component_;
    q.setSql(QStringLiteral(
        "select rowguid, PriceID, MasterID, Ord, State, Code, CodeID, Knv, Measure, MeasureID, "
        "San, Price, Pul from dbo.Recipe where PriceID = $1::uuid order by Ord"));
    // These three fields are computed for display and are not columns of the select; changes are
    // written to Recipe by rowguid.
    q.addCalculatedField(QStringLiteral("StateName"), db::FieldType::Text);
    q.addCalculatedField(QStringLiteral("Title"), db::FieldType::Text);
    q.addCalculatedField(QStringLiteral("Title_Measure"), db::FieldType::Text);
    q.setUpdateTable(QStringLiteral("Recipe"), {QStringLiteral("rowguid")});
    // Runs for a row when its calculated fields are needed, and sends up to two lookups to the
    // database for it. A State outside the list gives an empty kind name, since value() returns an
    // empty string there. Without a CodeID, title and measure are blanked, so nothing remains from
    // an earlier component.
    q.events().onCalcFields = [this](db::Dataset& ds) {
        const int kind = ds.field(QStringLiteral("State")).asInt();
        ds.field(QStringLiteral("StateName")).setValue(Variant(kinds.value(kind)));
        const Variant id = ds.field(QStringLiteral("CodeID")).asVariant();
        if (id.isBlank()) {
            ds.field(QStringLiteral("Title")).setValue(Variant(QString()));
            ds.field(QStringLiteral("Title_Measure")).setValue(Variant(QString()));
            return;
        }
        ds.field(QStringLiteral("Title")).setValue(Variant(GetObjectTitle(*lookups_, Variant(1), id)));
        // Raw material alone has a measure here: Measure_2 of the component when Knv is set,
        // otherwise Measure. Costs and wages keep the empty string.
        QString measure;
        if (kind == 0)
            measure =
                fds::openValue(*lookups_,
                               QStringLiteral("select dbo.ObjectTitle(1, dbo.GetRvl($1::uuid, case when $2 "
                                              "then 'Measure_2' else 'Measure' end))"),
                               {id, Variant(ds.field(QStringLiteral("Knv")).asBool())})
                    .toString();
        ds.field(QStringLiteral("Title_Measure")).setValue(Variant(measure));
    };
    // Both signals lead to updateRowButtons, which touches all four row buttons, so the buttons
    // have to be made before this point.
    connect(&q, &db::Dataset::rowsChanged, this, &TForm_POLYDEVICE::updateRowButtons);
    connect(&q, &db::Dataset::resetDone, this, &TForm_POLYDEVICE::updateRowButtons);

    Grid = new TmGrid(Tab_Cost);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDataset(&q);
    Grid->addColumn(QStringLiteral("Ord"), QStringLiteral("№"), 36)->setReadOnly(true);
    Grid->addColumn(QStringLiteral("StateName"), QStringLiteral("Тип"), 80);
    Grid->addColumn(QStringLiteral("Code"), QStringLiteral("Код"), 80);
    Grid->addColumn(QStringLiteral("Title"), QStringLiteral("Наименование"), 220)->setReadOnly(true);
    Grid->addColumn(QStringLiteral("Knv"), QStringLiteral("2-е изм."), 56)->setReadOnly(true);
    Grid->addColumn(QStringLiteral("Title_Measure"), QStringLiteral("Ед.изм."), 90)->setReadOnly(true);
    Grid->addColumn(QStringLiteral("San"), QStringLiteral("К-во"), 90)
        ->setDisplayFormat(QStringLiteral("#########.#######"));
    Grid->addColumn(QStringLiteral("Price"), QStringLiteral("Цена"), 90)
        ->setDisplayFormat(QStringLiteral("#######0.00###"));
    TmGridColumn* sum = Grid->addColumn(QStringLiteral("Pul"), QStringLiteral("Сумма"), 100);
    sum->setDisplayFormat(QStringLiteral("#######0.00###"));
    sum->setReadOnly(true);
    sum->setFooter(TSummaryKind::skSum, QStringLiteral("#######0.00###"));
    Grid->setFooterVisible(true);
    // The first widths are kept in tag as the proportions for fitColumns. They can't be read back
    // from the columns later, because fitColumns overwrites the widths.
    for (int i = 0; i < Grid->columnCount(); ++i)
        Grid->column(i)->tag = Grid->column(i)->width();
    // The delegate hands typed text to setRowInput instead of writing to the dataset, so the rules
    // of each field run. The second function names Code as the field with a picker, the third
    // opens that picker.
    auto* input = new GridInputDelegate(
        Grid, [this](const QString& field, const QString& text) { setRowInput(field, text); },
        [](const QString& field) { return field.compare(QStringLiteral("Code"), Qt::CaseInsensitive) == 0; },
        [this](const QString&) { pickComponent(); });
    input->setSubmitOnEnter(false);
    Grid->view()->setItemDelegate(input);
    // The second measure is switched by a click on its cell, through its rule.
    const int knvColumn = Grid->columnByField(QStringLiteral("Knv"))->index();
    // The click sends the opposite of the current flag as the text "1" or "0", the form
    // setRowInput expects for Knv.
    connect(Grid->view(), &QAbstractItemView::clicked, this, [this, knvColumn](const QModelIndex& index) {
        if (index.column() != knvColumn || !Q_Component_->isActive() || Q_Component_->recordCount() == 0)
            return;
        setRowInput(QStringLiteral("Knv"), Q_Component_->field(QStringLiteral("Knv")).asBool()
                                               ? QStringLiteral("0")
                                               : QStringLiteral("1"));
    });
    cost->addWidget(Grid, 1);
}

// A failure of the grid scheme is reported and the card goes on with the columns as built. shown_
// lets later calls of afterTableopen reread the composition.
void TForm_POLYDEVICE::cardShown() {
    shown_ = true;
    try {
        applyCardGridScheme(Q_Var(), Srm, Panel_C, Btn_Prev, Grid);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    openComposition();
    makeAttributePage();
    PageControl->setCurrentWidget(Tab_General);
}

// Makes the page from the function VarAttFrm in Item.dll. With a blank RowGuid there is no object
// to show, and the page stays empty. When the function or the form can't be had, the library is
// unloaded again, so FDocLib stays loaded just when there is a form that needs its code.
void TForm_POLYDEVICE::makeAttributePage() {
    if (PP->RowGuid.isBlank())
        return;
    FDocLib = Module(QStringLiteral("Item.dll"));
    auto* make = FDocLib.function<VarAttFrmFn>("VarAttFrm");
    if (!make) {
        showInfo(this, FDocLib.errorText());
        FDocLib.unload();
        return;
    }
    // The form works on this dataset but the card owns it, so it has to outlive the form; both
    // cardClosing and the destructor free the form before the member goes.
    attrDataset_ = std::make_unique<db::Dataset>(cardConnection());
    // QRect::right() is the last pixel inside, left + width - 1, so 1 is added to pass the outer
    // edge: a width of 500 from 0 has right() 499 and is passed as 500. The same holds for
    // bottom().
    const QRect r = Tab_General->contentsRect();
    FDocFrm =
        make(Tab_General, handleOf(this), r.left(), r.top(), r.right() + 1, r.bottom() + 1,
             attrDataset_.get(), Variant(QStringLiteral("POLYDEVICE")), PP->RowGuid, Variant(QString()), Srm);
    if (!FDocFrm) {
        FDocLib.unload();
        return;
    }
    if (!Tab_General->layout()) {
        auto* l = new QVBoxLayout(Tab_General);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(FDocFrm);
    }
    FDocFrm->show();
}

void TForm_POLYDEVICE::afterTableopen() {
    // Until the card has been shown, opening is left to cardShown; after that, a newly opened
    // table brings its own composition.
    if (shown_)
        openComposition();
}

// Closes the old rows first, so a card without a RowGuid shows an empty grid and not the rows of
// the previous recipe. The buttons are set in every case, including a failed open.
void TForm_POLYDEVICE::openComposition() {
    db::Dataset& q = *Q_Component_;
    q.close();
    if (!PP->RowGuid.isBlank()) {
        q.setParams({fds::idParam(PP->RowGuid)});
        if (!q.open())
            showInfo(this, SqlErrorText(q.lastError(), QString()));
    }
    updateRowButtons();
}

// Adds a raw material row at the end. The recipe must be stored first, as the new row refers to
// its RowGuid, and a row still being edited is posted first; if that fails, nothing is added.
void TForm_POLYDEVICE::Btn_Ins_CClick() {
    db::Dataset& q = *Q_Component_;
    if (!q.isActive() || !rowStored())
        return;
    if (rowEditing(q) && !Btn_Pst_CClick())
        return;
    try {
        // The next number follows the highest one, not the count: rows 1, 2 and 5 give 6, and an
        // empty composition gives 1.
        const Variant ord = fds::openValue(
            *lookups_,
            QStringLiteral("select coalesce(max(Ord), 0) + 1 from dbo.Recipe where MasterID = $1::uuid"),
            {fds::idParam(PP->RowGuid)});
        if (!q.append())
            return;
        q.field(QStringLiteral("rowguid")).setValue(Variant(NewGuidStr()));
        // Both columns get the recipe's RowGuid: the grid selects by PriceID, while numbering and
        // copying select by MasterID. A row with one of them missing would be lost to one side.
        q.field(QStringLiteral("MasterID")).setValue(PP->RowGuid);
        q.field(QStringLiteral("PriceID")).setValue(PP->RowGuid);
        q.field(QStringLiteral("State")).setValue(Variant(0));
        q.field(QStringLiteral("Knv")).setValue(Variant(false));
        q.field(QStringLiteral("Ord")).setValue(ord);
        q.recalculate();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
        return;
    }
    Btn_Pst_C->setEnabled(true);
    PageControl->setCurrentWidget(Tab_Cost);
    QTreeView* v = Grid->view();
    // Column 1 is the kind as buildCard adds the columns, so input starts with the choice on which
    // the code's class depends.
    v->setCurrentIndex(v->model()->index(q.currentRow(), 1));
    v->setFocus();
}

// The result tells Btn_Ins_CClick and Btn_Copy_CClick whether they may go on. After a failed post
// there is no refresh, so the typed values are not read over.
bool TForm_POLYDEVICE::Btn_Pst_CClick() {
    db::Dataset& q = *Q_Component_;
    if (!postRow(this, q)) {
        updateRowButtons();
        return false;
    }
    q.refresh();
    updateRowButtons();
    return true;
}

void TForm_POLYDEVICE::Btn_DEl_CClick() {
    removeCurrentRow(this, *Q_Component_, QStringLiteral("Вы уверены что хотите удалить строку?"));
    updateRowButtons();
}

// Every change of a field by the user, apart from a picked code, comes through here. The row is
// put into editing first, then the field's rule sets whatever depends on it: a kind resets the
// row, a code finds its object, a quantity or price renews the sum. Nothing is posted; Save is
// enabled instead. A field name not listed below changes no value.
void TForm_POLYDEVICE::setRowInput(const QString& field, const QString& text) {
    db::Dataset& q = *Q_Component_;
    if (!q.isActive() || q.recordCount() == 0)
        return;
    const auto is = [&](const char* name) {
        return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    try {
        if (!rowEditing(q) && !q.edit())
            return;
        if (is("State")) {
            kindChanged(text.toInt());
        } else if (is("Code")) {
            q.field(QStringLiteral("Code")).setValue(Variant(text.trimmed()));
            codeChanged(text.trimmed());
        } else if (is("Knv")) {
            secondMeasureChanged(text == u"1");
        } else if (is("San") || is("Price")) {
            double v = 0;
            // Text that is not a number leaves the old value and the old sum in place.
            if (!parseNumber(text, v)) {
                showInfo(this,
                         QStringLiteral("«%1» не число: %2 не изменена.")
                             .arg(text, is("San") ? QStringLiteral("количество") : QStringLiteral("цена")));
                return;
            }
            q.field(field).setValue(Variant(v));
            recountSum();
        }
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    // The kind's name, the title and the measure follow what was typed at once.
    q.recalculate();
    Btn_Pst_C->setEnabled(rowEditing(q));
}

// Each menu entry carries its index in kinds, which is the value for State. Choosing the kind the
// row already has does nothing, because kindChanged would clear its component, quantity and price.
// If the current cell has no visible rectangle, the menu opens at the corner of the view.
void TForm_POLYDEVICE::chooseKind() {
    db::Dataset& q = *Q_Component_;
    if (!q.isActive() || q.recordCount() == 0)
        return;
    QTreeView* v = Grid->view();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenu_State"));
    for (int i = 0; i < kinds.size(); ++i)
        menu.addAction(kinds[i])->setData(i);
    const QRect cell = v->visualRect(v->currentIndex());
    QAction* chosen = menu.exec(v->viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint()));
    if (chosen && chosen->data().toInt() != q.field(QStringLiteral("State")).asInt())
        setRowInput(QStringLiteral("State"), QString::number(chosen->data().toInt()));
}

bool TForm_POLYDEVICE::onKindColumn() const {
    const TmGridColumn* column = Grid->column(Grid->view()->currentIndex().column());
    return column && column->fieldName() == u"StateName";
}

// The kind is chosen from its list: F2, Enter or Space on its cell, or a double click.
bool TForm_POLYDEVICE::eventFilter(QObject* watched, QEvent* event) {
    // Events can arrive before buildCard has made the grid, hence the check of Grid. Keys go to
    // the view itself, but mouse events go to its viewport, so the two are watched separately.
    if (!frameBusy() && Grid) {
        if (watched == Grid->view() && event->type() == QEvent::KeyPress && onKindColumn()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                chooseKind();
                return true;
            }
        }
        if (watched == Grid->view()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            const QModelIndex at =
                Grid->view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            const TmGridColumn* column = at.isValid() ? Grid->column(at.column()) : nullptr;
            if (column && column->fieldName() == u"StateName") {
                // chooseKind places its menu by the current index, so the clicked cell is made
                // current first. Returning true keeps the double click from going on to the view.
                Grid->view()->setCurrentIndex(at);
                chooseKind();
                return true;
            }
        }
    }
    return TCardForm::eventFilter(watched, event);
}

// Enter in the composition belongs to the composition.
bool TForm_POLYDEVICE::enterKey(QWidget* target) {
    return within(target, Grid) || TCardForm::enterKey(target);
}

// A component belongs to the class of one kind, so a new kind drops the CodeID and everything
// counted from it. State has to be set before pickComponent, which reads it to choose the class to
// pick from.
void TForm_POLYDEVICE::kindChanged(int kind) {
    db::Dataset& q = *Q_Component_;
    q.field(QStringLiteral("State")).setValue(Variant(kind));
    q.field(QStringLiteral("CodeID")).setValue(Variant::null());
    q.field(QStringLiteral("Knv")).setValue(Variant(false));
    for (const char* f : {"San", "Price", "Pul"})
        q.field(QLatin1String(f)).setValue(Variant(0));
    pickComponent();
}

void TForm_POLYDEVICE::pickComponent() {
    db::Dataset& q = *Q_Component_;
    if (!q.isActive() || q.recordCount() == 0)
        return;
    // Other values of State have no entry in kindClasses and would index past its end.
    const int kind = q.field(QStringLiteral("State")).asInt();
    if (kind < 0 || kind > 2)
        return;
    const Variant code =
        DomainCodeDlg(Q_Var(), Variant(QLatin1String(kindClasses[kind])), Variant(1), Variant(),
                      q.field(QStringLiteral("Code")).asVariant(), Variant(2), Srm);
    // A blank code means nothing was chosen. Editing starts after this check, so leaving the
    // dialog does not put an untouched row into editing.
    if (code.isBlank())
        return;
    try {
        if (!rowEditing(q) && !q.edit())
            return;
        q.field(QStringLiteral("Code")).setValue(code);
        codeChanged(code.toString());
        q.recalculate();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    Btn_Pst_C->setEnabled(rowEditing(q));
}

// Finds the object behind the code within the class of the row's kind and stores it in CodeID; an
// empty or unknown code stores null. Raw material also takes its price as of today, replacing a
// price typed before, while costs and wages keep theirs. The price must be set before recountSum,
// which reads it back from the row.
void TForm_POLYDEVICE::codeChanged(const QString& code) {
    db::Dataset& q = *Q_Component_;
    const int kind = q.field(QStringLiteral("State")).asInt();
    if (kind < 0 || kind > 2)
        return;
    const Variant id = code.isEmpty()
                           ? Variant::null()
                           : GetObjectID(*lookups_, Variant(QLatin1String(kindClasses[kind])), Variant(code));
    q.field(QStringLiteral("CodeID")).setValue(id.isBlank() ? Variant::null() : id);
    if (kind == 0 && !id.isBlank()) {
        const double price = GetGoodsPrice(*lookups_, 1, Variant::null(),
                                           Variant::fromDate(QDate::currentDate()), id, Variant::null());
        q.field(QStringLiteral("Price")).setValue(Variant(price));
    }
    recountSum();
}

// For raw material with a known component the price is fetched again in both directions, so a
// price typed by hand is replaced. Switched off, it is the plain Cost; switched on, Cost is
// multiplied by what mydiv gives for 1 and the component's VOLUME, where a missing VOLUME is
// passed as 0. Other kinds just store the flag.
void TForm_POLYDEVICE::secondMeasureChanged(bool on) {
    db::Dataset& q = *Q_Component_;
    q.field(QStringLiteral("Knv")).setValue(Variant(on));
    const Variant id = q.field(QStringLiteral("CodeID")).asVariant();
    if (q.field(QStringLiteral("State")).asInt() != 0 || id.isBlank())
        return;
    const Variant price = fds::openValue(
        *lookups_,
        on ? QStringLiteral(
                 "select (dbo.Cost($1::uuid, 1, null) * dbo.mydiv(1, coalesce(dbo.GetFvl($1::uuid, "
                 "'VOLUME'), 0)::numeric, 0))::double precision")
           : QStringLiteral("select dbo.Cost($1::uuid, 1, null)::double precision"),
        {id});
    q.field(QStringLiteral("Price")).setValue(price);
    recountSum();
}

// The row's sum from its quantity and price. Raw material counts in its measure's units: the quantity is
// divided by the measure's RATE whichever of the two was entered last.
void TForm_POLYDEVICE::recountSum() {
    db::Dataset& q = *Q_Component_;
    const Variant id = q.field(QStringLiteral("CodeID")).asVariant();
    if (id.isBlank())
        return;
    const double san = q.field(QStringLiteral("San")).asDouble();
    const double price = q.field(QStringLiteral("Price")).asDouble();
    double sum = san * price;
    if (q.field(QStringLiteral("State")).asInt() == 0) {
        // A component without a Measure gives null, and the sum becomes 0. A measure whose RATE is
        // missing or 0 counts as 1, so the division below never meets a zero from there. For
        // quantity 500, price 20 and RATE 1000 the sum is 500 * 20 / 1000 = 10.
        const Variant rate = fds::openValue(
            *lookups_,
            QStringLiteral("select case when dbo.GetRvl($1::uuid, 'Measure') is null then null else "
                           "coalesce(nullif(dbo.GetFvl(dbo.GetRvl($1::uuid, 'Measure'), 'RATE'), 0), 1) end"),
            {id});
        sum = rate.isBlank() ? 0 : san * price / rate.toDouble();
    }
    // Rounded to four decimals: 3 * 0.33333 = 0.99999 is stored as 1.
    q.field(QStringLiteral("Pul")).setValue(Variant(std::round(sum * 10000) / 10000));
}

// Appends another recipe's rows to this one; the rows already here stay. A row in editing is
// posted first, because the numbering counts from what the table holds.
void TForm_POLYDEVICE::Btn_Copy_CClick() {
    db::Dataset& q = *Q_Component_;
    if (!q.isActive() || !rowStored())
        return;
    if (rowEditing(q) && !Btn_Pst_CClick())
        return;
    try {
        const Variant code = DomainCodeDlg(Q_Var(), Variant(QStringLiteral("POLYDEVICE")), Variant(1),
                                           Variant(), Variant(), Variant(1), Srm);
        if (code.isBlank())
            return;
        const Variant source = GetObjectID(Q_Var(), Variant(QStringLiteral("POLYDEVICE")), code);
        if (source.isBlank())
            return;
        // The whole composition, numbered after the rows there are, in one transaction.
        db::Transaction guard(*cardConnection());
        // The query uses the same connection as the guard, so the insert belongs to its
        // transaction. New numbers run on without gaps: with 3 as the highest here, source rows 2,
        // 5 and 9 become 4, 5 and 6, and rowguid settles equal numbers. Prices and sums are copied
        // as they stand, not counted again. The select sees the table as it was before the insert,
        // so a recipe copied into itself is doubled once.
        fds::execStatement(
            *lookups_,
            QStringLiteral(
                "insert into dbo.Recipe (rowguid, PriceID, MasterID, Ord, State, Code, CodeID, Knv, "
                "Measure, MeasureID, San, Price, Pul) "
                "select gen_random_uuid(), $2::uuid, $2::uuid, "
                "(select coalesce(max(Ord), 0) from dbo.Recipe where MasterID = $2::uuid) "
                "+ row_number() over (order by s.Ord, s.rowguid), s.State, s.Code, s.CodeID, s.Knv, "
                "s.Measure, s.MeasureID, s.San, s.Price, s.Pul "
                "from dbo.Recipe s where s.MasterID = $1::uuid order by s.Ord, s.rowguid"),
            {source, fds::idParam(PP->RowGuid)});
        // A failed commit is raised as an exception, so it reaches the user through the same
        // handler as a failed insert.
        if (!guard.commit())
            fds::raise(cardConnection()->lastError());
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    q.refresh();
    PageControl->setCurrentWidget(Tab_Cost);
    updateRowButtons();
}

// Adding and copying need the recipe itself stored, because rows refer to it; saving needs a row
// in editing, deleting at least one row.
void TForm_POLYDEVICE::updateRowButtons() {
    db::Dataset& q = *Q_Component_;
    const bool open = q.isActive();
    Btn_Ins_C->setEnabled(open && rowStored());
    Btn_Copy_C->setEnabled(open && rowStored());
    Btn_Pst_C->setEnabled(open && rowEditing(q));
    Btn_DEl_C->setEnabled(open && q.recordCount() > 0);
}

void TForm_POLYDEVICE::cardClosing() {
    FreeModuleForm(FDocFrm, FDocLib);
    // The destructor frees the same pair again, so the pointer must not name the old form.
    FDocFrm = nullptr;
}

// The shown columns share the grid's width in proportion to their first widths.
void TForm_POLYDEVICE::fitColumns() {
    // A hidden page has no width of its own yet: its columns wait until it shows.
    if (!Grid || !Grid->isVisible())
        return;
    // The proportions come from the tags of the visible columns, so hiding one shares its width
    // among the others.
    int total = 0;
    for (TmGridColumn* c : Grid->visibleColumns())
        total += c->tag;
    const int room = Grid->clientWidth() - 4;
    if (total <= 0 || room <= 0)
        return;
    Grid->beginUpdate();
    // With all columns shown the tags add up to 842. In a room of 1684 the number column gets 36 *
    // 1684 / 842 = 72; in a room of 421 it would get 18 and is held at 24, so in a narrow grid the
    // columns together can be wider than the room.
    for (TmGridColumn* c : Grid->visibleColumns())
        c->setWidth(std::max(24, c->tag * room / total));
    Grid->endUpdate();
}

void TForm_POLYDEVICE::resizeEvent(QResizeEvent* event) {
    TCardForm::resizeEvent(event);
    fitColumns();
}

} // namespace zelm::qiv
