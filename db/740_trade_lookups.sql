-- Trade lookups: prices of price types, batch kinds, quantities over a goods' two units, discount cards
-- and the goods search of a document row. Where the callers leave a rule open it is ours; the model
-- behind these rules is in README-lookups.md.

-- The price of the goods for a price type at d, in the type's currency; Null when there is none.
-- Type 1 (purchase): the cost of the given batch of the goods, else the price of the goods' latest
-- supplier receipt (310, 931) by d, one into the stock first. Any other type: the goods' own price
-- (Object.Price). Both are base-currency prices, converted at the rate of d (Null d: the latest).
create function dbo.P_Price(p_type text, p_date timestamp, p_stock uuid, p_goods uuid, p_series uuid)
returns numeric
language sql stable parallel safe as $$
    select dbo.GetCur(0, x.price, dbo.PriceValute(p_type), p_date)
      from (select case when btrim(p_type) = '1' then
                        coalesce((select a.Price from dbo.Aso a where a.Rowguid = p_series and a.MasterID = p_goods),
                                 (select u.Price from dbo.UnAct u
                                   where u.Un_2_ID = p_goods and u.TypeDoc in (310, 931) and u.San_D_A > 0
                                     and (p_date is null or u.DocDate < p_date::date + 1)
                                   order by (u.Un_1_ID = p_stock) is true desc, u.DocDate desc, u.Ord desc
                                   limit 1))
                        else (select o.Price from dbo.Object o where o.RowGuid = p_goods) end as price) x
$$;

create function dbo.P_Price(p_type bigint, p_date timestamp, p_stock uuid, p_goods uuid, p_series uuid)
returns numeric
language sql stable parallel safe as $$
    select dbo.P_Price(p_type::text, p_date, p_stock, p_goods, p_series)
$$;

-- The batch kind of the goods, read off what its batches carry: 1 serial numbers, else 3 validity dates,
-- else 2 when the goods has barcodes of its own (AsoBC); 0 otherwise. Dates rank above barcodes because
-- they drive the expiry warnings, and imports and merges give many goods extra barcodes.
create function dbo.GoodsAso(p_goods uuid) returns integer
language sql stable parallel safe as $$
    select case when exists (select 1 from dbo.Aso a where a.MasterID = p_goods and a.SerID is not null) then 1
                when exists (select 1 from dbo.Aso a where a.MasterID = p_goods and a.DateID is not null) then 3
                when exists (select 1 from dbo.AsoBC b where b.GoodsID = p_goods) then 2
                else 0 end
$$;

-- How many base units the goods' second unit (Measure_2) holds, its RATE as MsrRate reads it; Null when
-- the goods has no second unit.
create function dbo.msr2_rate(p_goods uuid) returns numeric
language sql stable parallel safe as $$
    select dbo.MsrRate(p_goods, m.id)::numeric
      from (select dbo.GetRvl(p_goods, 'MEASURE_2') as id) m
     where m.id is not null
$$;

-- A quantity over the goods' two units: q1 in the base unit, q2 in the second one, qty = q1 + q2 × RATE.
-- Whole units of the larger unit, the rest in the smaller one (its count to 3 decimals); all in q1 when
-- there is no second unit or it is as large as the base unit.
create function dbo.count_parts(p_goods uuid, p_qty numeric, out q1 numeric, out q2 numeric)
language sql stable parallel safe as $$
    select case when r > 1 then p_qty - trunc(p_qty / r) * r when r > 0 and r < 1 then trunc(p_qty) else p_qty end,
           case when r > 1 then trunc(p_qty / r) when r > 0 and r < 1 then round((p_qty - trunc(p_qty)) / r, 3)
                else 0 end
      from (select dbo.msr2_rate(p_goods) as r) x
$$;

-- The quantity's part in the base unit (kind 1) or the second unit (kind 2); Null for another kind.
-- msr is taken for the callers' argument list and not read.
create function dbo.Count_12M(p_obj uuid, p_msr uuid, p_qty numeric, p_kind integer) returns numeric
language sql stable parallel safe as $$
    select case p_kind when 1 then c.q1 when 2 then c.q2 end
      from dbo.count_parts(p_obj, p_qty) c
     where p_obj is not null
$$;

-- The quantity as the goods lists show it over two units: "q1/q2", or "q1" when q2 is 0.
-- x is taken for the callers' argument list and not read.
create function dbo.Count_12T(p_obj uuid, p_qty numeric, p_x uuid) returns text
language sql stable parallel safe as $$
    select trim_scale(c.q1)::text || case when c.q2 <> 0 then '/' || trim_scale(c.q2)::text else '' end
      from dbo.count_parts(p_obj, p_qty) c
     where p_obj is not null
$$;

-- The base quantity of q1 base units and q2 second units, q1 + q2 × RATE to 7 decimals (a Null quantity
-- counts as 0). The goods come as the text of their id, braces allowed; any other text answers Null.
-- msr is taken for the callers' argument list and not read.
create function dbo.Count_0M(p_goods text, p_msr uuid, p_q1 numeric, p_q2 numeric) returns numeric
language plpgsql stable parallel safe as $$
begin
    if p_goods is null or p_goods !~* '^\s*\{?[0-9a-f]{8}-?([0-9a-f]{4}-?){3}[0-9a-f]{12}\}?\s*$' then
        return null;
    end if;
    return round(coalesce(p_q1, 0)
                 + coalesce(p_q2, 0) * coalesce(dbo.msr2_rate(btrim(p_goods)::uuid), 1), 7);
