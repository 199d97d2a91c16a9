/*
 * Builds a month of shop trade in dependency order: shifts in Doc350, four receipts per shift with
 * their rows and sums, returns, cash documents in Doc01, then the closing of documents and shifts.
 * The temporary tables demo_day, demo_price and demo_receipt carry the days, the goods prices
 * taken from sale rows of type 330, and the receipt ids from one statement to the next. Goods
 * groups and sale documents must exist beforehand. The days run from $1 to the month's end or
 * today, whichever is earlier; the end is the next month's first day minus one, so February needs
 * no special case.
 */
#include "DemoParts.h"

namespace zelm::generator {

namespace {

// Two tills of the shop, each with a shift a day from the first of the month to its last demo day: sales
// receipts (some to a buyer on credit, some by card), a return now and then, money put in and handed in;
// all active but the shifts and the last receipt of the last day. Goods carry their group as an attribute
// too, as the goods card writes it.
constexpr const char* tradeSql = R"sql(
insert into dbo.VarRvl (MasterID, FieldName, RVL)
select g.RowGuid, 'GROUP', g.ParentID from dbo.Object g
 where g.ClassID = 'GOODS' and g.ParentID is not null
   and not exists (select 1 from dbo.VarRvl v where v.MasterID = g.RowGuid and v.FieldName = 'GROUP');
insert into dbo.Object (ClassID, Code, Title) values
    ('TYPETERMINAL', '1', 'Касса'), ('TYPETERMINAL', '2', 'Мобильный терминал'),
    ('COMPUTERS', 'KASSA1', 'Касса 1'), ('COMPUTERS', 'KASSA2', 'Касса 2'),
    ('MOL', 'KAS1', 'Ходжаева Айна'), ('MOL', 'KAS2', 'Оразов Бегенч');
create temporary table demo_day on commit drop as
select d::date as day
  from generate_series($1::date, least(current_date, ($1::date + interval '1 month')::date - 1), interval '1 day') d;
insert into dbo.Doc350 (VDCID, DocDate, ComputerID, TYPETERMINAL, AgentID, Created, Updated)
select dbo.ObjectID('VDC', '350'), d.day, dbo.ObjectID('COMPUTERS', t.comp), t.kind, dbo.ObjectID('MOL', t.mol),
       d.day + time '08:00', d.day + time '20:00'
  from demo_day d cross join (values ('KASSA1', '1', 'KAS1'), ('KASSA2', '2', 'KAS2')) t (comp, kind, mol)
 order by d.day, t.comp;
create temporary table demo_price on commit drop as
select row_number() over (order by p.code) as n, p.*
  from (select a.Cor_2_ID as goods, a.Cor_2 as code, max(a.Price) as price
          from dbo.DocAction a join dbo.DocHeader h on h.Rowguid = a.MasterID and h.TypeDoc = 330
         group by a.Cor_2_ID, a.Cor_2) p;
create temporary table demo_receipt (n serial, id uuid default gen_random_uuid(), shift uuid, day date, k integer,
                                     terminal uuid, cashier uuid, buyer uuid) on commit drop;
insert into demo_receipt (shift, day, k, terminal, cashier, buyer)
select s.Rowguid, s.DocDate, k.k, s.ComputerID, s.AgentID,
       case when k.k = 3 then (select b.RowGuid from dbo.Object b where b.ClassID = 'CONTRAGENT' and b.Code like 'B%'
                                order by b.Code offset (extract(day from s.DocDate)::integer % 10) limit 1) end
  from dbo.Doc350 s cross join generate_series(1, 4) k (k)
 order by s.DocDate, s.Ord, k.k;
insert into dbo.DocHeader (Rowguid, VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID, ContractID, ComputerID, TypePay)
select r.id, dbo.ObjectID('VDC', '331'), 331, r.day + make_interval(hours => 8 + r.k * 2, mins => r.n % 60),
       date_trunc('month', r.day), r.buyer, r.cashier, r.shift, r.terminal, case when r.k = 2 then 2 else 0 end
  from demo_receipt r order by r.n;
insert into dbo.DocAction (MasterID, Ord, Cor_1_ID, Cor_1, Cor_2_ID, Cor_2, CountAction, SumAction, Price)
select r.id, j.j, w.RowGuid, w.Code, p.goods, p.code, 1 + (r.n + j.j) % 3, (1 + (r.n + j.j) % 3) * p.price, p.price
  from demo_receipt r
 cross join generate_series(1, 1 + r.n % 3) j (j)
  join demo_price p on p.n = 1 + (r.n * 7 + j.j * 13) % (select count(*) from demo_price)
 cross join (select RowGuid, Code from dbo.Object where ClassID = 'STOCK' order by Code limit 1) w;
update dbo.DocHeader h set DocSum = s.total,
       Sum_1 = case when r.k = 3 then round(s.total / 2, 0) when r.k = 2 then 0 else ceil(s.total / 1000) * 1000 end,
       Sum_3 = case when r.k = 2 then s.total end
  from demo_receipt r, (select MasterID, sum(SumAction) as total from dbo.DocAction group by MasterID) s
 where h.Rowguid = r.id and s.MasterID = r.id;
insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, ContragentID, ContractID, ComputerID, DocSum, Sum_1)
select dbo.ObjectID('VDC', '311'), 311, r.day + time '19:00', date_trunc('month', r.day), r.cashier, r.shift,
       r.terminal, 0, 0
  from demo_receipt r where r.k = 1 and extract(day from r.day)::integer % 4 = 1;
insert into dbo.DocAction (MasterID, Ord, Cor_1_ID, Cor_1, Cor_2_ID, Cor_2, CountAction, SumAction, Price)
select h.Rowguid, 1, a.Cor_1_ID, a.Cor_1, a.Cor_2_ID, a.Cor_2, 1, a.Price, a.Price
  from dbo.DocHeader h
  join demo_receipt r on r.shift = h.ContractID and r.k = 1
  join dbo.DocAction a on a.MasterID = r.id and a.Ord = 1
 where h.TypeDoc = 311;
update dbo.DocHeader h set DocSum = a.SumAction
  from dbo.DocAction a where h.TypeDoc = 311 and a.MasterID = h.Rowguid;
insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up, UnitID, Unit, Un_1_ID, CorID, Cor, DocSum, ContractID, TypePay)
select dbo.ObjectID('VDC', '351'), 351, s.DocDate + time '08:05', date_trunc('month', s.DocDate), dbo.acc_tema('A_50_K'),
       '50.1', s.ComputerID, dbo.acc_tema('A_75'), '75', 20000, s.Rowguid, 0
  from dbo.Doc350 s
 where not exists (select 1 from dbo.Doc350 b where b.ComputerID = s.ComputerID and b.DocDate < s.DocDate);
insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up, UnitID, Unit, CorID, Cor, Cor_1_ID, DocSum, ContractID, TypePay)
select dbo.ObjectID('VDC', '352'), 352, s.DocDate + time '20:00', date_trunc('month', s.DocDate), dbo.acc_tema('A_51'),
       '51', dbo.acc_tema('A_50_K'), '50.1', s.ComputerID, 0, s.Rowguid, 0
  from dbo.Doc350 s;
update dbo.DocHeader set Closed = true
 where TypeDoc in (331, 311) and DocDate >= $1::date
   and Rowguid <> (select id from demo_receipt order by n desc limit 1);
update dbo.Doc01 d set DocSum = coalesce((select sum(u.Pul_D_A - u.Pul_C_A) from dbo.UnAct u
                                           where u.QivID = d.ContractID and u.UnitID = dbo.acc_tema('A_50_K')), 0)
 where d.TYPEDOC = 352 and d.DocDate >= $1::date;
delete from dbo.Doc01 where TYPEDOC = 352 and DocDate >= (select max(day) from demo_day);
update dbo.Doc01 set Closed = true where TYPEDOC in (351, 352) and DocDate >= $1::date and DocSum > 0;
update dbo.Doc350 s set S_0 = 0
 where not exists (select 1 from dbo.Doc350 b where b.ComputerID = s.ComputerID and b.DocDate < s.DocDate);
do $$ declare s record; begin for s in select Rowguid from dbo.Doc350 order by DocDate, ComputerID, Ord loop call dbo.SetDoc350_Saldo(s.Rowguid); call dbo.SetDoc350(s.Rowguid); end loop; end $$;
update dbo.Doc350 set Closed = true where DocDate < (select max(day) from demo_day);
)sql";

} // namespace

// The receipt's k decides how it is paid: 2 has TypePay 2 and its total in Sum_3, 3 goes to a
// buyer who pays half, 1 and 4 round the total up to a thousand. A total of 2340 gives Sum_1 of
// 3000, or 1170 for k = 3. Receipt n has 1 + n % 3 rows; receipt 1 has two, and its first row
// takes quantity 3 of price number 21 when there are 30 prices. Returns fall on days 1, 5, 9 and
// so on: one unit from the first row of the shift's first receipt, found through ContractID, which
// holds the shift.
bool fillDemoTrade(PGconn* conn, int year, int month, std::string* error) {
    // The closing order matters. Receipts and returns are closed first, because the sums of the
    // 352 documents are then read from the dbo.UnAct rows of their shift. The 352 documents of the
    // last day are deleted, that day's shifts stay open, and a cash document with a zero sum isn't
    // closed. S_0 is set to 0 for the first shift of each till before SetDoc350_Saldo and
    // SetDoc350 go through the shifts by date. That do block has to stay on one line, because
    // runDemoScript would cut it at a semicolon followed by a newline.
    return runDemoScript(conn, tradeSql, year, month, error);
}

} // namespace zelm::generator
