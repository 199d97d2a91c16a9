// Quenzel: the price and serial-number pickers of a goods item in a stock.
#include "StockLists.h"
#include "TDlg_Choice.h"

#include "platform/Dialogs.h"
#include "platform/Modal.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmVar.h"

#include <memory>

using namespace zelm;
using namespace zelm::quenzel;

namespace {

// What the price picker answers when nothing was chosen: callers take only a value above 0, and
// those that take any other value treat -1 as no choice.
constexpr double noPrice = -1;
// What the serial-number picker answers to keep the row's current number.
const QString keepCurrent = QStringLiteral("-");

void showDbError(const db::DbError& error) {
    const QString text = SqlErrorText(error, QStringLiteral("Err"));
    showError(nullptr, text.isEmpty() ? error.text() : text);
}

// Lets the user choose one of the opened rows; -1 when the list was closed without a choice.
int chooseRow(VarSrm* srm, const QString& title, const QVector<TDlg_Choice::Column>& columns,
              db::Dataset& rows) {
    auto form = std::make_unique<TDlg_Choice>(title, &rows, columns);
    form->Srm = srm;
    runModal(form.get());
    return form->chosenRow();
}

bool usableKeys(db::Dataset* query, const Variant& stockId, const Variant& goodsId) {
    return query && query->connection() && isGuid(goodsId) && (stockId.isBlank() || isGuid(stockId));
}

} // namespace

// Sel_Price(query, kind, stock, goods, date, Srm): the prices of the goods in the stock; the price
// chosen, or -1 when the list was closed without a choice or there was no price to offer.
ZELM_EXPORT double Sel_Price(db::Dataset* Query, Variant Kind, Variant StockID, Variant GoodsID, double Date,
                             VarSrm* Srm) {
    (void)Kind; // one kind of list only
    if (!usableKeys(Query, StockID, GoodsID))
        return noPrice;
    try {
        db::Dataset rows(Query->connection());
        if (!openPrices(rows, StockID, GoodsID, pickerDate(Date, Srm))) {
            showDbError(rows.lastError());
            return noPrice;
        }
        if (rows.recordCount() == 0)
            return noPrice;
        const int row = chooseRow(Srm, QStringLiteral("Цены товара"),
                                  {{"Series", QStringLiteral("Партия")},
                                   {"Price", QStringLiteral("Цена")},
                                   {"San", QStringLiteral("Остаток")}},
                                  rows);
        if (row < 0)
            return noPrice;
        return rows.fieldAt(row, rows.fieldIndex(QStringLiteral("Price"))).asDouble();
    } catch (...) {
        return noPrice;
    }
}

// Stock_SerNum(text result, query, request, Srm): the serial numbers of the goods in the stock; the
// number chosen, or "-" (keep the row's number) when there was none or the list was closed.
ZELM_EXPORT void Stock_SerNum(TextBuffer* Result, db::Dataset* Query, TSer_Rec* Rec, VarSrm* Srm) {
    writeText(Result, keepCurrent);
    if (!Rec || !usableKeys(Query, Rec->StockID, Rec->GoodsID))
        return;
    try {
        db::Dataset rows(Query->connection());
        if (!openSerials(rows, Rec->StockID, Rec->GoodsID, pickerDate(Rec->Date_Up, Srm))) {
            showDbError(rows.lastError());
            return;
        }
        if (rows.recordCount() == 0) {
            showInfo(nullptr, QStringLiteral("На складе нет серийных номеров этого товара"));
            return;
        }
        const int row = chooseRow(
            Srm, QStringLiteral("Серийные номера"),
            {{"SerNum", QStringLiteral("Серийный номер")}, {"San", QStringLiteral("Остаток")}}, rows);
        if (row >= 0)
            writeText(Result, rows.fieldAt(row, rows.fieldIndex(QStringLiteral("SerNum"))).asString());
    } catch (...) {
        writeText(Result, keepCurrent);
    }
}

namespace {
// A list of texts of the goods to choose one from; "-" when there is none or nothing was chosen.
void chooseGoodsText(TextBuffer* Result, db::Dataset* Query, const Variant& GoodsID, VarSrm* Srm,
                     const QString& title, const QString& sql, const QVector<TDlg_Choice::Column>& columns) {
    writeText(Result, keepCurrent);
    if (!usableKeys(Query, Variant(), GoodsID))
        return;
    try {
        db::Dataset rows(Query->connection());
        rows.setSql(sql);
        rows.setParams({GoodsID});
        if (!rows.open()) {
            showDbError(rows.lastError());
            return;
        }
        if (rows.recordCount() == 0)
            return;
        const int row = chooseRow(Srm, title, columns, rows);
        if (row >= 0)
            writeText(Result, rows.fieldAt(row, 0).asString());
    } catch (...) {
        writeText(Result, keepCurrent);
    }
}
} // namespace

// Sel_BarCode(text result, query, goods, Srm): the barcodes of the goods, its own first; "-" keeps the
// row's barcode.
ZELM_EXPORT void Sel_BarCode(TextBuffer* Result, db::Dataset* Query, Variant GoodsID, VarSrm* Srm) {
    chooseGoodsText(
        Result, Query, GoodsID, Srm, QStringLiteral("Штрихкоды товара"),
        QStringLiteral("select Value from (select o.BarCode::text as Value, 0 as n from dbo.Object o "
                       "where o.RowGuid = $1::uuid and coalesce(o.BarCode, '') <> '' union "
                       "select b.BarCode::text, 1 from dbo.AsoBC b where b.GoodsID = $1::uuid) v "
                       "order by n, Value"),
        {{"Value", QStringLiteral("Штрихкод")}});
}

// Sel_Measure(text result, query, goods, Srm): the units of the goods (its references MEASURE and
// MEASURE_2), answered as the unit's RowGuid; "-" means its base unit.
ZELM_EXPORT void Sel_Measure(TextBuffer* Result, db::Dataset* Query, Variant GoodsID, VarSrm* Srm) {
    chooseGoodsText(
        Result, Query, GoodsID, Srm, QStringLiteral("Единицы измерения"),
        QStringLiteral("select upper('{' || v.id::text || '}') as Value, dbo.ObjectTitle(1, v.id) as Title "
                       "from (select dbo.GetRvl($1::uuid, 'MEASURE') as id, 0 as n "
                       "union all select dbo.GetRvl($1::uuid, 'MEASURE_2'), 1) v "
                       "where v.id is not null order by v.n"),
        {{"Title", QStringLiteral("Единица")}});
}
