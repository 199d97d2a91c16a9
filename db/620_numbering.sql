-- Document numbers come from the server inside the inserting transaction: per kind and year (and per
-- contract for kinds numbered by contract), through DocCounter's row lock.

-- Whether a kind numbers its documents per contract.
create function dbo.doc_num_by_contract(p_vdc uuid) returns boolean
language sql stable parallel safe as $$
    select coalesce((select IVL from dbo.VarIvl where MasterID = p_vdc and FieldName = 'DOCNUM'), 0) = 3
$$;

-- The year a number request means: Null this year, below 10000 a year, else a date as YYYYMMDD.
create function dbo.doc_num_year(p_n integer) returns integer
language sql stable parallel safe as $$
    select case when p_n is null then extract(year from localtimestamp)::integer
                when p_n < 10000 then p_n
                else p_n / 10000 end
$$;

-- The largest number a kind has used in a year (in whichever header table holds the kind).
create function dbo.doc_num_max(p_vdc uuid, p_year integer, p_contract uuid) returns integer
language sql stable as $$
    select greatest(
        (select max(DocNum) from dbo.DocHeader
          where VDCID = p_vdc and DocDate >= make_date(p_year, 1, 1) and DocDate < make_date(p_year + 1, 1, 1)
            and (p_contract is null or ContractID = p_contract)),
        (select max(DocNum) from dbo.Doc01
          where VDCID = p_vdc and DocDate >= make_date(p_year, 1, 1) and DocDate < make_date(p_year + 1, 1, 1)
            and (p_contract is null or ContractID = p_contract)),
        (select max(DocNum) from dbo.HDP03
          where VDCID = p_vdc and DocDate >= make_date(p_year, 1, 1) and DocDate < make_date(p_year + 1, 1, 1)),
        (select max(Ord) from dbo.Doc350
          where coalesce(VDCID, '00000000-0000-0000-0000-000000000000') = p_vdc
            and DocDate >= make_date(p_year, 1, 1) and DocDate < make_date(p_year + 1, 1, 1)))
$$;

-- The next number of the kind (read only; the insert takes it).
create function dbo.DocNum(p_vdc uuid, p_n integer) returns integer
language sql stable as $$
    select coalesce((select LastNum from dbo.DocCounter
                      where VdcID = p_vdc and Year = dbo.doc_num_year(p_n) and ContractID is null),
                    dbo.doc_num_max(p_vdc, dbo.doc_num_year(p_n), null), 0) + 1
$$;

create function dbo.DocNumContract(p_vdc uuid, p_contract uuid, p_year integer) returns integer
language sql stable as $$
    select coalesce((select LastNum from dbo.DocCounter
                      where VdcID = p_vdc and Year = dbo.doc_num_year(p_year) and ContractID = p_contract),
                    dbo.doc_num_max(p_vdc, dbo.doc_num_year(p_year), p_contract), 0) + 1
$$;

-- Takes a number for a new document: the counter row is locked until the inserting transaction ends, so
-- concurrent inserts of a kind wait for one another. A free number the user typed is kept and raises the
-- counter; an empty or already used one is replaced by the next.
create function dbo.doc_take_number(p_table text, p_vdc uuid, p_date timestamp, p_contract uuid, p_typed integer)
returns integer
language plpgsql as $$
declare
    y integer := extract(year from p_date)::integer;
    c uuid := case when p_contract is not null and dbo.doc_num_by_contract(p_vdc) then p_contract end;
    last integer;
    used boolean;
begin
    -- The counter row is locked here; a kind's first number of a year starts from what the tables hold.
    select LastNum into last from dbo.DocCounter
     where VdcID = p_vdc and Year = y and ContractID is not distinct from c
       for update;
    if not found then
        insert into dbo.DocCounter as k (VdcID, Year, ContractID, LastNum)
        values (p_vdc, y, c, coalesce(dbo.doc_num_max(p_vdc, y, c), 0))
        on conflict (VdcID, Year, ContractID) do update set LastNum = k.LastNum
        returning LastNum into last;
    end if;

    if coalesce(p_typed, 0) > 0 then
        execute format('select exists (select 1 from dbo.%I where %s = $1 and %s = $2 and DocDate >= $3 and DocDate < $4 %s)',
                       p_table, case when p_table = 'doc350' then 'coalesce(VDCID, ''00000000-0000-0000-0000-000000000000'')' else 'VDCID' end,
                       case when p_table = 'doc350' then 'Ord' else 'DocNum' end,
                       case when c is not null then 'and ContractID = $5' else '' end)
           into used
          using p_vdc, p_typed, make_date(y, 1, 1), make_date(y + 1, 1, 1), c;
        if not used then
            update dbo.DocCounter set LastNum = greatest(LastNum, p_typed)
             where VdcID = p_vdc and Year = y and ContractID is not distinct from c;
            return p_typed;
        end if;
    end if;
    update dbo.DocCounter set LastNum = LastNum + 1
     where VdcID = p_vdc and Year = y and ContractID is not distinct from c
    returning LastNum into last;
    return last;
