/*
 * Builds the sales journal tab and fills its grid from the filter set on the tool panel. The
 * constructor creates the controls, the grid and the connections, and prepareSheet sets the
 * starting state. Load turns the controls into a SalesFilter, has SalesJournalQuery make the
 * statement and opens it in Q_Rating, to which the grid is bound. The grid finds values by field
 * name, so its columns and the aliases of that statement have to change together. prepareSheet
 * must come before the first Load, because it fills the currency list without which Load leaves
 * the journal empty.
 */
#include "SalesJournal.h"

#include "SalesSql.h"
#include "TradeSheets.h"
#include "U_Form_Main.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "controls/mPeriod.h"
#include "platform/BusyCursor.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/U_Report.h"
#include "runtime/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::brunex {

namespace {

// Thousands separated, two decimals, with a second pattern for negative sums; used for the group
// totals of the money columns.
const QString money = QStringLiteral(",0.00;-,0.00");

} // namespace

TradeSheet* NewSheet_2005(TForm_Main& form) {
    return new TSheet_Rating(form);
}

TSheet_Rating::TSheet_Rating(TForm_Main& form) : TradeSheet(form), Q_Rating(&form.conn) {
    QHBoxLayout* tools = nullptr;
    Panel_Rating = addToolPanel(this, "Panel_Rating", &tools);
    Btn_Rating = addToolButton(Panel_Rating, "Btn_Rating", QStringLiteral("Загрузка"));
    period = addPeriod(Panel_Rating, tools, "Btn_Period_Rating", "Date_Rating_1", "Date_Rating_2",
                       QStringLiteral("С"), QStringLiteral("ПО"));
    Btn_Print_Rating = addToolButton(Panel_Rating, "Btn_Print_Rating", QStringLiteral("Печать"));
    Btn_Rating_XLS = addToolButton(Panel_Rating, "Btn_Rating_XLS", QStringLiteral("Excel"));
    L_Valute_1 = new QLabel(QStringLiteral("Валюта"), Panel_Rating);
    tools->addWidget(L_Valute_1);
    C_Valute_1 = new QComboBox(Panel_Rating);
    C_Valute_1->setObjectName(QStringLiteral("C_Valute_1"));
    C_Valute_1->setMinimumWidth(100);
    tools->addWidget(C_Valute_1);
    C_TypeDoc = new QComboBox(Panel_Rating);
    C_TypeDoc->setObjectName(QStringLiteral("C_TypeDoc"));
    // The order of the items is a contract: Load passes the index as docFilter. Item 2, the
    // receipts, reaches the query as $4 = 2 and keeps document types 331 and 311, so a new item
    // has to go at the end and needs its own case in the SQL.
    C_TypeDoc->addItems({QStringLiteral("Все продажи"), QStringLiteral("Расходная накладная"),
                         QStringLiteral("Чек реализации")});
    tools->addWidget(C_TypeDoc);
    // Adds a tick box to the end of the tool row. It captures the local tools pointer by
    // reference, so it may be used only inside this constructor.
    auto check = [&](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, Panel_Rating);
        box->setObjectName(QString::fromLatin1(name));
        tools->addWidget(box);
        return box;
    };
    Ch_Stock_Rating = check("Ch_Stock_Rating", QStringLiteral("Склад"));
    Ch_Client_Rating = check("Ch_Client_Rating", QStringLiteral("Клиент"));
    Ch_Ter_Rating = check("Ch_Ter_Rating", QStringLiteral("Территория"));
    Ch_TorgAgent_Rating = check("Ch_TorgAgent_Rating", QStringLiteral("Торговый агент"));
    Ch_Box = check("Ch_Box", QStringLiteral("Кол-во в коробках"));
    tools->addStretch(1);
    // Without a focus policy a click on a button leaves the keyboard focus where it was, in a date
    // field or in the grid.
    for (TmBtn* b : {Btn_Rating, Btn_Print_Rating, Btn_Rating_XLS})
        b->setFocusPolicy(Qt::NoFocus);
    connect(Btn_Rating, &QToolButton::clicked, this, &TSheet_Rating::Load);
    connect(Btn_Print_Rating, &QToolButton::clicked, this, &TSheet_Rating::Print);
    connect(Btn_Rating_XLS, &QToolButton::clicked, this, [this] { form_.exportGrid(V_Rating); });

    // The third value of each entry is the field the column shows and has to match an alias in
    // SalesJournalQuery letter for letter, Cyrillic ones included: "Pul" is sold quantity times
    // price, "Pul_Sum" is paid plus credit.
    V_Rating =
        addSheetGrid(this, &Q_Rating, "V_Rating",
                     {
                         {"V_Rating_Sklad", "Склад", "Склад", 70, nullptr},
                         {"V_Rating_Ter", "Территория", "Ter", 100, nullptr},
                         {"V_Rating_Client", "Клиент", "Клиент", 140, nullptr},
                         {"V_Rating_TorgAgent", "Торговый агент", "ТоргАгент", 120, nullptr},
                         {"V_Rating_Group", "Группа товара", "Группа", 120, nullptr},
                         {"V_Rating_Producer", "Производитель", "Title_Producer", 110, nullptr},
                         {"V_Rating_Code", "Код", "Код", 60, nullptr},
                         {"V_Rating_Goods", "Наимнование товара", "Товар", 220, nullptr},
                         {"V_Rating_Measure", "Ед. изм.", "ЕдИзм", 60, nullptr},
                         {"V_Rating_Price", "Цена", "Цена", 80, "0.00"},
                         {"V_Rating_San_1", "Кор.", "San_1", 60, "0.###"},
                         {"V_Rating_San_2", "Шт.", "San_2", 60, "0.###"},
                         {"V_Rating_Count", "Количество продажи", "КолПродажа", 90, "0.####"},
                         {"V_Rating_Sum", "Сумма за товар", "Pul", 100, ",0.00;-,0.00"},
                         {"V_Rating_Prc", "%", "Процент", 45, nullptr},
                         {"V_Rating_Promo", "Акция", "Promo", 50, nullptr},
                         {"V_Rating_PulPromo", "Сумма акции", "PulPromo", 90, ",0.00;-,0.00"},
                         {"V_Rating_Оплачено", "Оплата при покупке", "СуммаОплата", 100, ",0.00;-,0.00"},
                         {"V_Rating_Кредит", "Сумма кредита", "СуммаКредит", 100, ",0.00;-,0.00"},
                         {"V_Rating_ВсегоСумма", "Сумма к оплате", "Pul_Sum", 100, ",0.00;-,0.00"},
                         {"V_Rating_КолВозврат", "Количество возврата", "КолВозврат", 90, "0.###"},
                         {"V_Rating_СуммаВозврат", "Сумма возврата", "СуммаВозврат", 100, ",0.00;-,0.00"},
                         {"V_Rating_GoodsSumPay", "Всего оплачено", "GoodsSumPay", 100, ",0.00;-,0.00"},
                         {"V_Rating_GoodsSumCredit", "Не оплачено", "GoodsSumCredit", 100, ",0.00;-,0.00"},
                     });
    layout()->addWidget(V_Rating);
    for (const char* name : {"V_Rating_Sklad", "V_Rating_Code", "V_Rating_Measure", "V_Rating_Promo"})
        V_Rating->columnByName(QString::fromUtf8(name))->setAlignment(Qt::AlignCenter);
    for (const char* name :
         {"V_Rating_ВсегоСумма", "V_Rating_Оплачено", "V_Rating_Кредит", "V_Rating_СуммаВозврат",
          "V_Rating_Sum", "V_Rating_GoodsSumPay", "V_Rating_PulPromo", "V_Rating_GoodsSumCredit"}) {
        // Some of these names hold Cyrillic letters, as V_Rating_Оплачено does, so they must be
        // decoded as UTF-8; read as Latin-1 they would turn into other names and match no column.
        TmGridColumn* c = V_Rating->columnByName(QString::fromUtf8(name));
        c->setFooter(TSummaryKind::skSum, QStringLiteral("0.00"));
        c->setGroupSummary(TSummaryKind::skSum, money);
        c->setZeroAsEmpty(true);
    }
    // Quantities are totalled with up to three decimals instead of as money. The price gets no
    // total, as a sum of unit prices means nothing.
    for (const char* name : {"V_Rating_San_1", "V_Rating_San_2", "V_Rating_Count", "V_Rating_КолВозврат"}) {
        TmGridColumn* c = V_Rating->columnByName(QString::fromUtf8(name));
        c->setFooter(TSummaryKind::skSum, QStringLiteral("0.###"));
        c->setGroupSummary(TSummaryKind::skSum, QStringLiteral("0.###"));
    }
    // A row made up of returns alone has a sold quantity of 0, and a row of sales alone a returned
    // quantity of 0; both show as blanks.
    for (const char* name : {"V_Rating_Price", "V_Rating_Count", "V_Rating_Prc", "V_Rating_КолВозврат"})
        V_Rating->columnByName(QString::fromUtf8(name))->setZeroAsEmpty(true);
    connect(V_Rating->view(), &QTreeView::doubleClicked, this, [this] { openGoods(); });
}

