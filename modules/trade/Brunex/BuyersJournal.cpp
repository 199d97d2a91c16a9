/*
 * Shows the sales of a period in two grids, one row per document or one per client, both fed by
 * the single dataset Q_62. The current page of the stack Grid_62 is the only record of which level
 * is active; loading, export and opening a row all ask summaryActive for it. prepareSheet has to
 * run before the first Load, because it fills the currency list and sets the period. Load then
 * picks the statement for the active level, binds the period, currency and unit, and reopens the
 * dataset. A double click hands the row's id to the main form, which opens the client card or the
 * document.
 */
#include "BuyersJournal.h"

#include "TradeSheets.h"
#include "TradeSql.h"
#include "U_Form_Main.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "platform/BusyCursor.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::brunex {

namespace {

// The part after the semicolon serves negative amounts and writes their minus itself.
const QString money = QStringLiteral(",0.00;-,0.00");

// Formats and totals go by field name, so one rule serves both views and a new column over one of
// these fields gets its totals without further code. CountAction is a quantity, with up to three
// decimals and no trailing zeros; the other summed fields are money.
TmGrid* makeView(QWidget* parent, db::Dataset* data, const char* name,
                 std::initializer_list<SheetColumn> cols) {
    TmGrid* grid = addSheetGrid(parent, data, name, cols);
    // Only visible columns are visited. This runs while the sheet is built, before Load hides any
    // of them; a column hidden earlier would get no format and no total.
    for (TmGridColumn* column : grid->visibleColumns()) {
        const QString f = column->fieldName();
        if (f == u"DocSum" || f == u"SumPay" || f == u"Sum_W" || f == u"Sum_B" || f == u"Pul_D_E" ||
            f == u"CountAction") {
            column->setDisplayFormat(f == u"CountAction" ? QStringLiteral("0.###") : money);
            column->setZeroAsEmpty(true);
            column->setFooter(TSummaryKind::skSum, f == u"CountAction" ? QStringLiteral("0.###") : money);
            column->setGroupSummary(TSummaryKind::skSum,
                                    f == u"CountAction" ? QStringLiteral("0.###") : money);
        } else if (f == u"DocCount") {
            // The number of documents only has its zeros blanked and gets no footer or group
            // total.
            column->setZeroAsEmpty(true);
        }
    }
    return grid;
}

} // namespace

TradeSheet* NewSheet_2006(TForm_Main& form) {
    return new TSheet_62(form);
}

// Builds the controls and runs no query; the currency list, the period and the rows come later
// through prepareSheet and Load.
TSheet_62::TSheet_62(TForm_Main& form) : TradeSheet(form), Q_62(&form.conn) {
    QHBoxLayout* tools = nullptr;
    // addToolPanel hands back the panel's layout through tools, which the label, the list and the
    // boxes below are added to.
    Panel_62 = addToolPanel(this, "Panel_62", &tools);
    Btn_Load_62 = addToolButton(Panel_62, "Btn_Load_62", QStringLiteral("Загрузка"));
    period = addPeriod(Panel_62, tools, "Btn_Period_62", "Date_62_1", "Date_62_2");
    Btn_62_XLS = addToolButton(Panel_62, "Btn_62_XLS", QStringLiteral("Excel"));
    L_Valute = new QLabel(QStringLiteral("Валюта"), Panel_62);
    tools->addWidget(L_Valute);
    C_Valute = new QComboBox(Panel_62);
    C_Valute->setObjectName(QStringLiteral("C_Valute"));
    C_Valute->setMinimumWidth(100);
    tools->addWidget(C_Valute);
    auto check = [&](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, Panel_62);
        box->setObjectName(QString::fromLatin1(name));
        tools->addWidget(box);
        return box;
    };
    Ch_Swod_62 = check("Ch_Swod_62", QStringLiteral("Свод по клиентам"));
    Ch_Ter_62 = check("Ch_Ter_62", QStringLiteral("Территория"));
    Ch_TorgAgent_62 = check("Ch_TorgAgent_62", QStringLiteral("Торговый агент"));
    // The stretch takes up the free width and keeps the tools to the left; a tool added after it
    // would land at the right end.
    tools->addStretch(1);
    // A click on these buttons leaves the keyboard focus where it was.
    for (TmBtn* b : {Btn_Load_62, Btn_62_XLS})
        b->setFocusPolicy(Qt::NoFocus);
    connect(Btn_Load_62, &QToolButton::clicked, this, &TSheet_62::Load);
    // clicked comes from the user's action and not from setChecked. The box starts unchecked with
    // the document view in front, and each click flips both, so they stay in step; setting the box
    // from code would change it without changing the level.
    connect(Ch_Swod_62, &QCheckBox::clicked, this, &TSheet_62::switchLevel);
    connect(Btn_62_XLS, &QToolButton::clicked, this,
            [this] { form_.exportGrid(summaryActive() ? V_62_S : V_62_D); });

    Grid_62 = new QStackedWidget(this);
    Grid_62->setObjectName(QStringLiteral("Grid_62"));
    layout()->addWidget(Grid_62);
    V_62_D = makeView(Grid_62, &Q_62, "V_62_D",
                      {{"V_62_D_Ter", "Район", "TitleTer", 100},
                       {"V_62_D_TorgAgent", "Торговый агент", "TorgAgent", 120},
                       {"V_62_D_Agent", "Код", "Agent", 60},
                       {"V_62_D_Hux", "Клиент", "Title_Hux", 180},
                       {"V_62_D_Adress", "Адрес", "Adress", 150},
                       {"V_62_D_Un_2", "Документ", "Un_2", 160},
                       {"V_62_D_Valute", "Валюта", "Valute", 60},
                       {"V_62_D_DocSum", "Сумма продажи", "DocSum", 100},
                       {"V_62_D_SumPay", "Оплачено", "SumPay", 100},
                       {"V_62_D_Sum_W", "Возврат", "Sum_W", 90},
                       {"V_62_D_Sum_B", "Бартер", "Sum_B", 90},
                       {"V_62_D_Pul_D_E", "Остаток", "Pul_D_E", 100}});
    V_62_S = makeView(Grid_62, &Q_62, "V_62_S",
                      {{"V_62_S_Ter", "Район", "TitleTer", 100},
                       {"V_62_S_Agent", "Код", "Agent", 60},
                       {"V_62_S_Hux", "Клиент", "Title_Hux", 180},
                       {"V_62_S_Adress", "Адрес", "Adress", 150},
                       {"V_62_S_DocCount", "К-во документов", "DocCount", 80},
                       {"V_62_S_CountAction", "К-во единиц", "CountAction", 80},
                       {"V_62_S_DocSum", "Сумма документов", "DocSum", 110},
                       {"V_62_S_SumPay", "Оплачено", "SumPay", 100},
                       {"V_62_S_Sum_W", "Возврат", "Sum_W", 90},
                       {"V_62_S_Sum_B", "Бартер", "Sum_B", 90},
                       {"V_62_S_Pul_D_E", "Остаток", "Pul_D_E", 100}});
    // The first page added to a stack becomes the current one, so the sheet starts with the
    // document level.
    Grid_62->addWidget(V_62_D);
    Grid_62->addWidget(V_62_S);
    connect(V_62_D->view(), &QTreeView::doubleClicked, this, [this] { openRow(); });
    connect(V_62_S->view(), &QTreeView::doubleClicked, this, [this] { openRow(); });
}

