/*
 * Shows the receipts of a period in one grid over Q_Cashers, with a load button that acts as two.
 * The sheet filters the button's mouse presses: loadPressed starts a full load on the left part
 * and opens a menu on the right, whose entry loads the unclosed receipts only. Both ways end in
 * Load, which sets the visible columns from the settings and reopens the same statement with other
 * flags. prepareSheet sets the period that Load reads and so belongs before it. A double click
 * passes the receipt's id to the main form.
 */
#include "Receipts.h"

#include "TradeSheets.h"
#include "TradeSql.h"
#include "U_Form_Main.h"
#include "controls/U_cxGrid.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "platform/BusyCursor.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/UserAction.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace zelm::brunex {

namespace {

// Columns the advanced cash view (CASHERSADV) shows.
const char* const advancedColumns[] = {"V_Cashers_Mol", "V_Cashers_Sum_Goods", "V_Cashers_Sum_42_1",
                                       "V_Cashers_Sum_42_2", "V_Cashers_Sum_42_3"};
// Shown by prepareSheet and again by every full load; a load of unclosed receipts leaves them as
// they stand.
const char* const fullLoadColumns[] = {"V_Cashers_Sum_Come", "V_Cashers_Sum_Out", "V_Cashers_Sum_Credit",
                                       "V_Cashers_Contragent"};

} // namespace

TradeSheet* NewSheet_2001(TForm_Main& form) {
    return new TSheet_Cashers(form);
}

// Builds the controls without running a query; the period comes from prepareSheet and the rows
// from Load.
TSheet_Cashers::TSheet_Cashers(TForm_Main& form) : TradeSheet(form), Q_Cashers(&form.conn) {
    QHBoxLayout* tools = nullptr;
    Panel_TOOL = addToolPanel(this, "Panel_TOOL", &tools);
    Btn_Load = addToolButton(Panel_TOOL, "Btn_Load", QStringLiteral("Загрузка"));
    // The arrow at its right end tells that the right quarter holds a menu.
    showMenuArrow(Btn_Load);
    // Keeps the menu part wide enough to hit: at a width of 100, the positions 76 to 99 open the
    // menu.
    Btn_Load->setMinimumWidth(100);
    // Btn_Load has no clicked handler, since that signal doesn't tell where the button was hit.
    // Without this filter a press would load nothing.
    Btn_Load->installEventFilter(this);
    period = addPeriod(Panel_TOOL, tools, "Btn_Check_Period", "Date_Check_1", "Date_Check_2");
    Btn_Xls_Kassa = addToolButton(Panel_TOOL, "Btn_Xls_Kassa", QStringLiteral("Excel"));
    tools->addStretch(1);
    for (TmBtn* b : {Btn_Load, Btn_Xls_Kassa})
        b->setFocusPolicy(Qt::NoFocus);
    // This menu entry is the one place in the sheet that asks for unclosed receipts.
    P_Load = new QMenu(this);
    P_Load->setObjectName(QStringLiteral("P_Load"));
    P_Load->addAction(QStringLiteral("Не закрытые чеки"), this, [this] { Load(true); })
        ->setObjectName(QStringLiteral("N_Unclosed"));
    connect(Btn_Xls_Kassa, &QToolButton::clicked, this, [this] { form_.exportGrid(V_Cashers); });

    V_Cashers = addSheetGrid(this, &Q_Cashers, "V_Cashers",
                             {
                                 {"V_Cashers_Casher", "Кассир", "Title_Casher", 120},
                                 {"V_Cashers_Vdc", "Документ", "Title_Vdc", 120},
                                 {"V_Cashers_Closed", " ", "Closed", 30},
                                 {"V_Cashers_DocNum", "№", "DocNum", 50},
                                 {"V_Cashers_DocDate", "Дата", "DocDAte", 120},
                                 {"V_Cashers_Mol", "Официант", "Title_Mol", 100},
                                 {"V_Cashers_Sum_300", "Продажа", "Sum_300", 80},
                                 {"V_Cashers_V_Sum", "Оплачено", "V_Sum", 80},
                                 {"V_Cashers_Sum_2", "Оплата баллами", "Sum_2", 80},
                                 {"V_Cashers_Set_Ball", "Начислено баллов", "Set_Ball", 80},
                                 {"V_Cashers_S_Sum", "Сдачи", "S_Sum", 70},
                                 {"V_Cashers_Sum_Credit", "Продажа в кредит", "Sum_Credit", 80},
                                 {"V_Cashers_Sum_Come", "Приход денег", "Sum_Come", 80},
                                 {"V_Cashers_Sum_Out", "Расход денег", "Sum_Out", 80},
                                 {"V_Cashers_Sum_Buy", "Возврат товара", "Sum_Buy", 80},
                                 {"V_Cashers_Sum_Goods", "Сумма товаров", "Sum_Goods", 80},
                                 {"V_Cashers_Sum_42_1", "Наценка на чек", "Sum_42_1", 80},
                                 {"V_Cashers_Sum_42_2", "Скидка на чек", "Sum_42_2", 80},
                                 {"V_Cashers_Sum_42_3", "Прочие платежи", "Sum_42_3", 80},
                                 {"V_Cashers_Sum_Total", "Выручка", "Sum_Total", 90},
                                 {"V_Cashers_Contragent", "Покупатель", "Title_Contragent", 140},
                                 {"V_Cashers_BaseName", "База", "BaseName", 80},
                             });
    layout()->addWidget(V_Cashers);
    // Amounts are told by their field name: a capital S at the start catches the Sum_ fields,
    // Set_Ball and S_Sum, and V_Sum is named apart. A text field starting with S would be
    // formatted and summed as an amount too, so mind this when adding columns.
    for (TmGridColumn* column : V_Cashers->visibleColumns())
        if (column->fieldName().startsWith(u'S') || column->fieldName() == u"V_Sum") {
            column->setDisplayFormat(QStringLiteral("0.00"));
            column->setFooter(TSummaryKind::skSum, QStringLiteral("0.00"));
            column->setZeroAsEmpty(true);
        }
    V_Cashers->columnByName(QStringLiteral("V_Cashers_DocDate"))
        ->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm"));
    V_Cashers->columnByName(QStringLiteral("V_Cashers_DocNum"))->setAlignment(Qt::AlignCenter);
    connect(V_Cashers->view(), &QTreeView::doubleClicked, this, [this] { openRow(); });
}

