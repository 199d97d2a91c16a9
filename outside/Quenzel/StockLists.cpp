#include "StockLists.h"

#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"

#include <QUuid>

namespace zelm::quenzel {

namespace {

// The balance cells of the goods in the stock, summed per batch.
const QString batchBalances =
    QStringLiteral("select a.Rowguid as AsoID, sum(s.San_D_E) as San "
                   "  from dbo.UnSaldo s join dbo.Aso a on a.Rowguid = s.Un_3_ID "
                   " where s.Un_2_ID = $1::uuid and ($2::uuid is null or s.Un_1_ID = $2::uuid) "
                   "   and s.Date_Up = (select least(date_trunc('month', $3::date)::date, h.LastMonth) "
                   "                      from dbo.SaldoHorizon h) "
                   " group by a.Rowguid having sum(s.San_D_E) > 0");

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

bool isGuid(const Variant& id) {
    return !id.isBlank() && !QUuid::fromString(id.toString().trimmed()).isNull();
}

bool openPrices(db::Dataset& rows, const Variant& stockId, const Variant& goodsId, const QDate& date) {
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
