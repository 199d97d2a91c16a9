-- The goods window's lookups over batches and units, and the merge of goods cards.
-- Each lookup is defined here only when no earlier script has it, so that the sheets' scripts may
-- rely on the same names.

create or replace function pg_temp.define_once(p_name text, p_body text) returns void
language plpgsql as $$
begin
    if not exists (select 1 from pg_proc p join pg_namespace n on n.oid = p.pronamespace
                    where n.nspname = 'dbo' and p.proname = lower(p_name)) then
        execute p_body;
    end if;
end
$$;

-- The unit goods are counted in by the box: the goods' second unit (MEASURE_2), else its own.
select pg_temp.define_once('MsrGoods', $f$
create function dbo.MsrGoods(p_goods uuid) returns uuid
language sql stable parallel safe as $b$
    select coalesce(dbo.GetRvl(p_goods, 'MEASURE_2'), dbo.GetRvl(p_goods, 'MEASURE'))
$b$
$f$);

-- The consignor of a batch taken on consignment (kind 1), Null for a batch of our own.
select pg_temp.define_once('GoodsHux', $f$
create function dbo.GoodsHux(p_batch uuid, p_kind integer) returns uuid
language sql stable parallel safe as $b$
    select a.HuxID from dbo.Aso a where a.Rowguid = p_batch and p_kind = 1
$b$
$f$);

-- The title of the batch's consignor; the goods is the callers' and not read.
select pg_temp.define_once('GoodsHuxTitle', $f$
create function dbo.GoodsHuxTitle(p_goods uuid, p_batch uuid) returns text
language sql stable parallel safe as $b$
    select dbo.ObjectTitle(1, a.HuxID) from dbo.Aso a where a.Rowguid = p_batch
$b$
$f$);

select pg_temp.define_once('AsoSizeT', $f$
create function dbo.AsoSizeT(p_batch uuid) returns text
language sql stable parallel safe as $b$
    select dbo.F_Size(p_batch)
$b$
$f$);

select pg_temp.define_once('AsoColorT', $f$
create function dbo.AsoColorT(p_batch uuid) returns text
language sql stable parallel safe as $b$
    select dbo.F_Color(p_batch)
$b$
$f$);

-- The validity date of a batch.
select pg_temp.define_once('AsoDate', $f$
create function dbo.AsoDate(p_batch uuid) returns date
language sql stable parallel safe as $b$
    select a.DateID from dbo.Aso a where a.Rowguid = p_batch
$b$
$f$);

-- The barcode a batch is scanned by: its own, else its goods'.
select pg_temp.define_once('F_BarCode', $f$
create function dbo.F_BarCode(p_batch uuid) returns text
language sql stable parallel safe as $b$
    select coalesce(b.BarCode::text, o.BarCode::text)
      from dbo.Aso a left join dbo.AsoBC b on b.RowGuid = a.BarID left join dbo.Object o on o.RowGuid = a.MasterID
     where a.Rowguid = p_batch
$b$
$f$);

-- Merges a goods card into another: every movement, batch and barcode of the source goes to the target
-- (GoodsAction_Move), the target's issues are costed again, the attributes and lists of other objects that name the source name the target,
-- the source's code becomes an extra barcode of the target unless it is one already, and the source
-- goes. One statement: a refusal leaves both cards as they were.
create procedure dbo.Goods_Merge(p_src uuid, p_dst uuid)
language plpgsql as $$
declare
    was text := dbo.doc_write_begin();
    c citext := (select o.Code from dbo.Object o where o.RowGuid = p_src);
    since timestamp := (select min(u.DocDate) from dbo.UnAct u where u.Un_2_ID in (p_src, p_dst));
begin
    call dbo.GoodsAction_Move(p_src, p_dst);
    -- The target's cells now hold the source's receipts too: its issues from the first movement of either
    -- on are costed again in document order, as an activation would cost them.
    perform dbo.doc_recost_end(array(
        select h.Rowguid from dbo.DocHeader h
         where h.Closed and h.Rowguid in (select u.SourceID from dbo.UnAct u
                                           where u.Un_2_ID = p_dst and u.Side = 2 and u.Origin = 1
                                             and u.DocDate >= since)
         order by h.DocDate, h.DocNum, h.Rowguid),
        'Товары не объединены');
    update dbo.VarRvl set RVL = p_dst where RVL = p_src and MasterID <> p_src;
    delete from dbo.Object_Msk m
     where m.MskID = p_src
       and exists (select 1 from dbo.Object_Msk t
                    where t.MasterID = m.MasterID and t.CodeID = m.CodeID and t.MskID = p_dst);
    update dbo.Object_Msk set MskID = p_dst, CodeMsk = (select o.Code from dbo.Object o where o.RowGuid = p_dst)
     where MskID = p_src and CodeID <> p_src;
    delete from dbo.Object where RowGuid = p_src;
    if coalesce(c, '') <> '' and not exists (select 1 from dbo.AsoBC b where b.GoodsID = p_dst and b.BarCode = c) then
        insert into dbo.AsoBC (GoodsID, BarCode) values (p_dst, c);
    end if;
    perform dbo.doc_write_end(was);
end
$$;
