-- Balance files between the databases of the suite: the cells of a balance at the end of a day, and their
-- import as opening balances. The import takes a whole file or nothing.

-- The cells of the kind at the end of day p_date: 1 the goods accounts of a stock, 2 the suppliers'
-- account of a supplier, 3 the buyers' account of a buyer, 0 an account (and its first analytic, when
-- given). Amounts in the accounts' own currency, split by account type, quantities signed; empty cells
-- left out.
create function dbo.Saldo_Cells(p_kind integer, p_unit uuid, p_object uuid, p_date date)
returns table (Unit text, UnitID uuid, Un_1_ID uuid, Un_1 text, Un_2_ID uuid, Un_2 text, Un_3_ID uuid, Un_3 text,
               Price numeric, Pul_D numeric, Pul_C numeric, San numeric)
language plpgsql stable
set jit = off as $$
declare
    h date;
    m date := dbo.month_key(p_date);
    rm date;
    units uuid[];
begin
    if p_date is null then
        raise exception 'Не указана дата остатков' using errcode = 'ZL023';
    end if;
    select LastMonth into h from dbo.SaldoHorizon;
    if h is null then
        return;
    end if;
    rm := least(m, h);
    units := case p_kind
        when 1 then array(select o.RowGuid from dbo.Object o where o.ClassID = 'ACCOUNT' and dbo.TemaGoods(o.RowGuid) = 1)
        when 2 then array[dbo.TemaUnitID('A_60')]
        when 3 then array[dbo.TemaUnitID('A_62')]
        else array[p_unit] end;
    if p_kind between 1 and 3 and p_object is null or p_kind = 0 and p_unit is null then
        raise exception 'Не указан объект остатков' using errcode = 'ZL023';
    end if;
    return query
    with cells as (
        select s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, s.Price,
               case when m > h then s.Pul_D_E - s.Pul_C_E else s.Pul_D_S - s.Pul_C_S end as net,
               case when m > h then s.San_D_E else s.San_D_S end as q
          from dbo.UnSaldo s
         where s.Date_Up = rm and s.UnitID = any (units) and (p_object is null or s.Un_1_ID = p_object)
        union all
        select u.UnitID, u.Un_1_ID, u.Un_2_ID, u.Un_3_ID, dbo.acc_cell_price(dbo.acc_keyed(u.UnitID), u.Price),
               dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, dbo.acc_valute(u.UnitID), u.DocDate),
               u.San_D_A - u.San_C_A
          from dbo.UnAct u
         where m <= h and u.Date_Up = m and u.DocDate < p_date + 1 and u.UnitID = any (units)
           and (p_object is null or u.Un_1_ID = p_object)
    ), agg as (
        select c.UnitID, c.Un_1_ID, c.Un_2_ID, c.Un_3_ID, coalesce(c.Price, 0) as Price, sum(c.net) as net,
               sum(c.q) as q
          from cells c group by 1, 2, 3, 4, 5
         having sum(c.net) <> 0 or sum(c.q) <> 0
    )
    select a.Code::text, g.UnitID, g.Un_1_ID, coalesce(o1.Code::text, d1.code), g.Un_2_ID,
           coalesce(o2.Code::text, d2.code), g.Un_3_ID, coalesce(o3.Code::text, b3.Code::text), g.Price,
           dbo.acc_split_d(g.net, dbo.acc_type(g.UnitID), dbo.acc_keyed(g.UnitID)),
           dbo.acc_split_c(g.net, dbo.acc_type(g.UnitID), dbo.acc_keyed(g.UnitID)), g.q
      from agg g
      join dbo.Object a on a.RowGuid = g.UnitID
      left join dbo.Object o1 on o1.RowGuid = g.Un_1_ID
      left join dbo.Object o2 on o2.RowGuid = g.Un_2_ID
      left join dbo.Object o3 on o3.RowGuid = g.Un_3_ID
      left join dbo.Aso b3 on b3.Rowguid = g.Un_3_ID
      left join lateral (select x.DocNum::text as code from dbo.DocHeader x where x.Rowguid = g.Un_1_ID
                         union all select x.DocNum::text from dbo.Doc01 x where x.Rowguid = g.Un_1_ID limit 1) d1 on true
      left join lateral (select x.DocNum::text as code from dbo.DocHeader x where x.Rowguid = g.Un_2_ID
                         union all select x.DocNum::text from dbo.Doc01 x where x.Rowguid = g.Un_2_ID limit 1) d2 on true
     order by a.Code, o1.Code, o2.Code, o3.Code, g.Price;
