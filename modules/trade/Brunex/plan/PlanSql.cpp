/*
 * Reads the list of stocks and writes the planning statement, whose columns depend on that list.
 * Stocks are known by position: the first gets the columns ending in 1, and its id is the first
 * element of array $6. The order in PlanOptions must therefore stay the same from building the
 * text to reading the result. ArrayLiteral also serves the creation of documents from planning
 * rows.
 */
#include "PlanSql.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace zelm::brunex {

namespace {

// The sales postings: sales and cash receipts net of the returns by receipt and from buyers.
const QString sales = QStringLiteral("u.TypeDoc in (330, 331, 311, 313)");

} // namespace

// "is distinct from" keeps stocks that have no TYPESTOCK value; a plain <> would give null for
// them and drop them. Sorting by code keeps the per-stock columns in a steady order.
std::vector<PlanStock> PlanStocks(db::Query& q) {
    q.setSql(QStringLiteral("select RowGuid, Code::text from dbo.Object where ClassID = 'STOCK' "
                            "and dbo.GetIvl(RowGuid, 'TYPESTOCK') is distinct from 5 order by Code"));
    if (!q.open())
        throw db::DbException(q.lastError());
    std::vector<PlanStock> stocks;
    for (q.first(); !q.eof(); q.next())
        stocks.push_back({q.value(0).toString(), q.value(1).toString()});
    q.close();
    return stocks;
}

// StockField("T_San_R_", 2) gives T_San_R_2. Places count from 1, as the query's loop does.
QString StockField(const char* prefix, int place) {
    return QString::fromLatin1(prefix) + QString::number(place);
}

// Writes a PostgreSQL array as text: two items a and b give {"a","b"}, and no items give {}. The
// quotes keep commas, braces and the word NULL inside an item as plain text.
QString ArrayLiteral(const std::vector<QString>& items) {
    QString text = QStringLiteral("{");
    for (size_t i = 0; i < items.size(); ++i) {
        QString item = items[i];
        // Backslashes are doubled first. In the other order the backslashes put before the quotes
        // would be doubled too, and the quotes would end the item early.
        item.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        text += (i ? QStringLiteral(",\"") : QStringLiteral("\"")) + item + u'"';
    }
    return text + u'}';
}

