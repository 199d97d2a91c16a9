/*
 * Builds the SQL of the stock-goods and reservation tabs and runs none of it. A search becomes a
 * list of alternative statements that share one select and one ordering, so whichever finds rows
 * shows them in the same order.
 */
#include "StockSql.h"

#include "PlanSql.h"

#include <QStringList>

namespace zelm::brunex {

namespace {

const QString stockGoods = QStringLiteral("select * from dbo.StockGoods");
const QString byCode = QStringLiteral(" order by GoodsCode, StockTitle");
// Titles are compared as their first 200 characters, regardless of case.
const QString title = QStringLiteral("lower(left(GoodsTitle, 200))");

} // namespace

// The shape of the text decides the steps: "12" gives three statements, "red pen" a single one.
// Both title comparisons lower the typed text as well, since the title expression is already
// lowered.
std::vector<TabStatement> StockGoodsSearch(const QString& text) {
    if (text.isEmpty())
        return {{stockGoods + byCode, {}}};
    if (!text.contains(u' '))
        return {
            {stockGoods + QStringLiteral(" where strpos(GoodsCode, $1::citext) > 0") + byCode,
             {Variant(text)}},
            {stockGoods + QStringLiteral(" where BarCode = $1::citext") + byCode, {Variant(text)}},
            {stockGoods + QStringLiteral(" where strpos(%1, lower($1)) > 0").arg(title), {Variant(text)}}};
    const QStringList words = text.split(u' ');
    std::vector<QString> items(words.begin(), words.end());
    // The double negative asks that no word be missing: a title passes when no word has strpos 0.
    // Here arg fills only %1 with the title expression, while $1 stays for the array literal.
    return {{stockGoods +
                 QStringLiteral(
                     " where not exists (select 1 from unnest($1::text[]) w where strpos(%1, lower(w)) = 0)")
                     .arg(title) +
                 byCode,
             {Variant(ArrayLiteral(items))}}};
}

// The left join keeps a reservation whose goods has no row in dbo.Object. The group is the GROUP
// value if there is one, else the goods' parent.
QString ReserveSql() {
    return QStringLiteral(
        "select r.HuxID, r.StockID, r.DocID, r.GoodsID, r.DocNum, r.DocDate, r.Price, r.San, r.Pul, "
        "r.BarCode, r.Ord,"
        " dbo.ObjectTitle(1, r.HuxID) as HuxTitle, dbo.ObjectTitle(1, r.StockID) as StockTitle,"
        " dbo.ObjectTitle(1, r.GoodsID) as GoodsTitle, dbo.ObjectCode(r.GoodsID)::text as GoodsCode,"
        " dbo.ObjectTitle(1, coalesce(dbo.GetRvl(r.GoodsID, 'GROUP'), g.ParentID)) as GroupTitle,"
        " dbo.ObjectTitle(1, dbo.GetRvl(r.GoodsID, 'MEASURE')) as Msr"
        " from dbo.ReserveGoods r left join dbo.Object g on g.RowGuid = r.GoodsID"
        " order by r.DocDate, r.Ord");
}

// With a setting of 3, a reservation dated 1 May goes once 4 May 00:00 has passed. A null setting
// makes the comparison null, which matches no row.
QString ReserveExpiredSql() {
    return QStringLiteral(
        "delete from dbo.ReserveGoods where (DocDate + dbo.GetIvl(dbo.VarID(), 'DAYRESERVE'))::timestamp"
        " < localtimestamp");
}

} // namespace zelm::brunex
