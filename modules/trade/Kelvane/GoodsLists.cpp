// The goods window's lists: the balances of the working month, the goods dictionary with its changes,
// and goods against stocks; the goods card opened from each.
#include "U_Form_MS.h"

#include "controls/GridCellColours.h"
#include "controls/U_cxGrid.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/TextBuffer.h"
#include "platform/Window.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/ModuleCall.h"
#include "runtime/UserAction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStackedWidget>
#include <QTreeView>

namespace zelm::kelvane {

namespace {

// Shows at least two decimals and up to four, so a price of 12.5 reads 12.50 while 1.2345 keeps
// its last digits. The totals in the footers use their own, shorter formats.
const QString amountFormat = QStringLiteral("########0.00##");

// The colours of the lists' cells: consignment batches yellow, negative amounts and quantities red,
// the dictionary all green while it lists inconsistent balances.
void colourGoodsCells(TmGrid* grid, std::function<bool()> uncorrect) {
    // The delegate asks this function about a cell while drawing, and module state is read on each
    // call, so a change of window mode shows without rebuilding the grid. The rules run in order
    // and later ones overwrite earlier ones: a negative amount in a green dictionary row still
    // turns red.
    new GridCellDelegate(grid, [grid, uncorrect = std::move(uncorrect)](int row, const TmGridColumn* column) {
        GridCellColours c;
        const QString f = column->fieldName();
        const KelvaneState& st = moduleState();
        const bool domain = st.WindowMode == mode::Domain;
        // The callback may be null, as it is for the balances list, so it is tested before being
        // called. The first colour is the background, the second the text.
        if (domain && uncorrect && uncorrect())
            c = {QColor(0, 128, 0), QApplication::palette().color(QPalette::Base)};
        if (f == u"Un_3" && !domain && grid->value(row, QStringLiteral("Pay_4")).toBool())
            c = {Qt::yellow, Qt::black};
        // Counted in two units (and not in boxes): the quantity as the first unit's part, "/", the second's.
        if (f == u"San_D_E" && !domain && st.TwoMeasures && !st.GoodsInBoxes) {
            // The parts come from the two unit columns of the same row, as formatted there. Texts
            // "3" and "5" give "3/5", an empty second part leaves "3", and an empty first part
            // gives "/5". If either column is absent, the cell keeps its ordinary text.
            const TmGridColumn* c1 = grid->columnByField(QStringLiteral("San_D_1"));
            const TmGridColumn* c2 = grid->columnByField(QStringLiteral("San_D_2"));
            if (c1 && c2) {
                const QString t1 = grid->displayText(row, c1), t2 = grid->displayText(row, c2);
                c.shown = t2.isEmpty() ? t1 : t1 + QLatin1Char('/') + t2;
            }
        }
        // These are field names, not column names, and they cover both the balances (the D fields)
        // and the dictionary (San and Pul). A new quantity or amount field must be added here to
        // be marked when negative.
        static const QStringList red = {QStringLiteral("Pul_D_E"), QStringLiteral("San_D_E"),
                                        QStringLiteral("San_D_1"), QStringLiteral("San_D_2"),
                                        QStringLiteral("San"),     QStringLiteral("Pul")};
        if (red.contains(f) && grid->value(row, f).toDouble() < 0) {
            c.background = Qt::red;
            c.text = QApplication::palette().color(QPalette::Base);
        }
        return c;
    });
}

// Ids compare without braces and case.
bool sameId(QString a, QString b) {
    // Both arguments are taken by value because they are edited here, leaving the callers' strings
    // as they were. "{AB-1}" and "ab-1" count as equal, and so do two empty ids.
    for (QString* s : {&a, &b})
        s->remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// A list of the window: read-only, rows selectable together, its footer shown, its layout kept in the
// section whenever the user moves or widens a column.
TmGrid* TForm_MS::newList(const char* name, db::Dataset* dataset, const QString& help, const QString& layout,
                          std::initializer_list<ListColumn> columns) {
    // The new grid becomes a page of the Grid stack, which shows one list at a time. The caller
    // gets the pointer to finish the columns by name.
    auto* grid = new TmGrid(Grid);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setReadOnly(true);
    grid->setMultiSelect(true);
    grid->setFooterVisible(true);
    grid->setDataset(dataset);
    setHelpKeyword(grid, help);
    // Captions are Cyrillic and need UTF-8, while field and column names are plain ASCII. Columns
    // marked as not shown are still created, so they can be found by name and switched on later.
    for (const ListColumn& c : columns)
        grid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width,
                        QString::fromLatin1(c.name))
            ->setVisible(c.shown);
    // The handlers are connected after the columns have been added, so filling the list does not
    // write to the saved layout. Without Srm there is no layout file to name and the change lasts
    // only in the window.
    connect(grid, &TmGrid::columnMoved, this, [this, grid, layout](TmGridColumn* c) {
        if (Srm)
            ViewSaveColumnState(*grid, GridLayoutFile(*Srm), layout, c);
    });
    connect(grid, &TmGrid::columnResized, this, [this, grid, layout](TmGridColumn* c) {
        if (Srm)
            ViewSaveColumnWidth(*grid, GridLayoutFile(*Srm), layout, c);
    });
    Grid->addWidget(grid);
    return grid;
}

void TForm_MS::buildCardView() {
    // Column names matter beyond this method: the loading methods look them up to show or hide
    // them, and the lines below use the lookup result without a null test, so a renamed column
    // must be renamed there too. Un_2_ID stays hidden, yet it is the field by which openCardOfRow
    // identifies the goods.
    V_Card = newList("V_Card", &Q_Goods, QStringLiteral("102"), QStringLiteral("KELVANE"),
                     {
                         {"V_Card_Un_2_ID", "Un_2_ID", "", 60, false},
                         {"V_Card_Account", "Account", "Счет", 60, true},
                         {"V_Card_Stock", "Un_1", "Склад", 70, true},
                         {"V_Card_Hux_Title", "Hux_Title", "Поставщик", 120, false},
                         {"V_Card_Articul", "Code", "Код", 80, true},
                         {"V_Card_Barcode", "BarCode", "Баркод", 100, true},
                         {"V_Card_Un_3", "Un_3", "Партия", 80, false},
                         {"V_Card_Title", "Title", "Наименование", 240, true},
                         {"V_Card_Measure", "Title_Measure", "Ед.изм.", 60, true},
                         {"V_Card_Model", "Model", "Модель", 80, false},
                         {"V_Card_Un_3_Code", "Un_3_Code", "Признак", 90, false},
                         {"V_Card_Size", "G_Size", "Размер", 60, false},
                         {"V_Card_Color", "T_Color", "Цвет", 60, false},
                         {"V_Card_Producer", "Producer", "Производитель", 120, false},
                         {"V_Card_San_D_1", "San_D_1", "Кор.", 50, false},
                         {"V_Card_San_D_2", "San_D_2", "шт.", 50, false},
                         {"V_Card_San_D_E", "San_D_E", "К-во", 70, true},
                         {"V_Card_Price", "Price", "Цена", 80, true},
                         {"V_Card_Pul_D_E", "Pul_D_E", "Сумма", 90, true},
                         {"V_Card_Pay_4", "Pay_4", " ", 20, false},
                         {"V_Card_Price_P", "Price_P", "Цена продажи", 90, false},
                         {"V_Card_Pul_P", "Pul_P", "Сумма продажи", 90, true},
                     });
    for (const char* money : {"V_Card_Price", "V_Card_Pul_D_E", "V_Card_Price_P", "V_Card_Pul_P"}) {
        TmGridColumn* c = V_Card->columnByName(QString::fromLatin1(money));
        c->setDisplayFormat(amountFormat);
        c->setZeroAsEmpty(true);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Quantities get no fixed display format, unlike the money columns, so fractions of a unit are
    // not cut to a set number of decimals.
    for (const char* qty : {"V_Card_San_D_1", "V_Card_San_D_2", "V_Card_San_D_E"}) {
        TmGridColumn* c = V_Card->columnByName(QString::fromLatin1(qty));
        c->setZeroAsEmpty(true);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    V_Card->columnByName(QStringLiteral("V_Card_Pul_D_E"))
        ->setFooter(TSummaryKind::skSum, QStringLiteral("0.00"));
    V_Card->columnByName(QStringLiteral("V_Card_Articul"))->setFooter(TSummaryKind::skCount);
    V_Card->columnByName(QStringLiteral("V_Card_Pul_P"))
        ->setFooter(TSummaryKind::skSum, QStringLiteral("0.00"));
    // Group summaries appear beside the footer totals set above. The quantity pattern drops
    // trailing zeros, so 2.500 reads 2.5, while the amount keeps two decimals.
    V_Card->columnByName(QStringLiteral("V_Card_San_D_E"))
        ->setGroupSummary(TSummaryKind::skSum, QStringLiteral("0.#######"));
    V_Card->columnByName(QStringLiteral("V_Card_Pul_D_E"))
        ->setGroupSummary(TSummaryKind::skSum, QStringLiteral("0.00"));
    colourGoodsCells(V_Card, nullptr);
}

void TForm_MS::buildDomainView() {
    // The dictionary has its own dataset, so loading it does not disturb the rows of the balances.
    // Its rows are goods themselves and carry their id in RowGuid, not in Un_2_ID.
    V_Domain = newList("V_Domain", &Q_Domain, QStringLiteral("103"), QStringLiteral("FORMDOMAIN"),
                       {
                           {"V_Domain_Rowguid", "RowGuid", "", 60, false},
                           {"V_Domain_Group", "GoodsGroup", "Группа", 120, true},
                           {"V_Domain_Type", "TypeGoods", "Тип", 80, true},
                           {"V_Domain_Code", "Code", "Код", 80, true},
                           {"V_Domain_Barcode", "BarCode", "Баркод", 100, true},
                           {"V_Domain_Title", "Title", "Наименование", 240, true},
                           {"V_Domain_Scale", "Scale", "Весовой товар", 60, true},
                           {"V_Domain_Model", "Model", "Модель", 80, false},
                           {"V_Domain_Measure", "Title_Measure", "Ед.изм.", 60, true},
                           {"V_Domain_Producer", "Producer", "Производитель", 120, false},
                           {"V_Domain_Price", "Price", "Цена продажи", 90, true},
                           {"V_Domain_San", "San", "К-во", 70, true},
                           {"V_Domain_Pul", "Pul", "Сумма продажи", 90, true},
                       });
    V_Domain->columnByName(QStringLiteral("V_Domain_Code"))->setFooter(TSummaryKind::skCount);
    for (const char* n : {"V_Domain_Price", "V_Domain_San", "V_Domain_Pul"}) {
        TmGridColumn* c = V_Domain->columnByName(QString::fromLatin1(n));
        c->setZeroAsEmpty(true);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    V_Domain->columnByName(QStringLiteral("V_Domain_Pul"))
        ->setFooter(TSummaryKind::skSum, QStringLiteral("0.00"));
    V_Domain->columnByName(QStringLiteral("V_Domain_Pul"))->setDisplayFormat(QStringLiteral("0.00"));
    V_Domain->columnByName(QStringLiteral("V_Domain_Price"))->setDisplayFormat(QStringLiteral("0.00"));
    // The check box is read at drawing time, not copied here, so the green marking follows its
    // present state.
    colourGoodsCells(V_Domain, [this] { return Ch_UnCorrect->isChecked(); });
}

QDate TForm_MS::balanceMonth() const {
    try {
        // The helper takes a query it can change, hence the cast in a const method. Q_Var_ is the
        // window's shared helper query, so a result still being read from it must not be expected
        // to survive this call.
        return fds::openValue(const_cast<db::Query&>(Q_Var_), balanceMonthSql(),
                              {Variant::fromDate(workDate())})
            .toDate();
    } catch (const std::exception&) {
        // A failed query gives an invalid date instead of an exception. The callers pass it on to
        // the SQL builders untested, so these have to accept a date that is not valid.
        return {};
    }
}

CardListArgs TForm_MS::cardArgs() const {
    const KelvaneState& st = moduleState();
    // The controls and module state are gathered into one value, so the SQL builder needs no
    // access to the window. Collecting it is not free: the balance month, and the class of a
    // chosen group, each cost a query.
    CardListArgs a;
    a.mode = st.WindowMode;
    a.detail = Ch_Series->isChecked();
    a.consignment = L_Pay_4->isChecked();
    a.goodsInBoxes = st.GoodsInBoxes;
    a.noBarcodes = st.NoBarcodes;
    // With nothing chosen the combo box index is -1 and 0 is passed instead. The same holds for
    // the price type below.
    a.currency = C_Valute->currentIndex() >= 0 ? C_Valute->currentData().toInt() : 0;
    a.priceType = C_PriceType->currentIndex() >= 0 ? C_PriceType->currentData().toInt() : 0;
    a.workDate = workDate();
    a.balanceMonth = balanceMonth();
    a.stockID = st.CurrentStockID;
    a.accountID = st.CurrentAccountID;
    a.groupID = st.CurrentGroupID;
    // A group may be a counterparty instead of a goods group, and the list's SQL has to know
    // which. No group means no lookup. If the lookup fails, the flag keeps its initial value and
    // the list still loads.
    if (!a.groupID.isBlank()) {
        try {
            a.groupIsCounterparty =
                GetClassID(const_cast<db::Query&>(Q_Var_), a.groupID).toUpper() == u"CONTRAGENT";
        } catch (const std::exception&) {
        }
    }
    return a;
}

DomainArgs TForm_MS::domainArgs() const {
    const KelvaneState& st = moduleState();
    // Unlike cardArgs, this asks the database nothing itself: it takes the filters from the
    // controls, the module state and the goodsNotMove_ flag.
    DomainArgs a;
    a.workDate = workDate();
    a.priceType = C_PriceType->currentIndex() >= 0 ? C_PriceType->currentData().toInt() : 0;
    a.goodsInBoxes = st.GoodsInBoxes;
    a.notMove = goodsNotMove_;
    a.uncorrect = Ch_UnCorrect->isChecked();
    a.groupID = st.CurrentGroupID;
    a.accountID = st.CurrentAccountID;
    return a;
}

// The columns of the batch and what goes with it follow the detail flag.
static void showDetailColumns(TmGrid* grid, bool detail, bool noBarcodes) {
    // Without detail all three batch columns are hidden. With detail only V_Card_Un_3 is switched
    // on, below; supplier and attribute keep whatever visibility they had, so a user's choice is
    // not overridden.
    for (const char* name : {"V_Card_Un_3", "V_Card_Hux_Title", "V_Card_Un_3_Code"})
        if (TmGridColumn* c = grid->columnByName(QString::fromLatin1(name)); c && !detail)
            c->setVisible(false);
    if (TmGridColumn* c = grid->columnByName(QStringLiteral("V_Card_Un_3")); c && detail)
        c->setVisible(true);
    // Size and colour are only ever hidden here, either because detail is off or because barcodes
    // are not used. Nothing in this function brings them back.
    for (const char* name : {"V_Card_Size", "V_Card_Color"})
        if (TmGridColumn* c = grid->columnByName(QString::fromLatin1(name)); c && (!detail || noBarcodes))
            c->setVisible(false);
}

void TForm_MS::GoodsLoad(const QString& fieldName) {
    // One entry serves both lists, and the window mode decides. The field name is of use only to
    // the balances, so the dictionary ignores it.
    if (moduleState().WindowMode == mode::Domain) {
        domainLoad();
        return;
    }
    BusyCursor wait;
    Btn_Ins->setVisible(false);
    setLevel(V_Card);
    // The arguments are read once, so the visible columns and the query rest on the same detail
    // flag. Columns are set before the rows arrive, and the widths are fitted afterwards because
    // they depend on the contents.
    const CardListArgs a = cardArgs();
    showDetailColumns(V_Card, a.detail, a.noBarcodes);
    openDataset(Q_Goods, cardListSql(a, fieldName));
    V_Card->fitToContent();
}

void TForm_MS::negativeLoad() {
    // The stock column shows only while a particular stock is chosen.
    if (TmGridColumn* c = V_Card->columnByName(QStringLiteral("V_Card_Stock")))
        c->setVisible(!moduleState().CurrentStockID.isBlank());
    // Detail is forced on and locked for this list. It must be checked before cardArgs runs, since
    // that reads the box into the query's arguments.
    Ch_Series->setChecked(true);
    Ch_Series->setEnabled(false);
    Btn_CalcInw->setVisible(bool(inw));
    BusyCursor wait;
    // Lets the window redraw the changed controls before the query holds up the thread. Other
    // waiting events run here too, so the arguments are gathered after it.
    QApplication::processEvents();
    setLevel(V_Card);
    const CardListArgs a = cardArgs();
    showDetailColumns(V_Card, true, a.noBarcodes);
    openDataset(Q_Goods, negativeListSql(a));
    V_Card->fitToContent();
}

void TForm_MS::domainLoad() {
    Btn_Ins->setVisible(true);
    // The page is switched before the query, so the user sees the dictionary while it fills. The
    // call returns once the rows are loaded, which Btn_InsClick relies on when it searches them.
    setLevel(V_Domain);
    BusyCursor wait;
    QApplication::processEvents();
    openDataset(Q_Domain, domainSql(domainArgs()));
    V_Domain->fitToContent();
}

void TForm_MS::enterGoodsByStocks() {
    KelvaneState& st = moduleState();
    // Controls that act on a single stock's list or on the dictionary are hidden or disabled
    // first. They stay so even if building the list fails, since only the build is guarded.
    Panel_Stock->hide();
    Btn_Ins->setVisible(false);
    Btn_Ins->setEnabled(false);
    Btn_Del->setEnabled(false);
    Ch_Series->setEnabled(false);
    Btn_CalcInw->setVisible(false);
    setLevel(V_Stock);
    // The mode is kept twice, in the module state that the loading methods read and in the
    // button's Tag. The two must be changed together.
    st.WindowMode = mode::WithBalance;
    Btn_Card->Tag = mode::WithBalance;
    Btn_Card->setText(QStringLiteral("Товары по складам"));
    guarded(this, [&] { buildGoodsByStocks(); });
}

void TForm_MS::buildGoodsByStocks() {
    // The old dataset is closed before its columns go, so the grid is not left showing rows whose
    // columns vanish. Columns cannot be fixed in advance because there is one for each stock.
    V_Stock->beginUpdate();
    Q_Stock.close();
    V_Stock->clearColumns();
    V_Stock->endUpdate();
    QApplication::processEvents();
    BusyCursor wait;
    // The price type comes from the stored setting, and a missing or blank one falls back to "2".
    QString priceType = ReadMvl(Q_Var_, Srm->VarID, Variant(QStringLiteral("CARDPRICETYPE"))).trimmed();
    if (priceType.isEmpty())
        priceType = QStringLiteral("2");
    V_Stock->beginUpdate();
    // Each column name is the field name with a fixed prefix, so field Price becomes
    // V_Stock_Price. The column is returned so that a caller can go on setting it.
    auto add = [this](const QString& field, int width, const QString& caption) {
        TmGridColumn* c = V_Stock->addColumn(field, caption, width, QStringLiteral("V_Stock_") + field);
        return c;
    };
    add(QStringLiteral("Title_Group"), 150, text(QStringLiteral("Группа")));
    add(QStringLiteral("Un_2"), 150, text(QStringLiteral("Код")))->setAlignment(Qt::AlignCenter);
    add(QStringLiteral("Title_Goods"), 250, text(QStringLiteral("Наименование")));
    add(QStringLiteral("Title_Measure"), 90, text(QStringLiteral("Измерение")))
        ->setAlignment(Qt::AlignCenter);
    for (const char* money : {"Price", "Price_2"}) {
        TmGridColumn* c = add(QString::fromLatin1(money), 90,
                              text(money == std::string_view("Price") ? QStringLiteral("Цена")
                                                                      : QStringLiteral("Цена продажи")));
        c->setDisplayFormat(QStringLiteral(",0.00;-,0.00"));
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The stocks are asked for first, because both the columns and the text of the main query
    // depend on them. The date and balance month are the same kind of arguments later given to
    // goodsByStocksSql.
    const SqlText stocksSql = stocksWithGoodsSql(workDate(), balanceMonth());
    Sql_Help_.setSql(stocksSql.text);
    Sql_Help_.setParams(stocksSql.params);
    if (!Sql_Help_.open())
        throw db::DbException(Sql_Help_.lastError());
    // The rows are copied into a list since they are needed twice: to make the columns here and to
    // build the goods query below.
    QList<StockColumn> stocks;
    for (bool row = Sql_Help_.first(); row; row = Sql_Help_.next())
        stocks.append({Sql_Help_.value(0), Sql_Help_.value(1).toString(), Sql_Help_.value(2).toString()});
    for (const StockColumn& s : stocks) {
        // stockField turns the stock's code into the field name, and the goods query must return
        // its quantity under that same name, or the column stays empty.
        TmGridColumn* c = add(stockField(s.code), 100, s.title);
        c->setAlignment(Qt::AlignCenter);
        c->setZeroAsEmpty(true);
    }
    TmGridColumn* total = add(QStringLiteral("San_Sum"), 90, text(QStringLiteral("Итого кол-во")));
    total->setAlignment(Qt::AlignCenter);
    total->setZeroAsEmpty(true);
    TmGridColumn* sum = add(QStringLiteral("Pul_Sum"), 90, text(QStringLiteral("Итого сумма")));
    sum->setDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    sum->setZeroAsEmpty(true);
    sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sum->setFooter(TSummaryKind::skSum, QStringLiteral(",0.00"));
    V_Stock->endUpdate();
    // Kept after the stocks have been read and before the goods query runs, so a failure to read
    // the stocks leaves the former values.
    stockColumns_ = stocks;
    stockPriceType_ = priceType;
    openDataset(Q_Stock, goodsByStocksSql(stocks, priceType, workDate(), QString(), balanceMonth()));
    ViewFitColumnsWhole(*V_Stock);
}

void TForm_MS::runGoodsCard(RecDll& rec) {
    // Shared by both ways of opening a card. The caller fills rec and owns it; it lives on the
    // caller's stack, so it must outlast the card.
    guarded(this, [&] {
        BusyCursor wait;
        ModuleCall call(Q_Var_, QStringLiteral("Sibrane.dll"));
        if (!call.isLoaded()) {
            showInfo(this, text(QStringLiteral("Отсутсвут модуль ")) + QStringLiteral("Sibrane.dll"));
            return;
        }
        auto* card = call.require<exports::ObjectForm>("CardGoods", this);
        if (!card)
            return;
        // While the card is open, the window can reach the record through this pointer. It is set
        // just before the call and cleared as soon as the card returns.
        OpenRecDll = &rec;
        card(call.dataset(), handleOf(this), &rec, Srm);
        OpenRecDll = nullptr;
    });
    // Repeated outside the guard because an exception from the card skips the line above.
    // Otherwise the pointer would still refer to the caller's record after it is gone.
    OpenRecDll = nullptr;
}

void TForm_MS::openGoodsCard(const Variant& goodsID, const Variant& dateUp, int messageID) {
    // For callers that already know the goods id, without a selected row. The date and message
    // code are theirs to choose, and Ins is not set here, unlike in openCardOfRow.
    RecDll rec;
    rec.RowGuid = goodsID;
    rec.FieldName = Variant(QStringLiteral("Un_2_ID"));
    rec.Pst = rec.Mov = rec.Del = true;
    rec.Date_Up = dateUp;
    rec.MessageID = messageID;
    runGoodsCard(rec);
}

void TForm_MS::openCardOfRow() {
    TmGrid* grid = activeGrid();
    // Does nothing when no row can be identified: no list, the inw sheet, a closed or empty
    // dataset, or no current row. It can therefore be called without checks.
    if (!grid || grid == inwSheet() || !grid->dataset() || !grid->dataset()->isActive() ||
        grid->dataset()->recordCount() == 0 || grid->currentRow() < 0)
        return;
    // Only the dictionary identifies goods by RowGuid; from the other lists the id is in Un_2_ID.
    // The field name goes along in the record, so the card knows which kind of id it got, and
    // adding is allowed from the dictionary alone.
    const bool domain = grid == V_Domain;
    const QString field = domain ? QStringLiteral("RowGuid") : QStringLiteral("Un_2_ID");
    RecDll rec;
    rec.RowGuid = grid->value(grid->currentRow(), field);
    rec.FieldName = Variant(field);
    rec.Ins = domain;
    rec.Pst = rec.Mov = rec.Del = true;
    // The card's notices come back under the code the window reads them with.
    rec.MessageID = 903;
    // Remembers which list the card was opened from for as long as it is open. Exceptions end
    // inside runGoodsCard, so the reset below is reached.
    CardView = grid;
    runGoodsCard(rec);
    CardView = nullptr;
}

void TForm_MS::Btn_InsClick() {
    guarded(this, [&] {
        ModuleCall call(Q_Var_, QStringLiteral("Tumbrel.dll"));
        if (!call.isLoaded()) {
            showInfo(this, text(QStringLiteral("Отсутсвут модуль ")) + QStringLiteral("Tumbrel.dll"));
            return;
        }
        using WizardQiv = void(TextBuffer*, db::Dataset*, Variant, Variant, VarSrm*);
        auto* wizard = call.require<WizardQiv>("WizardQiv", this);
        if (!wizard)
            return;
        // The wizard hands back the id of the new goods as text in this buffer. Blank text means
        // nothing was created, and the list is then left as it is.
        TextBuffer result;
        wizard(&result, call.dataset(), Variant(QStringLiteral("GOODS")), Variant(QString()), Srm);
        const QString id = readText(&result).trimmed();
        if (id.isEmpty())
            return;
        // The list is read again so that the new goods shows among the others, then its card opens.
        domainLoad();
        // If the current filters keep the new goods out of the list, no row matches and no card
        // opens.
        for (int row = 0; row < Q_Domain.recordCount(); ++row)
            if (sameId(V_Domain->value(row, QStringLiteral("RowGuid")).toString(), id)) {
                // openCardOfRow works on the current row, so the row has to be made current first.
                Q_Domain.moveTo(row);
                openCardOfRow();
                break;
            }
    });
}

void TForm_MS::Btn_DelClick() {
    if (moduleState().WindowMode != mode::Domain)
        return;
    // The ids are collected before anything is deleted, so reloading or event handling cannot
    // change what the loop works on.
    const QList<Variant> goods = selectedGoods();
    if (goods.isEmpty())
        return;
    guarded(this, [&] {
        BusyCursor wait;
        // One change: all the selected goods go, or, when the server refuses one, none.
        db::Transaction tx(Q_Var_.connection());
        for (const Variant& g : goods) {
            QApplication::processEvents();
            // The class condition makes an id of some other kind of object match nothing, so the
            // statement removes goods only.
            fds::execStatement(
                Q_Var_,
                QStringLiteral("delete from dbo.Object where RowGuid = $1::uuid and ClassID = 'GOODS'"), {g});
        }
        // Commit reports failure by its result, which is turned into an exception so that the
        // guard handles it. The list is reloaded only after a successful commit.
        if (!tx.commit())
            throw db::DbException(Q_Var_.connection().lastError());
        domainLoad();
    });
}

QStringList TForm_MS::mergeGoods(const QList<Variant>& goods) {
    QStringList refused;
    // The first id is the card that remains, and each later one is merged into it, so the order of
    // the list matters. Fewer than two leaves nothing to merge.
    if (goods.size() < 2)
        return refused;
    const Variant target = goods.first();
    db::Transaction tx(Q_Var_.connection());
    for (int i = 1; i < goods.size(); ++i) {
        const Variant& source = goods[i];
        // One goods may be selected on several rows. For A, B, A, C the calls are B into A and C
        // into A; the second A is skipped so that a card is not merged into itself.
        if (sameId(source.toString(), target.toString()))
            continue;
        // The code is read before the merge and is used to name the goods if the server refuses. A
        // source whose code is blank is passed over and does not enter the returned list.
        const QString code = GetObjectCode(Q_Var_, source).toString();
        if (code.trimmed().isEmpty())
            continue;
        // Each merge has an inner transaction of its own. A database error is recorded as the code
        // and the server's text, and the loop goes on to the next goods. Other exceptions leave
        // the method.
        try {
            db::Transaction one(Q_Var_.connection());
            fds::execStatement(Q_Var_, QStringLiteral("call dbo.Goods_Merge($1::uuid, $2::uuid)"),
                               {source, target});
            if (!one.commit())
                throw db::DbException(Q_Var_.connection().lastError());
        } catch (const db::DbException& e) {
            refused << code + QStringLiteral(": ") + e.error().text();
        }
    }
    if (!tx.commit())
        throw db::DbException(Q_Var_.connection().lastError());
    return refused;
}

void TForm_MS::mergeSelected() {
    QList<Variant> goods = selectedGoods();
    if (goods.size() < 2) {
        showInfo(this,
                 text(QStringLiteral("Для объединения карточек товара нужно выбрать 2 и более строк.")));
        return;
    }
    QStringList refused;
    {
        BusyCursor wait;
        if (!confirm(this, text(QStringLiteral("Вы уверены что хотите объединить карточки товаров")),
                     text(QStringLiteral("Окно потверждение"))))
            return;
        // The guard keeps exceptions to itself, so this flag tells whether mergeGoods returned
        // normally. It turns false on entry and true only after the call; on failure the closing
        // message is skipped.
        bool ok = true;
        guarded(this, [&] {
            ok = false;
            refused = mergeGoods(goods);
            ok = true;
        });
        if (!ok)
            return;
    }
    QString done = text(QStringLiteral("Операция объединения  завершена."));
    // A goods the server would not merge is named, not passed over in silence.
    if (!refused.isEmpty())
        done += QStringLiteral("\n") + text(QStringLiteral("Не объединены:")) + QStringLiteral("\n") +
                refused.join(QLatin1Char('\n'));
    // Shown after the block above has ended, so the busy cursor is gone by the time the user reads
    // the message.
    showInfo(this, done);
}

void TForm_MS::carryForward() {
    if (moduleState().WindowMode != mode::Domain)
        return;
    KelvaneState& st = moduleState();
    // Cleared at the start, or a cancellation left from an earlier run would stop this one at its
    // first row.
    st.CancelRequested = false;
    guarded(this, [&] {
        BusyCursor wait;
        const QDate d = workDate();
        // The last day of the work date's month: for 10 February 2024 it is 29 February. The
        // recalculation runs from the work date to this day.
        const QDate last(d.year(), d.month(), d.daysInMonth());
        // Covers the goods now listed in the dictionary, so the filters in force limit the work.
        for (int row = 0; row < Q_Domain.recordCount(); ++row) {
            // Lets a click reach the window during the loop; without it the cancel flag could not
            // change while the loop runs. It is tested between goods, so a calculation already
            // started is finished.
            QApplication::processEvents();
            if (st.CancelRequested)
                break;
            fds::execStatement(
                Q_Var_,
                QStringLiteral("call dbo.Calc_Un_3_ID(null, null, $1::uuid, null, $2::date, $3::date)"),
                {V_Domain->value(row, QStringLiteral("RowGuid")), Variant::fromDate(d),
                 Variant::fromDate(last)});
        }
    });
    showInfo(this, text(QStringLiteral("Расчет закончен")), QString());
    // The balances may have changed, so the list is loaded again as if by the load button, under a
    // guard of its own.
    guarded(this, [&] { Btn_LoadClick(); });
}

} // namespace zelm::kelvane
