-- Goods and sales look-ups of the trade screens: reservations, the account of a goods item on a stock,
-- the currency of a document, batch cost, and what of a sold row was paid and what is still owed.

-- Quantity reserved for buyers' orders on a stock (Null stock, goods or batch: any). A reservation
-- counts until it is older than DAYRESERVE days, when the reservation list would drop it; without the
-- setting it counts until it is deleted. A batch narrows to the reservations of its barcode.
create function dbo.R_San(p_stock uuid, p_goods uuid, p_batch uuid, p_unused uuid) returns numeric
language sql stable as $$
    select coalesce(sum(r.San::numeric), 0)
      from dbo.ReserveGoods r
      cross join (select dbo.GetIvl(dbo.VarID(), 'DAYRESERVE') as days) k
     where (p_stock is null or r.StockID = p_stock)
       and (p_goods is null or r.GoodsID = p_goods)
       and (p_batch is null
            or r.BarCode = (select b.BarCode from dbo.Aso a join dbo.AsoBC b on b.RowGuid = a.BarID
                             where a.Rowguid = p_batch))
       and coalesce((r.DocDate + k.days)::timestamp >= localtimestamp, true)
$$;

-- The account that keeps the goods on the stock: the goods' own, its group's, the stock's, else the goods
-- theme's.
create function dbo.StockAccount(p_stock uuid, p_goods uuid) returns uuid
language sql stable parallel safe as $$
    select dbo.acc_stock_account(p_stock, p_goods)
$$;

-- The currency of a goods or accounting document; 0 (base) when it names none.
create function dbo.DocValute(p_doc uuid) returns integer
language sql stable parallel safe as $$
    select coalesce((select h.Rate from dbo.DocHeader h where h.Rowguid = p_doc),
                    (select d.RATE from dbo.Doc01 d where d.Rowguid = p_doc), 0)
$$;

-- The cost of a batch. Goods without a batch cost what their latest receipt (purchase, internal receipt,
-- finished goods) up to the end of the day paid per unit; 0 when none came in.
create function dbo.AsoPriceByDate(p_goods uuid, p_batch uuid, p_date timestamp) returns numeric
language sql stable as $$
    select coalesce((select a.Price from dbo.Aso a where a.Rowguid = p_batch),
                    (select u.Price from dbo.UnAct u
                      where p_batch is null and u.Un_2_ID = p_goods and u.San_D_A > 0
                        and u.TypeDoc in (310, 312, 316, 931)
                        and (p_date is null or u.DocDate < p_date::date + 1)
                      order by u.DocDate desc, u.Ord desc limit 1), 0)
$$;

-- A goods row of a sale with its document's money: currency, rate and date, the document's sum (the rows'
-- sum when the header has none) and the part of it paid at the sale (Sum_1, at most the sum).
create function dbo.docgoods_money(p_row uuid)
returns table (row_sum numeric, row_count double precision, row_price double precision, valute integer,
               curs double precision, doc_date timestamp, total numeric, paid numeric)
language sql stable as $$
    select a.SumAction, a.CountAction, a.Price, h.Rate, h.Curs, h.DocDate, t.total,
           least(coalesce(h.Sum_1, 0), t.total)
      from dbo.DocAction a
      join dbo.DocHeader h on h.Rowguid = a.MasterID
     cross join lateral (
           select coalesce(nullif(h.DocSum, 0),
                           (select sum(r.SumAction) from dbo.DocAction r where r.MasterID = h.Rowguid), 0) as total) t
     where a.RowGuid = p_row
$$;

-- The unit price of a sold row (its sum over its quantity, else its price) in currency p_valute.
create function dbo.DocGoods_Price(p_valute integer, p_row uuid) returns numeric
language sql stable as $$
    select coalesce((select dbo.PulCur(m.valute, m.curs,
                                       round(case when m.row_count <> 0 and m.row_sum is not null
                                                  then m.row_sum / m.row_count::numeric
                                                  else coalesce(m.row_price, 0)::numeric end, 4),
                                       p_valute, m.doc_date)
                       from dbo.docgoods_money(p_row) m), 0)
$$;

-- The row's share of what was paid at the sale, in currency p_valute.
create function dbo.docgoods_paid(p_row uuid) returns numeric
language sql stable as $$
    select case when m.total = 0 then 0 else round(coalesce(m.row_sum, 0) * m.paid / m.total, 4) end
      from dbo.docgoods_money(p_row) m
$$;

create function dbo.DocGoods_PAY(p_valute integer, p_row uuid) returns numeric
language sql stable as $$
    select coalesce((select dbo.PulCur(m.valute, m.curs, dbo.docgoods_paid(p_row), p_valute, m.doc_date)
                       from dbo.docgoods_money(p_row) m), 0)
$$;

-- The rest of the row, sold on credit; with the paid part it makes up the row's sum.
create function dbo.DocGoods_CRT(p_valute integer, p_row uuid) returns numeric
language sql stable as $$
    select coalesce((select dbo.PulCur(m.valute, m.curs, coalesce(m.row_sum, 0) - dbo.docgoods_paid(p_row),
                                       p_valute, m.doc_date)
                       from dbo.docgoods_money(p_row) m), 0)
$$;

-- What of the goods' rows of a document is unpaid at the end of day d: the document's open balance on its
-- settlement cells (the cells whose second analytic is the document), on the side of its own entries,
-- shared out by the goods' part of the document's sum. Nothing is owed on an inactive document.
create function dbo.GoodsSumCredit(p_valute integer, p_goods uuid, p_doc uuid, p_date timestamp) returns numeric
language sql stable as $$
    with own as (
        select sum(u.Pul_D_A) as d, sum(u.Pul_C_A) as c
          from dbo.UnAct u where u.Un_2_ID = p_doc and u.SourceID = p_doc
    ), open as (
        select coalesce(sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, p_valute, u.DocDate)), 0) as net
          from dbo.UnAct u
         where u.Un_2_ID = p_doc and (p_date is null or u.DocDate < p_date::date + 1)
    ), part as (
        select coalesce(sum(a.SumAction) filter (where a.Cor_2_ID = p_goods), 0) as goods,
               coalesce(nullif(max(h.DocSum), 0), sum(a.SumAction), 0) as total
          from dbo.DocHeader h join dbo.DocAction a on a.MasterID = h.Rowguid
         where h.Rowguid = p_doc
    )
    select case when own.d is null or part.total = 0 then 0
                else round(greatest(case when own.d >= own.c then open.net else -open.net end, 0)
                           * part.goods / part.total, 4) end
      from own, open, part
$$;
