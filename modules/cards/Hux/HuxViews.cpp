/*
 * Shows one counterparty's data in six read-only grids on vertical tabs, each grid fed by its own
 * dataset and SQL statement. A view's HuxView value serves as its tab index and as its place in
 * views_, so tabs, grids and datasets are all found by the same number. Nothing is queried until
 * start() has set the dates and started_; after that a tab change, a date setter or the load
 * button ends in load(), which closes, binds and reopens one dataset. Double clicks hand the row's
 * identifiers to a document or goods module, and the calculation and move menus pass the work to
 * the upkeep functions and report what they answer.
 */
#include "HuxViews.h"

#include "HuxDraw.h"
#include "HuxUpkeep.h"
#include "U_Form_Hux.h"
#include "controls/GridCellColours.h"
#include "controls/GridEmptyText.h"
#include "controls/GridExcel.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "controls/mMonth.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetLookups.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ModuleCall.h"
#include "runtime/UserAction.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::hux {

namespace {

// One grid column as a table row. The initialisers in buildViews are positional, so the order of
// these fields is part of the table format: a row ending in 120, false, false, true, true is 120
// wide, without sum or zero handling, hidden and grouped. A new field belongs at the end with a
// default, or the existing rows shift.
struct Col {
    const char* name;
    const char* caption;
    const char* field;
    int width;
    bool sum = false;  // footer (and group) sum
    bool zero = false; // 0 shows an empty cell
    bool hidden = false;
    bool grouped = false;
};

const QString amountFormat = QStringLiteral("0.00");

} // namespace

// What one tab needs. The dataset is owned here, while the grid is a raw pointer that the
// destructor deletes by hand, because the grid reads from the dataset and has to go first.
struct THuxViews::View {
    HuxView kind;
    QString caption;
    TmGrid* grid = nullptr;
    std::unique_ptr<db::Dataset> data;
    // True binds the first day of the chosen month as $2; false binds the date range as $2 and $3.
    // It has to agree with the placeholders in viewSql.
    bool usesMonth = false;
};

