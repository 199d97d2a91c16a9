-- Deleting documents: the header's delete takes its postings, rows, relations and attributes with it and
-- leaves one journal event (type 105) for the copy the client writes. Refusals raise ZL003.

-- The kind title, number and date a document is known by in the journal.
create function dbo.doc_event_text(p_vdc uuid, p_num integer, p_date timestamp) returns text
language sql stable as $$
    select concat_ws(' ', coalesce((select coalesce(Title, Code::text) from dbo.Object where RowGuid = p_vdc), 'Документ'),
                     '№ ' || coalesce(p_num::text, ''), 'от ' || to_char(p_date, 'DD.MM.YYYY'))
$$;

-- How the journal names a document of any header table, for refusals.
create function dbo.doc_title(p_id uuid) returns text
language sql stable as $$
    select coalesce((select dbo.doc_event_text(VDCID, DocNum, DocDate) from dbo.DocHeader where Rowguid = p_id),
                    (select dbo.doc_event_text(VDCID, DocNum, DocDate) from dbo.Doc01 where Rowguid = p_id),
                    (select dbo.doc_event_text(VDCID, DocNum, coalesce(DocDate, Date_Up)) from dbo.HDP03
                      where RowGuid = p_id),
                    'документ {' || upper(p_id::text) || '}')
$$;

create index doc02_un_2_id on dbo.Doc02 (Un_2_ID);
create index doc02_cor_2_id on dbo.Doc02 (Cor_2_ID);

-- The other documents whose postings or rows name a document (a payment of a sale, a return relating to
-- it, a document made from it), at most a few, each as the journal names it.
create function dbo.doc_referrers(p_id uuid, p_limit integer default 5) returns text[]
language sql stable as $$
    select array(
        select coalesce(dbo.doc_title(r.doc), 'проводки без документа')
          from (select u.SourceID as doc from dbo.UnAct u
                 where (u.Un_1_ID = p_id or u.Un_2_ID = p_id) and u.SourceID is distinct from p_id
                union
                select r.MasterID from dbo.Doc02 r where (r.Un_2_ID = p_id or r.Cor_2_ID = p_id) and r.MasterID <> p_id
                union
                select w.MasterID from dbo.Wendrix w where w.DocID = p_id and w.MasterID <> p_id
                union
                select h.Rowguid from dbo.DocHeader h where h.DocID = p_id and h.Rowguid <> p_id) r
         order by 1
         limit p_limit)
$$;

create function dbo.doc_before_delete() returns trigger
language plpgsql as $$
declare
    refs text[];
begin
    perform dbo.doc_lock(old.RowGuid);
    if tg_table_name <> 'doc350' then
        refs := dbo.doc_referrers(old.RowGuid);
        if cardinality(refs) > 0 then
            raise exception 'Документ нельзя удалить: на него ссылаются %', array_to_string(refs, ', ')
                using errcode = 'ZL003';
        end if;
    end if;
    if tg_table_name = 'rls01' then
        if old.Pvv then
            raise exception 'Расчётный листок % закрыт: его нельзя удалить', coalesce(old.PersonCode::text, '')
                using errcode = 'ZL003';
        end if;
    end if;
    if tg_table_name = 'doc350' then
        if exists (select 1 from dbo.DocHeader where ContractID = old.Rowguid)
           or exists (select 1 from dbo.Doc01 where ContractID = old.Rowguid) then
            raise exception 'Смену нельзя удалить: к ней относятся документы' using errcode = 'ZL003';
        end if;
        return old;
    end if;
    if exists (select 1 from dbo.UnActHux where SourceID = old.RowGuid and DocID is not null) then
        raise exception 'Документ нельзя удалить: его товары комиссионера уже включены в расчёт с комиссионером'
            using errcode = 'ZL003';
    end if;
    if tg_table_name = 'hdp03' and exists (
            select 1 from dbo.Rls03 r join dbo.RLS01 c on c.RowGuid = r.MasterID
             where r.SourceID = old.RowGuid and c.Pvv) then
        raise exception 'Документ нельзя удалить: он вошёл в закрытый расчётный листок' using errcode = 'ZL003';
    end if;
    return old;
end
$$;

-- Everything that hangs on the deleted header goes in the same statement.
create function dbo.doc_after_delete() returns trigger
language plpgsql as $$
declare
    was text := dbo.doc_write_begin();
    id uuid := old.RowGuid;
    rows uuid[];
    v_vdc uuid;
    v_num integer;
    v_date timestamp;
    later uuid[];
begin
    if tg_table_name in ('docheader', 'doc01') then
        later := dbo.doc_recost_begin(id, old.DocDate);
    end if;
    delete from dbo.UnAct where SourceID = id;
    delete from dbo.UnActHux where SourceID = id and DocID is null;
    with d as (delete from dbo.DocAction where MasterID = id returning RowGuid)
    select array_agg(RowGuid) into rows from d;
    delete from dbo.DocGoods where DocID = id;
    delete from dbo.DocPay where PayID = id;
    delete from dbo.Wendrix where MasterID = id;
    delete from dbo.DocStates where DocID = id;
    if tg_table_name = 'rls01' then
        delete from dbo.Rls03 where MasterID = id;
    elsif tg_table_name = 'hdp03' then
        delete from dbo.Rls03 where SourceID = id;
    end if;
    rows := coalesce(rows, '{}') || id;
    delete from dbo.VarIvl where MasterID = any (rows);
    delete from dbo.VarMvl where MasterID = any (rows);
    delete from dbo.VarRvl where MasterID = any (rows);
    delete from dbo.VarLvl where MasterID = any (rows);
    delete from dbo.VarFvl where MasterID = any (rows);
    delete from dbo.VarDvl where MasterID = any (rows);
    delete from dbo.VarTvl where MasterID = any (rows);
    delete from dbo.VarPic where MasterID = any (rows);

    case tg_table_name
        when 'rls01' then
            v_vdc := old.VdcID; v_num := null; v_date := old.Date_Up;
        when 'doc350' then
            v_vdc := old.VDCID; v_num := old.Ord; v_date := old.DocDate;
        when 'hdp03' then
            v_vdc := old.VDCID; v_num := old.DocNum; v_date := coalesce(old.DocDate, old.Date_Up);
        else
            v_vdc := old.VDCID; v_num := old.DocNum; v_date := old.DocDate;
    end case;
    insert into dbo.Events (Type, ObjID, TextEvent) values (105, id, dbo.doc_event_text(v_vdc, v_num, v_date));
    perform dbo.doc_recost_end(later, 'Документ не удалён', 'ZL003');
    perform dbo.doc_write_end(was);
    return null;