end
$$;

-- Whether an identifier names something an analytic may name here: an object, a document or a batch.
create function dbo.saldo_known(p_id uuid) returns boolean
language sql stable as $$
    select p_id is null
        or exists (select 1 from dbo.Object o where o.RowGuid = p_id)
        or exists (select 1 from dbo.DocHeader d where d.Rowguid = p_id)
        or exists (select 1 from dbo.Doc01 d where d.Rowguid = p_id)
        or exists (select 1 from dbo.HDP03 d where d.Rowguid = p_id)
        or exists (select 1 from dbo.Aso a where a.Rowguid = p_id)
$$;

-- Imports the cells of a balance file as the opening balances of one new document dated the balance date:
-- one posting per side of a cell. Refused as a whole when the file was imported before, when an account
-- code or an analytic is unknown here, or when the period is closed to the user. Answers the document.
create function dbo.Saldo_Import(p_file text, p_date date, p_rows jsonb) returns uuid
language plpgsql
set jit = off as $$
declare
    marker text := 'Остатки из файла ' || coalesce(p_file, '');
    missing text;
    vdc uuid := dbo.VDCIDDFT(100);
    doc uuid := gen_random_uuid();
    num integer;
    r record;
begin
    if p_file is null or p_file = '' or p_date is null or p_rows is null or jsonb_typeof(p_rows) <> 'array' then
        raise exception 'Файл остатков без номера, даты или строк' using errcode = 'ZL090';
    end if;
    perform dbo.period_check(p_date);
    if exists (select 1 from dbo.Doc01 d where d.TypeDoc = 100 and d.Reason = marker) then
        raise exception 'Остатки этого файла уже загружены' using errcode = 'ZL090';
    end if;
    -- A caller's savepoint commits without ending the transaction: an earlier file's table may be there.
    drop table if exists pg_temp.saldo_in;
    create temporary table saldo_in on commit drop as
    select x.unit, x.un_1_id, x.un_2_id, x.un_3_id, coalesce(x.price, 0) as price, coalesce(x.pul_d, 0) as pul_d,
           coalesce(x.pul_c, 0) as pul_c, coalesce(x.san, 0) as san,
           (select o.RowGuid from dbo.Object o where o.ClassID = 'ACCOUNT' and o.Code = x.unit::citext) as unit_id
      from jsonb_to_recordset(p_rows) as x(unit text, un_1_id uuid, un_2_id uuid, un_3_id uuid, price numeric,
                                           pul_d numeric, pul_c numeric, san numeric);
    select string_agg(distinct s.unit, ', ') into missing from saldo_in s where s.unit_id is null;
    if missing is not null then
        raise exception 'В базе нет счетов: %', missing using errcode = 'ZL090';
    end if;
    select string_agg(distinct x.id::text, ', ') into missing
      from saldo_in s cross join lateral (values (s.un_1_id), (s.un_2_id), (s.un_3_id)) x(id)
     where not dbo.saldo_known(x.id);
    if missing is not null then
        raise exception 'В базе нет объектов аналитики: %', missing using errcode = 'ZL090';
    end if;
    if vdc is null then
        raise exception 'Нет вида документа начальных остатков' using errcode = 'ZL090';
    end if;
    num := dbo.DocNum(vdc, extract(year from p_date)::integer);
    insert into dbo.Doc01 (Rowguid, Date_Up, VdcID, TypeDoc, DocDate, DocNum, TypePay, Reason)
    values (doc, dbo.month_key(p_date), vdc, 100, p_date, num, 0, marker);
    for r in select * from saldo_in loop
        if r.pul_d <> 0 or r.san <> 0 then
            perform dbo.SetAct(1, doc, dbo.month_key(p_date), vdc, num, p_date, null, r.unit_id, r.un_1_id,
                               r.un_2_id, r.un_3_id, r.unit_id, null, null, null, nullif(r.price, 0), r.pul_d,
                               r.san, 0, 0, 0, 100);
        end if;
        if r.pul_c <> 0 then
            perform dbo.SetAct(2, doc, dbo.month_key(p_date), vdc, num, p_date, null, r.unit_id, r.un_1_id,
                               r.un_2_id, r.un_3_id, r.unit_id, null, null, null, nullif(r.price, 0), r.pul_c,
                               0, 0, 0, 0, 100);
        end if;
    end loop;
    return doc;
end
$$;