// Builds widgets only and runs no query. The card's connection must already exist, because
// buildViews creates the datasets on it.
THuxViews::THuxViews(TForm_Hux* card, QWidget* parent) : QWidget(parent), card_(card) {
    setObjectName(QStringLiteral("TabData"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel_TOOL_1 = new QWidget(this);
    Panel_TOOL_1->setObjectName(QStringLiteral("Panel_TOOL_1"));
    auto* tools = new QHBoxLayout(Panel_TOOL_1);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->setSpacing(4);
    Btn_Load = addToolButton(Panel_TOOL_1, "Btn_Load", QStringLiteral("Загрузка"));
    Btn_Excel = addToolButton(Panel_TOOL_1, "Btn_Excel", QStringLiteral("Передача в Excel"));
    Btn_Calc = addToolButton(Panel_TOOL_1, "Btn_Calc", QStringLiteral("Расчет"));
    for (TmBtn* b : {Btn_Load, Btn_Excel, Btn_Calc}) {
        // The hint is copied from the text here, before the Excel button's text is shortened
        // below; in the other order its hint would be just "Excel".
        b->setToolTip(b->text());
        b->setFocusPolicy(Qt::NoFocus);
    }
    // The hint says what the button does; the button itself is as short as the ledger's.
    Btn_Excel->setText(QStringLiteral("Excel"));
    connect(Btn_Load, &QToolButton::clicked, this, &THuxViews::reload);
    connect(Btn_Excel, &QToolButton::clicked, this, &THuxViews::exportExcel);
    // The menu is built anew for each click and lives on the stack. exec blocks until the user has
    // chosen or dismissed it, so the actions stay alive as long as they are needed.
    connect(Btn_Calc, &QToolButton::clicked, this, [this] {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("PopupMenu_Calc"));
        fillCalcMenu(&menu);
        menu.exec(Btn_Calc->mapToGlobal(QPoint(0, Btn_Calc->height())));
    });

    // The month and range panels share the tool row, and tabChanged shows one and hides the other
    // to suit the active view.
    Panel_Month = new QWidget(Panel_TOOL_1);
    auto* ml = new QHBoxLayout(Panel_Month);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(new QLabel(QStringLiteral("Месяц"), Panel_Month));
    Saldo_Date = new TmMonth(Panel_Month);
    Saldo_Date->setObjectName(QStringLiteral("Saldo_Date"));
    Saldo_Date->setMinimumWidth(200);
    ml->addWidget(Saldo_Date);
    // Date changes made before start() has finished setting up, or while the widget is not
    // visible, load nothing here. Code that sets the month itself therefore has to call reload, as
    // setMonth does.
    connect(Saldo_Date, &TmMonth::OnDateChange, this, [this] {
        if (started_ && isVisible())
            reload();
    });
    Panel_Range = new QWidget(Panel_TOOL_1);
    auto* rl = new QHBoxLayout(Panel_Range);
    rl->setContentsMargins(0, 0, 0, 0);
    Date_1 = new QDateEdit(Panel_Range);
    Date_1->setObjectName(QStringLiteral("Date_1"));
    Date_2 = new QDateEdit(Panel_Range);
    Date_2->setObjectName(QStringLiteral("Date_2"));
    // No change signal of these two editors is connected: a range typed by hand takes effect at
    // the next load, for example through Btn_Load or a tab change.
    for (QDateEdit* d : {Date_1, Date_2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setToolTip(QStringLiteral("Дата документа"));
    }
    rl->addWidget(new QLabel(QStringLiteral("С"), Panel_Range));
    rl->addWidget(Date_1);
    rl->addWidget(new QLabel(QStringLiteral("ПО"), Panel_Range));
    rl->addWidget(Date_2);
    tools->addWidget(Panel_Month);
    tools->addWidget(Panel_Range);
    tools->addStretch(1);
    outer->addWidget(Panel_TOOL_1);

    Grid = new QTabWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setTabPosition(QTabWidget::West);
    outer->addWidget(Grid, 1);
    buildViews();
    // Connected only after the tabs exist, since adding the first tab already emits
    // currentChanged. start() makes up for the missed call.
    connect(Grid, &QTabWidget::currentChanged, this, &THuxViews::tabChanged);
}

THuxViews::~THuxViews() {
    // Removing the tabs changes the current one: nothing is loaded any more. The grids go before their
    // datasets.
    started_ = false;
    // Clearing started_ stops only the reload; without the disconnect, tabChanged would still run
    // for each tab that goes while the grids are being deleted.
    disconnect(Grid, nullptr, this, nullptr);
    for (auto& v : views_)
        delete v->grid;
}

// The make calls must follow the order of the HuxView values, because grid() and data() index
// views_ by the enum and active() casts the tab index back to it. Everything after the last make
// call looks grids up that way, so it can't move further up.
void THuxViews::buildViews() {
    auto make = [&](HuxView kind, const char* viewName, const QString& caption,
                    std::initializer_list<Col> cols, bool usesMonth = false) {
        auto v = std::make_unique<View>();
        v->kind = kind;
        v->caption = caption;
        v->usesMonth = usesMonth;
        v->data = std::make_unique<db::Dataset>(card_->cardConnection());
        v->grid = new TmGrid(Grid);
        v->grid->setObjectName(QString::fromLatin1(viewName));
        v->grid->setReadOnly(true);
        v->grid->setFooterVisible(true);
        v->grid->setDataset(v->data.get());
        for (const Col& c : cols) {
            // Captions hold Cyrillic text and are decoded as UTF-8; field and column names are
            // plain ASCII, so Latin-1 is enough for them.
            TmGridColumn* column =
                v->grid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width,
                                   QString::fromLatin1(c.name));
            // A summed column also shows its cells with two decimals, so that cells, group sums
            // and footer read alike.
            if (c.sum) {
                column->setFooter(TSummaryKind::skSum, amountFormat);
                column->setGroupSummary(TSummaryKind::skSum, amountFormat);
                column->setDisplayFormat(amountFormat);
            }
            column->setZeroAsEmpty(c.zero);
            column->setVisible(!c.hidden);
            if (c.grouped)
                v->grid->groupBy(column);
        }
        // The handler ignores the clicked index and lets openRow take the active grid's current
        // row.
        connect(v->grid->view(), &QTreeView::doubleClicked, this, [this] { openRow(); });
        Grid->addTab(v->grid, caption);
        views_.push_back(std::move(v));
    };
    make(HuxView::Doc, "V_Doc", QStringLiteral("Документы"),
         {{"V_Doc_State", "Сост.", "DocState", 50},
          {"V_Doc_Title_VDC", "Док.", "Title_Vdc", 120, false, false, true, true},
          {"V_Doc_Closed", " ", "Closed", 24},
          {"V_Doc_DocNum", "№", "DocNum", 60},
          {"V_Doc_DocDate", "Дата", "DocDate", 90},
          {"V_Doc_Valute", "Валюта", "Valute", 60},
          {"V_Doc_Pul", "Сумма", "DocSum", 90, true, true},
          {"V_Doc_Type", "Тип", "Title_TypePay", 90},
          {"V_Doc_PayState", "Оплата", "PaySum", 90, true, true},
          {"V_Doc_TorgAgent", "Торговый агент", "TorgAgent", 120},
          {"V_Doc_Comment", "Примечание", "COMMENT", 160}});
    make(HuxView::Goods, "V_Action", QStringLiteral("Товары"),
         {{"V_Action_Doc", "Док.", "Title_Vdc", 120, false, false, true},
          {"V_Action_TypePay", "Тип", "Title_TypePay", 80},
          {"V_Action_DocNum", "№", "DocNum", 60},
          {"V_Action_DocDate", "Дата", "DocDate", 90},
          {"V_Action_Code", "Код", "Code", 70},
          {"V_Action_Title", "Наименование", "Title_Goods", 180},
          {"V_Action_Series", "Серия", "Series", 70, false, false, true},
          {"V_Action_Model", "Модель", "Model", 80},
          {"V_Action_Price", "Цена", "Price", 80},
          {"V_Action_Prc", "%", "Prc", 40, false, true},
          {"V_Action_San_1", "Поставил", "San_1", 70, false, true},
          {"V_Action_San_2", "Получил", "San_2", 70, false, true},
          {"V_Action_San_3", "Вернул", "San_3", 70, false, true},
          {"V_Action_Pul", "Сумма", "Pul", 90, true, true}});
    make(HuxView::Money, "V_Money", QStringLiteral("Платежи"),
         {{"V_Money_Title_Vdc", "Док.", "Title_Vdc", 120, false, false, true},
          {"V_Money_DocNum", "№", "DocNum", 60},
          {"V_Money_DocDate", "Дата", "DocDate", 90},
          {"V_Money_Title_Action", "Операция", "Title_Action", 180},
          {"V_Money_Unit", "Счет", "Unit", 70},
          {"V_Money_Valute", "Валюта", "ValuteTitle", 70},
          {"V_Money_Pul_D_A", "Приход", "Pul_D_A", 90, true, true},
          {"V_Money_Pul_C_A", "Расход", "Pul_C_A", 90, true, true}});
    // The closing true is usesMonth: this view and the turnover view are the two that read
    // balances of a single month instead of a date range.
    make(HuxView::Commission, "V_GoodsC", QStringLiteral("Комиссия"),
         {{"V_GoodsC_Code", "Код", "Un_2", 80},
          {"V_GoodsC_Title", "Наименование", "Title", 200},
          {"V_GoodsC_Series", "№", "Un_3", 70},
          {"V_GoodsC_Price", "Цена", "Price", 80},
          {"V_GoodsC_San", "К-во", "San", 70},
          {"V_GoodsC_Pul", "Сумма", "Pul", 90, true},
          {"V_GoodsC_Pul_E", "Сумма", "Pul_E", 90, false, false, true}},
         true);
    make(HuxView::Act, "V_Act", QStringLiteral("Проводки"),
         {{"V_Act_Doc", "Документ", "Title_Vdc", 120, false, false, true, true},
          {"V_Act_DocNum", "№", "DocNum", 60},
          {"V_Act_DocDate", "Дата", "DocDate", 90},
          {"V_Act_Title_Reason", "Операция", "Title_Action", 180},
          {"V_Act_Unit", "Счет", "Unit", 70},
          {"V_Act_Cor", "Кор.счет.", "Cor", 70},
          {"V_Act_Un_2", "Связи", "Un_2", 120},
          {"V_Act_Valute", "Валюта", "Valute", 60},
          {"V_Act_Curs", "Курс", "Curs", 60},
          {"V_Act_Pul_D", "Дебет", "Pul_D_A", 90, true, true},
          {"V_Act_Pul_C", "Кредит", "Pul_C_A", 90, true, true}});
    make(HuxView::Saldo, "V_Saldo", QStringLiteral("Обороты"),
         {{"V_Saldo_Unit", "Счет", "Unit", 70},
          {"V_Saldo_Un_2", "Документ", "Un_2", 200},
          {"V_Saldo_Pul_D_S", "Дебет", "Pul_D_S", 90, true, true},
          {"V_Saldo_Pul_C_S", "Кредит", "Pul_C_S", 90, true, true},
          {"V_Saldo_Pul_D_A", "Дебет", "Pul_D_A", 90, true, true},
          {"V_Saldo_Pul_C_A", "Кредит", "Pul_C_A", 90, true, true},
          {"V_Saldo_Pul_D_E", "Дебет", "Pul_D_E", 90, true, true},
          {"V_Saldo_Pul_C_E", "Кредит", "Pul_C_E", 90, true, true},
          {"V_Saldo_Pul_A", "КС", "Pul_A", 60, false, false, true}},
         true);
    // Qt gives the position of this signal in viewport coordinates for scroll areas such as
    // QTreeView, hence the mapping through viewport() and not through the view itself. The
    // position only places the menu; editPosting works on the grid's current row.
    QTreeView* acts = grid(HuxView::Act)->view();
    acts->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(acts, &QWidget::customContextMenuRequested, this, [this, acts](const QPoint& at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("P_Act_Row"));
        QAction* edit = menu.addAction(QStringLiteral("Редактировать"));
        connect(edit, &QAction::triggered, this, &THuxViews::editPosting);
        menu.exec(acts->viewport()->mapToGlobal(at));
    });
    for (HuxView empty : {HuxView::Doc, HuxView::Commission})
        ShowWhenEmpty(grid(empty), QStringLiteral("Данные отсутсвуют"));
    TmGrid* commission = grid(HuxView::Commission);
    new GridCellDelegate(commission, [commission](int row, const TmGridColumn* column) {
        return commissionCellColours(column->fieldName(),
                                     commission->value(row, QStringLiteral("San")).toDouble(),
                                     commission->value(row, QStringLiteral("Pul")).toDouble());
    });
    TmGrid* saldo = grid(HuxView::Saldo);
    // currency_ is read through this each time a cell is coloured, so the colours follow the value
    // that the latest load() stored. Pul_A takes part in the choice although its column is hidden,
    // so the statement has to keep returning it.
    new GridCellDelegate(saldo, [this, saldo](int row, const TmGridColumn* column) {
        auto amount = [&](const char* field) {
            return saldo->value(row, QString::fromLatin1(field)).toDouble();
        };
        return saldoCellColours(currency_, column->fieldName(), amount("Pul_D_E"), amount("Pul_C_E"),
                                amount("Pul_A"));
    });
    // Three pairs of columns carry the same captions, "Дебет" and "Кредит"; only the bands above
    // them tell the opening balance, the turnover and the closing balance apart.
    TmGridBand* first = saldo->addBand(QStringLiteral("B_0"), QString());
    TmGridBand* opening = saldo->addBand(QStringLiteral("B_S"), QStringLiteral("Нач. остаток"));
    TmGridBand* turnover = saldo->addBand(QStringLiteral("B_A"), QStringLiteral("Обороты"));
    TmGridBand* closing = saldo->addBand(QStringLiteral("B_E"), QStringLiteral("Кон. остаток"));
    const std::pair<const char*, TmGridBand*> places[] = {
        {"V_Saldo_Unit", first},      {"V_Saldo_Un_2", first},       {"V_Saldo_Pul_D_S", opening},
        {"V_Saldo_Pul_C_S", opening}, {"V_Saldo_Pul_D_A", turnover}, {"V_Saldo_Pul_C_A", turnover},
        {"V_Saldo_Pul_D_E", closing}, {"V_Saldo_Pul_C_E", closing},  {"V_Saldo_Pul_A", first}};
    // Bands are matched by column name, and a name that isn't found is skipped silently. Renaming
    // a column in the table above therefore means renaming it in this list too.
    for (const auto& [name, band] : places)
        if (TmGridColumn* c = saldo->columnByName(QString::fromLatin1(name)))
            c->setBand(band);
}

