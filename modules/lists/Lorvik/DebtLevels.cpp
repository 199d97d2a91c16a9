/*
 * Shows the debts of buyers and of suppliers as two levels of the counterparty form, both served
 * by a single grid that moves to the page being activated. Activation sets the side and empties
 * the grid; a load or a search then builds its arguments and runs two statements, the first
 * finding the month and accounts that the second needs for the totals. The arguments of that load
 * are kept, so the documents opened under a row follow the same terms as its totals. Each opened
 * row has its own dataset, dropped when the side changes or a new load starts.
 */
#include "DebtLevels.h"

#include "U_Form_Contragent.h"
#include "controls/U_cxGrid.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmVar.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace zelm::lorvik {

namespace {

const QString amountFormat = QStringLiteral("0.00");

// Rebuilds the columns from nothing, so places and widths set by the user are lost here and come
// back only when load() applies the stored layout. It is used for the first build and for each
// change of side.
void addTotalsColumns(TmGrid& view) {
    struct Col {
        const char* name;
        const char* caption;
        const char* field;
        int width;
    };
    // The hidden columns come last: the documents under a row sit in the first column, and a view hides
    // what a hidden column holds.
    const Col cols[] = {
        {"V_DBT_Code", "Код", "Code", 95},           {"V_DBT_Title", "Наименование", "Title", 220},
        {"V_DBT_7", "<=7 дней", "S_7", 85},          {"V_DBT_14", "8-14 дней", "S_14", 85},
        {"V_DBT_21", "15-21 дней", "S_21", 85},      {"V_DBT_30", "22-30 дней", "S_30", 85},
        {"V_DBT_60", "31-60 дней", "S_60", 85},      {"V_DBT_90", "61-90 дней", "S_90", 85},
        {"V_DBT_91", "> 90 дней", "S_91", 85},       {"V_DBT_Total", "Всего", "S_Total", 95},
        {"V_DBT_TER", "Территория", "CodeTer", 110}, {"V_DBT_TorgAgent", "Торговый агент", "TorgAgent", 120}};
    view.beginUpdate();
    view.clearColumns();
    for (const Col& c : cols) {
        TmGridColumn* column = view.addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption),
                                              c.width, QString::fromLatin1(c.name));
        // The prefix picks the seven age columns and the total. A new column whose field begins
        // with S_ gets the amount format and a footer sum without further code.
        if (column->fieldName().startsWith(u"S_")) {
            column->setZeroAsEmpty(true);
            column->setDisplayFormat(amountFormat);
            column->setFooter(TSummaryKind::skSum, amountFormat);
        }
    }
    view.columnByName(QStringLiteral("V_DBT_TER"))->setVisible(false);
    view.columnByName(QStringLiteral("V_DBT_TorgAgent"))->setVisible(false);
    view.columnByName(QStringLiteral("V_DBT_Code"))->setAlignment(Qt::AlignCenter);
    view.columnByName(QStringLiteral("V_DBT_Title"))->setSort(0, Qt::AscendingOrder);
    view.endUpdate();
}

} // namespace

