/*
 * Builds the stocktaking grid, fills it and opens the document or goods card behind a row.
 * Entering a sheet sets mode_ and, for a stocktaking, the day; InwLoad and advancedSearch then
 * describe what is wanted in an InwQuery, and load adds stock, date and options and opens Q_Inw.
 * The grid is tied to Q_Inw once, so opening the dataset again is what refills it. mode_,
 * stocktakingDate_ and detailed_ carry over between calls: the row menu, the goods card and the
 * reload go by what was set last.
 */
#include "InwSheet.h"

#include "InwDraw.h"
#include "controls/mGrid.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ModuleCall.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibDates.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTreeView>
#include <span>

namespace zelm::kelvane {

namespace {

// The field is read as Latin-1 and the caption as UTF-8, so Cyrillic belongs in captions alone.
// The band is an index into the bands array of buildGrid, whose order must match the numbers in
// the table.
struct ColumnSpec {
    const char* field;
    const char* caption;
    int width;
    int band;
};

// Bands: 0 goods, 1 counted, 2 by the books, 3 surplus, 4 shortage.
const ColumnSpec sheetColumns[] = {
    {"Un_2", "Код", 75, 0},
    {"Title_Goods", "Наименование", 250, 0},
    {"Title_Measure", "Ед.изм.", 70, 0},
    {"Un_3", "Партия", 70, 0},
    {"BarCode", "Признак", 70, 0},
    {"Price", "Цена", 80, 0},
    {"Flg", "П", 22, 0},
    {"Doc", "В", 22, 1},
    {"San_I_1", "Кор", 45, 1},
    {"San_I_2", "шт.", 45, 1},
    {"San_I", "К-во", 75, 1},
    {"Pul_I", "Сумма", 125, 1},
    {"San_S_1", "Кор", 45, 2},
    {"San_S_2", "шт.", 45, 2},
    {"San_S", "К-во", 75, 2},
    {"Pul_S", "Сумма", 125, 2},
    {"San_R_I", "К-во", 60, 3},
    {"Pul_R_I", "Сумма", 110, 3},
    {"San_R_N", "К-во", 60, 4},
    {"Pul_R_N", "Сумма", 110, 4},
};

// The field's prefix decides format and footer in buildGrid, so a new column named with Pul_ or
// San_ gets them without further code. The test is case-sensitive.
bool isMoney(const QString& f) {
    return f.startsWith(u"Pul_");
}
bool isQuantity(const QString& f) {
    return f.startsWith(u"San_");
}
// San_I_1 and San_I_2 are the split of San_I into boxes and pieces; San_R_I ends in neither suffix
// and counts as a whole quantity.
bool isBoxPart(const QString& f) {
    return isQuantity(f) && (f.endsWith(u"_1") || f.endsWith(u"_2"));
}

} // namespace

InwSheet::InwSheet(InwHost host, QWidget* gridParent)
    : host_(std::move(host)), Q_Inw(host_.Q_Var ? &host_.Q_Var->connection() : nullptr),
      V_Inw(new TmGrid(gridParent)), P_Row(new QMenu(gridParent)) {
    // A first value, so that a load before any date dialog has a valid day to work with.
    stocktakingDate_ = workingDate();
    buildGrid();
    P_Row->setObjectName(QStringLiteral("P_InwRow"));
    connect(P_Row->addAction(tr(QStringLiteral("Редактировать"))), &QAction::triggered, this,
            &InwSheet::editRow);
}

InwSheet::~InwSheet() = default;

// A Date_Cur of 0 means that no working date is set, and today takes its place.
QDate InwSheet::workingDate() const {
    return host_.Srm && host_.Srm->Date_Cur != 0 ? Variant::dateTimeFromDays(host_.Srm->Date_Cur).date()
                                                 : QDate::currentDate();
}

// The host's translation goes first, then the dictionary; without a connection the text comes back
// unchanged.
QString InwSheet::tr(const QString& text) const {
    if (host_.translate)
        return host_.translate(text);
    return host_.Q_Var ? Translate(*host_.Q_Var, QStringLiteral("Товары"), text) : text;
}

void InwSheet::notify(int code) const {
    if (host_.notifyHost)
        host_.notifyHost(code);
}

void InwSheet::buildGrid() {
    V_Inw->setObjectName(QStringLiteral("V_Inw"));
    V_Inw->setReadOnly(true);
    V_Inw->setMultiSelect(true);
    V_Inw->setFooterVisible(true);
    V_Inw->beginUpdate();
    TmGridBand* bands[] = {V_Inw->addBand(QStringLiteral("B_Goods"), QStringLiteral("Товар")),
                           V_Inw->addBand(QStringLiteral("B_Inw"), QStringLiteral("Инвентаризация")),
                           V_Inw->addBand(QStringLiteral("B_Book"), QStringLiteral("По учету")),
                           V_Inw->addBand(QStringLiteral("B_Surplus"), QStringLiteral("Излишки")),
                           V_Inw->addBand(QStringLiteral("B_Shortage"), QStringLiteral("Недосдача"))};
    for (const ColumnSpec& s : sheetColumns) {
        const QString field = QString::fromLatin1(s.field);
        TmGridColumn* c =
            V_Inw->addColumn(field, QString::fromUtf8(s.caption), s.width, QStringLiteral("V_Inw_") + field);
        c->setBand(bands[s.band]);
        if (isMoney(field)) {
            c->setDisplayFormat(QStringLiteral("########0.00"));
            c->setFooter(TSummaryKind::skSum, QStringLiteral("########0.00"));
        } else if (isQuantity(field)) {
            c->setFooter(TSummaryKind::skSum, QStringLiteral("#######.###"));
        }
        // Box and piece columns are left out here because load switches this for them together
        // with their visibility.
        c->setZeroAsEmpty((isMoney(field) || isQuantity(field)) && !isBoxPart(field));
    }
    // Price has neither prefix, so the loop gives it no format. Two decimals are fixed and two
    // more appear when needed: 12.5 shows as 12.50 and 12.3456 in full.
    V_Inw->columnByField(QStringLiteral("Price"))->setDisplayFormat(QStringLiteral("########0.00##"));
    V_Inw->columnByField(QStringLiteral("Un_2"))->setFooter(TSummaryKind::skCount, QStringLiteral("#######"));
    // Hidden but needed: colourInwCells reads Doc from each row to tell counted goods from
    // uncounted ones.
    V_Inw->columnByField(QStringLiteral("Doc"))->setVisible(false);
    // Boxes and pieces only when the goods are counted in boxes (set at each load).
    for (const char* f : {"San_I_1", "San_I_2", "San_S_1", "San_S_2"})
        V_Inw->columnByField(QString::fromLatin1(f))->setVisible(false);
    V_Inw->endUpdate();
    V_Inw->setDataset(&Q_Inw);
    colourInwCells(V_Inw);
    V_Inw->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(V_Inw->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The same conditions as in editRow, so the entry is not offered where it would do
        // nothing.
        P_Row->actions().first()->setEnabled(detailed_ && V_Inw->currentRow() >= 0);
        // For a scroll area Qt gives the position in viewport coordinates, so it is the viewport
        // that maps it to the screen.
        P_Row->popup(V_Inw->view()->viewport()->mapToGlobal(at));
    });
    connect(V_Inw->view(), &QAbstractItemView::doubleClicked, this, [this] { openGoodsCard(); });
}