namespace {

// The statement of each view; $1 the counterparty, $2 and $3 the date range or $2 the month, $4 the
// counterparty's currency.
QString viewSql(HuxView kind) {
    switch (kind) {
    // The upper bound is "before $3 + 1 day", so a document of 31.03 at 18:30 still falls into a
    // range that ends on 31.03. The two halves of the union are matched by position and take their
    // names from the first, so a column added to one must be added at the same place in the other.
    // A header of type 60 with a sum of 500 gives 0 as DocSum and 500 as PaySum, as the Doc01 rows
    // do, and the grid leaves the zero blank. Doc01 rows count when the counterparty stands on
    // either side.
    case HuxView::Doc:
        return QStringLiteral(
            "select * from ("
            " select h.Rowguid, h.VDCID, h.DocDate, h.TypePay, h.Closed::int as Closed, h.DocNum, h.TypeDoc,"
            "  case when h.TypeDoc = 60 then 0 else coalesce(h.DocSum, 0) end::numeric(19, 2) as DocSum,"
            "  dbo.ObjectTitle(1, h.VDCID) as Title_Vdc,"
            "  dbo.Title(1, null::uuid, 'TYPEPAY', h.TypePay::bigint) as Title_TypePay,"
            "  (case when h.TypeDoc = 60 then coalesce(h.DocSum, 0) else dbo.DocPaySum(h.Rate, h.Rowguid) "
            "end)"
            "   ::numeric(19, 2) as PaySum,"
            "  dbo.DocState(h.Rowguid, localtimestamp) as DocState, dbo.ObjectTitle(1, h.MolID) as TorgAgent,"
            "  dbo.GetMvl(h.Rowguid, 'COMMENT') as COMMENT,"
            "  dbo.Title(1, null::uuid, 'RATEMONEY', h.Rate::bigint) as Valute"
            " from dbo.DocHeader h where h.AgentID = $1::uuid and h.DocDate >= $2::date"
            "  and h.DocDate < $3::date + 1"
            " union all"
            " select d.Rowguid, d.VDCID, d.DocDate, d.TypePay, d.Closed::int, d.DocNum, d.TYPEDOC, "
            "0::numeric(19, 2),"
            "  dbo.ObjectTitle(1, d.VDCID), '', coalesce(d.DocSum, 0)::numeric(19, 2),"
            "  dbo.DocState(d.Rowguid, localtimestamp), '', dbo.GetMvl(d.Rowguid, 'COMMENT'),"
            "  dbo.Title(1, null::uuid, 'RATEMONEY', d.RATE::bigint)"
            " from dbo.Doc01 d where (d.Un_1_ID = $1::uuid or d.Cor_1_ID = $1::uuid) and d.DocDate >= "
            "$2::date"
            "  and d.DocDate < $3::date + 1) x order by DocDate, DocNum");
    // Only lines of closed documents with a Cor_2_ID are listed. The inner query sorts quantity
    // and amount by document type, and the outer one spreads the quantity over three columns: 10
    // pieces in a type 310 document appear in San_1, in type 311 or 313 in San_3, with null in the
    // columns that don't apply. Price and amounts pass through dbo.GetCur with $4, which makes
    // this the one statement with a fourth parameter.
    case HuxView::Goods:
        return QStringLiteral(
            "select g.*,"
            " case when TypeDoc = 310 then San_D end as San_1,"
            " case when TypeDoc in (330, 331, 332) and TypePay = 5 then San_D"
            "      when TypeDoc in (330, 331, 332, 333) then San_C end as San_2,"
            " case when TypeDoc in (311, 313) then San_D end as San_3,"
            " (case when TypeDoc in (310, 311, 313) or (TypeDoc in (330, 331, 332) and TypePay = 5) then "
            "Pul_D"
            "      else Pul_C end)::numeric(19, 2) as Pul"
            " from (select dbo.ObjectCode(a.Cor_2_ID) as Code, dbo.ObjectTitle(1, a.Cor_2_ID) as Title_Goods,"
            "  h.Rowguid as SourceID, a.Rowguid as RowID, h.VDCID, h.TypeDoc, h.Date_Up, h.DocNum, h.DocDate,"
            "  h.TypePay, dbo.ObjectTitle(1, h.VDCID) as Title_Vdc,"
            "  dbo.Title(1, null::uuid, 'TYPEPAY', h.TypePay::bigint) as Title_TypePay,"
            "  a.Cor_2_ID as GoodsID, a.BarCode, a.Cor_3_ID as SeriesID, a.Cor_3 as Series, a.Prc,"
            "  dbo.GetMvl(a.Cor_2_ID, 'MODEL') as Model,"
            "  dbo.GetCur(h.Rate, a.Price::numeric, $4, h.DocDate)::numeric(19, 2) as Price,"
            "  case when h.TypeDoc in (310, 311, 313) then a.CountAction else 0 end as San_D,"
            "  case when h.TypeDoc in (330, 331, 332, 333) then a.CountAction else 0 end as San_C,"
            "  case when h.TypeDoc in (310, 311, 313) then dbo.GetCur(h.Rate, a.SumAction, $4, h.DocDate)"
            "   else 0 end as Pul_D,"
            "  case when h.TypeDoc in (330, 331, 332, 333) then dbo.GetCur(h.Rate, a.SumAction, $4, "
            "h.DocDate)"
            "   else 0 end as Pul_C"
            " from dbo.DocAction a join dbo.DocHeader h on h.Rowguid = a.MasterID"
            " where h.DocDate >= $2::date and h.DocDate < $3::date + 1"
            "  and h.TypeDoc in (310, 311, 313, 330, 331, 332, 333) and h.Closed and h.AgentID = $1::uuid"
            "  and a.Cor_2_ID is not null) g order by DocDate, DocNum");
    // The counterparty is looked for on the corresponding side (Cor_1_ID) here, since Unit is the
    // account matching the A_50 or A_51 mask. Postings that agree in all the grouped columns
    // become one row: 300 and 200 of the same document, operation, accounts and currency show as a
    // single 500.
    case HuxView::Money:
        return QStringLiteral(
            "select u.VDCID, dbo.ObjectTitle(1, u.VDCID) as Title_Vdc, u.Unit, u.Cor, u.DocDate, u.DocNum,"
            " u.SourceID, u.Valute, u.UnitActionID, sum(u.Pul_D_A)::numeric(19, 2) as Pul_D_A,"
            " sum(u.Pul_C_A)::numeric(19, 2) as Pul_C_A, dbo.ObjectTitle(1, u.UnitActionID) as Title_Action,"
            " dbo.Title(1, null::uuid, 'RATEMONEY', u.Valute::bigint) as ValuteTitle"
            " from dbo.UnAct u where u.Cor_1_ID = $1::uuid and u.DocDate >= $2::date and u.DocDate < "
            "$3::date + 1"
            "  and (dbo.TemaMskID('A_50', u.UnitID) = 1 or dbo.TemaMskID('A_51', u.UnitID) = 1)"
            " group by u.VDCID, u.Unit, u.Cor, u.DocDate, u.DocNum, u.SourceID, u.Valute, u.UnitActionID"
            " order by u.DocDate, u.DocNum");
    // The grid's San and Pul are the closing debit quantity and amount of the balance row
    // (San_D_E, Pul_D_E), while Pul_E is an alias for Pul_C_A and not a closing figure. Date_Up is
    // compared for equality, so $2 has to be the first of the month, as month() returns it.
    case HuxView::Commission:
        // The batches the counterparty gave on commission: their consignor is the counterparty
        // (dbo.GoodsHux of kind 1), read through the batches so that the month's cells are found by index.
        return QStringLiteral("select s.*, dbo.Title(1, s.Un_2_ID, null::text, null::text) as Title,"
                              " s.San_D_E as San, s.Pul_D_E::numeric(19, 2) as Pul,"
                              " s.Pul_C_A::numeric(19, 2) as Pul_E"
                              " from dbo.UnSaldo s"
                              " where s.Date_Up = $2::date and s.Un_3_ID is not null"
                              "  and s.Un_3_ID in (select a.Rowguid from dbo.Aso a where a.HuxID = $1::uuid)"
                              " order by s.Un_2, s.Un_3");
    // Here the counterparty is on the posting's own side (Un_1_ID), unlike in the payments
    // statement. Ord has no column in the grid but must stay selected, because editPosting passes
    // it on to identify the posting.
    case HuxView::Act:
        return QStringLiteral("select u.Ord, u.VDCID, dbo.ObjectTitle(1, u.VDCID) as Title_Vdc, u.SourceID, "
                              "u.DocNum, u.DocDate,"
                              " u.Unit, u.Cor, u.UnitActionID, u.Un_2,"
                              " dbo.Title(1, null::uuid, 'RATEMONEY', u.Valute::bigint) as Valute, u.Curs,"
                              " u.Pul_D_A::numeric(19, 2) as Pul_D_A, u.Pul_C_A::numeric(19, 2) as Pul_C_A,"
                              " dbo.ObjectTitle(1, u.UnitActionID) as Title_Action"
                              " from dbo.UnAct u where u.Un_1_ID = $1::uuid and u.DocDate >= $2::date and "
                              "u.DocDate < $3::date + 1"
                              " order by u.DocDate, u.DocNum, u.Ord");
    // The last argument picks the figure: 1 and 2 give debit and credit of the opening balance, or
    // of the turnover in P_Pul_A, and 5 and 6 those of the closing balance. The lateral join works
    // out the account's currency once per row, with 0 when none is set, for all six calls. "is
    // distinct from" keeps the rows even if TemaUnitID gives null, where a plain <> would drop
    // every one. The bare Un_2 in the order by is the output column, so rows sort by document
    // title within an account.
    case HuxView::Saldo:
        return QStringLiteral("select s.UnitID, s.Unit, s.Un_2_ID, dbo.DocTitle(s.Un_2_ID) as Un_2,"
                              " dbo.P_Pul(c, s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, 0, s.Date_Up, "
                              "1)::numeric(19, 2) as Pul_D_S,"
                              " dbo.P_Pul(c, s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, 0, s.Date_Up, "
                              "2)::numeric(19, 2) as Pul_C_S,"
                              " dbo.P_Pul_A(c, s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, 0, s.Date_Up, "
                              "1)::numeric(19, 2) as Pul_D_A,"
                              " dbo.P_Pul_A(c, s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, 0, s.Date_Up, "
                              "2)::numeric(19, 2) as Pul_C_A,"
                              " dbo.P_Pul(c, s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, 0, s.Date_Up, "
                              "5)::numeric(19, 2) as Pul_D_E,"
                              " dbo.P_Pul(c, s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, 0, s.Date_Up, "
                              "6)::numeric(19, 2) as Pul_C_E,"
                              " (case when dbo.GetMvl(s.UnitID, 'TYPEACCOUNT') = '4' then 0"
                              "  else dbo.GoodsKS(s.UnitID, s.Un_1_ID, s.Un_2_ID, null, 0, s.Date_Up) "
                              "end)::numeric(19, 2) as Pul_A"
                              " from dbo.UnSaldo s cross join lateral (select coalesce(dbo.GetIvl(s.UnitID, "
                              "'VALUTE'), 0) as c) v"
                              " where s.Date_Up = $2::date and s.Un_1_ID = $1::uuid"
                              "  and s.UnitID is distinct from dbo.TemaUnitID('A_45')"
                              " order by s.Unit, Un_2");
    }
    // Reached only by a value that none of the cases covers.
    return {};
}

} // namespace