// C++ destroys the members before the QWidget base deletes its children, so a grid left to Qt
// would outlive Q_Rating, the dataset it reads from.
TSheet_Rating::~TSheet_Rating() {
    delete V_Rating; // before its dataset
}

void TSheet_Rating::prepareSheet() {
    // The box column is titled by the unit of packing the settings name.
    const QString box = ReadRvlTitle(form_.Q_Var, Variant(1), form_.Srm->VarID, Variant("MEASUREBOX"));
    // With no unit named in the settings the column keeps the caption given in the constructor.
    if (!box.isEmpty())
        V_Rating->columnByName(QStringLiteral("V_Rating_San_1"))->setCaption(box);
    form_.dressPanel(Panel_Rating);
    form_.dressGrid(V_Rating);
    // Load later reads the data of the chosen item as the currency number of the query; an empty
    // list gives index -1 there.
    form_.fillCurrencies(C_Valute_1, L_Valute_1);
    C_TypeDoc->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    period.set(today, today);
    // Matches the tick boxes, which start unticked. Load sets the visibility of these six columns
    // again from the boxes each time it runs.
    for (const char* name : {"V_Rating_Sklad", "V_Rating_Client", "V_Rating_TorgAgent", "V_Rating_Ter",
                             "V_Rating_San_1", "V_Rating_San_2"})
        V_Rating->columnByName(QString::fromLatin1(name))->setVisible(false);
    V_Rating->fitToContent(0);
    form_.keepLayout(V_Rating, QStringLiteral("V_Rating"));
}

