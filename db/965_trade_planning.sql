-- The trade window's purchase planning turns its rows into an order or a transfer, and its dump for a
-- sales agent's database lists the dictionaries the agent works with.

-- A new goods document of the kind from the planning rows (goods, price, quantity; rows of quantity 0 are
-- left out): the header of today, numbered by the server, its rows in the order given and its sum, all in
-- the caller's transaction. The rights and period checks of the header tables apply as to any insert.
create function dbo.trade_plan_document(p_vdc uuid, p_type integer, p_goods uuid[], p_price double precision[],
                                        p_san double precision[])
returns uuid
language plpgsql as $$
declare
    v_id uuid := gen_random_uuid();
begin
    insert into dbo.DocHeader (Rowguid, DocDate, Date_Up, VDCID, TypeDoc, TypePay, TypePrice, Closed, Flg)
    values (v_id, current_date, date_trunc('month', current_date)::date, p_vdc, p_type, 0,
            coalesce(nullif(left(btrim(dbo.GetMvl(p_vdc, 'PRICETYPE')), 2), ''), '0'), false, false);
    insert into dbo.DocAction (MasterID, VDCID, Ord, Cor_2_ID, Cor_2, Price, San_1, CountAction, SumAction)
    select v_id, p_vdc, row_number() over (order by r.n), r.goods, o.Code, coalesce(r.price, 0), r.san, r.san,
           round(coalesce(r.price, 0)::numeric * r.san::numeric, 4)
      from unnest(p_goods, p_price, p_san) with ordinality as r(goods, price, san, n)
      left join dbo.Object o on o.RowGuid = r.goods
     where coalesce(r.san, 0) <> 0;
    update dbo.DocHeader
       set DocSum = coalesce((select sum(a.SumAction) from dbo.DocAction a where a.MasterID = v_id), 0)
     where Rowguid = v_id;
    return v_id;
end
$$;

-- The dictionaries a sales agent's database takes: stocks, goods groups, goods with their group, unit,
-- barcode and price, and the counterparties with their group.
create function dbo.M_QivList()
returns table (ClassID text, Code text, Title text, ParentCode text, Measure text, BarCode text, Price numeric)
language sql stable as $$
    select o.ClassID::text, o.Code::text, o.Title, p.Code::text,
           case when o.ClassID = 'GOODS' then dbo.ObjectTitle(1, dbo.GetRvl(o.RowGuid, 'MEASURE')) end,
           o.BarCode::text, o.Price
      from dbo.Object o
      left join dbo.Object p on p.RowGuid = coalesce(o.ParentID, dbo.GetRvl(o.RowGuid, 'GROUP'))
     where o.ClassID in ('STOCK', 'GROUPGOODS', 'GOODS', 'CONTRAGENT')
     order by case o.ClassID when 'STOCK' then 1 when 'GROUPGOODS' then 2 when 'GOODS' then 3 else 4 end, o.Code
$$;