// Must run before any other loading, because reload does nothing while started_ is false. A
// working date of 10.02.2024 gives the range 10.02.2024 to 29.02.2024 and the month 01.02.2024.
void THuxViews::start(const QDate& workingDate) {
    Date_1->setDate(workingDate);
    Date_2->setDate(QDate(workingDate.year(), workingDate.month(), workingDate.daysInMonth()));
    Saldo_Date->SetDate(QDate(workingDate.year(), workingDate.month(), 1));
    // Set after the dates, so that their change handler loads nothing, and before the tab switch
    // below, whose reload would otherwise return at once.
    started_ = true;
    // The commission tab is there for a counterparty that has goods on commission in the month.
    load(HuxView::Commission);
    // The tab's visibility is settled here for the starting month and isn't looked at again when
    // the month changes. For a card not yet stored, load leaves the dataset closed, and the tab is
    // hidden.
    db::Dataset* commission = data(HuxView::Commission);
    Grid->setTabVisible(int(HuxView::Commission), commission->isActive() && commission->recordCount() > 0);
    // Qt emits currentChanged only when the index really changes. If the turnover tab is already
    // current, tabChanged has to be called directly; otherwise setActive triggers it.
    if (Grid->currentIndex() == int(HuxView::Saldo))
        tabChanged();
    else
        setActive(HuxView::Saldo);
}