// The grid is a child widget and would otherwise be deleted by the base class, after the member
// Q_Cashers that it was given by address.
TSheet_Cashers::~TSheet_Cashers() {
    delete V_Cashers; // before its dataset
}

void TSheet_Cashers::prepareSheet() {
    form_.dressPanel(Panel_TOOL);
    form_.dressGrid(V_Cashers);
    const QDate from = form_.workingDate();
    // From the working date to the end of its month, so 10 April gives 10 to 30 April.
    period.set(from, QDate(from.year(), from.month(), from.daysInMonth()));
    for (const char* name : fullLoadColumns)
        V_Cashers->columnByName(QString::fromLatin1(name))->setVisible(true);
    // The setting is read here alone; Load does not look at it again.
    V_Cashers->columnByName(QStringLiteral("V_Cashers_BaseName"))->setVisible(form_.setting("SHOWBASENAME"));
    V_Cashers->fitToContent(0);
    form_.keepLayout(V_Cashers, QStringLiteral("V_Cashers"), false);
}

// Returning true keeps the left press from the button, so it takes no part in its usual click
// handling. Other mouse buttons and events pass through. Qt sends the second press of a double
// click as another event type, so a quick double click starts one load, not two.
bool TSheet_Cashers::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Btn_Load && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        loadPressed(int(static_cast<QMouseEvent*>(event)->position().x()));
        return true;
    }
    return TradeSheet::eventFilter(watched, event);
}

// x is measured from the button's left edge and turned into a rounded percentage. At a width of
// 120, x = 90 gives 75 and loads, while 91 gives 75.8, rounded to 76, and opens the menu under the
// button. The lower bound of 1 avoids a division by zero.
void TSheet_Cashers::loadPressed(int x) {
    const int width = std::max(Btn_Load->width(), 1);
    if (std::lround(x * 100.0 / width) <= 75)
        Load(false);
    else
        P_Load->popup(Btn_Load->mapToGlobal(QPoint(0, Btn_Load->height())));
}

// Columns are settled before the query runs, so they have already changed if opening fails. That
// failure is thrown to guarded as a DbException.
void TSheet_Cashers::Load(bool unclosedOnly) {
    guarded(this, [&] {
        BusyCursor wait;
        if (!unclosedOnly)
            for (const char* name : fullLoadColumns)
                V_Cashers->columnByName(QString::fromLatin1(name))->setVisible(true);
        TmGridColumn* mol = V_Cashers->columnByName(QStringLiteral("V_Cashers_Mol"));
        // The caption given in the constructor holds only until the first load; from then on it is
        // the title of the class MOL, read anew each time.
        mol->setCaption(GetClassTitle(form_.Q_Var, 2, QStringLiteral("MOL")));
        const bool advanced = form_.setting("CASHERSADV");
        // Sets the columns both ways, so turning the setting off hides them again with the next
        // load.
        for (const char* name : advancedColumns)
            V_Cashers->columnByName(QString::fromLatin1(name))->setVisible(advanced);
        // Must follow the loop, which has just shown this column along with the others: it stays
        // only if at least one MOL object exists. Without the advanced view the loop has already
        // hidden it and the query is spared.
        if (advanced)
            mol->setVisible(
                fds::openValue(form_.Q_Var, QStringLiteral("select exists (select 1 from dbo.Object "
                                                           "where ClassID = 'MOL')"))
                    .toBool());
        Q_Cashers.close();
        Q_Cashers.setSql(ReceiptsSql());
        // One statement serves both kinds of load; the last two values tell it whether the
        // advanced view is on and whether only unclosed receipts are wanted. The order has to
        // match the parameters in ReceiptsSql.
        Q_Cashers.setParams({Variant(period.fromInt()), Variant(period.toInt()),
                             GetTemaUnitID(form_.Q_Var, QStringLiteral("A_62_B")), Variant(advanced),
                             Variant(unclosedOnly)});
        if (!Q_Cashers.open())
            throw db::DbException(Q_Cashers.lastError());
        if (!unclosedOnly)
            ViewFitColumnsWhole(*V_Cashers);
        else
            V_Cashers->fitToContent();
    });
}

// Rowguid has no column in the grid, so ReceiptsSql must go on returning it under that name.
// Without a current row or loaded receipts a double click does nothing.
void TSheet_Cashers::openRow() {
    const int row = V_Cashers->currentRow();
    if (row < 0 || !Q_Cashers.isActive() || Q_Cashers.recordCount() == 0)
        return;
    form_.openDocument(V_Cashers->value(row, QStringLiteral("Rowguid")), true);
}

} // namespace zelm::brunex