// Adds to whatever the menu already holds, so a second call on the same menu would double the
// entries. A mode without a list adds nothing.
void InwSheet::fillCalcMenu(int mode, QMenu* menu) {
    using Item = std::pair<const char*, void (InwSheet::*)()>;
    static const Item stocktaking[] = {{"Расчет ведомости инвентаризации", &InwSheet::calculate},
                                       {"Записать результат инвентаризации в обороты", &InwSheet::post},
                                       {"Удалить обороты инвентаризации", &InwSheet::unpost},
                                       {"Удалить ведомость инвентаризации", &InwSheet::deleteSheet},
                                       {"Загрузить результативные", &InwSheet::loadResults},
                                       {"Загрузить не посчитанные", &InwSheet::loadUncounted}};
    static const Item resort[] = {{"Расчет пересорта серий", &InwSheet::calcResort},
                                  {"Удалить обороты пересорта", &InwSheet::deleteResort}};
    static const Item negative[] = {{"Перерасчет отрицательных", &InwSheet::recalcNegative},
                                    {"Расчет пересорта", &InwSheet::resortNegative}};
    std::span<const Item> items;
    if (mode == modeStocktaking)
        items = stocktaking;
    else if (mode == modeResort)
        items = resort;
    else if (mode == modeNegative)
        items = negative;
    for (const auto& [text, command] : items)
        connect(menu->addAction(tr(QString::fromUtf8(text))), &QAction::triggered, this, command);
}