// The cast holds because tabs are added in enum order and a hidden tab keeps its index.
HuxView THuxViews::active() const {
    return HuxView(Grid->currentIndex());
}

void THuxViews::setActive(HuxView view) {
    Grid->setCurrentIndex(int(view));
}

TmGrid* THuxViews::grid(HuxView view) const {
    return views_[size_t(view)]->grid;
}

db::Dataset* THuxViews::data(HuxView view) const {
    return views_[size_t(view)]->data.get();
}

// Always the first of the month, whatever day the control holds: 17.05 becomes 01.05. The month
// statements compare Date_Up for equality, so any other day would find no rows.
QDate THuxViews::month() const {
    const QDate d = Saldo_Date->Date();
    return QDate(d.year(), d.month(), 1);
}

// Reloads explicitly, as the date control's own handler does nothing while the widget isn't
// visible.
void THuxViews::setMonth(const QDate& month) {
    Saldo_Date->SetDate(QDate(month.year(), month.month(), 1));
    reload();
}

void THuxViews::setRange(const QDate& first, const QDate& last) {
    Date_1->setDate(first);
    Date_2->setDate(last);
    reload();
}

// Runs on each tab change, so a view is queried afresh whenever it is opened. The calculation
// button belongs to the turnover tab alone.
void THuxViews::tabChanged() {
    const bool saldo = active() == HuxView::Saldo;
    Btn_Calc->setVisible(saldo);
    // Decided by the tab, not by what shows: before the card shows nothing does.
    const bool byMonth = saldo || active() == HuxView::Commission;
    Panel_Month->setVisible(byMonth);
    Panel_Range->setVisible(!byMonth);
    reload();
}

