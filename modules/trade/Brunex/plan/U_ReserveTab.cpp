/*
 * Shows the reserved goods in a read-only grid and lets the user reload them, export them, delete
 * the expired ones or open the order behind a row. The grid reads through Q_ReserveGoods, while
 * the deletion and the default opening of an order go through Q_Var. Both of those end with
 * Btn_ReserveClick, so the list is read again from the server rather than patched in place. The
 * context from prepare has to be set before an order is opened the default way, because the opener
 * takes cx_.Srm from it.
 */
#include "U_ReserveTab.h"

#include "../TradeSheet.h"
#include "StockSql.h"
#include "TabButton.h"
#include "controls/GridExcel.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "platform/BusyCursor.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/UserAction.h"

#include <QHBoxLayout>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::brunex {

namespace {

// The part after the semicolon is for negative amounts. Three reservations of 6 show a footer of
// 18.00.
const QString amountFormat = QStringLiteral(",0.00;-,0.00");

} // namespace

TReserveTab::TReserveTab(db::Connection& connection, QWidget* parent)
    : QWidget(parent), Q_Var(connection), Q_ReserveGoods(&connection) {
    setObjectName(QStringLiteral("Tab_Reserve"));
    buildUi();
    // The lambda reads cx_ when it is called, not here, so prepare may follow the constructor.
    OpenDocument = [this](const Variant& id) { zelm::OpenDocument(Q_Var, 0, id, cx_.Srm); };
}

TReserveTab::~TReserveTab() {
    // Qt would delete this child only in the base destructor, after the member Q_ReserveGoods is
    // already gone.
    delete Grid_ReserveGrid; // before its dataset
}

void TReserveTab::buildUi() {
    QHBoxLayout* tools = nullptr;
    QWidget* panel = addToolPanel(this, "Panel_Reserve", &tools);
    Btn_Reserve = TabButton(panel, "Btn_Reserve", QStringLiteral("Загрузка"));
    mBtn2 = TabButton(panel, "mBtn2", QStringLiteral("Excel"));
    Btn_Del_Reserve = TabButton(panel, "Btn_Del_Reserve", QStringLiteral("Удалить просроченные"));
    tools->addStretch(1);

    Grid_ReserveGrid = new TmGrid(this);
    Grid_ReserveGrid->setObjectName(QStringLiteral("Grid_ReserveGrid"));
    Grid_ReserveGrid->view()->setObjectName(QStringLiteral("V_Reserve"));
    Grid_ReserveGrid->setReadOnly(true);
    Grid_ReserveGrid->setMultiSelect(true);
    Grid_ReserveGrid->setFooterVisible(true);
    Grid_ReserveGrid->setDataset(&Q_ReserveGoods);
    struct Col {
        const char* field;
        const char* caption;
        int width;
    };
    const Col cols[] = {{"HuxTitle", "Покупатель", 180},
                        {"StockTitle", "Склад", 120},
                        {"GroupTitle", "Группа товара", 140},
                        {"DocNum", "№ заказа", 70},
                        {"DocDate", "Дата", 80},
                        {"GoodsCode", "Код", 80},
                        {"GoodsTitle", "Наименование", 220},
                        {"Msr", "Изм.", 50},
                        {"BarCode", "Баркод", 110},
                        {"Price", "Цена", 80},
                        {"San", "Количество", 80},
                        {"Pul", " Сумма", 90}};
    // The column name is the prefix plus the field, so Price becomes V_Reserve_Price.
    for (const Col& c : cols)
        Grid_ReserveGrid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width,
                                    QStringLiteral("V_Reserve_") + c.field);
    Grid_ReserveGrid->columnByField(QStringLiteral("Price"))->setDisplayFormat(amountFormat);
    TmGridColumn* pul = Grid_ReserveGrid->columnByField(QStringLiteral("Pul"));
    pul->setDisplayFormat(amountFormat);
    pul->setFooter(TSummaryKind::skSum, amountFormat);
    layout()->addWidget(Grid_ReserveGrid);
    // The cast relies on addToolPanel having given the tab a vertical layout; the factor 1 lets
    // the grid take the spare height.
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(Grid_ReserveGrid, 1);

    connect(Btn_Reserve, &QToolButton::clicked, this, [this] { Btn_ReserveClick(); });
    connect(mBtn2, &QToolButton::clicked, this, [this] { ExportExcel(); });
    connect(Btn_Del_Reserve, &QToolButton::clicked, this, [this] { Btn_Del_ReserveClick(); });
    connect(Grid_ReserveGrid->view(), &QTreeView::doubleClicked, this, [this] { OpenOrder(); });
}

void TReserveTab::Btn_ReserveClick() {
    BusyCursor wait;
    guarded(this, [&] {
        // The old result is closed before the statement is replaced and opened afresh.
        Q_ReserveGoods.close();
        Q_ReserveGoods.setSql(ReserveSql());
        // A failed open is only a return value, so it is turned into an exception for guarded.
        if (!Q_ReserveGoods.open())
            throw db::DbException(Q_ReserveGoods.lastError());
        Grid_ReserveGrid->fitToContent();
    });
}

void TReserveTab::Btn_Del_ReserveClick() {
    {
        // The block ends this busy cursor before the reload sets its own.
        BusyCursor wait;
        guarded(this, [&] { fds::execStatement(Q_Var, ReserveExpiredSql()); });
    }
    Btn_ReserveClick();
}

void TReserveTab::OpenOrder() {
    const int row = Grid_ReserveGrid->currentRow();
    if (row < 0 || !Q_ReserveGoods.isActive())
        return;
    // DocID is not a column of the grid, yet it is read by field name. It is copied before the
    // opener runs and the rows are reloaded.
    const Variant doc = Grid_ReserveGrid->value(row, QStringLiteral("DocID"));
    guarded(this, [&] { OpenDocument(doc); });
    // The order may have changed its reservations while it was open.
    Btn_ReserveClick();
}

void TReserveTab::ExportExcel() {
    const QString path = AskXlsxPath(this);
    // An empty path means no file was chosen, and nothing is written.
    if (!path.isEmpty())
        ExportGridToExcel(this, *Grid_ReserveGrid, path, QStringLiteral("Файл не записан"));
}

} // namespace zelm::brunex
