/*
 * Fills a grid with planning rows and turns the quantities entered there into a document. A load
 * reads the options from the controls, rebuilds the columns and opens Mem_60 with the statement
 * from PlanQuery; the menu actions then work on those rows. The purchase sum is kept up by a hook
 * that runs before a row is posted, whoever changed the row. The host record and cancel flag
 * arrive later through prepare, and until then column layouts are neither loaded nor saved.
 */
#include "U_PlanTab.h"

#include "../TradeSheet.h"
#include "TabButton.h"

#include "controls/F_Pic.h"
#include "controls/GridCellColours.h"
#include "controls/GridExcel.h"
#include "controls/U_cxGrid.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "controls/mPeriod.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/UserAction.h"
#include "runtime/mLang.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>
#include <optional>

namespace zelm::brunex {

namespace {

const QString section = QStringLiteral("Торговля");
const QString moneyFormat = QStringLiteral("########0.00");

// The quantity to buy is the one cell the user types into: drawn yellow with black text.
void colourPurchaseCells(TmGrid* grid) {
    new GridCellDelegate(grid, [](int, const TmGridColumn* column) -> GridCellColours {
        // The whole field name must match, so T_San_R and the per-stock quantities keep their
        // usual colours.
        if (column->fieldName().compare(u"San", Qt::CaseInsensitive) == 0)
            return {Qt::yellow, Qt::black};
        return {};
    });
}

} // namespace

TPlanTab::TPlanTab(db::Connection& connection, QWidget* parent)
    : QWidget(parent), Q_Var(connection), Mem_60(&connection), connection_(connection) {
    setObjectName(QStringLiteral("Tab_Zakaz"));
    // Starts with the tab's own flag, because MakeDocument writes and reads through this pointer
    // without a null check.
    cx_.BreakFlg = &ownBreak_;
    buildUi();
    // Recomputes the purchase sum at each post: price 2.5 and quantity 4 give 10. Typed quantities
    // and those set by StockNormToPurchase both pass through here, so neither has to set Pul
    // itself.
    Mem_60.events().beforePost = [](db::Dataset& ds) {
        ds.field(QStringLiteral("Pul"))
            .setValue(Variant(ds.field(QStringLiteral("Price")).asDouble() *
                              ds.field(QStringLiteral("San")).asDouble()));
        return true;
    };
    // The host record is read when a document is opened, not now, so the one set later by prepare
    // is used. The zelm:: prefix is needed because the member of the same name would otherwise
    // hide the function.
    OpenDocument = [this](const Variant& id) { zelm::OpenDocument(Q_Var, 0, id, cx_.Srm); };
}

void TPlanTab::prepare(const TradeTabContext& context) {
    cx_.Srm = context.Srm;
    // Without a flag from the window the tab's own stays in use, so the pointer is never null.
    if (context.BreakFlg)
        cx_.BreakFlg = context.BreakFlg;
    // Without a host record the working date is today.
    const QDate work = cx_.Srm ? Variant::date(cx_.Srm->Date_Cur).toDate() : QDate::currentDate();
    Date_1_Zakaz->setDate(work);
    // A working date of 10 February 2024 gives a period of 10 to 29 February.
    Date_2_Zakaz->setDate(QDate(work.year(), work.month(), work.daysInMonth()));
    guarded(this, [&] { LoadBtnIcon(Q_Var, Btn_Zakaz, QStringLiteral("LOAD"), 50); });
    if (!Btn_Zakaz->Glyph.isNull())
        Btn_Zakaz->setText(QString()); // the picture with its hint
}

TPlanTab::~TPlanTab() {
    // Left to Qt, the grid would be deleted by the QWidget base as a child, after the member
    // Mem_60 it is attached to was already gone.
    delete Grid_60; // before its dataset
}

// A failed translation query costs only the translation: the caption is shown as passed in. Other
// exceptions go on to the caller.
QString TPlanTab::t(const QString& text) {
    try {
        return Translate(Q_Var, section, text);
    } catch (const db::DbException&) {
        return text;
    }
}

void TPlanTab::buildUi() {
    QHBoxLayout* tools = nullptr;
    Panel_ZAKAZ = addToolPanel(this, "Panel_ZAKAZ", &tools);
    Btn_Zakaz = TabButton(Panel_ZAKAZ, "Btn_Zakaz", QStringLiteral("Загрузка"));
    Btn_Action = TabButton(Panel_ZAKAZ, "Btn_Action", QStringLiteral("Операции"));
    const PeriodPickers period = addPeriod(Panel_ZAKAZ, tools, "Period_Zakaz", "Date_1_Zakaz", "Date_2_Zakaz",
                                           QStringLiteral("С"), QStringLiteral("ПО"));
    Period_Zakaz = period.button;
    Date_1_Zakaz = period.from;
    Date_2_Zakaz = period.to;
    C_Hux = new QLineEdit(Panel_ZAKAZ);
    C_Hux->setObjectName(QStringLiteral("C_Hux"));
    C_Hux->setPlaceholderText(QStringLiteral("Код поставщика"));
    C_Hux->setMaximumWidth(140);
    QAction* pick = C_Hux->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("C_Hux_Btn"));
    connect(pick, &QAction::triggered, this, [this] { pickSupplier(); });
    tools->addWidget(C_Hux);
    Ch_Hux = new QCheckBox(QStringLiteral("Поставщик"), Panel_ZAKAZ);
    Ch_Hux->setObjectName(QStringLiteral("Ch_Hux"));
    Ch_Domain = new QCheckBox(QStringLiteral("Все товары"), Panel_ZAKAZ);
    Ch_Domain->setObjectName(QStringLiteral("Ch_Domain"));
    Ch_Stock = new QCheckBox(QStringLiteral("Все  склады"), Panel_ZAKAZ);
    Ch_Stock->setObjectName(QStringLiteral("Ch_Stock"));
    for (QCheckBox* c : {Ch_Hux, Ch_Domain, Ch_Stock})
        tools->addWidget(c);
    tools->addStretch(1);