end
$$;

-- The points on a discount card at the end of day d (Null d: today): its credit balance on the account
-- of theme A_62_B, where bonuses and imported accumulations are credited; 0 without a card or account.
create function dbo.KroSum(p_card uuid, p_date timestamp) returns numeric
language sql stable as $$
    select case when p_card is null or a.id is null then 0
                else dbo.P_Pul(0, a.id, p_card, null, null, null, coalesce(p_date, current_date), 41) end
      from (select dbo.TemaUnitID('A_62_B') as id) a
$$;

-- The discount percentage of a card: its own Price, cut to 0..100, while the card is valid at d (Null
-- d: today); 0 otherwise and for what is not a DISCOUNT object. The amount does not change it.
create function dbo.KroPrc(p_card uuid, p_amount numeric, p_date timestamp) returns numeric
language sql stable parallel safe as $$
    select coalesce((select round(least(greatest(o.Price, 0), 100), 2)
                       from dbo.Object o
                      where o.RowGuid = p_card and o.ClassID = 'DISCOUNT'
                        and coalesce(p_date, current_date)::date
                            between coalesce(o.ValidFrom, '-infinity') and coalesce(o.ValidTo, 'infinity')), 0)
$$;

-- The goods, batch, price and quantity for a code scanned or typed into a document row.
-- Goods: GoodsID when given (Mode 1); else the code as an extra barcode (AsoBC) or the goods' barcode
-- (Mode 2), as a goods code (Mode 1), and with ExtSearch as a batch's serial number or code (Mode 3).
-- Batch: the one found, else SeriesID when it is a batch of the goods. Price: P_Price of TypePrice (when
-- empty the kind's PRICETYPE, else 0) at the date in the stock, 0 when none. San 1; Size and Color of
-- the barcode, else of the batch; RowID the row that brought the batch in; BarCode as given. Nothing
-- found: Mode 0, San 0, no goods or batch, and why in Txt. TypeDoc and HuxID are not read.
create function dbo.GetGoods(p_typedoc integer, p_vdcid uuid, p_date timestamp, p_stock uuid, p_hux uuid,
                             p_typeprice text, p_barcode text, p_goods uuid, p_series uuid, p_ext boolean)
returns table (BarCode text, GoodsID uuid, SeriesID uuid, RowID uuid, Price numeric, San numeric,
               Prc integer, Mode integer, Size text, Color text, Txt text)
language plpgsql stable as $$
declare
    v_code citext := nullif(btrim(p_barcode), '');
    v_goods uuid;
    v_batch uuid;
    v_bc uuid;
    v_mode integer := 1;
    v_type text;
begin
    if p_goods is not null then
        select o.RowGuid into v_goods from dbo.Object o where o.RowGuid = p_goods;
    elsif v_code is not null then
        select b.GoodsID, b.RowGuid into v_goods, v_bc from dbo.AsoBC b where b.BarCode = v_code
         order by b.GoodsID limit 1;
        if v_goods is null then
            select o.RowGuid into v_goods from dbo.Object o where o.ClassID = 'GOODS' and o.BarCode = v_code
             order by o.Code limit 1;
        end if;
        if v_goods is not null then
            v_mode := 2;
        else
            select o.RowGuid into v_goods from dbo.Object o where o.ClassID = 'GOODS' and o.Code = v_code;
        end if;
        if v_goods is null and p_ext then
            v_mode := 3;
            select a.MasterID, a.Rowguid into v_goods, v_batch
              from dbo.Aso a left join dbo.Object s on s.RowGuid = a.SerID
             where coalesce(s.Code, a.Code) = v_code
             order by a.DateID nulls last, a.Rowguid limit 1;
        end if;
    end if;

    if v_goods is null then
        return query select p_barcode, null::uuid, null::uuid, null::uuid, 0::numeric, 0::numeric, 0, 0,
                            null::text, null::text,
                            case when p_goods is not null then 'Товар не найден'
                                 when v_code is null then 'Не указан код товара'
                                 else left(format('Товар с кодом «%s» не найден', v_code), 500) end;
        return;
    end if;

    if v_batch is null then
        select a.Rowguid into v_batch from dbo.Aso a where a.Rowguid = p_series and a.MasterID = v_goods;
    end if;
    if v_bc is null and v_code is not null then
        select b.RowGuid into v_bc from dbo.AsoBC b where b.GoodsID = v_goods and b.BarCode = v_code;
    end if;
    v_type := coalesce(nullif(btrim(p_typeprice), ''), nullif(btrim(dbo.GetMvl(p_vdcid, 'PRICETYPE')), ''), '0');
    return query
    select p_barcode, v_goods, v_batch, (select a.RowID from dbo.Aso a where a.Rowguid = v_batch),
           coalesce(round(dbo.P_Price(v_type, p_date, p_stock, v_goods, v_batch), 4), 0), 1::numeric, 0, v_mode,
           dbo.F_Size(coalesce(v_bc, v_batch)), dbo.F_Color(coalesce(v_bc, v_batch)), ''::text;
end
$$;