// Members are destroyed before the base class deletes its child widgets. Left to that order, the
// grids would outlive Q_62, which they were given by address; deleting the stack takes both grids
// with it.
TSheet_62::~TSheet_62() {
    delete Grid_62; // the views before their dataset
}

void TSheet_62::prepareSheet() {
    form_.dressPanel(Panel_62);
    form_.dressGrid(V_62_D);
    form_.dressGrid(V_62_S);
    form_.fillCurrencies(C_Valute, L_Valute);
    V_62_D->fitToContent(0);
    V_62_S->fitToContent(0);
    // The period runs from the working date, not from the first of the month, to the month's last
    // day: 10 February 2026 gives 10 to 28 February.
    const QDate from = form_.workingDate();
    period.set(from, QDate(from.year(), from.month(), from.daysInMonth()));
}

bool TSheet_62::summaryActive() const {
    return Grid_62->currentWidget() == V_62_S;
}

// The page is turned first because Load reads it to choose the statement. The other way round, the
// old level would be loaded and shown in the new view.
void TSheet_62::switchLevel() {
    Grid_62->setCurrentWidget(summaryActive() ? static_cast<QWidget*>(V_62_D) : V_62_S);
    Load();
}

// The column boxes are read here, so ticking one takes effect with the next load. A failed open
// leaves the lambda as a DbException and is left to guarded.
void TSheet_62::Load() {
    guarded(this, [&] {
        BusyCursor wait;
        V_62_D->columnByName(QStringLiteral("V_62_D_Ter"))->setVisible(Ch_Ter_62->isChecked());
        V_62_S->columnByName(QStringLiteral("V_62_S_Ter"))->setVisible(Ch_Ter_62->isChecked());
        // The agent column exists in the document view alone, so this box changes nothing in the
        // summary.
        V_62_D->columnByName(QStringLiteral("V_62_D_TorgAgent"))->setVisible(Ch_TorgAgent_62->isChecked());
        // Closed before the currency check, so that rows of an earlier load don't stay on screen
        // when the load ends there.
        Q_62.close();
        // Without a currency object there is nothing to convert into: the journal stays empty.
        if (C_Valute->currentIndex() < 0)
            return;
        Q_62.setSql(summaryActive() ? BuyersSummarySql() : BuyersDocumentsSql());
        // Both statements get the same four values in the same order; a parameter added to one has
        // to be added to the other.
        Q_62.setParams({Variant(period.fromInt()), Variant(period.toInt()),
                        Variant(C_Valute->currentData().toInt()),
                        GetTemaUnitID(form_.Q_Var, QStringLiteral("A_62"))});
        if (!Q_62.open())
            throw db::DbException(Q_62.lastError());
        (summaryActive() ? V_62_S : V_62_D)->fitToContent();
    });
}

// AgentID and DocID have no column in the grids and are read from the row by field name, so the
// two statements must keep returning them. A double click with no open data, no rows or no current
// row does nothing.
void TSheet_62::openRow() {
    if (!Q_62.isActive() || Q_62.recordCount() == 0)
        return;
    if (summaryActive()) {
        const int row = V_62_S->currentRow();
        if (row >= 0)
            form_.openCard(V_62_S->value(row, QStringLiteral("AgentID")), false);
    } else {
        const int row = V_62_D->currentRow();
        if (row >= 0)
            form_.openDocument(V_62_D->value(row, QStringLiteral("DocID")), false);
    }
}

} // namespace zelm::brunex
