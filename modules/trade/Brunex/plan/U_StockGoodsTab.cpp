/*
 * Shows goods balances in a read-only grid that is filled either whole or by a search, and deletes
 * the selected rows. Loading and searching both take their statements from StockGoodsSearch and
 * run them through open, which replaces the grid's content. Q_StockGoods keeps the last statement,
 * so the refresh after a deletion repeats the same list or search. Q_Write serves the deletion and
 * the XML dump, and Q_Var the translation of the message for an empty search.
 */
#include "U_StockGoodsTab.h"

#include "../TradeSheet.h"
#include "PlanSql.h"
#include "StockSql.h"
#include "TabButton.h"
#include "TableDump.h"
#include "controls/GridExcel.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/db/Connection.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/UserAction.h"
#include "runtime/mLang.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::brunex {

namespace {

const QString amountFormat = QStringLiteral(",0.00;-,0.00");

} // namespace

TStockGoodsTab::TStockGoodsTab(db::Connection& connection, QWidget* parent)
    : QWidget(parent), Q_Var(connection), Q_Write(connection), Q_StockGoods(&connection) {
    setObjectName(QStringLiteral("Tab_StockGoods"));
    buildUi();
}

TStockGoodsTab::~TStockGoodsTab() {
    // The grid works on Q_StockGoods, a member that is destroyed before the base class would
    // delete its child widgets.
    delete Grid_StockGoods; // before its dataset
}

void TStockGoodsTab::buildUi() {
    QHBoxLayout* tools = nullptr;
    QWidget* panel = addToolPanel(this, "Panel_StockGoods", &tools);
    Btn_LoadStockGoods = TabButton(panel, "Btn_LoadStockGoods", QStringLiteral("Загрузка"));
    mBtn3 = TabButton(panel, "mBtn3", QStringLiteral("Excel"));
    Btn_Del = TabButton(panel, "Btn_Del", QStringLiteral("Удалить"));
    Btn_Agent = TabButton(panel, "Btn_Agent", QStringLiteral("Торгагент"));
    tools->addWidget(new QLabel(QStringLiteral("Поиск"), panel));
    C_Search = new QLineEdit(panel);
    C_Search->setObjectName(QStringLiteral("C_Search"));
    C_Search->setMinimumWidth(200);
    // The icon sits inside the edit box and starts the same search as Enter does.
    QAction* find = C_Search->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                        QLineEdit::TrailingPosition);
    find->setObjectName(QStringLiteral("C_Search_Btn"));
    tools->addWidget(C_Search);
    tools->addStretch(1);

    Grid_StockGoods = new TmGrid(this);
    Grid_StockGoods->setObjectName(QStringLiteral("Grid_StockGoods"));
    Grid_StockGoods->view()->setObjectName(QStringLiteral("V_StockGoods"));
    Grid_StockGoods->setReadOnly(true);
    Grid_StockGoods->setMultiSelect(true);
    Grid_StockGoods->setDataset(&Q_StockGoods);
    struct Col {
        const char* field;
        const char* caption;
        int width;
        bool label;
    };
    const Col cols[] = {{"StockTitle", "Склад", 120, true},
                        {"GroupTitle", "Группа товара", 140, false},
                        {"DocDate", "Дата", 80, true},
                        {"GoodsCode", "Код", 80, true},
                        {"GoodsTitle", "Наименование", 240, false},
                        {"MSRTITLE", "Изм.", 50, true},
                        {"BarCode", "Баркод", 110, true},
                        {"GoodsSize", "Размер", 70, false},
                        {"GoodsColor", "Цвет", 70, true},
                        {"Price", "Цена", 80, false},
                        {"San", "Остаток", 80, false}};
    for (const Col& c : cols) {
        TmGridColumn* column =
            Grid_StockGoods->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width,
                                       QStringLiteral("V_StockGoods_") + c.field);
        // The flag only centres the cell text; columns without it keep their default alignment.
        if (c.label)
            column->setAlignment(Qt::AlignCenter);
    }
    Grid_StockGoods->columnByField(QStringLiteral("Price"))->setDisplayFormat(amountFormat);
    layout()->addWidget(Grid_StockGoods);
    // This needs the vertical layout that addToolPanel set up, and gives the spare height to the
    // grid.
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(Grid_StockGoods, 1);

    P_Agent = new QMenu(this);
    P_Agent->setObjectName(QStringLiteral("P_Agent"));
    P_RefreshBase = P_Agent->addAction(QStringLiteral("Обновить базу торгагента"));
    P_RefreshBase->setObjectName(QStringLiteral("P_RefreshBase"));
    P_SendBalance = P_Agent->addAction(QStringLiteral("Передать остатки торгагенту"));
    P_SendBalance->setObjectName(QStringLiteral("P_SendBalance"));
    P_SendBalance->setEnabled(false); // it has no action

    connect(Btn_LoadStockGoods, &QToolButton::clicked, this, [this] { Btn_LoadStockGoodsClick(); });
    connect(mBtn3, &QToolButton::clicked, this, [this] { ExportExcel(); });
    connect(Btn_Del, &QToolButton::clicked, this, [this] { Btn_DelClick(); });
    // The point (0, height) is the button's lower left corner, so the menu drops down under it.
    connect(Btn_Agent, &QToolButton::clicked, this,
            [this] { P_Agent->popup(Btn_Agent->mapToGlobal(QPoint(0, Btn_Agent->height()))); });
    connect(P_RefreshBase, &QAction::triggered, this, [this] { RefreshAgentBase(); });
    connect(find, &QAction::triggered, this, [this] { Search(C_Search->text()); });
    connect(C_Search, &QLineEdit::returnPressed, this, [this] { Search(C_Search->text()); });
}