QMenu* InwSheet::calcMenu(int mode) {
    static const std::pair<int, const char*> names[] = {
        {modeStocktaking, "P_CalcInw"}, {modeResort, "P_CalcAutoInw"}, {modeNegative, "P_CalcActive"}};
    for (const auto& [m, name] : names) {
        if (m != mode)
            continue;
        // The menu is made at first use and kept. It belongs to the grid, and the QPointer turns
        // null if it is deleted, so the next call builds a new one rather than using a dead
        // pointer.
        QPointer<QMenu>& menu = calcMenus_[m];
        if (!menu) {
            menu = new QMenu(V_Inw);
            menu->setObjectName(QString::fromLatin1(name));
            fillCalcMenu(m, menu);
        }
        return menu;
    }
    return nullptr;
}

// An empty answer stands for every case without a stock: no connection, a blank result of the
// dialog or a lone dash.
QString InwSheet::stockCodePicked() {
    if (!host_.Q_Var)
        return {};
    const Variant code = DomainCodeDlg(*host_.Q_Var, Variant("STOCK"), Variant(1), Variant(), Variant(),
                                       Variant(false), host_.Srm);
    const QString text = code.isBlank() ? QString() : code.toString().trimmed();
    return text == u"-" ? QString() : text;
}

// Asks for the stock first, because the newest stocktaking found for it is the day proposed in the
// date dialog. If a query fails, today is proposed instead. The stock's code is returned even when
// the date dialog is cancelled.
QString InwSheet::enterStocktaking() {
    const QString code = stockCodePicked();
    QDate proposed = QDate::currentDate();
    guarded(host_.form, [&] {
        const Variant stock =
            code.isEmpty() ? Variant::null()
                           : fds::openValue(*host_.Q_Var, QStringLiteral("select dbo.ObjectID('STOCK', $1)"),
                                            {Variant(code)});
        const Statement st = newestStocktakingSql(fds::idParam(stock));
        const Variant newest = fds::openValue(*host_.Q_Var, st.sql, st.params);
        if (!newest.isBlank())
            proposed = newest.toDate();
    });
    std::int32_t answer = 0;
    {
        ModuleCall call(*host_.Q_Var, QStringLiteral("Orbisk"));
        using DlgDateFn = std::int32_t(db::Dataset*, std::int32_t);
        if (auto* dlgDate = call.require<DlgDateFn>("DlgDate", host_.form))
            answer = dlgDate(call.dataset(), DateToYmd(proposed.startOfDay()));
    }
    // A cancelled dialog answers 0, which is 1 January 1900: no sheet is there.
    stocktakingDate_ = QDate(1900, 1, 1);
    // An answer that cannot be turned into a date throws, and the day set above stays in force, as
    // after a cancel.
    try {
        if (answer > 0)
            stocktakingDate_ = YmdToDate(answer).date();
    } catch (const ConvertError&) {
    }
    mode_ = modeStocktaking;
    V_Inw->bandByName(QStringLiteral("B_Inw"))
        ->setCaption(tr(QStringLiteral("Инвентаризация на")) + u' ' +
                     QLocale().toString(stocktakingDate_, QLocale::ShortFormat));
    return code;
}

// No day is asked for, as the re-sort works on the working date. The caption is set before the
// picker, so it is right even when no stock is chosen.
QString InwSheet::enterResort() {
    mode_ = modeResort;
    V_Inw->bandByName(QStringLiteral("B_Inw"))
        ->setCaption(tr(QStringLiteral("Пересорт  на")) + u' ' +
                     QLocale().toString(workingDate(), QLocale::ShortFormat));
    const QString code = stockCodePicked();
    return code;
}

// Describes a plain load; the answer is false when no stock is set or the query fails. The text
// counts for the stocktaking sheet alone, and a host without a detail callback gets single rows.
bool InwSheet::InwLoad(int mode, const QString& text, InwRows rows) {
    InwQuery q;
    q.kind = mode == modeResort ? 1 : 0;
    // The re-sort sheet is always read row by row.
    q.detailed = mode == modeResort || !host_.detail || host_.detail();
    q.text = mode == modeResort ? QString() : text.trimmed();
    q.rows = rows;
    return load(mode, std::move(q));
}

// Everything but the filter keeps the InwQuery defaults; load treats a set filter as a detailed
// sheet.
bool InwSheet::advancedSearch(const InwFilter& filter) {
    InwQuery q;
    q.filter = filter;
    return load(modeStocktaking, std::move(q));
}

