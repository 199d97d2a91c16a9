/*
 * Turns planning rows into three parallel arrays and has one server function create the document
 * from them inside a transaction. Position i in the arrays describes one line of goods, so a row
 * is either added to all three or to none.
 */
#include "PlanDocument.h"

#include "PlanSql.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetSql.h"

namespace zelm::brunex {

Variant PlanDefaultKind(db::Query& q, int type) {
    return fds::openValue(q, QStringLiteral("select dbo.VDCIDDFT($1::int)"), {Variant(type)});
}

Variant CreatePlanDocument(db::Connection& connection, const Variant& kind, int type,
                           const std::vector<PlanDocRow>& rows) {
    std::vector<QString> goods, prices, counts;
    for (const PlanDocRow& r : rows) {
        if (r.san == 0)
            continue;
        goods.push_back(r.goodsId);
        // Seventeen significant digits bring a double back exactly; the default six would turn
        // 1234.567 into 1234.57.
        prices.push_back(QString::number(r.price, 'g', 17));
        counts.push_back(QString::number(r.san, 'g', 17));
    }
    db::Transaction work(connection);
    db::Query q(connection);
    const Variant id = fds::openValue(
        q,
        QStringLiteral(
            "select dbo.trade_plan_document($1::uuid, $2::int, $3::uuid[], $4::float8[], $5::float8[])"),
        {kind, Variant(type), Variant(ArrayLiteral(goods)), Variant(ArrayLiteral(prices)),
         Variant(ArrayLiteral(counts))});
    q.close();
    // The id is returned only after the commit has succeeded; a failed commit raises the
    // connection's error instead.
    if (!work.commit())
        fds::raise(connection.lastError());
    return id;
}

} // namespace zelm::brunex