// Both datasets take their connection from the form's Q_Contragent, and the pages go into
// form.Grid, so the form must have these ready before this object is made.
TDebtLevels::TDebtLevels(TForm_Contragent& form)
    : QWidget(&form), Q_Var(*form.Q_Contragent.connection()), Q_DBT(form.Q_Contragent.connection()),
      form_(form) {
    setObjectName(QStringLiteral("DebtLevels"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    V_DBT = new TmGrid(this);
    V_DBT->setObjectName(QStringLiteral("V_DBT"));
    V_DBT->setReadOnly(true);
    V_DBT->setFooterVisible(true);
    V_DBT->setDataset(&Q_DBT);
    addTotalsColumns(*V_DBT);
    // The grid calls this for a row whose documents are wanted, handing over an empty detail grid
    // to fill.
    V_DBT->setRowDetail([this](int row, TmGrid& detail) { loadDocuments(row, detail); }, 170);
    layout->addWidget(V_DBT);
    connect(V_DBT->view(), &QTreeView::doubleClicked, this, [this] {
        // AgentId is not among the columns added above; the card gets it from the row's data by
        // field name.
        if (Q_DBT.isActive() && Q_DBT.recordCount() > 0)
            form_.openCard(V_DBT, QStringLiteral("AgentId"));
    });
    // Every column's place moves with one: all are written, to the active level's section.
    connect(V_DBT, &TmGrid::columnMoved, this, [this] {
        // The section is asked for at the moment of the move, because the same grid serves both
        // sides.
        for (int i = 0; i < V_DBT->columnCount(); ++i)
            ViewSaveNamedColumnState(layoutFile(), section(), V_DBT->column(i));
    });
    connect(V_DBT, &TmGrid::columnResized, this,
            [this](TmGridColumn* c) { ViewSaveNamedColumnWidth(layoutFile(), section(), c); });
    // The widget belongs to no page yet; activate() shows it once it has one.
    hide();
    for (const DebtSide side : {DebtSide::Debtors, DebtSide::Creditors}) {
        const bool debtors = side == DebtSide::Debtors;
        auto* page = new QWidget(form.Grid);
        page->setObjectName(debtors ? QStringLiteral("L_DBT") : QStringLiteral("L_CRT"));
        (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);
        // Load and search do not carry the side: they rely on side_, which only activated sets for
        // this page. It must therefore run before them, or the rows would be those of the other
        // side.
        TForm_Contragent::Level level;
        level.page = page;
        level.load = [this] { loadFiltered(); };
        level.search = [this](const QString& text) { search(text); };
        level.activated = [this, page, side] { activate(page, side); };
        form.addLevel(level, debtors ? QStringLiteral("Покупатели") : QStringLiteral("Поставщики"));
    }
}

TDebtLevels::~TDebtLevels() {
    // Left to the QWidget destructor, the grid would go only after the members, and would for a
    // while point to datasets already destroyed.
    delete V_DBT; // with its document grids, before their datasets
}

// Both levels show this one widget; a change of level empties it until the next load.
void TDebtLevels::activate(QWidget* page, DebtSide side) {
    // Adding the widget to this page's layout takes it out of the other page, so it is never in
    // both.
    page->layout()->addWidget(this);
    show();
    setSide(side);
}

QString TDebtLevels::section() const {
    return side_ == DebtSide::Debtors ? QStringLiteral("LORVIK_DBT") : QStringLiteral("LORVIK_CRT");
}

QString TDebtLevels::layoutFile() const {
    // Without Srm the name is empty, and load() then does not read a layout at all.
    return form_.Srm ? GridLayoutFile(*form_.Srm) : QString();
}

void TDebtLevels::loadFiltered() {
    guarded(this, [&] {
        BusyCursor wait;
        DebtArgs args;
        args.workDate = Variant::date(form_.Srm->Date_Cur).toDate();
        // The debts have no form for ownCurrency, so -1 becomes 0, the same as no selection; a
        // code such as 5 passes unchanged.
        args.currency = std::max(0, form_.currentCurrency());
        args.group = form_.C_Group->text();
        args.ter = form_.C_Ter->text();
        args.agent = form_.C_TorgAgent->text();
        load(args);
    });
}

// Only the date and the text are set. Currency and filter boxes are not read, so those arguments
// keep their defaults.
void TDebtLevels::search(const QString& text) {
    guarded(this, [&] {
        BusyCursor wait;
        DebtArgs args;
        args.workDate = Variant::date(form_.Srm->Date_Cur).toDate();
        args.search = true;
        args.text = text;
        load(args);
    });
}

// The old rows and their documents go before side_ changes, so the grid does not show one side's
// debts under the other's heading.
void TDebtLevels::setSide(DebtSide side) {
    Q_DBT.close();
    docs_.clear();
    side_ = side;
    // The other level's layout stays with it.
    addTotalsColumns(*V_DBT);
}

// Takes a copy of the arguments because it completes them with the side, month and accounts.
// Failures are thrown, so callers wrap it in guarded().
void TDebtLevels::load(DebtArgs args) {
    args.side = side_;
    if (form_.Srm)
        ViewLoadNamedColumns(*V_DBT, layoutFile(), section());
    Q_DBT.close();
    docs_.clear();
    const DebtSql scope = debtScopeSql(args);
    Q_Var.setSql(scope.text);
    Q_Var.setParams(scope.params);
    if (!Q_Var.open())
        throw db::DbException(Q_Var.lastError());
    // With no row, month and accounts keep their defaults and the totals are still asked for.
    if (Q_Var.rowCount() > 0) {
        Q_Var.first();
        args.month = Q_Var.value(0).toDate();
        args.accounts = Q_Var.value(1).toString();
    }
    const DebtSql sql = debtTotalsSql(args);
    Q_DBT.setSql(sql.text);
    Q_DBT.setParams(sql.params);
    // Kept for loadDocuments(), so that changing the toolbar after a load does not alter what an
    // opened row shows. If the open below fails, Q_DBT is not active and loadDocuments() stops
    // before using it.
    last_ = args;
    if (!Q_DBT.open())
        throw db::DbException(Q_DBT.lastError());
}

void TDebtLevels::loadDocuments(int row, TmGrid& detail) {
    if (!Q_DBT.isActive() || row >= Q_DBT.recordCount())
        return;
    DebtArgs args = last_;
    // The documents differ from the totals in this one argument: the counterparty of the row.
    args.agentId = V_DBT->value(row, QStringLiteral("AgentId"));
    const DebtSql sql = debtDocumentsSql(args);
    // Several rows can be open at once, so each needs its own dataset. If opening it fails, the
    // pointer frees it and the detail grid stays without data.
    auto data = std::make_unique<db::Dataset>(form_.Q_Contragent.connection());
    data->setSql(sql.text);
    data->setParams(sql.params);
    if (!data->open()) {
        showInfo(this, data->lastError().text());
        return;
    }
    detail.setObjectName(QStringLiteral("V_DbtDoc"));
    detail.setReadOnly(true);
    // The grid gets a plain pointer while docs_ becomes the owner at the end. Moving the
    // unique_ptr does not move the dataset, so the pointer stays valid.
    detail.setDataset(data.get());
    const std::tuple<const char*, const char*, int> cols[] = {{"DocDate", "Дата", 90},
                                                              {"DocNum", "№", 60},
                                                              {"CREDITDATE", "Срок  кредита", 100},
                                                              {"DocSum", "Сумма", 100},
                                                              {"SumRel", "Оплачено", 100}};
    for (const auto& [field, caption, width] : cols) {
        TmGridColumn* c = detail.addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        if (c->fieldName() == u"DocSum" || c->fieldName() == u"SumRel")
            c->setDisplayFormat(amountFormat);
        else
            c->setAlignment(Qt::AlignCenter);
    }
    detail.columnByField(QStringLiteral("DocDate"))->setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    // The lambda holds the detail grid by reference. That works because the signal comes from the
    // grid's own view and ends with it.
    connect(detail.view(), &QTreeView::doubleClicked, this, [this, &detail] { openDocument(detail); });
    // Stored by row number, so filling the same row again destroys its earlier dataset; clearing
    // docs_ ends them all.
    docs_[row] = std::move(data);
}

// RowGuid is not shown as a column, so it is read from the current row by field name. With no
// current row or no Srm nothing is opened.
void TDebtLevels::openDocument(TmGrid& detail) {
    const int row = detail.currentRow();
    if (row < 0 || !form_.Srm)
        return;
    guarded(this, [&] { OpenDocument(Q_Var, 0, detail.value(row, QStringLiteral("RowGuid")), form_.Srm); });
}

} // namespace zelm::lorvik