void THuxViews::reload() {
    if (!started_)
        return;
    load(active());
}

// Refreshes the document list even if another tab is in front; the other views are read again when
// their tab is opened.
void THuxViews::noticeSaved() {
    if (started_)
        load(HuxView::Doc);
}

// Loads any view, active or not, and doesn't check started_; callers do that where it matters. The
// dataset is closed first, so a card without a stored row is left with an empty grid instead of
// old rows.
void THuxViews::load(HuxView kind) {
    View& v = *views_[size_t(kind)];
    v.data->close();
    if (!card_->rowStored())
        return;
    guarded(this, [&] {
        BusyCursor wait;
        const Variant hux = card_->MasterID()->RowGuid;
        v.data->setSql(viewSql(kind));
        // Read on every load, whichever view it is for, and before the parameters are set: the
        // goods statement takes it as $4, and the turnover colours use it later.
        currency_ = ReadIvl(card_->Q_Var(), hux, Variant(QStringLiteral("VALUTE"))).toInt();
        // Each branch supplies exactly the placeholders of its statement: two for the month views,
        // four for goods, three for the rest. Dates travel as ISO text and are cast to date in the
        // SQL, so the display format of the editors has no influence.
        if (v.usesMonth)
            v.data->setParams({hux, Variant(month().toString(Qt::ISODate))});
        else if (kind == HuxView::Goods)
            v.data->setParams({hux, Variant(Date_1->date().toString(Qt::ISODate)),
                               Variant(Date_2->date().toString(Qt::ISODate)), Variant(currency_)});
        else
            v.data->setParams({hux, Variant(Date_1->date().toString(Qt::ISODate)),
                               Variant(Date_2->date().toString(Qt::ISODate))});
        // open() reports failure through its result; throwing makes it leave the guarded block the
        // same way as an exception from the calls above.
        if (!v.data->open())
            throw db::DbException(v.data->lastError());
    });
}

