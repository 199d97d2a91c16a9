/*
 * Finds what a goods item holds in a stock on a given day, for the pickers to list. Both open
 * functions wrap batchBalances in a CTE named b and join their own columns to it, so $1, $2 and $3
 * must stay goods, stock and day in both parameter lists. The result stays open in the caller's
 * dataset and may have no rows even when the call returns true.
 */
#include "StockLists.h"

#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"

#include <QUuid>

namespace zelm::quenzel {

namespace {

// The batches of the goods with their quantity in the stock (every stock when it is Null) at the end of
// the day, as the ledger's balance routine gives it; only those the stock holds.
const QString batchBalances = QStringLiteral(
    "select x.AsoID, x.San from ("
    "  select a.Rowguid as AsoID, "
    "         dbo.V_San(null, $2::uuid, $1::uuid, a.Rowguid, null, $3::date::timestamp, 31) as San "
    "    from dbo.Aso a where a.MasterID = $1::uuid) x "
    " where x.San > 0");

// A blank id has to go in as null: PostgreSQL refuses an empty string cast to uuid, and a null
// stock stands for every stock.
Variant idOrNull(const Variant& id) {
    return id.isBlank() ? Variant::null() : Variant(id.toString().trimmed());
}

} // namespace

QDate pickerDate(double date, const VarSrm* srm) {
    if (date > 0)
        return Variant::dateTimeFromDays(date).date();
    if (srm && srm->Date_Cur > 0)
        return Variant::dateTimeFromDays(srm->Date_Cur).date();
    return QDate::currentDate();
}

// QUuid turns text it cannot parse into the null id, so the all-zero GUID is refused along with
// it.
bool isGuid(const Variant& id) {
    return !id.isBlank() && !QUuid::fromString(id.toString().trimmed()).isNull();
}

bool openPrices(db::Dataset& rows, const Variant& stockId, const Variant& goodsId, const QDate& date) {
    // The second select gives its row only when b is empty and the goods' price is above zero; $4
    // is that row's label in the Series column.
    rows.setSql(QStringLiteral("with b as (") + batchBalances +
                QStringLiteral(") "
                               "select a.Code::text as Series, a.Price, b.San "
                               "  from b join dbo.Aso a on a.Rowguid = b.AsoID "
                               "union all "
                               "select $4::text, o.Price, null "
                               "  from dbo.Object o "
                               " where o.RowGuid = $1::uuid and o.Price > 0 and not exists (select 1 from b) "
                               "order by 1"));
    rows.setParams({idOrNull(goodsId), idOrNull(stockId), Variant::fromDate(date),
                    Variant(QStringLiteral("Цена товара"))});
    return rows.open();
}

bool openSerials(db::Dataset& rows, const Variant& stockId, const Variant& goodsId, const QDate& date) {
    // The left join keeps batches that have no serial number; the filter then drops rows whose
    // resulting text is empty or null.
    rows.setSql(QStringLiteral("with b as (") + batchBalances +
                QStringLiteral(") "
                               "select coalesce(sn.Code::text, a.Code::text) as SerNum, b.San "
                               "  from b join dbo.Aso a on a.Rowguid = b.AsoID "
                               "  left join dbo.Object sn on sn.RowGuid = a.SerID "
                               " where coalesce(sn.Code::text, a.Code::text) <> '' "
                               " order by 1"));
    rows.setParams({idOrNull(goodsId), idOrNull(stockId), Variant::fromDate(date)});
    return rows.open();
}

} // namespace zelm::quenzel