bool InwSheet::load(int mode, InwQuery q) {
    mode_ = mode;
    // Waiting events run before the stock and options are read, so a change still in the queue
    // counts for this load.
    QApplication::processEvents();
    const bool boxes = host_.goodsInBoxes && host_.goodsInBoxes();
    for (const char* f : {"San_I_1", "San_I_2", "San_S_1", "San_S_2"}) {
        TmGridColumn* c = V_Inw->columnByField(QString::fromLatin1(f));
        c->setVisible(boxes);
        c->setZeroAsEmpty(boxes);
    }
    const Variant stock = host_.currentStock ? host_.currentStock() : Variant::null();
    // Left before Q_Inw is closed, so the former rows stay on the sheet, though mode_ and the box
    // columns have already changed.
    if (stock.isBlank()) {
        showInfo(host_.form, tr(QStringLiteral("  Не указан склад ")), QString());
        return false;
    }
    BusyCursor busy;
    q.stock = stock;
    q.date = mode == modeResort ? workingDate() : stocktakingDate_;
    q.boxes = boxes;
    q.noBarcodes = host_.noBarcodes && host_.noBarcodes();
    // Remembered for editRow, the row menu and the Un_3 column. A search sets it even though
    // advancedSearch leaves q.detailed alone.
    detailed_ = q.detailed || q.filter || mode == modeResort;
    if (mode == modeResort)
        V_Inw->bandByName(QStringLiteral("B_Inw"))
            ->setCaption(tr(QStringLiteral("Пересорт на")) + u' ' +
                         QLocale().toString(q.date, QLocale::ShortFormat));
    V_Inw->columnByField(QStringLiteral("Un_3"))->setVisible(detailed_);
    const Statement st = inwSheetSql(q);
    // Closed before the new statement is set, so after a failed open no rows of the former query
    // remain under the new mode.
    Q_Inw.close();
    Q_Inw.setSql(st.sql);
    Q_Inw.setParams(st.params);
    if (!Q_Inw.open()) {
        const QString error = SqlErrorText(Q_Inw.lastError(), QStringLiteral("Err"));
        showError(host_.form, error.isEmpty() ? Q_Inw.lastError().text() : error);
        return false;
    }
    V_Inw->fitToContent();
    return true;
}

// The window's own reload goes first, as it knows its current mode and search; alone, the sheet
// loads the last mode with the default text and rows.
void InwSheet::reload() {
    if (host_.reloadMode)
        host_.reloadMode();
    else
        InwLoad(mode_);
}

void InwSheet::loadRows(InwRows rows) {
    // Checked before the first notify, so that a 0 is not sent without its 1; load would find the
    // missing stock too late for that.
    if (!host_.currentStock || host_.currentStock().isBlank()) {
        showInfo(host_.form, tr(QStringLiteral("Не указан склад")));
        return;
    }
    notify(0);
    InwLoad(modeStocktaking, {}, rows);
    notify(1);
}

// Opens the document whose id is the row's Rowguid; a row without one has nothing to open and is
// passed over.
void InwSheet::editRow() {
    const int row = V_Inw->currentRow();
    // The grouped sheet has no row of its own to open.
    if (row < 0 || !detailed_)
        return;
    const Variant id = V_Inw->value(row, QStringLiteral("Rowguid"));
    if (id.isBlank())
        return;
    ModuleCall call(*host_.Q_Var, QStringLiteral("Ulmaro"));
    if (auto* docInw = call.require<exports::DocumentForm>("Doc_Inw", host_.form)) {
        RECDOC rec;
        rec.DocID = id;
        docInw(call.dataset(), 0, &rec, host_.Srm);
    }
}

void InwSheet::openGoodsCard() {
    const int row = V_Inw->currentRow();
    if (row < 0 || Q_Inw.recordCount() == 0)
        return;
    // From a stocktaking the card starts at the first of its month, so a sheet of 17 March opens
    // the card from 1 March; the other modes use the working date.
    const QDate day = mode_ == modeStocktaking ? QDate(stocktakingDate_.year(), stocktakingDate_.month(), 1)
                                               : workingDate();
    // A host with its own goods card shows it, and the library call below serves a sheet without
    // one.
    if (host_.goodsCard) {
        host_.goodsCard(V_Inw->value(row, QStringLiteral("Un_2_ID")), Variant::fromDate(day));
        return;
    }
    RecDll rec;
    rec.RowGuid = V_Inw->value(row, QStringLiteral("Un_2_ID"));
    rec.FieldName = Variant("Un_2_ID");
    rec.Date_Up = Variant::fromDate(day);
    rec.Ins = rec.Pst = rec.Mov = rec.Del = true;
    rec.New = false;
    rec.MessageID = 0;
    BusyCursor busy;
    ModuleCall call(*host_.Q_Var, QStringLiteral("Sibrane"));
    if (auto* card = call.require<exports::ObjectForm>("CardGoods", host_.form))
        card(call.dataset(), 0, &rec, host_.Srm);
}

} // namespace zelm::kelvane
