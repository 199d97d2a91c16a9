-- Merging goods and counterparties: every document, document row, posting, batch, consignor entry,
-- reservation and document attribute that names the source names the target afterwards. The balance upkeep of UnAct
-- rebuilds the cells of both, so cells that now coincide merge. One statement (CALL), so a failure
-- leaves everything as it was.

-- Refuses a move that has nothing sound to do: the same object twice, or an id that is not an object of
-- the class.
create function dbo.move_check(p_class text, p_src uuid, p_dst uuid, p_what text) returns void
language plpgsql stable as $$
begin
    if p_src is not distinct from p_dst then
        raise exception 'Нельзя перенести движения %а на самого себя', p_what using errcode = 'ZL050';
    end if;
    if p_src is null or not exists (select 1 from dbo.Object where RowGuid = p_src and ClassID = p_class::citext) then
        raise exception 'Перенос не выполнен: исходный % {%} не найден', p_what, upper(coalesce(p_src::text, ''))
            using errcode = 'ZL051';
    end if;
    if p_dst is null or not exists (select 1 from dbo.Object where RowGuid = p_dst and ClassID = p_class::citext) then
        raise exception 'Перенос не выполнен: % {%}, которому переносятся движения, не найден', p_what,
            upper(coalesce(p_dst::text, ''))
            using errcode = 'ZL052';
    end if;
end
$$;