// Errors are thrown inside the lambda and handled by guarded, so a return in it leaves the lambda
// and with it the whole load.
void TSheet_Rating::Load() {
    guarded(this, [&] {
        BusyCursor wait;
        period.from->setEnabled(true);
        period.to->setEnabled(true);
        // The columns follow the boxes before the currency is checked, so they are right even when
        // the journal stays empty.
        V_Rating->columnByName(QStringLiteral("V_Rating_Sklad"))->setVisible(Ch_Stock_Rating->isChecked());
        V_Rating->columnByName(QStringLiteral("V_Rating_Client"))->setVisible(Ch_Client_Rating->isChecked());
        V_Rating->columnByName(QStringLiteral("V_Rating_TorgAgent"))
            ->setVisible(Ch_TorgAgent_Rating->isChecked());
        V_Rating->columnByName(QStringLiteral("V_Rating_Ter"))->setVisible(Ch_Ter_Rating->isChecked());
        V_Rating->columnByName(QStringLiteral("V_Rating_San_1"))->setVisible(Ch_Box->isChecked());
        V_Rating->columnByName(QStringLiteral("V_Rating_San_2"))->setVisible(Ch_Box->isChecked());
        // Without a currency object there is nothing to convert into: the journal stays empty.
        if (C_Valute_1->currentIndex() < 0) {
            Q_Rating.close();
            return;
        }
        SalesFilter f;
        // Days travel as numbers: 5 March 2024 is 20240305. The query reads up to the start of the
        // day after date2, so documents from the last day count at whatever hour they were made.
        f.date1 = period.fromInt();
        f.date2 = period.toInt();
        f.currency = C_Valute_1->currentData().toInt();
        f.docFilter = C_TypeDoc->currentIndex();
        f.byStock = Ch_Stock_Rating->isChecked();
        f.byClient = Ch_Client_Rating->isChecked();
        f.byAgent = Ch_TorgAgent_Rating->isChecked();
        f.byTerritory = Ch_Ter_Rating->isChecked();
        f.inBoxes = Ch_Box->isChecked();
        // The text and its nine values come as a pair: $1 to $9 are bound by position, so the
        // statement must not be run with parameters put together elsewhere.
        const SalesStatement s = SalesJournalQuery(f);
        // The previous result is closed before the statement is replaced, so after a failed load
        // the grid does not pass old rows off as the new period.
        Q_Rating.close();
        Q_Rating.setSql(s.sql);
        Q_Rating.setParams(s.params);
        // A failed open is reported by its return value; throwing takes it to guarded and skips
        // the fitting of the columns.
        if (!Q_Rating.open())
            throw db::DbException(Q_Rating.lastError());
        V_Rating->fitToContent();
    });
}

// The parameters are those stored under Report_114. The period and the ticks of this panel are not
// handed over here.
void TSheet_Rating::Print() {
    guarded(this,
            [&] { ReportRun(form_.Q_Var, ReportParams(form_.Q_Var, Variant("Report_114")), form_.Srm); });
}

void TSheet_Rating::openGoods() {
    // The double click supplies no row of its own; the current row of the grid decides, and a
    // negative number means there is none.
    const int row = V_Rating->currentRow();
    // The dataset is inactive before the first load and after a load without a currency.
    if (row < 0 || !Q_Rating.isActive())
        return;
    // The goods id has no column in the grid; it is read by field name from the row of the
    // statement.
    form_.openCard(V_Rating->value(row, QStringLiteral("ID_Товар")), true);
}

} // namespace zelm::brunex
