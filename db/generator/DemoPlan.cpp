/*
 * Writes minimum counts for some goods, goods balances per stock summed from the account 41
 * postings, and up to eight buyers' orders with their reservations. It needs the postings, goods
 * groups and units of measure to be there already, though goods without a group still get a
 * balance row through the left join. demo_reserve carries the orders from one insert to the next
 * and is dropped at commit.
 */
#include "DemoParts.h"

namespace zelm::generator {

namespace {

// Stock norms of some goods, the goods balances per stock as the trade window's stock list holds them,
// buyers' orders of the last days with their reservations, three days of validity for a reservation.
constexpr const char* planSql = R"sql(
insert into dbo.VarIvl (MasterID, FieldName, IVL) values (dbo.VarID(), 'DAYRESERVE', 3)
on conflict do nothing;
insert into dbo.VarFvl (MasterID, FieldName, FVL)
select g.RowGuid, 'MINCOUNT', 10 * (g.n % 3 + 1)
  from (select RowGuid, row_number() over (order by Code) as n from dbo.Object where ClassID = 'GOODS') g
 where g.n % 4 = 0
on conflict do nothing;
insert into dbo.StockGoods (StockTitle, GroupTitle, GoodsTitle, MSRTITLE, DocDate, GoodsCode, BarCode, Price, San)
select s.Title, p.Title, g.Title, dbo.ObjectTitle(1, dbo.GetRvl(g.RowGuid, 'MEASURE')), b.last_day, g.Code,
       g.BarCode, coalesce(g.Price, dbo.P_Price('1', null, b.stock, g.RowGuid, null)), b.qty
  from (select u.Un_1_ID as stock, u.Un_2_ID as goods, sum(u.San_D_A - u.San_C_A)::float8 as qty,
               max(u.DocDate)::date as last_day
          from dbo.UnAct u
         where u.UnitID = dbo.ObjectID('ACCOUNT', '41') and u.Un_2_ID is not null
         group by u.Un_1_ID, u.Un_2_ID) b
  join dbo.Object s on s.RowGuid = b.stock
  join dbo.Object g on g.RowGuid = b.goods
  left join dbo.Object p on p.RowGuid = g.ParentID
 where b.qty > 0;
create temporary table demo_reserve (n integer, day date, buyer uuid, goods uuid, qty integer, price numeric)
    on commit drop;
insert into demo_reserve
select n, current_date - (n % 8),
       (select RowGuid from dbo.Object where ClassID = 'CONTRAGENT' and Code like 'B%' order by Code
         offset n % 10 limit 1),
       (select RowGuid from dbo.Object where ClassID = 'GOODS' order by Code offset n * 7 limit 1),
       n % 4 + 1, 0
  from generate_series(1, 8) n;
update demo_reserve set price = coalesce(round(dbo.P_Price('1', null, null, goods, null) * 1.25, 2), 0);
insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID, DocSum, Client)
select dbo.VDCIDDFT(60), 60, r.day, date_trunc('month', r.day), r.buyer,
       (select RowGuid from dbo.Object where ClassID = 'STOCK' order by Code limit 1),
       r.qty * r.price, 'demo-reserve ' || r.n
  from demo_reserve r join dbo.Object g on g.RowGuid = r.goods
 order by r.day, r.n;
insert into dbo.DocAction (MasterID, VDCID, Ord, Cor_2_ID, Cor_2, Price, San_1, CountAction, SumAction)
select h.Rowguid, h.VDCID, 1, r.goods, g.Code, r.price, r.qty, r.qty, r.qty * r.price
  from demo_reserve r
  join dbo.Object g on g.RowGuid = r.goods
  join dbo.DocHeader h on h.TypeDoc = 60 and h.Client = 'demo-reserve ' || r.n;
insert into dbo.ReserveGoods (HuxID, StockID, DocID, GoodsID, DocNum, DocDate, Price, San, Pul, BarCode)
select h.AgentID, h.ContragentID, h.Rowguid, r.goods, h.DocNum, h.DocDate::date, r.price, r.qty, r.qty * r.price,
       g.BarCode
  from demo_reserve r
  join dbo.Object g on g.RowGuid = r.goods
  join dbo.DocHeader h on h.TypeDoc = 60 and h.Client = 'demo-reserve ' || r.n;
update dbo.DocHeader set Client = null where TypeDoc = 60 and Client like 'demo-reserve %';
)sql";

} // namespace

// Each order is tagged in DocHeader.Client with 'demo-reserve ' and its n, because demo_reserve
// doesn't know the new Rowguid; rows and reservations find their header by that tag, and the last
// statement clears it. Goods are taken at offset n * 7 in code order, so with 30 goods orders 5 to
// 8 (offsets 35 to 56) find none and the joins to dbo.Object leave them out.
bool fillDemoPlan(PGconn* conn, int year, int month, std::string* error) {
    // planSql has no $1, so year and month don't affect it: order days count back from
    // current_date by n % 8, which puts order 8 on today and order 7 a week ago. Norms go to each
    // fourth goods as 10 * (n % 3 + 1): 20 for the fourth, 30 for the eighth, 10 for the twelfth.
    return runDemoScript(conn, planSql, year, month, error);
}

} // namespace zelm::generator