-- Rewrites every reference to p_src as p_dst (with the code beside an id where a table keeps one). Ids are
-- unique across classes, so a column that never names an object of the class is simply not touched.
create function dbo.move_references(p_src uuid, p_dst uuid) returns void
language plpgsql
set jit = off as $$
declare
    was text := dbo.doc_write_begin();
    c citext := (select Code from dbo.Object where RowGuid = p_dst);
    t text;
    -- The six analytic columns and their codes, alike in the four tables that keep them (table names
    -- are this routine's own, values are parameters).
    analytics constant text := 'update dbo.%I
       set Un_1_ID = case when Un_1_ID = $1 then $2 else Un_1_ID end,
           Un_1 = case when Un_1_ID = $1 then $3 else Un_1 end,
           Un_2_ID = case when Un_2_ID = $1 then $2 else Un_2_ID end,
           Un_2 = case when Un_2_ID = $1 then $3 else Un_2 end,
           Un_3_ID = case when Un_3_ID = $1 then $2 else Un_3_ID end,
           Un_3 = case when Un_3_ID = $1 then $3 else Un_3 end,
           Cor_1_ID = case when Cor_1_ID = $1 then $2 else Cor_1_ID end,
           Cor_1 = case when Cor_1_ID = $1 then $3 else Cor_1 end,
           Cor_2_ID = case when Cor_2_ID = $1 then $2 else Cor_2_ID end,
           Cor_2 = case when Cor_2_ID = $1 then $3 else Cor_2 end,
           Cor_3_ID = case when Cor_3_ID = $1 then $2 else Cor_3_ID end,
           Cor_3 = case when Cor_3_ID = $1 then $3 else Cor_3 end
     where $1 in (Un_1_ID, Un_2_ID, Un_3_ID, Cor_1_ID, Cor_2_ID, Cor_3_ID)';
begin
    -- Headers of goods documents (their codes follow by trigger).
    update dbo.DocHeader
       set AgentID = case when AgentID = p_src then p_dst else AgentID end,
           ContragentID = case when ContragentID = p_src then p_dst else ContragentID end,
           MolID = case when MolID = p_src then p_dst else MolID end
     where p_src in (AgentID, ContragentID, MolID);

    -- Analytics of accounting headers, their rows and goods rows.
    foreach t in array array['doc01', 'doc02', 'docaction'] loop
        execute format(analytics, t) using p_src, p_dst, c;
    end loop;

    -- Batches first, so that the rebuilt balance rows take their consignor from them.
    update dbo.Aso
       set MasterID = case when MasterID = p_src then p_dst else MasterID end,
           HuxID = case when HuxID = p_src then p_dst else HuxID end
     where p_src in (MasterID, HuxID);

    -- Both rows of every pair change in this one statement, so each stays the other's mirror.
    execute format(analytics, 'unact') using p_src, p_dst, c;
    -- Cells whose postings did not move keep their consignor column from the batch.
    update dbo.UnSaldo set CONTRAGENTID = p_dst where CONTRAGENTID = p_src;

    update dbo.UnActHux
       set HuxID = case when HuxID = p_src then p_dst else HuxID end,
           GoodsID = case when GoodsID = p_src then p_dst else GoodsID end
     where p_src in (HuxID, GoodsID);
    update dbo.DocInw
       set Un_2_ID = p_dst, Un_2 = c
     where Un_2_ID = p_src;
    update dbo.DocGoods set GoodsID = p_dst, GoodsCode = c where GoodsID = p_src;
    update dbo.DocPoly set ProductID = p_dst, Product = c where ProductID = p_src;
    update dbo.Recipe set CodeID = p_dst, Code = c where CodeID = p_src;
    update dbo.ReserveGoods
       set HuxID = case when HuxID = p_src then p_dst else HuxID end,
           GoodsID = case when GoodsID = p_src then p_dst else GoodsID end
     where p_src in (HuxID, GoodsID);
    update dbo.Rls03 set ContragentID = p_dst where ContragentID = p_src;
    update dbo.HDP03 set ContragentID = p_dst, Contragent = c where ContragentID = p_src;
    update dbo.Doc350 set AgentID = p_dst where AgentID = p_src;

    -- Barcodes: the target keeps its own row of a barcode both have; batches follow to it.
    update dbo.Aso a
       set BarID = t.RowGuid
      from dbo.AsoBC s join dbo.AsoBC t on t.GoodsID = p_dst and t.BarCode = s.BarCode
     where s.GoodsID = p_src and a.BarID = s.RowGuid;
    delete from dbo.AsoBC s
     where s.GoodsID = p_src and exists (select 1 from dbo.AsoBC t where t.GoodsID = p_dst and t.BarCode = s.BarCode);
    update dbo.AsoBC set GoodsID = p_dst where GoodsID = p_src;

    -- References kept as attributes of documents, their rows and batches (trade agent, counterparty,
    -- ...): of every owner that is not an object, so no kind of document is left out.
    update dbo.VarRvl v
       set RVL = p_dst
     where v.RVL = p_src
       and not exists (select 1 from dbo.Object o where o.RowGuid = v.MasterID);

    perform dbo.doc_write_end(was);
end
$$;

-- Moves all movements of a goods item to another (merging goods cards).
create procedure dbo.GoodsAction_Move(p_src uuid, p_dst uuid)
language plpgsql as $$
begin
    perform dbo.move_check('GOODS', p_src, p_dst, 'товар');
    perform dbo.move_references(p_src, p_dst);
end
$$;

-- The earliest and latest dates of the documents and postings that name a counterparty: a user locked
-- to today's documents may move none of another day.
create function dbo.hux_period_check(p_hux uuid) returns void
language plpgsql stable as $$
declare
    lo timestamp;
    hi timestamp;
begin
    select min(d), max(d) into lo, hi
      from (select u.DocDate as d from dbo.UnAct u
             where p_hux in (u.Un_1_ID, u.Un_2_ID, u.Un_3_ID, u.Cor_1_ID, u.Cor_2_ID, u.Cor_3_ID)
            union all
            select h.DocDate from dbo.DocHeader h
             where p_hux in (h.AgentID, h.ContragentID, h.MolID)
                or exists (select 1 from dbo.DocAction a
                            where a.MasterID = h.Rowguid
                              and p_hux in (a.Un_1_ID, a.Un_2_ID, a.Un_3_ID, a.Cor_1_ID, a.Cor_2_ID, a.Cor_3_ID))
            union all
            select h.DocDate from dbo.Doc01 h
             where p_hux in (h.Un_1_ID, h.Un_2_ID, h.Un_3_ID, h.Cor_1_ID, h.Cor_2_ID, h.Cor_3_ID)
                or exists (select 1 from dbo.Doc02 r
                            where r.MasterID = h.Rowguid
                              and p_hux in (r.Un_1_ID, r.Un_2_ID, r.Un_3_ID, r.Cor_1_ID, r.Cor_2_ID, r.Cor_3_ID))
            union all
            select h.DocDate from dbo.HDP03 h where h.ContragentID = p_hux
            union all
            select h.DocDate from dbo.Doc350 h where h.AgentID = p_hux) x;
    perform dbo.period_check(lo);
    perform dbo.period_check(hi);
end
$$;

-- Moves all documents, payments and postings of a counterparty to another.
create procedure dbo.HuxAction_Move(p_src uuid, p_dst uuid)
language plpgsql as $$
begin
    perform dbo.move_check('CONTRAGENT', p_src, p_dst, 'контрагент');
    perform dbo.hux_period_check(p_src);
    perform dbo.move_references(p_src, p_dst);
end
$$;

-- Merges a counterparty into another and deletes it: its documents, payments and postings move
-- (HuxAction_Move), the attributes and lists of other objects that name it and the objects under it
-- (contracts, ...) follow to the target, and it goes. One statement: a refusal leaves both as they were.
create procedure dbo.Hux_Merge(p_src uuid, p_dst uuid)
language plpgsql as $$
declare
    was text;
    c citext := (select o.Code from dbo.Object o where o.RowGuid = p_dst);
    u uuid := dbo.login_user();
begin
    -- The routine runs as the owner: the user's right to delete counterparties is checked here.
    if not dbo.is_admin() and (u is null or dbo.right_refused(u, (select o.RowGuid from dbo.Object o
                                                                      where o.ClassID = 'CLASS'
                                                                        and o.Code = 'CONTRAGENT'), 3)) then
        raise exception 'У вас нет права на удаление объектов в справочнике «%»',
            coalesce((select coalesce(o.Title, o.Code::text) from dbo.Object o
                       where o.ClassID = 'CLASS' and o.Code = 'CONTRAGENT'), 'CONTRAGENT')
            using errcode = 'ZL085';
    end if;
    call dbo.HuxAction_Move(p_src, p_dst);
    was := dbo.doc_write_begin();
    update dbo.VarRvl set RVL = p_dst where RVL = p_src and MasterID <> p_src;
    delete from dbo.Object_Msk m
     where m.MskID = p_src
       and exists (select 1 from dbo.Object_Msk t
                    where t.MasterID = m.MasterID and t.CodeID = m.CodeID and t.MskID = p_dst);
    update dbo.Object_Msk set MskID = p_dst, CodeMsk = c where MskID = p_src and CodeID <> p_src;
    update dbo.Object set ParentID = p_dst, ParentCode = c where ParentID = p_src;
    delete from dbo.Object where RowGuid = p_src;
    perform dbo.doc_write_end(was);
end
$$;
