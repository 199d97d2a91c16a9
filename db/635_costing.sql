-- Costing in document order. An issue takes the price cells left after every issue dated before it,
-- whatever order documents were activated in: when a document changes what a stock holds of a goods
-- (activated, deactivated, deleted), the issues of those goods and stocks dated from its date on are
-- costed again after it, oldest first, in the same transaction. Only goods cells without a batch are
-- costed by order; a batch is taken at its own cost.

-- The stocks and goods a document's rows and postings name (a superset of the goods cells it moves).
create function dbo.doc_goods_keys(p_id uuid) returns table (stock uuid, goods uuid)
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
begin
    return query
    select distinct k.stock, k.goods
      from (select s.stock, a.Cor_2_ID as goods
              from dbo.DocAction a
              left join dbo.DocHeader h on h.Rowguid = a.MasterID
             cross join lateral (values (h.ContragentID), (h.AgentID), (a.Cor_1_ID)) s(stock)
             where a.MasterID = p_id
            union all
            select h.AgentID, m.GoodsID from dbo.DocGoods m join dbo.DocHeader h on h.Rowguid = m.DocID
             where m.DocID = p_id
            union all
            select r.Un_1_ID, r.Un_2_ID from dbo.Doc02 r where r.MasterID = p_id
            union all
            select r.Cor_1_ID, r.Cor_2_ID from dbo.Doc02 r where r.MasterID = p_id
            union all
            select u.Un_1_ID, u.Un_2_ID from dbo.UnAct u where u.SourceID = p_id and u.Un_3_ID is null) k
     where k.stock is not null and k.goods is not null;
end
$$;

-- Locks a set of stocks and goods until the transaction ends, in one order whoever asks: a retail stock as a
-- whole (its markup share reads the stock's balances), any other per goods.
create function dbo.goods_lock(p_stock uuid[], p_goods uuid[]) returns void
language plpgsql
set plan_cache_mode = force_generic_plan as $$
begin
    perform count(pg_advisory_xact_lock(7302, k.h))
       from (select distinct hashtext(x.stock::text || coalesce('/' || x.goods::text, '')) as h
               from (select k.stock, case when r.MasterID is null then k.goods end as goods
                       from unnest(p_stock, p_goods) k(stock, goods)
                       left join dbo.VarIvl r on r.MasterID = k.stock and r.FieldName = 'TYPESTOCK' and r.IVL = 3) x
              order by 1) k;
end
$$;

-- What an activation, deactivation or deletion takes before it reads anything, held to its end: the ledger
-- lock shared (maintenance routines take it alone) and the stocks and goods the document names, so that
-- documents of the same goods and stock are costed one after the other while others run side by side.
create function dbo.doc_lock(p_id uuid) returns void
language plpgsql as $$
begin
    perform pg_advisory_xact_lock_shared(7301001);
    perform dbo.goods_lock(array_agg(k.stock), array_agg(k.goods)) from dbo.doc_goods_keys(p_id) k;
end
$$;

-- Every active goods document that issues the document's goods from its stocks on or after its date (and,
-- through transfers, from the stocks those reach, which are locked as they are found), in document order,
-- for dbo.doc_recost_end. The caller holds dbo.doc_lock.
create function dbo.doc_recost_begin(p_id uuid, p_date timestamp default null) returns uuid[]
language plpgsql
set jit = off
set plan_cache_mode = force_custom_plan as $$
declare
    v_date timestamp;
    ks uuid[];
    kg uuid[];
    seen uuid[] := '{}';
    fresh uuid[];
    ordered uuid[];
    keyed uuid[];