// Finds the module by document type and calls its form entry. With quistelFallback a type without
// a library goes to "Quistel"; without it the user is told that no document type is set. It
// returns normally in all these cases, so the caller can't tell whether a form was shown.
void THuxViews::openDocumentModule(const Variant& vdcId, const Variant& docId, bool quistelFallback) {
    QString library = GetDocDllName(card_->Q_Var(), vdcId).trimmed();
    if (library.isEmpty() && quistelFallback)
        library = QStringLiteral("Quistel");
    if (library.isEmpty()) {
        showInfo(this, QStringLiteral("  Проводка не может быть просмотрена. Не указан тип документа"));
        return;
    }
    BusyCursor wait;
    // Has to stay in scope until docPrg returns, since both the entry point and the dataset passed
    // to it come from this object.
    ModuleCall call(card_->Q_Var(), library);
    if (!call.isLoaded()) {
        showInfo(this, call.module().errorText());
        return;
    }
    auto* docPrg = call.require<exports::DocumentForm>("Doc_Prg", this);
    if (!docPrg)
        return;
    RECDOC rec;
    rec.DocID = docId;
    docPrg(call.dataset(), 0, &rec, card_->Srm);
}

// Opens whatever the active grid's current row refers to. Cases that end in break go on to
// card_->Tableopen() once the module returns; payments and turnovers use OpenDocument and return
// without it, as do goods and posting rows with no VDCID.
void THuxViews::openRow() {
    const HuxView kind = active();
    TmGrid* g = grid(kind);
    const int row = g->currentRow();
    if (row < 0)
        return;
    auto value = [&](const char* field) { return g->value(row, QString::fromLatin1(field)); };
    guarded(this, [&] {
        switch (kind) {
        case HuxView::Doc:
            openDocumentModule(value("VDCID"), value("Rowguid"), false);
            break;
        case HuxView::Goods:
            if (value("VDCID").isBlank())
                return;
            openDocumentModule(value("VDCID"), value("SourceID"), false);
            break;
        case HuxView::Act:
            if (value("VDCID").isBlank())
                return;
            // Postings are the one view that asks for the fallback module, so a posting whose
            // document type names no library can still be opened.
            openDocumentModule(value("VDCID"), value("SourceID"), true);
            break;
        case HuxView::Money:
            OpenDocument(card_->Q_Var(), 0, value("SourceID"), card_->Srm);
            return;
        case HuxView::Saldo:
            // A turnover row has no source document of its own; Un_2_ID, the one whose title
            // stands in the "Документ" column, is opened.
            OpenDocument(card_->Q_Var(), 0, value("Un_2_ID"), card_->Srm);
            return;
        case HuxView::Commission:
            openGoods(value("Un_2_ID"));
            break;
        }
        card_->Tableopen();
    });
}

void THuxViews::openGoods(const Variant& goods) {
    if (goods.isBlank())
        return;
    ModuleCall call(card_->Q_Var(), QStringLiteral("Sibrane"));
    if (!call.isLoaded()) {
        showInfo(this, call.module().errorText());
        return;
    }
    // The entry has the same name as in the document modules but another signature: ObjectForm
    // takes a RecDll, DocumentForm a RECDOC. The type asked for must match the record filled
    // below.
    auto* docPrg = call.require<exports::ObjectForm>("Doc_Prg", this);
    if (!docPrg)
        return;
    RecDll rec;
    rec.RowGuid = goods;
    rec.Ins = false;
    rec.Pst = true;
    rec.Del = true;
    rec.Mov = false;
    rec.MessageID = 0;
    docPrg(call.dataset(), 0, &rec, card_->Srm);
}

// Each of the four names belongs to one view, so every view is asked for every name and the null
// answers are skipped. Passing false brings the columns back.
void THuxViews::setSingleCurrency(bool single) {
    // One currency: the currency columns say nothing and stay out of the layout.
    for (const char* name : {"V_Doc_Valute", "V_Money_Valute", "V_Act_Valute", "V_Act_Curs"})
        for (auto& v : views_)
            if (TmGridColumn* c = v->grid->columnByName(QString::fromLatin1(name)))
                c->setVisible(!single);
}