end
$$;

create trigger doc01_a_delete before delete on dbo.Doc01 for each row execute function dbo.doc_before_delete();
create trigger docheader_a_delete before delete on dbo.DocHeader for each row execute function dbo.doc_before_delete();
create trigger hdp03_a_delete before delete on dbo.HDP03 for each row execute function dbo.doc_before_delete();
create trigger doc350_a_delete before delete on dbo.Doc350 for each row execute function dbo.doc_before_delete();
create trigger rls01_a_delete before delete on dbo.RLS01 for each row execute function dbo.doc_before_delete();

-- Cascaded rows (Doc02, DocPoly, DNU03, DnuHour) are deleted by the foreign keys after the header, as the
-- tables' owner, whom the row guard lets through.
create trigger doc01_deleted after delete on dbo.Doc01 for each row execute function dbo.doc_after_delete();
create trigger docheader_deleted after delete on dbo.DocHeader for each row execute function dbo.doc_after_delete();
create trigger hdp03_deleted after delete on dbo.HDP03 for each row execute function dbo.doc_after_delete();
create trigger doc350_deleted after delete on dbo.Doc350 for each row execute function dbo.doc_after_delete();
create trigger rls01_deleted after delete on dbo.RLS01 for each row execute function dbo.doc_after_delete();

-- Deletes a document of any header table and keeps the client's copy in its journal event; one
-- transaction. Returns 1.
create function dbo.Doc_Delete(p_id uuid, p_xml text default null) returns integer
language plpgsql as $$
declare
    n integer := 0;
    k integer;
begin
    delete from dbo.DocHeader where Rowguid = p_id;
    get diagnostics k = row_count; n := n + k;
    if n = 0 then
        delete from dbo.Doc01 where Rowguid = p_id;
        get diagnostics k = row_count; n := n + k;
    end if;
    if n = 0 then
        delete from dbo.HDP03 where RowGuid = p_id;
        get diagnostics k = row_count; n := n + k;
    end if;
    if n = 0 then
        delete from dbo.Doc350 where Rowguid = p_id;
        get diagnostics k = row_count; n := n + k;
    end if;
    if n = 0 then
        delete from dbo.RLS01 where RowGuid = p_id;
        get diagnostics k = row_count; n := n + k;
    end if;
    if n = 0 then
        raise exception 'Документ {%} не найден', upper(coalesce(p_id::text, '')) using errcode = 'ZL003';
    end if;
    update dbo.Events set DocXml = p_xml
     where Ord = (select max(Ord) from dbo.Events where ObjID = p_id and Type = 105);
    return 1;
end
$$;

-- Objects that documents or postings name cannot be deleted either.
create or replace function dbo.ObjectReferences(p_id uuid) returns text
language plpgsql stable as $$
declare
    r record;
    why text;
begin
    why := dbo.object_model_references(p_id);
    if why is not null then
        return why;
    end if;

    -- Postings: every pair names each of its cells on the row of that cell, so the cell side suffices.
    select u.Unit, u.DocNum, u.DocDate into r from dbo.UnAct u
     where u.UnitID = p_id or u.Un_1_ID = p_id or u.Un_2_ID = p_id limit 1;
    if not found then
        select s.Unit, null::integer as DocNum, s.Date_Up as DocDate into r from dbo.UnSaldo s
         where s.Un_3_ID = p_id limit 1;
    end if;
    if found then
        return format('по нему есть проводки (счёт %s, документ № %s от %s)', r.Unit, coalesce(r.DocNum::text, ''),
                      to_char(r.DocDate, 'DD.MM.YYYY'));
    end if;

    select h.DocNum, h.DocDate into r from dbo.DocHeader h
     where h.VDCID = p_id or h.AgentID = p_id or h.ContragentID = p_id or h.MolID = p_id or h.CardID = p_id
     limit 1;
    if not found then
        select h.DocNum, h.DocDate into r from dbo.Doc01 h
         where h.VDCID = p_id or h.UnitID = p_id or h.Un_1_ID = p_id or h.CorID = p_id or h.Cor_1_ID = p_id
         limit 1;
    end if;
    if not found then
        select h.DocNum, h.DocDate into r from dbo.DocAction a join dbo.DocHeader h on h.Rowguid = a.MasterID
         where a.Cor_2_ID = p_id or a.Cor_3_ID = p_id
         limit 1;
    end if;
    if not found then
        select h.DocNum, h.DocDate into r from dbo.HDP03 h where h.VDCID = p_id or h.ContragentID = p_id limit 1;
    end if;
    if found then
        return format('на него ссылается документ № %s от %s', coalesce(r.DocNum::text, ''),
                      to_char(r.DocDate, 'DD.MM.YYYY'));
    end if;
    if exists (select 1 from dbo.RLS01 where PersonId = p_id) then
        return 'по нему есть расчётные листки';
    end if;
    return null;
end
$$;