begin
    -- A small document's few keys keep one plan for the session: planning the search anew would cost
    -- more than running it. Undone when the routine returns.
    perform set_config('plan_cache_mode', 'force_generic_plan', true);
    v_date := coalesce(p_date, (select DocDate from dbo.DocHeader where Rowguid = p_id),
                       (select DocDate from dbo.Doc01 where Rowguid = p_id));
    if v_date is null then
        return '{}';
    end if;
    keyed := array(select k.id from dbo.acc_keyed_ids() k(id));
    select array_agg(k.stock), array_agg(k.goods) into ks, kg from dbo.doc_goods_keys(p_id) k;
    if cardinality(ks) > 64 then
        perform set_config('plan_cache_mode', 'force_custom_plan', true);
    end if;
    while ks is not null loop
        perform dbo.goods_lock(ks, kg);
        select array_agg(distinct u.SourceID) into fresh
          from unnest(ks, kg) k(stock, goods)
          join dbo.UnAct u on u.UnitID = any (keyed) and u.Un_1_ID = k.stock and u.Un_2_ID = k.goods and u.Un_3_ID is null
                          and u.Date_Up >= date_trunc('month', v_date)::date
         where u.Side = 2 and u.Origin = 1 and u.DocDate >= v_date and u.SourceID <> p_id
           and u.SourceID <> all (seen)
           and exists (select 1 from dbo.DocHeader h where h.Rowguid = u.SourceID);
        exit when fresh is null;
        seen := seen || fresh;
        -- What those documents put into other stocks (a transfer's receiver) is taken by later issues there.
        select array_agg(x.stock), array_agg(x.goods) into ks, kg
          from (select distinct u.Un_1_ID as stock, u.Un_2_ID as goods
                  from dbo.UnAct u
                 where u.SourceID = any (fresh) and u.Side = 1 and u.Origin = 1 and u.Un_3_ID is null
                   and u.Un_1_ID is not null and u.Un_2_ID is not null
                   and u.UnitID = any (keyed)) x;
    end loop;
    if cardinality(seen) = 0 then
        return '{}';
    end if;
    select array_agg(h.Rowguid order by h.DocDate, h.DocNum, h.Rowguid) into ordered
      from dbo.DocHeader h where h.Rowguid = any (seen);
    return ordered;
end
$$;

-- Costs again, oldest first, the documents dbo.doc_recost_begin found: each takes its cells from what the
-- ones before it left, and is written anew only where that changed its postings. A refusal names the
-- document that could not be costed, after the caller's own first line when it gives one.
create function dbo.doc_recost_end(p_docs uuid[], p_refusal text default null, p_state text default 'ZL001')
returns void
language plpgsql
set jit = off as $$
declare
    d uuid;
    msg text;
begin
    foreach d in array coalesce(p_docs, '{}') loop
        begin
            perform dbo.doc_post('docheader', d, true);
        exception when others then
            get stacked diagnostics msg = message_text;
            if sqlstate in ('40P01', '40001', '55P03', '57014') then
                raise;
            end if;
            raise exception using errcode = p_state,
                message = concat(p_refusal || E'\n',
                                 format('себестоимость документа «%s» не пересчитана: %s', dbo.doc_title(d), msg));
        end;
    end loop;
end
$$;

-- A set of entries and a document's stored activation postings, each as one comparable text: the same
-- text means the same postings (cells, amounts, quantities, prices), in whatever order they were written.
create function dbo.doc_entries_text(p_entries dbo.post_entry[]) returns text
language sql immutable as $$
    select coalesce(string_agg(t, E'\n' order by t), '')
      from (select format('%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s', e.RowID, e.DrUnit, e.DrAn1, e.DrAn2,
                           e.DrAn3, e.CrUnit, e.CrAn1, e.CrAn2, e.CrAn3, e.Pul::numeric(19, 4),
                           e.San::numeric(19, 7), e.Price::numeric(19, 4), e.QivID) as t
              from unnest(p_entries) e) x
$$;

create function dbo.doc_postings_text(p_id uuid) returns text
language sql stable as $$
    select coalesce(string_agg(t, E'\n' order by t), '')
      from (select format('%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s', d.RowID, d.UnitID, d.Un_1_ID, d.Un_2_ID,
                           d.Un_3_ID, d.CorID, d.Cor_1_ID, d.Cor_2_ID, d.Cor_3_ID, d.Pul_D_A,
                           case when d.San_D_A <> 0 then d.San_D_A else c.San_C_A end, d.Price, d.QivID) as t
              from dbo.UnAct d
              join dbo.UnAct c on c.EntryID = d.EntryID and c.Side = 2
             where d.SourceID = p_id and d.Origin = 1 and d.Side = 1) x
$$;
