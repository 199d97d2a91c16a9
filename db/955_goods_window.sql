-- Look-ups of the goods window's stocktaking and re-sort sheets and of the goods-balance file (dbo.MsrGoods
-- and dbo.MsrBox are the goods window's and the trade window's scripts').

-- The colour title of a batch or goods barcode.
create or replace function dbo.F_Color_T(p_id uuid) returns text
language sql stable parallel safe as $$
    select dbo.F_Color(p_id)
$$;

-- Size and colour of one barcode of a goods.
create or replace function dbo.F_BarCodeSize(p_goods uuid, p_barcode text) returns text
language sql stable parallel safe as $$
    select dbo.F_Size(b.RowGuid) from dbo.AsoBC b where b.GoodsID = p_goods and b.BarCode = p_barcode::citext
$$;

create or replace function dbo.F_BarCodeColor(p_goods uuid, p_barcode text) returns text
language sql stable parallel safe as $$
    select dbo.F_Color(b.RowGuid) from dbo.AsoBC b where b.GoodsID = p_goods and b.BarCode = p_barcode::citext
$$;

-- The first day of the month ('m') or year ('y') of a day.
create or replace function dbo.DateFirst(p_kind text, p_date timestamp) returns date
language sql immutable parallel safe as $$
    select case when lower(p_kind) = 'y' then date_trunc('year', p_date) else date_trunc('month', p_date) end::date
$$;

-- The barcode a batch is sold under: its barcode, else its own code.
create or replace function dbo.aso_barcode(p_id uuid) returns text
language sql stable parallel safe as $$
    select coalesce((select b.BarCode::text from dbo.AsoBC b where b.RowGuid = a.BarID), a.Code::text)
      from dbo.Aso a where a.Rowguid = p_id
$$;

-- The goods-balance lines of some stocks today, as the goods-balance file carries them: per stock, goods and
-- barcode the closing quantity of the month on the goods accounts, less what buyers' orders hold of that
-- barcode (an order without a barcode is held on the goods' line without one), when above 0. Each line
-- carries its own quantity: a goods sold under two barcodes is not counted twice.
create or replace function dbo.goods_transfer_lines(p_stocks uuid[], p_today date, p_price_type text)
returns table (GoodsID uuid, GoodsTitle text, GoodsCode text, MsrTitle text, Model text, GroupTitle text,
               BarCode text, GoodsSize text, GoodsColor text, StockTitle text, StockCode text, StockID uuid,
               DocDate date, Price numeric, San numeric)
language sql stable
set jit = off as $$
    with l as (
        select s.Un_1_ID as stock, s.Un_2_ID as goods, dbo.aso_barcode(s.Un_3_ID) as barcode, sum(s.San_D_E) as qty
          from dbo.UnSaldo s
         where s.Date_Up = (select least(date_trunc('month', p_today)::date, h.LastMonth) from dbo.SaldoHorizon h)
           and s.Un_1_ID = any (p_stocks) and s.Un_2_ID is not null
           and dbo.acc_in_tema('A_41', s.UnitID)
           and exists (select 1 from dbo.Object g where g.RowGuid = s.Un_2_ID and g.ClassID = 'GOODS')
         group by 1, 2, 3
    ), r as (
        select l.*, l.qty - coalesce((select sum(o.San::numeric)
                                        from dbo.ReserveGoods o
                                        cross join (select dbo.GetIvl(dbo.VarID(), 'DAYRESERVE') as days) k
                                       where o.StockID = l.stock and o.GoodsID = l.goods
                                         and o.BarCode is not distinct from l.barcode::citext
                                         and coalesce((o.DocDate + k.days)::timestamp >= localtimestamp, true)), 0)
                        as san
          from l
    )
    select r.goods, dbo.ObjectTitle(1, r.goods), dbo.ObjectCode(r.goods)::text, dbo.GetRvlTitle(1, r.goods, 'MEASURE'),
           dbo.GetMvl(r.goods, 'MODEL'), dbo.GetRvlTitle(1, r.goods, 'GROUP'), r.barcode,
           dbo.F_BarCodeSize(r.goods, r.barcode), dbo.F_BarCodeColor(r.goods, r.barcode), dbo.ObjectTitle(1, r.stock),
           dbo.ObjectCode(r.stock)::text, r.stock, p_today,
           dbo.P_Price(coalesce(nullif(btrim(p_price_type), ''), '2'), p_today::timestamp, null, r.goods, null), r.san
      from r
     where r.san > 0
     order by dbo.ObjectCode(r.stock), dbo.ObjectCode(r.goods), r.barcode
$$;

-- Takes in the goods balances another database sent: the rows of each stock the file names replace what
-- this database held of that stock. One call, one transaction.
create or replace function dbo.StockGoods_Take(p_rows jsonb) returns integer
language plpgsql as $$
declare
    n integer;
begin
    delete from dbo.StockGoods g
     where g.StockTitle in (select distinct x->>'StockTitle' from jsonb_array_elements(p_rows) x);
    insert into dbo.StockGoods (StockTitle, GroupTitle, GoodsTitle, MSRTITLE, GoodsSize, GoodsColor, DocDate,
                                GoodsCode, BarCode, Price, San)
    select x->>'StockTitle', x->>'GroupTitle', x->>'GoodsTitle', x->>'MsrTitle', x->>'GoodsSize', x->>'GoodsColor',
           (x->>'DocDate')::date, x->>'GoodsCode', x->>'BarCode', (x->>'Price')::double precision,
           (x->>'San')::double precision
      from jsonb_array_elements(p_rows) x;
    get diagnostics n = row_count;
    return n;
end
$$;