// Closes the previous result, sets the statement with its parameters and reads it. It throws when
// the read fails, so both callers run it inside guarded.
void TStockGoodsTab::open(const QString& sql, const std::vector<Variant>& params) {
    Q_StockGoods.close();
    Q_StockGoods.setSql(sql);
    Q_StockGoods.setParams(params);
    if (!Q_StockGoods.open())
        throw db::DbException(Q_StockGoods.lastError());
    Grid_StockGoods->fitToContent();
}

void TStockGoodsTab::Btn_LoadStockGoodsClick() {
    BusyCursor wait;
    guarded(this, [&] {
        // For an empty text the first step is the statement that lists everything, so only that
        // one is run.
        const TabStatement all = StockGoodsSearch(QString()).front();
        open(all.sql, all.params);
    });
}

// Runs the steps for the text in order and stops at the first that returns rows. With the test
// data "a-1" ends at the goods code, while "ржан" gets through to the title. When no step matches,
// the grid is left with the empty result of the last one.
bool TStockGoodsTab::Search(const QString& text) {
    bool found = false;
    {
        // The block restores the cursor before the message below waits for the user.
        BusyCursor wait;
        guarded(this, [&] {
            for (const TabStatement& step : StockGoodsSearch(text)) {
                open(step.sql, step.params);
                if (Q_StockGoods.recordCount() > 0)
                    break;
            }
            // Counts the rows of the last step opened. If a step throws, this line is skipped and
            // found stays false.
            found = Q_StockGoods.recordCount() > 0;
        });
    }
    if (!found) {
        QString message = QStringLiteral("  Поиск не дал результатов  ");
        // The translation uses the database and may fail too; the untranslated text is then shown
        // instead.
        try {
            message = Translate(Q_Var, QStringLiteral("Товары"), message);
        } catch (const db::DbException&) {
        }
        showMessage(this, {QString(), message, MessageIcon::Information, MessageButtons::Ok, Answer::Ok});
    }
    return found;
}

void TStockGoodsTab::Btn_DelClick() {
    // Without loaded rows there is nothing to delete, and the user is not asked.
    if (!Q_StockGoods.isActive() || Q_StockGoods.recordCount() == 0)
        return;
    const QList<int> rows = Grid_StockGoods->selectedRows();
    // The question comes only when something is selected, since an empty selection returns first.
    if (rows.isEmpty() || !confirm(this, QStringLiteral("Удалить выделенные записи?")))
        return;
    // The keys are collected before the deletion, because the refresh afterwards changes which
    // record a row number means.
    std::vector<QString> ids;
    for (int row : rows)
        ids.push_back(Grid_StockGoods->value(row, QStringLiteral("RowGuid")).toString());
    guarded(this, [&] {
        // The keys travel as one array parameter in a single statement, so an error leaves none of
        // the rows deleted. Two selected rows give one array of two keys.
        fds::execStatement(Q_Write,
                           QStringLiteral("delete from dbo.StockGoods where RowGuid = any($1::uuid[])"),
                           {Variant(ArrayLiteral(ids))});
        // Reads the current statement again, so the user stays in the same search. After both rows
        // found for "A-10" are deleted, the grid is empty and does not fall back to the full list.
        if (!Q_StockGoods.refresh())
            throw db::DbException(Q_StockGoods.lastError());
    });
}

void TStockGoodsTab::ExportExcel() {
    const QString path = AskXlsxPath(this);
    if (!path.isEmpty())
        ExportGridToExcel(this, *Grid_StockGoods, path, QStringLiteral("Файл не записан"));
}

// Asks for the file first and returns an empty string both when no file is chosen and when the
// dump was not written.
QString TStockGoodsTab::RefreshAgentBase() {
    const QString path = AskSavePath(this, QStringLiteral("xml"), QStringLiteral("QivList.xml"));
    if (path.isEmpty())
        return {};
    bool written = false;
    {
        BusyCursor wait;
        guarded(this, [&] {
            TableToXML(Q_Write, QStringLiteral("QivList"), path);
            // Reached only when TableToXML has returned without an exception, so the message and
            // the returned path stand for a finished dump.
            written = true;
        });
    }
    // Shown outside the block, when the busy cursor is gone.
    if (written)
        showInfo(this, QStringLiteral("База торгагента записана в файл ") + path);
    return written ? path : QString();
}

} // namespace zelm::brunex