end
$$;

-- New headers: a known kind, inactive (imports and restores never post half a document), numbered.
create function dbo.doc_before_insert() returns trigger
language plpgsql as $$
begin
    if tg_table_name <> 'doc350' or new.VDCID is not null then
        if new.VDCID is null or not exists (select 1 from dbo.Object where RowGuid = new.VDCID and ClassID = 'VDC') then
            raise exception 'Документ не записан: неизвестный вид документа {%}', upper(coalesce(new.VDCID::text, ''))
                using errcode = 'ZL024';
        end if;
    end if;
    new.Closed := false;
    if tg_table_name = 'doc350' then
        new.Ord := dbo.doc_take_number(tg_table_name, coalesce(new.VDCID, '00000000-0000-0000-0000-000000000000'),
                                       new.DocDate, null, new.Ord);
    elsif tg_table_name = 'hdp03' then
        new.DocNum := dbo.doc_take_number(tg_table_name, new.VDCID, coalesce(new.DocDate, new.Date_Up), null,
                                          new.DocNum);
    else
        new.DocNum := dbo.doc_take_number(tg_table_name, new.VDCID, new.DocDate, new.ContractID, new.DocNum);
    end if;
    return new;
end
$$;

create trigger doc01_a_insert before insert on dbo.Doc01
    for each row execute function dbo.doc_before_insert();
create trigger docheader_a_insert before insert on dbo.DocHeader
    for each row execute function dbo.doc_before_insert();
create trigger hdp03_a_insert before insert on dbo.HDP03
    for each row execute function dbo.doc_before_insert();
create trigger doc350_a_insert before insert on dbo.Doc350
    for each row execute function dbo.doc_before_insert();

-- A pay card is written open; its closing posts it.
create function dbo.rls01_before_insert() returns trigger
language plpgsql as $$
begin
    new.Pvv := false;
    return new;
end
$$;

create trigger rls01_a_insert before insert on dbo.RLS01
    for each row execute function dbo.rls01_before_insert();

-- A number changed by hand, or a document moved to another kind, year or contract, stays unique there: a
-- typed number another document holds is refused, an empty one or the number of a moved document that is
-- taken there is replaced by the next, a larger free one moves the counter on.
create function dbo.doc_number_changed() returns trigger
language plpgsql as $$
declare
    n jsonb := to_jsonb(new);
    v_date timestamp := coalesce((n ->> 'docdate')::timestamp, (n ->> 'date_up')::timestamp);
    v_contract uuid := (n ->> 'contractid')::uuid;
    taken integer := dbo.doc_take_number(tg_table_name, new.VDCID, v_date, v_contract, new.DocNum);
begin
    if coalesce(new.DocNum, 0) > 0 and taken <> new.DocNum and new.DocNum is distinct from old.DocNum then
        raise exception 'Документ не записан: номер % уже есть у документа этого вида за % год', new.DocNum,
            extract(year from v_date)
            using errcode = 'ZL025';
    end if;
    new.DocNum := taken;
    return new;
end
$$;

create trigger doc01_a_number before update of DocNum, DocDate, VDCID, ContractID on dbo.Doc01
    for each row when (old.DocNum is distinct from new.DocNum or old.VDCID is distinct from new.VDCID
                       or old.ContractID is distinct from new.ContractID
                       or extract(year from old.DocDate) is distinct from extract(year from new.DocDate))
    execute function dbo.doc_number_changed();
create trigger docheader_a_number before update of DocNum, DocDate, VDCID, ContractID on dbo.DocHeader
    for each row when (old.DocNum is distinct from new.DocNum or old.VDCID is distinct from new.VDCID
                       or old.ContractID is distinct from new.ContractID
                       or extract(year from old.DocDate) is distinct from extract(year from new.DocDate))
    execute function dbo.doc_number_changed();
create trigger hdp03_a_number before update of DocNum, DocDate, Date_Up, VDCID on dbo.HDP03
    for each row when (old.DocNum is distinct from new.DocNum or old.VDCID is distinct from new.VDCID
                       or extract(year from coalesce(old.DocDate, old.Date_Up))
                          is distinct from extract(year from coalesce(new.DocDate, new.Date_Up)))
    execute function dbo.doc_number_changed();