// Called from the row menu of the postings grid. The checks on active tab and row come first,
// because the current row is all that says which posting is meant.
void THuxViews::editPosting() {
    TmGrid* g = grid(HuxView::Act);
    const int row = g->currentRow();
    if (active() != HuxView::Act || row < 0)
        return;
    guarded(this, [&] {
        ModuleCall call(card_->Q_Var(), QStringLiteral("Ulmaro"));
        if (!call.isLoaded()) {
            showInfo(this, call.module().errorText());
            return;
        }
        auto* docPrg = call.require<exports::DocumentForm>("Doc_Prg", this);
        if (!docPrg)
            return;
        RECDOC rec;
        // This module receives the posting's Ord in DocID, not a document's Rowguid as in
        // openDocumentModule, and VDCID is explicitly null.
        rec.DocID = g->value(row, QStringLiteral("Ord"));
        rec.VDCID = Variant::null();
        docPrg(call.dataset(), 0, &rec, card_->Srm);
    });
}

void THuxViews::exportExcel() {
    // An empty path means no file was chosen, and nothing is written. Otherwise the grid of the
    // active tab is exported.
    const QString path = AskXlsxPath(this);
    if (path.isEmpty())
        return;
    ExportGridToExcel(this, *grid(active()), path, QStringLiteral("Файл не записан"));
}

// The position in this list is the operation: the first entry becomes 0, RecalcMonth, the fourth
// 3, SetOff, and the last 5, DelZero. Entries must stay in the order of the Upkeep enum, or a
// caption would start a different operation.
void THuxViews::fillCalcMenu(QMenu* menu) {
    const std::pair<const char*, QString> items[] = {
        {"N3", QStringLiteral("Перенос остатков и расчет оборотов")},
        {"N5", QStringLiteral("Перенос остатков и расчет оборотов за весь период")},
        {"P_Sort", QStringLiteral("Пересорт")},
        {"P_Sort_All", QStringLiteral("Взаимозачет")},
        {"P_DelSort", QStringLiteral("Удалить обороты пересорта")},
        {"P_Del_0", QStringLiteral("Удалить пустые строки")}};
    int n = 0;
    for (const auto& [name, caption] : items) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        // A copy per entry, captured by value; capturing n itself would refer to a local that is
        // gone when the action fires.
        const int operation = n++;
        connect(a, &QAction::triggered, this, [this, operation] { runUpkeep(operation); });
    }
}

// Takes the menu position and casts it to Upkeep without a range check, so callers must pass 0 to
// 5. The two recalculations and DelZero run even when the grid is empty, while the other three
// return silently then.
void THuxViews::runUpkeep(int operation) {
    const auto op = Upkeep(operation);
    // The operations on the month's balances need some to work on.
    const bool needsRows = op == Upkeep::Resort || op == Upkeep::SetOff || op == Upkeep::DelResort;
    db::Dataset* saldo = data(HuxView::Saldo);
    if (needsRows && (!saldo->isActive() || saldo->recordCount() == 0))
        return;
    guarded(this, [&] {
        QString refusal;
        {
            BusyCursor wait;
            // The hux:: qualifier is needed: inside the class the plain name finds the member
            // function, which hides the free one. The inner block ends the busy cursor before a
            // refusal is shown.
            refusal = hux::runUpkeep(*card_->cardConnection(), op, card_->MasterID()->RowGuid, month());
        }
        if (!refusal.isEmpty())
            showInfo(this, refusal);
    });
    // Outside the guarded block and not tied to the outcome, so the grid is read again after a
    // refusal as well.
    reload();
}

void THuxViews::fillFunctionMenu(QMenu* menu) {
    QAction* a = menu->addAction(QStringLiteral("Передача документов другому контрагенту"));
    a->setObjectName(QStringLiteral("Pop_Move"));
    connect(a, &QAction::triggered, this, &THuxViews::moveDocuments);
}

// Asks for a code, resolves it to an identifier and has the user confirm code and title before
// anything is changed. Leaving at any of these steps moves nothing.
void THuxViews::moveDocuments() {
    guarded(this, [&] {
        db::Query& q = card_->Q_Var();
        const Variant code = DomainCodeDlg(q, Variant(QStringLiteral("CONTRAGENT")), Variant(1), Variant(),
                                           Variant(), Variant(1), card_->Srm);
        if (code.isBlank() || code.toString().trimmed().isEmpty())
            return;
        const Variant target = GetObjectID(q, Variant(QStringLiteral("CONTRAGENT")), code);
        if (target.isBlank())
            return;
        // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside the code
        // or the title isn't taken for a placeholder.
        const QString question =
            QStringLiteral("Все документы и платежи от данного контрагента будут перенесены "
                           "контрагенту < %1  %2 >")
                .arg(code.toString().trimmed(), GetObjectTitle(q, Variant(1), target));
        if (!confirm(this, question))
            return;
        {
            BusyCursor wait;
            hux::moveDocuments(*card_->cardConnection(), card_->MasterID()->RowGuid, target);
        }
        // Reached only if the move threw nothing, and after the block above has ended the busy
        // cursor.
        showInfo(this, QStringLiteral("Операция завершена"));
    });
}

} // namespace zelm::hux