    Grid_60 = new TmGrid(this);
    Grid_60->setObjectName(QStringLiteral("Grid_60"));
    Grid_60->view()->setObjectName(QStringLiteral("V_60"));
    Grid_60->setFooterVisible(true);
    Grid_60->setDataset(&Mem_60);
    colourPurchaseCells(Grid_60);
    layout()->addWidget(Grid_60);
    // The cast is unchecked, so the tab's layout must remain a QVBoxLayout. The stretch gives the
    // spare height to the grid rather than to the tool panel.
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(Grid_60, 1);

    P_Load_Zakupki = new QMenu(this);
    P_Load_Zakupki->setObjectName(QStringLiteral("P_Load_Zakupki"));
    const auto item = [this](const char* name, const QString& caption) {
        QAction* a = P_Load_Zakupki->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    P_Norm = item("P_Norm", QStringLiteral("Записать норму запаса в закупку"));
    P_XLS = item("P_XLS", QStringLiteral("Сохранить в Excel-е"));
    P_Order = item("P_Order", QStringLiteral("Передать в документ заказа"));
    P_Transfer = item("P_Transfer", QStringLiteral("Перемещение между складами"));

    connect(Btn_Zakaz, &QToolButton::clicked, this, [this] { Btn_ZakazClick(); });
    // Reacts to the press, not the click, so the menu is open while the mouse button is still
    // down; showMenu then has to raise the button itself.
    connect(Btn_Action, &QToolButton::pressed, this, [this] { showMenu(); });
    connect(P_Norm, &QAction::triggered, this, [this] { StockNormToPurchase(); });
    connect(P_XLS, &QAction::triggered, this, [this] { ExportExcel(); });
    connect(P_Order, &QAction::triggered, this, [this] { MakeDocument(orderType); });
    connect(P_Transfer, &QAction::triggered, this, [this] { MakeDocument(transferType); });
    // A double click into the quantity starts its edit, and the view then reports no double click.
    connect(Grid_60->view(), &QTreeView::doubleClicked, this, [this] { OpenGoodsCard(); });
    // The layout file's name is derived from the host record, so without one there is nowhere to
    // save a moved or resized column.
    connect(Grid_60, &TmGrid::columnMoved, this, [this](TmGridColumn* c) {
        if (cx_.Srm)
            ViewSaveColumnState(*Grid_60, GridLayoutFile(*cx_.Srm), layoutSection(), c);
    });
    connect(Grid_60, &TmGrid::columnResized, this, [this](TmGridColumn* c) {
        if (cx_.Srm)
            ViewSaveColumnWidth(*Grid_60, GridLayoutFile(*cx_.Srm), layoutSection(), c);
    });
}

void TPlanTab::showMenu() {
    // The open menu takes over the mouse, so the button may not see the release that would raise
    // it.
    Btn_Action->setDown(false);
    P_Load_Zakupki->popup(
        Panel_ZAKAZ->mapToGlobal(QPoint(Btn_Zakaz->x(), Btn_Zakaz->y() + Btn_Zakaz->height())));
}

void TPlanTab::pickSupplier() {
    guarded(this, [&] {
        const Variant code = DomainCodeDlg(Q_Var, Variant(QStringLiteral("CONTRAGENT")), Variant(1),
                                           Variant(), Variant(), Variant(0), cx_.Srm);
        // A blank answer leaves the supplier code already in the field untouched.
        if (!code.isBlank())
            C_Hux->setText(code.toString().trimmed());
    });
}

// The same name is used for saving and loading, so renaming a section would lose the layouts users
// have stored under it.
QString TPlanTab::layoutSection() const {
    return Ch_Stock->isChecked() ? QStringLiteral("V_60_Stock") : QStringLiteral("V_60");
}

// Columns start read-only; buildColumns unlocks the quantity to buy afterwards. The name gets the
// prefix V_60_ whatever the field is called.
TmGridColumn* TPlanTab::addColumn(const QString& field, const QString& name, const QString& caption,
                                  int width) {
    TmGridColumn* c = Grid_60->addColumn(field, caption, width, QStringLiteral("V_60_") + name);
    c->setReadOnly(true);
    return c;
}

// Replaces the whole column set. The given stocks must be the list, in the same order, that goes
// into the statement, because the per-stock fields are matched by place alone.
void TPlanTab::buildColumns(const std::vector<PlanStock>& stocks) {
    Grid_60->beginUpdate();
    Grid_60->clearColumns();
    // The kind decides how a column looks: Label and LabelZero are centred, Money and MoneySum get
    // two decimals, and MoneySum also a footer total. Zeros show as empty in all kinds but Plain
    // and Label.
    enum Kind { Plain, Label, LabelZero, Money, MoneySum, Input };
    const auto col = [&](const QString& field, const QString& caption, int width, Kind kind) {
        QString name = field;
        // The field T_San_S thus becomes the column V_60_San_S.
        if (name.startsWith(u"T_"))
            name = name.mid(2);
        TmGridColumn* c = addColumn(field, name, caption, width);
        if (kind == Label || kind == LabelZero)
            c->setAlignment(Qt::AlignCenter);
        if (kind == LabelZero || kind == Money || kind == MoneySum || kind == Input)
            c->setZeroAsEmpty(true);
        if (kind == Money || kind == MoneySum)
            c->setDisplayFormat(moneyFormat);
        if (kind == MoneySum)
            c->setFooter(TSummaryKind::skSum, moneyFormat);
        return c;
    };
    // Hidden from the user but needed in the grid: OpenGoodsCard reads the goods of the current
    // row from it.
    col(QStringLiteral("GoodsID"), QStringLiteral(" "), 30, Plain)->setVisible(false);
    if (Ch_Hux->isChecked())
        col(QStringLiteral("Title_Agent"), QStringLiteral("Поставщик"), 150, Plain);
    col(QStringLiteral("Title_Group"), QStringLiteral("Группа"), 150, Plain);
    col(QStringLiteral("Title_Producer"), QStringLiteral("Производитель"), 200, Plain);
    col(QStringLiteral("Code"), QStringLiteral("Код"), 150, Label);
    col(QStringLiteral("Title"), QStringLiteral("Наименование"), 200, Plain);
    col(QStringLiteral("Measure"), t(QStringLiteral("Ед. изм.")), 50, Label);
    col(QStringLiteral("T_San_S"), t(QStringLiteral("К-во нач. остатка")), 90, LabelZero);
    col(QStringLiteral("Price_2"), t(QStringLiteral("Цена продажи")), 90, Money);
    col(QStringLiteral("T_San_P"), t(QStringLiteral("К-во прихода")), 90, LabelZero);
    col(QStringLiteral("T_San_R"), t(QStringLiteral("К-во продажи")), 90, LabelZero);
    const QString sold = t(QStringLiteral(" Продажа склад "));
    const QString left = t(QStringLiteral(" Остаток склад "));
    const auto perStock = [&](const char* prefix, const char* namePrefix, const QString& caption) {
        for (size_t i = 0; i < stocks.size(); ++i) {
            // The field goes by place, counted from 1, and the column name by code: a first stock
            // with code 7 reads T_San_R_1 in the column V_60_San_R_7. An empty list adds no
            // columns.
            TmGridColumn* c =
                addColumn(StockField(prefix, int(i) + 1), QString::fromLatin1(namePrefix) + stocks[i].code,
                          caption + stocks[i].code, 100);
            c->setAlignment(Qt::AlignCenter);
        }
    };
    perStock("T_San_R_", "San_R_", sold);
    col(QStringLiteral("Pul_R"), t(QStringLiteral("Сумма продажи")), 90, MoneySum);
    // The sign is added after translation, so the text looked up stays free of it.
    col(QStringLiteral("Pul_Dohod"), t(QStringLiteral("Сумма дохода")) + QStringLiteral(" ≈"), 90, MoneySum);
    perStock("T_San_E_", "San_E_", left);
    col(QStringLiteral("T_San_E"), t(QStringLiteral("К-во остатка")), 70, LabelZero);
    col(QStringLiteral("MinCount"), t(QStringLiteral("Норма. запаса")), 70, LabelZero);
    col(QStringLiteral("San"), t(QStringLiteral("К-во закупки")), 70, Input)->setReadOnly(false);
    col(QStringLiteral("Price"), t(QStringLiteral("Цена закупки")), 70, Money);
    col(QStringLiteral("Pul"), t(QStringLiteral("Сумма закупки")), 70, MoneySum);
    Grid_60->endUpdate();
    Grid_60->view()->header()->setDefaultAlignment(Qt::AlignCenter);
}

// Reloads everything from the present state of the controls. The order matters: old rows are
// closed, columns rebuilt, the statement opened, and only then are widths fitted and the saved
// layout applied over them.
void TPlanTab::Btn_ZakazClick() {
    BusyCursor wait;
    guarded(this, [&] {
        QString priceType;
        if (cx_.Srm)
            priceType = ReadMvl(Q_Var, cx_.Srm->VarID, Variant(QStringLiteral("CARDPRICETYPE"))).trimmed();
        // A missing host record and an empty setting both end in price type 2.
        if (priceType.isEmpty())
            priceType = QStringLiteral("2");
        // Closed before the columns change, so the old rows are not shown under the new set.
        Mem_60.close();
        std::vector<PlanStock> stocks = PlanStocks(Q_Var);
        // Clearing the list here drops the per-stock columns from the grid and from the statement
        // together.
        if (!Ch_Stock->isChecked())
            stocks.clear();
        buildColumns(stocks);
        // Lets the new columns be painted before the query runs. User input is held back, so a
        // second click cannot start another load inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        PlanOptions o;
        o.d1 = Date_1_Zakaz->date();
        o.d2 = Date_2_Zakaz->date();
        o.salePriceType = priceType;
        o.supplierCode = C_Hux->text();
        o.showSupplier = Ch_Hux->isChecked();
        o.allGoods = Ch_Domain->isChecked();
        // Moved only now because buildColumns needed the list first; stocks must not be read after
        // this line.
        o.stocks = std::move(stocks);
        const PlanStatement st = PlanQuery(o);
        Mem_60.setSql(st.sql);
        Mem_60.setParams(st.params);
        if (!Mem_60.open())
            throw db::DbException(Mem_60.lastError());
        // Titles and the first rows read whole, then the user's own layout.
        Grid_60->fitToContent();
        if (cx_.Srm)
            ViewLoadColumns(*Grid_60, GridLayoutFile(*cx_.Srm), layoutSection());
    });
}

// Overwrites quantities already typed, also with a zero norm. Each row is posted on its own, so
// when one fails the rows before it keep their new quantity.
void TPlanTab::StockNormToPurchase() {
    if (!Mem_60.isActive())
        return;
    guarded(this, [&] {
        for (bool row = Mem_60.first(); row && !Mem_60.eof(); row = Mem_60.next()) {
            // Keeps the window painted during a long run, but without user input, since a click
            // could move the current row that the loop is editing.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!Mem_60.edit())
                throw db::DbException(Mem_60.lastError());
            Mem_60.field(QStringLiteral("San"))
                .setValue(Variant(Mem_60.field(QStringLiteral("MinCount")).asDouble()));
            if (!Mem_60.post())
                throw db::DbException(Mem_60.lastError());
        }
    });
}

// Collects the rows with a quantity, has CreatePlanDocument write them and opens the result. The
// return value stays Null when no default document kind is found or the creation fails.
Variant TPlanTab::MakeDocument(int type) {
    Variant made;
    // Held in an optional so that the busy cursor can be removed early, before a message is shown
    // or the document opens.
    std::optional<BusyCursor> wait(std::in_place);
    guarded(this, [&] {
        const Variant kind = PlanDefaultKind(Q_Var, type);
        if (kind.isBlank()) {
            wait.reset();
            showInfo(this, QStringLiteral("Не найден документ заказа поставшику"));
            return;
        }
        // Rows typed into but not yet written count as the user sees them.
        if (Mem_60.isActive() && Mem_60.state() != db::DatasetState::Browse && !Mem_60.post())
            throw db::DbException(Mem_60.lastError());
        std::vector<PlanDocRow> rows;
        *cx_.BreakFlg = false;
        // Without rows the field indexes are -1, which is harmless because the loop that uses them
        // does not run.
        const int count = Mem_60.isActive() ? Mem_60.recordCount() : 0;
        const int goods = count ? Mem_60.fieldIndex(QStringLiteral("GoodsID")) : -1;
        const int price = count ? Mem_60.fieldIndex(QStringLiteral("Price")) : -1;
        const int san = count ? Mem_60.fieldIndex(QStringLiteral("San")) : -1;
        for (int row = 0; row < count; ++row) {
            // Unlike the loop in StockNormToPurchase, this one lets user input in, as Esc could
            // not set the flag otherwise. Rows are read by number, so it does not depend on which
            // one is current.
            QCoreApplication::processEvents();
            if (*cx_.BreakFlg)
                break;
            const double q = Mem_60.fieldAt(row, san).asDouble();
            // Only zero is left out: quantities 0, 3 and -1 give two document rows.
            if (q != 0)
                rows.push_back(
                    {Mem_60.fieldAt(row, goods).asString(), Mem_60.fieldAt(row, price).asDouble(), q});
        }
        try {
            // A database error is caught right here rather than left to guarded, so the user gets
            // a message that names the failed step together with the server's text.
            made = CreatePlanDocument(connection_, kind, type, rows);
        } catch (const db::DbException& e) {
            wait.reset();
            showInfo(this, QStringLiteral("Исключительная ситуация при создание нового чека. ") + u'\n' +
                               e.error().text());
            return;
        }
        wait.reset();
        OpenDocument(made);
    });
    return made;
}

void TPlanTab::OpenGoodsCard() {
    const int row = Grid_60->currentRow();
    // There is nothing to open without a current row or before the first load.
    if (row < 0 || !Mem_60.isActive())
        return;
    guarded(this, [&] {
        OpenObjectCard(Q_Var, handleOf(window()), Grid_60->value(row, QStringLiteral("GoodsID")), cx_.Srm);
    });
}

void TPlanTab::ExportExcel() {
    const QString path = AskXlsxPath(this);
    // An empty path means no file was chosen, and nothing is exported.
    if (!path.isEmpty())
        ExportGridToExcel(this, *Grid_60, path, QStringLiteral("Файл не записан"));
}

} // namespace zelm::brunex