// The quantities go as the goods lists show them over two units; "0" goes as Null, an empty cell.
// $1, $2 the period; $3 the sale price type; $4 the supplier code ('' any); $5 all goods; $6 the stocks.
PlanStatement PlanQuery(const PlanOptions& o) {
    // The loop starts at 1 because PostgreSQL arrays do. With no stocks the three fragments stay
    // empty and the statement has only its total columns.
    const int n = int(o.stocks.size());
    QString perStockSums, perStockSold, perStockLeft;
    for (int i = 1; i <= n; ++i) {
        const QString stock = QStringLiteral("k.stocks[%1]").arg(i);
        // Adds a sum to the m part. For the second stock it takes the sales postings whose Un_1_ID
        // is k.stocks[2] and names the net quantity San_R_2, which the next fragment reads.
        perStockSums += QStringLiteral(", sum(case when %1 and u.Un_1_ID = %2 then u.San_C_A - u.San_D_A "
                                       "else 0 end) as San_R_%3")
                            .arg(sales, stock)
                            .arg(i);
        // Goods without postings have no row in m, so the missing sum is made 0 before it is
        // formatted.
        perStockSold +=
            QStringLiteral(", nullif(dbo.Count_12T(g.GoodsID, coalesce(m.San_R_%1, 0), null), '0') as %2")
                .arg(i)
                .arg(StockField("T_San_R_", i));
        // The closing quantity is asked from dbo.V_San for k.d2 and not derived from m, so goods
        // that did not move in the period still show what is left.
        perStockLeft +=
            QStringLiteral(", nullif(dbo.Count_12T(g.GoodsID, dbo.Zero(dbo.V_San(null, %1, g.GoodsID, "
                           "null, -1, k.d2, 31)), null), '0') as %2")
                .arg(stock, StockField("T_San_E_", i));
    }
    // The supplier comes from the latest type 310 posting of the goods, by date and then by Ord.
    // The lookup runs for each row, so it is included only on request. The text ends with a comma
    // because it is put straight before the next column.
    const QString agent =
        o.showSupplier
            ? QStringLiteral(
                  "(select dbo.ObjectTitle(1, a.Cor_1_ID) from dbo.UnAct a where a.Un_2_ID = g.GoodsID "
                  "and a.TypeDoc = 310 and dbo.TemaGoods(a.UnitID) = 1 order by a.DocDate desc, a.Ord desc "
                  "limit 1) as Title_Agent, ")
            : QString();
    // In the statement, k names the parameters once, g chooses the goods, and m sums their
    // postings in one pass. The final left join keeps goods without postings. Unless $5 is set,
    // goods need a balance row dated the first of the month of $2: for 20 March 2024 that is 1
    // March. A supplier code narrows the goods to those on its type 310 documents within the
    // period.
    PlanStatement st;
    // Pul_R values what went out by dbo.DocGoods_Price and takes off returns at the posting's own
    // price; Pul_90_2 values the net quantity by dbo.AsoPriceByDate. With 10 sold and 2 returned
    // at 5, and 3 as the second price, Pul_R is 50 - 10 = 40, Pul_90_2 is 8 * 3 = 24, and
    // Pul_Dohod is computed from 40 - 24 = 16.
    st.sql =
        QStringLiteral(
            "with k as (select $1::date as d1, $2::date as d2, date_trunc('month', $2::date)::date as m,"
            "                  dbo.TemaUnitID('A_41') as acc, $6::uuid[] as stocks),"
            " g as (select o.RowGuid as GoodsID, o.Code::text as Code, o.Title,"
            "              coalesce(dbo.GetRvl(o.RowGuid, 'GROUP'), o.ParentID) as GroupID"
            "         from dbo.Object o, k"
            "        where o.ClassID = 'GOODS' and coalesce(dbo.GetIvl(o.RowGuid, 'TYPEGOODS'), 0) = 0"
            "          and ($5::boolean or exists (select 1 from dbo.UnSaldo s where s.Date_Up = k.m"
            "               and s.Un_2_ID = o.RowGuid and dbo.TemaGoods(s.UnitID) = 1))"
            "          and ($4::text = '' or exists (select 1 from dbo.DocHeader h"
            "               join dbo.DocAction a on a.MasterID = h.Rowguid"
            "               where h.TypeDoc = 310 and h.DocDate >= k.d1 and h.DocDate < k.d2 + 1"
            "                 and h.Agent = $4::text and a.Cor_2_ID = o.RowGuid))),"
            " m as (select u.Un_2_ID as GoodsID,"
            "              sum(case when u.TypeDoc in (310, 312) then u.San_D_A else 0 end) as San_P,"
            "              sum(case when %1 then u.San_C_A - u.San_D_A else 0 end) as San_R%2,"
            "              sum(case when %1 then u.San_C_A * dbo.DocGoods_Price(coalesce(dbo.GetIvl(k.acc, "
            "'VALUTE'), 0),"
            "                  u.RowID) - u.San_D_A * coalesce(u.Price, 0) else 0 end) as Pul_R,"
            "              sum(case when %1 then (u.San_C_A - u.San_D_A)"
            "                  * dbo.AsoPriceByDate(u.Un_2_ID, u.Un_3_ID, u.DocDate) else 0 end) as Pul_90_2"
            "         from dbo.UnAct u, k"
            "        where u.DocDate >= k.d1 and u.DocDate < k.d2 + 1 and dbo.TemaGoods(u.UnitID) = 1"
            "          and u.Un_2_ID in (select GoodsID from g)"
            "        group by u.Un_2_ID)"
            " select g.GoodsID, %3dbo.ObjectTitle(1, g.GroupID) as Title_Group,"
            "        dbo.ObjectTitle(1, dbo.GetRvl(g.GoodsID, 'PRODUCER')) as Title_Producer, g.Code, "
            "g.Title,"
            "        dbo.ObjectTitle(1, dbo.GetRvl(g.GoodsID, 'MEASURE')) as Measure,"
            "        nullif(dbo.Count_12T(g.GoodsID, dbo.Zero(dbo.V_San(null, null, g.GoodsID, null, -1, "
            "k.d1, 30)),"
            "            null), '0') as T_San_S,"
            "        dbo.P_Price($3::text, null, null, g.GoodsID, null)::numeric(19, 4) as Price_2,"
            "        nullif(dbo.Count_12T(g.GoodsID, coalesce(m.San_P, 0), null), '0') as T_San_P,"
            "        nullif(dbo.Count_12T(g.GoodsID, coalesce(m.San_R, 0), null), '0') as T_San_R%4,"
            "        coalesce(m.Pul_R, 0)::numeric(19, 4) as Pul_R,"
            "        dbo.Zero(coalesce(m.Pul_R, 0) - coalesce(m.Pul_90_2, 0))::numeric(19, 4) as Pul_Dohod%5,"
            "        nullif(dbo.Count_12T(g.GoodsID, dbo.Zero(dbo.V_San(null, null, g.GoodsID, null, -1, "
            "k.d2, 31)),"
            "            null), '0') as T_San_E,"
            "        dbo.GetFvl(g.GoodsID, 'MINCOUNT') as MinCount, 0::float8 as San,"
            "        coalesce(dbo.P_Price('1', null, null, g.GoodsID, null), 0)::float8 as Price, 0::float8 "
            "as Pul"
            "   from g cross join k left join m on m.GoodsID = g.GoodsID"
            "  order by g.Code")
            .arg(sales, perStockSums, agent, perStockSold, perStockLeft);
    // The ids follow the order of the loop above, so that k.stocks[i] is the stock whose columns
    // end in i.
    std::vector<QString> ids;
    for (const PlanStock& s : o.stocks)
        ids.push_back(s.id);
    // The order of this list is the numbering $1 to $6 in the text; a new parameter belongs at the
    // end.
    st.params = {Variant::fromDate(o.d1),           Variant::fromDate(o.d2), Variant(o.salePriceType),
                 Variant(o.supplierCode.trimmed()), Variant(o.allGoods),     Variant(ArrayLiteral(ids))};
    return st;
}

} // namespace zelm::brunex
