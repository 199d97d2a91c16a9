-- Goods: batches, units of measure, sizes and colours.

-- The batch of the goods with those features; a feature given as Null is not asked.
create function dbo.AsoID(p_goods uuid, p_lot text, p_barcode text, p_valid date) returns uuid
language sql stable parallel safe as $$
    select a.Rowguid from dbo.Aso a
      left join dbo.AsoBC b on b.RowGuid = a.BarID
     where a.MasterID = p_goods
       and (p_lot is null or a.Code = p_lot::citext)
       and (p_barcode is null or b.BarCode = p_barcode::citext)
       and (p_valid is null or a.DateID = p_valid)
     order by a.DateID nulls last, a.Code, a.Rowguid
     limit 1
$$;

-- The unit's title; the goods' own unit (its reference MEASURE) when none is given.
create function dbo.MsrTitle(p_goods uuid, p_msr uuid, p_kind integer) returns text
language sql stable parallel safe as $$
    select dbo.ObjectTitle(p_kind, coalesce(p_msr, dbo.GetRvl(p_goods, 'MEASURE')))
$$;

-- How many base units one unit holds (the unit's RATE); 1 for the goods' own unit and for a unit
-- without a rate.
create function dbo.MsrRate(p_goods uuid, p_msr uuid) returns double precision
language sql stable parallel safe as $$
    select case when p_msr is null or p_msr = dbo.GetRvl(p_goods, 'MEASURE') then 1::double precision
                else coalesce(nullif(dbo.GetFvl(p_msr, 'RATE'), 0), 1) end
$$;

-- Size and colour of a goods barcode (AsoBC) or of a batch through its barcode: the title of the
-- SIZE or COLORGOODS object of that code, else the code itself.
create function dbo.asobc_of(p_id uuid) returns setof dbo.AsoBC
language sql stable parallel safe as $$
    select b.* from dbo.AsoBC b where b.RowGuid = p_id
    union all
    select b.* from dbo.Aso a join dbo.AsoBC b on b.RowGuid = a.BarID where a.Rowguid = p_id
    limit 1
$$;

create function dbo.F_Size(p_id uuid) returns text
language sql stable parallel safe as $$
    select coalesce(dbo.TitleByCode('SIZE', b.SizeG::text), b.SizeG::text) from dbo.asobc_of(p_id) b
$$;

create function dbo.F_Color(p_id uuid) returns text
language sql stable parallel safe as $$
    select coalesce(dbo.TitleByCode('COLORGOODS', b.ColorG::text), b.ColorG::text) from dbo.asobc_of(p_id) b
$$;
