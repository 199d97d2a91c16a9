-- Writing postings and keeping the monthly balances exact in the same transaction.
--
-- Every statement on UnAct takes the ledger lock shared, so writers run side by side while a maintenance
-- routine, which takes it alone, runs by itself. After the statement its postings move the balances of
-- their cells from their month up to the horizon; the rows are locked in one order, so writers of the same
-- cells queue and never deadlock. Documents lock their stocks and goods before they read a balance
-- (dbo.doc_lock).
-- The ledger routines run without JIT: their statements touch few rows but plan over month series with
-- rough estimates, and compiling them would cost far more than running them.

-- Writes made by the owner's routines (activation, deactivation, deletion, moves, markup): only those may
-- change what a client may not. No session setting counts; only the role the statement runs as (the
-- foreign keys' cascades run as the table owner too).
create function dbo.doc_writing() returns boolean
language sql stable as $$
    select current_user = 'zelm_owner'
$$;

-- The mark of a routine that writes what a client may not: the scripts make every routine that calls it
-- run as the owner. It holds no state; the pair stays so that a routine's write reads as one block.
create function dbo.doc_write_begin() returns text
language sql immutable as $$
    select ''::text
$$;

create function dbo.doc_write_end(p_was text) returns void
language plpgsql immutable as $$
begin
end
$$;

create function dbo.ledger_lock() returns void
language sql as $$
    select pg_advisory_xact_lock(7301001);
$$;

create function dbo.unact_lock() returns trigger
language plpgsql as $$
begin
    perform pg_advisory_xact_lock_shared(7301001);
    return null;
end
$$;

create trigger unact_a_lock before insert or update or delete on dbo.UnAct
    for each statement execute function dbo.unact_lock();

-- The code shown for an analytic or account id: an object's code, a batch's code, a document's number.
create function dbo.acc_code(p_id uuid) returns citext
language plpgsql stable parallel safe as $$
begin
    return (select coalesce((select Code from dbo.Object where RowGuid = p_id),
                            (select Code from dbo.Aso where Rowguid = p_id),
                            (select DocNum::text::citext from dbo.DocHeader where Rowguid = p_id),
                            (select DocNum::text::citext from dbo.Doc01 where Rowguid = p_id)));
end
$$;

-- The goods accounts, whose cells are kept per price: the accounts of themes A_41 and A_45 and of their
-- lists, as dbo.acc_keyed decides it for one account. A set, for statements that ask it of many accounts
-- at once within their own plan.
create function dbo.acc_keyed_ids() returns setof uuid
language sql stable parallel safe as $$
    select r.RVL
      from dbo.Object t join dbo.VarRvl r on r.MasterID = t.RowGuid and r.FieldName = 'ACCOUNT'
     where t.ClassID = 'ACCOUNTTEMA' and t.Code in ('A_41', 'A_45')
    union
    select m.MskID
      from dbo.Object t join dbo.Object_Msk m on m.MasterID = 'LIST' and m.CodeID = t.RowGuid
     where t.ClassID = 'ACCOUNTTEMA' and t.Code in ('A_41', 'A_45')
$$;

-- Whether two rows of a pair mirror each other: cells swapped, amounts crossed, the rest the same.
create function dbo.unact_mirrors(t dbo.UnAct, p dbo.UnAct) returns boolean
language sql immutable parallel safe as $$
    select not (p.UnitID is distinct from t.CorID or p.CorID is distinct from t.UnitID
                or p.Un_1_ID is distinct from t.Cor_1_ID or p.Un_2_ID is distinct from t.Cor_2_ID
                or p.Un_3_ID is distinct from t.Cor_3_ID
                or p.Cor_1_ID is distinct from t.Un_1_ID or p.Cor_2_ID is distinct from t.Un_2_ID
                or p.Cor_3_ID is distinct from t.Un_3_ID
                or p.Pul_D_A <> t.Pul_C_A or p.Pul_C_A <> t.Pul_D_A
                or p.DocDate <> t.DocDate or p.SourceID is distinct from t.SourceID
                or p.Origin <> t.Origin or coalesce(p.Valute, 0) <> coalesce(t.Valute, 0)
                or p.Curs is distinct from t.Curs or p.Price is distinct from t.Price)
$$;

-- Refuses posting rows that name no account of the chart, single rows outside opening balances and
-- off-balance accounts, and pair rows whose partner is missing or is not their mirror. Runs in the
-- statement triggers of insert and update, on the statement's new rows.
create function dbo.unact_pair_check() returns trigger
language plpgsql
set jit = off as $$
declare
    r record;
begin
    if not exists (select 1 from new_rows) then
        return null;
    end if;
    if tg_op = 'UPDATE' then
        if not dbo.doc_writing()
           and exists (select 1 from old_rows o where o.Origin = 1 union all select 1 from new_rows n where n.Origin = 1) then
            raise exception 'Проводку документа нельзя изменить: измените сам документ'
                using errcode = 'ZL002';
        end if;
        if exists (select 1 from old_rows o join new_rows n on n.Ord = o.Ord
                    where n.EntryID is distinct from o.EntryID or n.Side <> o.Side) then
            raise exception 'Проводка не записана: нельзя менять сторону или пару записи проводки'
                using errcode = 'ZL021';
        end if;
        -- A changed pair row rewrites its partner (sides swapped) unless the statement changed both.
        update dbo.UnAct p
           set Unit = n.Cor, UnitID = n.CorID, Un_1 = n.Cor_1, Un_1_ID = n.Cor_1_ID, Un_2 = n.Cor_2,
               Un_2_ID = n.Cor_2_ID, Un_3 = n.Cor_3, Un_3_ID = n.Cor_3_ID,
               Cor = n.Unit, CorID = n.UnitID, Cor_1 = n.Un_1, Cor_1_ID = n.Un_1_ID, Cor_2 = n.Un_2,
               Cor_2_ID = n.Un_2_ID, Cor_3 = n.Un_3, Cor_3_ID = n.Un_3_ID,
               Pul_D_A = n.Pul_C_A, Pul_C_A = n.Pul_D_A,
               Origin = n.Origin, SourceID = n.SourceID, RowID = n.RowID, VDCID = n.VDCID, Vdc = n.Vdc,
               TypeDoc = n.TypeDoc, TypeAction = n.TypeAction, DocNum = n.DocNum, DocDate = n.DocDate,
               Date_Up = n.Date_Up, UnitAction = n.UnitAction, UnitActionID = n.UnitActionID, Price = n.Price,
               Price_1 = n.Price_1, Prc = n.Prc, TypePay = n.TypePay, TypeMoney = n.TypeMoney, Valute = n.Valute,
               Curs = n.Curs, BarCode = n.BarCode, DateAction = n.DateAction, QivID = n.QivID, ChzID = n.ChzID,
               BaseName = n.BaseName
          from new_rows n
         where n.Side <> 0 and p.EntryID = n.EntryID and p.Side = 3 - n.Side
           and not exists (select 1 from new_rows m where m.Ord = p.Ord)
           and (p.Unit, p.UnitID, p.Un_1, p.Un_1_ID, p.Un_2, p.Un_2_ID, p.Un_3, p.Un_3_ID,
                p.Cor, p.CorID, p.Cor_1, p.Cor_1_ID, p.Cor_2, p.Cor_2_ID, p.Cor_3, p.Cor_3_ID,
                p.Pul_D_A, p.Pul_C_A, p.Origin, p.SourceID, p.RowID, p.VDCID, p.Vdc,
                p.TypeDoc, p.TypeAction, p.DocNum, p.DocDate, p.UnitAction, p.UnitActionID, p.Price,
                p.Price_1, p.Prc, p.TypePay, p.TypeMoney, p.Valute, p.Curs, p.BarCode, p.DateAction, p.QivID,
                p.ChzID, p.BaseName)
               is distinct from
               (n.Cor, n.CorID, n.Cor_1, n.Cor_1_ID, n.Cor_2, n.Cor_2_ID, n.Cor_3, n.Cor_3_ID,
                n.Unit, n.UnitID, n.Un_1, n.Un_1_ID, n.Un_2, n.Un_2_ID, n.Un_3, n.Un_3_ID,
                n.Pul_C_A, n.Pul_D_A, n.Origin, n.SourceID, n.RowID, n.VDCID, n.Vdc,
                n.TypeDoc, n.TypeAction, n.DocNum, n.DocDate, n.UnitAction, n.UnitActionID, n.Price,
                n.Price_1, n.Prc, n.TypePay, n.TypeMoney, n.Valute, n.Curs, n.BarCode, n.DateAction, n.QivID,
                n.ChzID, n.BaseName);
    end if;

    -- The refusal names the goods (or the first analytic) of the row, which the client finds the row by.
    select x.id, x.what into r
      from (select t.UnitID as id, coalesce(t.Un_2_ID, t.Un_1_ID) as what from new_rows t
            union select t.CorID, coalesce(t.Cor_2_ID, t.Cor_1_ID) from new_rows t where t.CorID is not null) x
     where not exists (select 1 from dbo.Object o where o.RowGuid = x.id and o.ClassID = 'ACCOUNT')
     order by x.what is null
     limit 1;
    if found then
        raise exception 'Проводка не записана: счёт {%} не найден в плане счетов%', upper(r.id::text),
            coalesce((select format(' (%s <%s>)', case when o.ClassID = 'GOODS' then 'товар' else 'объект' end, o.Code)
                        from dbo.Object o where o.RowGuid = r.what), '')
            using errcode = 'ZL020';
    end if;

    select t.Unit, t.TypeDoc into r
      from new_rows t
     where t.Side = 0 and t.TypeDoc is distinct from 100 and dbo.acc_type(t.UnitID) is distinct from '4'
     limit 1;
    if found then
        raise exception 'Проводка не записана: одна сторона без корреспонденции допустима только для начальных остатков и забалансовых счетов (счёт %)',
            coalesce(r.Unit::text, '')
            using errcode = 'ZL021';
    end if;

    if tg_op = 'INSERT' then
        -- Rows written together with their partner are compared among themselves; only a row whose
        -- partner was written before is looked up.
        select t.Unit, t.Cor into r
          from new_rows t
          join new_rows p on p.EntryID = t.EntryID and p.Side = 3 - t.Side
         where t.Side <> 0 and not dbo.unact_mirrors(t, p)
         limit 1;
        if not found then
            select t.Unit, t.Cor into r
              from new_rows t
              left join dbo.UnAct p on p.EntryID = t.EntryID and p.Side = 3 - t.Side
             where t.Side <> 0
               and not exists (select 1 from new_rows q where q.EntryID = t.EntryID and q.Side = 3 - t.Side)
               and (p.Ord is null or not dbo.unact_mirrors(t, p))
             limit 1;
        end if;
    else
        -- The partner as it stands now (an update has just rewritten it).
        select t.Unit, t.Cor into r
          from new_rows n
          join dbo.UnAct t on t.Ord = n.Ord
          left join dbo.UnAct p on p.EntryID = t.EntryID and p.Side = 3 - t.Side
         where n.Side <> 0 and (p.Ord is null or not dbo.unact_mirrors(t, p))
         limit 1;
    end if;
    if found then
        raise exception 'Проводка не записана: дебет и кредит проводки %/% не сходятся', coalesce(r.Unit::text, ''),
            coalesce(r.Cor::text, '')
            using errcode = 'ZL021';
    end if;
    return null;
end
$$;

-- Deleting one row of a pair deletes its partner.
create function dbo.unact_pair_delete() returns trigger
language plpgsql as $$
begin
    if not exists (select 1 from old_rows) then
        return null;
    end if;
    if not dbo.doc_writing() and exists (select 1 from old_rows o where o.Origin = 1) then
        raise exception 'Проводку документа нельзя удалить: сделайте документ неактивным или удалите его'
            using errcode = 'ZL002';
    end if;
    delete from dbo.UnAct p
     using old_rows o
     where o.Side <> 0 and p.EntryID = o.EntryID and p.Side = 3 - o.Side;
    return null;
end
$$;

create trigger unact_b_pair_insert after insert on dbo.UnAct
    referencing new table as new_rows
    for each statement execute function dbo.unact_pair_check();
create trigger unact_b_pair_update after update on dbo.UnAct
    referencing old table as old_rows new table as new_rows
    for each statement execute function dbo.unact_pair_check();
create trigger unact_b_pair_delete after delete on dbo.UnAct
    referencing old table as old_rows
    for each statement execute function dbo.unact_pair_delete();

-- Moves the horizon forward to p_month, carrying every cell with a closing balance into the new months.
create function dbo.Saldo_Extend(p_month date) returns void
language plpgsql as $$
declare
    h date;
    m date := dbo.month_key(p_month);
begin
    if m is null then
        return;
    end if;
    -- Writers hold the horizon shared: only a real move waits for them.
    select LastMonth into h from dbo.SaldoHorizon;
    if h is not null and m <= h then
        return;
    end if;
    select LastMonth into h from dbo.SaldoHorizon for update;
    if h is not null and m <= h then
        return;
    end if;
    if h is not null then
        insert into dbo.UnSaldo (Date_Up, UnitID, Unit, Un_1_ID, Un_1, Un_2_ID, Un_2, Un_3_ID, Un_3, Price,
                                 Pul_D_S, Pul_C_S, Pul_D_E, Pul_C_E, San_D_S, San_D_E, CONTRAGENTID)
        select g.m::date, s.UnitID, s.Unit, s.Un_1_ID, s.Un_1, s.Un_2_ID, s.Un_2, s.Un_3_ID, s.Un_3, s.Price,
               s.Pul_D_E, s.Pul_C_E, s.Pul_D_E, s.Pul_C_E, s.San_D_E, s.San_D_E, s.CONTRAGENTID
          from dbo.UnSaldo s
         cross join generate_series((h + interval '1 month')::date, m, interval '1 month') g(m)
         where s.Date_Up = h and (s.Pul_D_E <> 0 or s.Pul_C_E <> 0 or s.San_D_E <> 0);
    end if;
    update dbo.SaldoHorizon set LastMonth = m;
end
$$;

-- Applies what a recomputation found (p_new: the rows the cells must have; p_old: the rows they had when
-- it looked; the same cell at the same index, Null where there is none): each difference is added to the
-- row as it stands now, so writers that posted since keep what they added; rows left holding nothing go.
-- Recomputations therefore never hold writers back; they run one at a time (their own lock).
create function dbo.saldo_fix(p_new dbo.UnSaldo[], p_old dbo.UnSaldo[]) returns void
language plpgsql
set jit = off as $$
declare
    touched bigint[];
begin
    if coalesce(array_length(p_new, 1), 0) = 0 then
        return;
    end if;
    with d as (
        select (p_old[i]).Ord as ord, p_new[i] as n,
               coalesce((p_new[i]).Pul_D_S - (p_new[i]).Pul_C_S, 0) - coalesce((p_old[i]).Pul_D_S - (p_old[i]).Pul_C_S, 0) as dn_s,
               coalesce((p_new[i]).Pul_D_A, 0) - coalesce((p_old[i]).Pul_D_A, 0) as dd,
               coalesce((p_new[i]).Pul_C_A, 0) - coalesce((p_old[i]).Pul_C_A, 0) as dc,
               coalesce((p_new[i]).Pul_D_E - (p_new[i]).Pul_C_E, 0) - coalesce((p_old[i]).Pul_D_E - (p_old[i]).Pul_C_E, 0) as dn_e,
               coalesce((p_new[i]).San_D_S, 0) - coalesce((p_old[i]).San_D_S, 0) as dq_s,
               coalesce((p_new[i]).San_D_A, 0) - coalesce((p_old[i]).San_D_A, 0) as dqd,
               coalesce((p_new[i]).San_C_A, 0) - coalesce((p_old[i]).San_C_A, 0) as dqc,
               coalesce((p_new[i]).San_D_E, 0) - coalesce((p_old[i]).San_D_E, 0) as dq_e
          from generate_subscripts(p_new, 1) i
    ), changed as (
        update dbo.UnSaldo u
           set Pul_D_S = dbo.acc_split_d(u.Pul_D_S - u.Pul_C_S + d.dn_s, dbo.acc_type(u.UnitID), dbo.acc_keyed(u.UnitID)),
               Pul_C_S = dbo.acc_split_c(u.Pul_D_S - u.Pul_C_S + d.dn_s, dbo.acc_type(u.UnitID), dbo.acc_keyed(u.UnitID)),
               Pul_D_A = u.Pul_D_A + d.dd, Pul_C_A = u.Pul_C_A + d.dc,
               Pul_D_E = dbo.acc_split_d(u.Pul_D_E - u.Pul_C_E + d.dn_e, dbo.acc_type(u.UnitID), dbo.acc_keyed(u.UnitID)),
               Pul_C_E = dbo.acc_split_c(u.Pul_D_E - u.Pul_C_E + d.dn_e, dbo.acc_type(u.UnitID), dbo.acc_keyed(u.UnitID)),
               San_D_S = u.San_D_S + d.dq_s, San_D_A = u.San_D_A + d.dqd, San_C_A = u.San_C_A + d.dqc,
               San_D_E = u.San_D_E + d.dq_e,
               CONTRAGENTID = case when (d.n).UnitID is null then u.CONTRAGENTID else (d.n).CONTRAGENTID end
          from d
         where u.Ord = d.ord
        returning u.Ord
    ), made as (
        insert into dbo.UnSaldo as u (Date_Up, UnitID, Unit, Un_1_ID, Un_1, Un_2_ID, Un_2, Un_3_ID, Un_3, Price,
                                      Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, Pul_D_E, Pul_C_E,
                                      San_D_S, San_D_A, San_C_A, San_D_E, CONTRAGENTID)
        select (d.n).Date_Up, (d.n).UnitID, (d.n).Unit, (d.n).Un_1_ID, (d.n).Un_1, (d.n).Un_2_ID, (d.n).Un_2,
               (d.n).Un_3_ID, (d.n).Un_3, (d.n).Price, (d.n).Pul_D_S, (d.n).Pul_C_S, (d.n).Pul_D_A, (d.n).Pul_C_A,
               (d.n).Pul_D_E, (d.n).Pul_C_E, (d.n).San_D_S, (d.n).San_D_A, (d.n).San_C_A, (d.n).San_D_E,
               (d.n).CONTRAGENTID
          from d
         where d.ord is null and (d.n).UnitID is not null
         order by (d.n).Date_Up, (d.n).UnitID
        -- Made meanwhile by a writer: the difference is added to it.
        on conflict on constraint unsaldo_cell do update
           set (Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, Pul_D_E, Pul_C_E, San_D_S, San_D_A, San_C_A, San_D_E) =
               (select * from dbo.saldo_plus(u, excluded))
        returning u.Ord
    )
    select array_agg(Ord) into touched from (select Ord from changed union all select Ord from made) x;
    delete from dbo.UnSaldo u
     where u.Ord = any (touched)
       and u.Pul_D_S = 0 and u.Pul_C_S = 0 and u.Pul_D_A = 0 and u.Pul_C_A = 0
       and u.San_D_S = 0 and u.San_D_A = 0 and u.San_C_A = 0;
end
$$;

-- Rebuilds the given cells (parallel arrays: account, analytics, cell price, first month to rebuild) from
-- their month to the horizon: opening from the stored row of the month before, turnovers from UnAct in
-- the account's currency, closing carried month by month. Rows with nothing at the opening and no
-- turnover are not kept. Cells are matched with Null analytics as the zero id, as the cell indexes are built.
-- A few cells (one document's) keep one plan for the session: planning would cost more than the rebuild.
-- More cells are planned for their number, which decides between look-ups and joins.
create function dbo.Saldo_Recalc(p_unit uuid[], p_an1 uuid[], p_an2 uuid[], p_an3 uuid[], p_price numeric[],
                                 p_from date[]) returns void
language plpgsql
set jit = off
set plan_cache_mode = force_custom_plan as $$
declare
    h date;
    fresh dbo.UnSaldo[];
    stale dbo.UnSaldo[];
begin
    if coalesce(array_length(p_unit, 1), 0) <= 64 then
        -- Undone when the routine returns (its own setting of the mode is restored then).
        perform set_config('plan_cache_mode', 'force_generic_plan', true);
    end if;
    if exists (select 1 from unnest(p_from) f where f is null or f <> dbo.month_key(f)) then
        raise exception 'Месяц пересчёта остатков должен быть первым числом месяца'
            using errcode = 'ZL023';
    end if;
    perform pg_advisory_xact_lock(7301002);
    select LastMonth into h from dbo.SaldoHorizon;
    if h is null or coalesce(array_length(p_unit, 1), 0) = 0 then
        return;
    end if;

    with c as (
        select t.unit, t.an1, t.an2, t.an3, t.price::numeric(19, 4) as price, min(t.f) as f
          from unnest(p_unit, p_an1, p_an2, p_an3, p_price, p_from) t(unit, an1, an2, an3, price, f)
         where t.f <= h
         group by 1, 2, 3, 4, 5
    ), acc as (
        select a.unit, dbo.acc_keyed(a.unit) as keyed, dbo.acc_type(a.unit) as typ,
               dbo.acc_valute(a.unit) as val
          from (select distinct unit from c) a
    ), op as (
        select c.*, acc.keyed, acc.typ,
               coalesce(s.Pul_D_E - s.Pul_C_E, 0) as net0, coalesce(s.San_D_E, 0) as q0,
               coalesce(l.Unit, s.Unit) as unit_code, coalesce(l.Un_1, s.Un_1) as un_1,
               coalesce(l.Un_2, s.Un_2) as un_2, coalesce(l.Un_3, s.Un_3) as un_3,
               (select a.HuxID from dbo.Aso a where a.Rowguid = c.an3) as hux
          from c
          join acc on acc.unit = c.unit
          left join dbo.UnSaldo s
                 on s.UnitID = c.unit and coalesce(s.Un_1_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an1, '00000000-0000-0000-0000-000000000000')
                and coalesce(s.Un_2_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an2, '00000000-0000-0000-0000-000000000000') and coalesce(s.Un_3_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an3, '00000000-0000-0000-0000-000000000000')
                and s.Price = c.price and s.Date_Up = (c.f - interval '1 month')::date
          left join lateral (
                select u.Unit, u.Un_1, u.Un_2, u.Un_3 from dbo.UnAct u
                 where u.UnitID = c.unit and coalesce(u.Un_1_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an1, '00000000-0000-0000-0000-000000000000')
                   and coalesce(u.Un_2_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an2, '00000000-0000-0000-0000-000000000000') and coalesce(u.Un_3_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an3, '00000000-0000-0000-0000-000000000000')
                 order by u.Date_Up desc limit 1) l on true
    ), mov as (
        select c.unit, c.an1, c.an2, c.an3, c.price, u.Date_Up as m,
               sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A, acc.val, u.DocDate)) as d,
               sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, acc.val, u.DocDate)) as cr,
               sum(u.San_D_A) as qd, sum(u.San_C_A) as qc
          from c
          join acc on acc.unit = c.unit
          join dbo.UnAct u
            on u.UnitID = c.unit and coalesce(u.Un_1_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an1, '00000000-0000-0000-0000-000000000000')
           and coalesce(u.Un_2_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an2, '00000000-0000-0000-0000-000000000000') and coalesce(u.Un_3_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an3, '00000000-0000-0000-0000-000000000000')
           and u.Date_Up >= c.f
         where dbo.acc_cell_price(acc.keyed, u.Price) = c.price
         group by 1, 2, 3, 4, 5, 6
    ), seq as (
        -- Every month of every cell, with the month's turnover where it has one (no join: the turnovers
        -- are added to the cell's months and summed).
        select x.unit, x.an1, x.an2, x.an3, x.price, x.m, max(x.net0) as net0, max(x.q0) as q0,
               bool_or(x.keyed) as keyed, max(x.typ) as typ, max(x.unit_code::text) as unit_code,
               max(x.un_1::text) as un_1, max(x.un_2::text) as un_2, max(x.un_3::text) as un_3, (array_agg(x.hux) filter (where x.hux is not null))[1] as hux,
               sum(x.d) as d, sum(x.cr) as cr, sum(x.qd) as qd, sum(x.qc) as qc
          from (select op.unit, op.an1, op.an2, op.an3, op.price, g.m::date as m, op.net0, op.q0, op.keyed, op.typ,
                       op.unit_code, op.un_1, op.un_2, op.un_3, op.hux, 0 as d, 0 as cr, 0 as qd, 0 as qc
                  from op cross join generate_series(op.f, h, interval '1 month') g(m)
                union all
                select mov.unit, mov.an1, mov.an2, mov.an3, mov.price, mov.m, null, null, null, null, null, null,
                       null, null, null, mov.d, mov.cr, mov.qd, mov.qc
                  from mov) x
         group by 1, 2, 3, 4, 5, 6
    ), run as (
        select seq.*,
               net0 + coalesce(sum(d - cr) over w, 0) as net_s,
               q0 + coalesce(sum(qd - qc) over w, 0) as q_s
          from seq
        window w as (partition by unit, an1, an2, an3, price order by m
                     rows between unbounded preceding and 1 preceding)
    ), nr as (
        select row(null, m, unit, unit_code, an1, un_1, an2, un_2, an3, un_3, price,
                   dbo.acc_split_d(net_s, typ, keyed), dbo.acc_split_c(net_s, typ, keyed), d, cr,
                   dbo.acc_split_d(net_s + d - cr, typ, keyed), dbo.acc_split_c(net_s + d - cr, typ, keyed),
                   q_s, qd, qc, q_s + qd - qc, hux)::dbo.UnSaldo as r
          from run
         where net_s <> 0 or q_s <> 0 or d <> 0 or cr <> 0 or qd <> 0 or qc <> 0
    ), o as (
        select s from dbo.UnSaldo s
          join c on s.UnitID = c.unit and coalesce(s.Un_1_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an1, '00000000-0000-0000-0000-000000000000')
                and coalesce(s.Un_2_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an2, '00000000-0000-0000-0000-000000000000')
                and coalesce(s.Un_3_ID, '00000000-0000-0000-0000-000000000000') = coalesce(c.an3, '00000000-0000-0000-0000-000000000000')
                and s.Price = c.price and s.Date_Up >= c.f
    )
    -- What the cells must hold against what they hold, as one look; the differences go in as dbo.saldo_fix
    -- adds them.
    select array_agg(nr.r), array_agg(o.s) into fresh, stale
      from o full join nr
        on (nr.r).Date_Up = (o.s).Date_Up and (nr.r).UnitID = (o.s).UnitID
       and coalesce((nr.r).Un_1_ID, '00000000-0000-0000-0000-000000000000') = coalesce((o.s).Un_1_ID, '00000000-0000-0000-0000-000000000000')
       and coalesce((nr.r).Un_2_ID, '00000000-0000-0000-0000-000000000000') = coalesce((o.s).Un_2_ID, '00000000-0000-0000-0000-000000000000')
       and coalesce((nr.r).Un_3_ID, '00000000-0000-0000-0000-000000000000') = coalesce((o.s).Un_3_ID, '00000000-0000-0000-0000-000000000000')
       and (nr.r).Price = (o.s).Price
     where o.s is distinct from row((o.s).Ord, (nr.r).Date_Up, (nr.r).UnitID, (nr.r).Unit, (nr.r).Un_1_ID,
                                    (nr.r).Un_1, (nr.r).Un_2_ID, (nr.r).Un_2, (nr.r).Un_3_ID, (nr.r).Un_3,
                                    (nr.r).Price, (nr.r).Pul_D_S, (nr.r).Pul_C_S, (nr.r).Pul_D_A, (nr.r).Pul_C_A,
                                    (nr.r).Pul_D_E, (nr.r).Pul_C_E, (nr.r).San_D_S, (nr.r).San_D_A,
                                    (nr.r).San_C_A, (nr.r).San_D_E, (nr.r).CONTRAGENTID)::dbo.UnSaldo;
    perform dbo.saldo_fix(fresh, stale);
end
$$;

-- A balance row with another added to it (opening, turnover, closing, quantities), the money split again
-- by the account's type: what a writer that finds its row made meanwhile by another one writes.
create function dbo.saldo_plus(p_row dbo.UnSaldo, p_add dbo.UnSaldo)
returns table (Pul_D_S numeric, Pul_C_S numeric, Pul_D_A numeric, Pul_C_A numeric, Pul_D_E numeric,
               Pul_C_E numeric, San_D_S numeric, San_D_A numeric, San_C_A numeric, San_D_E numeric)
language sql stable as $$
    select dbo.acc_split_d(s, k.typ, k.keyed), dbo.acc_split_c(s, k.typ, k.keyed),
           p_row.Pul_D_A + p_add.Pul_D_A, p_row.Pul_C_A + p_add.Pul_C_A,
           dbo.acc_split_d(e, k.typ, k.keyed), dbo.acc_split_c(e, k.typ, k.keyed),
           p_row.San_D_S + p_add.San_D_S, p_row.San_D_A + p_add.San_D_A, p_row.San_C_A + p_add.San_C_A,
           p_row.San_D_E + p_add.San_D_E
      from (select dbo.acc_type(p_row.UnitID) as typ, dbo.acc_keyed(p_row.UnitID) as keyed) k
     cross join lateral (select p_row.Pul_D_S - p_row.Pul_C_S + p_add.Pul_D_S - p_add.Pul_C_S as s,
                                p_row.Pul_D_E - p_row.Pul_C_E + p_add.Pul_D_E - p_add.Pul_C_E as e) v
$$;

-- A cell's movement in one month, as the balance upkeep adds it: null analytics as the zero id, amounts
-- in the account's currency, the opening moved by what came before in the same set.
create type dbo.saldo_move as (
    m date, unit uuid, unit_code text, an1 uuid, c1 text, an2 uuid, c2 text, an3 uuid, c3 text,
    price numeric(19, 4), keyed boolean, typ text,
    dn_s numeric, d numeric, c numeric, dq_s numeric, qd numeric, qc numeric
);

-- What the balance upkeep needs of a posting row.
create type dbo.saldo_posting as (
    unit uuid, unit_code text, an1 uuid, c1 text, an2 uuid, c2 text, an3 uuid, c3 text, price numeric,
    m date, docdate timestamp, valute integer, curs double precision, d numeric, c numeric, qd numeric, qc numeric
);

-- Moves the balances by postings written (p_in) and taken away (p_out): every row of a touched cell from
-- the posting's month to the horizon moves by it (the turnover of its own month, the opening and closing
-- of the later ones); missing rows are made, rows left holding nothing are removed. The cell's history is
-- never read, so the cost follows the postings, not the ledger's size. Rows are changed in key order, so
-- writers of the same cells queue and never deadlock.
create function dbo.saldo_apply(p_in dbo.saldo_posting[], p_out dbo.saldo_posting[]) returns void
language plpgsql
set jit = off
-- One plan per statement for the session, whatever the number of postings: the statements group the
-- postings among themselves and find each cell by its index, so their cost follows the postings, and
-- planning them anew for each document (with the account look-ups they call) would cost more than moving
-- a small document's balances.
set plan_cache_mode = force_generic_plan as $$
declare
    h date;
    z constant uuid := '00000000-0000-0000-0000-000000000000';
    mv dbo.saldo_move[];
    found_at bigint[];
    gone bigint[];
begin
    -- Shared: writers of the balances run side by side; moving the horizon waits for them.
    select LastMonth into h from dbo.SaldoHorizon for share;
    if h is null then
        return;
    end if;
    with r as (
        select 1 as sgn, x.* from unnest(p_in) x
        union all
        select -1, x.* from unnest(p_out) x
    ), k as materialized (
        select a.unit, coalesce(a.unit in (select g.id from dbo.acc_keyed_ids() g(id)), false) as keyed,
               dbo.acc_type(a.unit) as typ, dbo.acc_valute(a.unit) as val
          from (select distinct unit from r) a
    ), t as (
        select r.unit, r.unit_code, coalesce(r.an1, z) as an1, r.c1, coalesce(r.an2, z) as an2, r.c2,
               coalesce(r.an3, z) as an3, r.c3, dbo.acc_cell_price(k.keyed, r.price) as price, r.m,
               r.sgn * case when coalesce(r.valute, 0) = k.val then r.d else dbo.PulCur(r.valute, r.curs, r.d, k.val, r.docdate) end as d,
               r.sgn * case when coalesce(r.valute, 0) = k.val then r.c else dbo.PulCur(r.valute, r.curs, r.c, k.val, r.docdate) end as c,
               r.sgn * r.qd as qd, r.sgn * r.qc as qc
          from r join k on k.unit = r.unit
         where r.m <= h
    ), dl as (
        select unit, an1, an2, an3, price, m, sum(d) as d, sum(c) as c, sum(qd) as qd, sum(qc) as qc,
               max(unit_code) as unit_code, max(c1) as c1, max(c2) as c2, max(c3) as c3
          from t group by 1, 2, 3, 4, 5, 6
    ), cell as (
        select dl.*, max(unit_code) over w as ucode, max(c1) over w as k1, max(c2) over w as k2,
               max(c3) over w as k3
          from dl
        window w as (partition by unit, an1, an2, an3, price)
    ), run as (
        -- Every month of every cell from its first movement to the horizon: the month's own movement is its
        -- turnover, the movements of the months before it move its opening. One grouping, no join: its
        -- cost follows the movements whatever plan is kept.
        select x.unit, x.an1, x.an2, x.an3, x.price, g.m::date as m, max(x.ucode) as unit_code,
               max(x.k1) as c1, max(x.k2) as c2, max(x.k3) as c3,
               coalesce(sum(x.d) filter (where x.m = g.m::date), 0) as d,
               coalesce(sum(x.c) filter (where x.m = g.m::date), 0) as c,
               coalesce(sum(x.qd) filter (where x.m = g.m::date), 0) as qd,
               coalesce(sum(x.qc) filter (where x.m = g.m::date), 0) as qc,
               coalesce(sum(x.d - x.c) filter (where x.m < g.m::date), 0) as dn_s,
               coalesce(sum(x.qd - x.qc) filter (where x.m < g.m::date), 0) as dq_s
          from cell x
         cross join generate_series(x.m, h, interval '1 month') g(m)
         group by 1, 2, 3, 4, 5, 6
    )
    select array_agg(row(r.m, r.unit, r.unit_code, r.an1, r.c1, r.an2, r.c2, r.an3, r.c3, r.price, k.keyed, k.typ,
                         r.dn_s, r.d, r.c, r.dq_s, r.qd, r.qc)::dbo.saldo_move
                     order by r.m, r.unit, r.an1, r.an2, r.an3, r.price)
      into mv
      from run r join k on k.unit = r.unit
     where r.dn_s <> 0 or r.d <> 0 or r.c <> 0 or r.dq_s <> 0 or r.qd <> 0 or r.qc <> 0;
    if mv is null then
        return;
    end if;

    -- The rows there are, taken in the array's (key) order.
    with up as (
        update dbo.UnSaldo s
           set Pul_D_S = dbo.acc_split_d(s.Pul_D_S - s.Pul_C_S + t.dn_s, t.typ, t.keyed),
               Pul_C_S = dbo.acc_split_c(s.Pul_D_S - s.Pul_C_S + t.dn_s, t.typ, t.keyed),
               Pul_D_A = s.Pul_D_A + t.d,
               Pul_C_A = s.Pul_C_A + t.c,
               Pul_D_E = dbo.acc_split_d(s.Pul_D_E - s.Pul_C_E + t.dn_s + t.d - t.c, t.typ, t.keyed),
               Pul_C_E = dbo.acc_split_c(s.Pul_D_E - s.Pul_C_E + t.dn_s + t.d - t.c, t.typ, t.keyed),
               San_D_S = s.San_D_S + t.dq_s,
               San_D_A = s.San_D_A + t.qd,
               San_C_A = s.San_C_A + t.qc,
               San_D_E = s.San_D_E + t.dq_s + t.qd - t.qc
          from unnest(mv) with ordinality t
         -- The zero id written out, so that a plan kept for the session finds the cell index.
         where s.UnitID = t.unit
           and coalesce(s.Un_1_ID, '00000000-0000-0000-0000-000000000000') = t.an1
           and coalesce(s.Un_2_ID, '00000000-0000-0000-0000-000000000000') = t.an2
           and coalesce(s.Un_3_ID, '00000000-0000-0000-0000-000000000000') = t.an3
           and s.Price = t.price and s.Date_Up = t.m
        returning t.ordinality, s.Ord,
                  s.Pul_D_S = 0 and s.Pul_C_S = 0 and s.Pul_D_A = 0 and s.Pul_C_A = 0
                  and s.San_D_S = 0 and s.San_D_A = 0 and s.San_C_A = 0 as empty
    )
    select array_agg(ordinality), array_agg(Ord) filter (where empty) into found_at, gone from up;

    -- Cells new to a month: a missing row held nothing, so the movement is the whole row. One made
    -- meanwhile by another writer is added to.
    insert into dbo.UnSaldo as s (Date_Up, UnitID, Unit, Un_1_ID, Un_1, Un_2_ID, Un_2, Un_3_ID, Un_3, Price,
                                  Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, Pul_D_E, Pul_C_E,
                                  San_D_S, San_D_A, San_C_A, San_D_E, CONTRAGENTID)
    select t.m, t.unit, t.unit_code, nullif(t.an1, z), t.c1, nullif(t.an2, z), t.c2, nullif(t.an3, z), t.c3, t.price,
           dbo.acc_split_d(t.dn_s, t.typ, t.keyed), dbo.acc_split_c(t.dn_s, t.typ, t.keyed), t.d, t.c,
           dbo.acc_split_d(t.dn_s + t.d - t.c, t.typ, t.keyed), dbo.acc_split_c(t.dn_s + t.d - t.c, t.typ, t.keyed),
           t.dq_s, t.qd, t.qc, t.dq_s + t.qd - t.qc,
           case when t.an3 <> z then (select b.HuxID from dbo.Aso b where b.Rowguid = t.an3) end
      from unnest(mv) with ordinality t
     where t.ordinality not in (select unnest(coalesce(found_at, '{}')))
     order by t.ordinality
    on conflict on constraint unsaldo_cell do update
       set (Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, Pul_D_E, Pul_C_E, San_D_S, San_D_A, San_C_A, San_D_E) =
           (select * from dbo.saldo_plus(s, excluded));

    if gone is not null then
        delete from dbo.UnSaldo s
         where s.Ord = any (gone)
           and s.Pul_D_S = 0 and s.Pul_C_S = 0 and s.Pul_D_A = 0 and s.Pul_C_A = 0
           and s.San_D_S = 0 and s.San_D_A = 0 and s.San_C_A = 0;
    end if;
end
$$;

-- The balance upkeep after each statement on UnAct: what the statement wrote, changed or removed moves
-- the balances of its cells.
create function dbo.unact_saldo() returns trigger
language plpgsql
set jit = off as $$
declare
    ins dbo.saldo_posting[];
    outs dbo.saldo_posting[];
    last date;
begin
    if tg_op = 'INSERT' then
        select array_agg(row(n.UnitID, n.Unit, n.Un_1_ID, n.Un_1, n.Un_2_ID, n.Un_2, n.Un_3_ID, n.Un_3, n.Price, n.Date_Up,
                             n.DocDate, n.Valute, n.Curs, n.Pul_D_A, n.Pul_C_A, n.San_D_A, n.San_C_A)::dbo.saldo_posting),
               max(n.Date_Up)
          into ins, last from new_rows n;
    elsif tg_op = 'DELETE' then
        select array_agg(row(o.UnitID, o.Unit, o.Un_1_ID, o.Un_1, o.Un_2_ID, o.Un_2, o.Un_3_ID, o.Un_3, o.Price, o.Date_Up,
                             o.DocDate, o.Valute, o.Curs, o.Pul_D_A, o.Pul_C_A, o.San_D_A, o.San_C_A)::dbo.saldo_posting)
          into outs from old_rows o;
    else
        -- Only rows whose cell, month or amounts changed move balances: out with the old, in with the new.
        with ch as (
            select o, n from old_rows o join new_rows n on n.Ord = o.Ord
             where (o.UnitID, o.Un_1_ID, o.Un_2_ID, o.Un_3_ID, o.Price, o.Date_Up, o.DocDate, o.Pul_D_A,
                    o.Pul_C_A, o.San_D_A, o.San_C_A, o.Valute, o.Curs)
                   is distinct from
                   (n.UnitID, n.Un_1_ID, n.Un_2_ID, n.Un_3_ID, n.Price, n.Date_Up, n.DocDate, n.Pul_D_A,
                    n.Pul_C_A, n.San_D_A, n.San_C_A, n.Valute, n.Curs))
        select array_agg(row((n).UnitID, (n).Unit, (n).Un_1_ID, (n).Un_1, (n).Un_2_ID, (n).Un_2, (n).Un_3_ID, (n).Un_3,
                             (n).Price, (n).Date_Up, (n).DocDate, (n).Valute, (n).Curs, (n).Pul_D_A, (n).Pul_C_A,
                             (n).San_D_A, (n).San_C_A)::dbo.saldo_posting),
               array_agg(row((o).UnitID, (o).Unit, (o).Un_1_ID, (o).Un_1, (o).Un_2_ID, (o).Un_2, (o).Un_3_ID, (o).Un_3,
                             (o).Price, (o).Date_Up, (o).DocDate, (o).Valute, (o).Curs, (o).Pul_D_A, (o).Pul_C_A,
                             (o).San_D_A, (o).San_C_A)::dbo.saldo_posting),
               max((n).Date_Up)
          into ins, outs, last from ch;
    end if;
    if ins is null and outs is null then
        return null;
    end if;
    if last is not null then
        perform dbo.Saldo_Extend(last);
    end if;
    perform dbo.saldo_apply(coalesce(ins, '{}'), coalesce(outs, '{}'));
    return null;
end
$$;

create trigger unact_c_saldo_insert after insert on dbo.UnAct
    referencing new table as new_rows
    for each statement execute function dbo.unact_saldo();
create trigger unact_c_saldo_update after update on dbo.UnAct
    referencing old table as old_rows new table as new_rows
    for each statement execute function dbo.unact_saldo();
create trigger unact_c_saldo_delete after delete on dbo.UnAct
    referencing old table as old_rows
    for each statement execute function dbo.unact_saldo();

-- The balances UnSaldo must hold, computed from the postings alone: from p_from on (opening from the
-- stored month before it), or from the first posting when p_from is Null. Planned for each month asked,
-- so that only the postings from that month on are read.
create function dbo.saldo_build(p_from date) returns table (
    Date_Up date, UnitID uuid, Unit citext, Un_1_ID uuid, Un_1 citext, Un_2_ID uuid, Un_2 citext,
    Un_3_ID uuid, Un_3 citext, Price numeric(19, 4), Pul_D_S numeric, Pul_C_S numeric, Pul_D_A numeric,
    Pul_C_A numeric, Pul_D_E numeric, Pul_C_E numeric, San_D_S numeric, San_D_A numeric, San_C_A numeric,
    San_D_E numeric, CONTRAGENTID uuid)
language plpgsql stable
set jit = off
set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
begin
    return query
    with z as (
        select '00000000-0000-0000-0000-000000000000'::uuid as z
    ), h as (
        select LastMonth as h from dbo.SaldoHorizon
    ), acc as (
        select a.acct, dbo.acc_keyed(a.acct) as keyed, dbo.acc_type(a.acct) as typ, dbo.acc_valute(a.acct) as val
          from (select distinct u.UnitID as acct from dbo.UnAct u where p_from is null or u.Date_Up >= p_from
                union select s.UnitID from dbo.UnSaldo s
                       where p_from is not null and s.Date_Up = (p_from - interval '1 month')::date) a
    ), mov as (
        select u.UnitID as acct, u.Un_1_ID as an1, u.Un_2_ID as an2, u.Un_3_ID as an3,
               dbo.acc_cell_price(acc.keyed, u.Price) as cp, u.Date_Up as m,
               sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A, acc.val, u.DocDate)) as d,
               sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, acc.val, u.DocDate)) as cr,
               sum(u.San_D_A) as qd, sum(u.San_C_A) as qc, min(u.Ord) as ord
          from dbo.UnAct u join acc on acc.acct = u.UnitID
         where p_from is null or u.Date_Up >= p_from
         group by 1, 2, 3, 4, 5, 6
    ), op as (
        select s.UnitID as acct, s.Un_1_ID as an1, s.Un_2_ID as an2, s.Un_3_ID as an3, s.Price as cp,
               s.Pul_D_E - s.Pul_C_E as net0, s.San_D_E as q0, s.Unit, s.Un_1, s.Un_2, s.Un_3
          from dbo.UnSaldo s
         where p_from is not null and s.Date_Up = (p_from - interval '1 month')::date
    ), cells as (
        -- Codes come from the month before, or for a new cell from one of its postings.
        select coalesce(o.acct, m.acct) as acct, coalesce(o.an1, m.an1) as an1, coalesce(o.an2, m.an2) as an2,
               coalesce(o.an3, m.an3) as an3, coalesce(o.cp, m.cp) as cp,
               coalesce(p_from, m.f) as f, coalesce(o.net0, 0) as net0, coalesce(o.q0, 0) as q0,
               coalesce(o.Unit, l.Unit)::text as ucode, coalesce(o.Un_1, l.Un_1)::text as c1,
               coalesce(o.Un_2, l.Un_2)::text as c2, coalesce(o.Un_3, l.Un_3)::text as c3
          from z cross join op o
          full join (select acct, an1, an2, an3, cp, min(m) as f, min(ord) as ord from mov group by 1, 2, 3, 4, 5) m
            on m.acct = o.acct and coalesce(m.an1, z.z) = coalesce(o.an1, z.z) and coalesce(m.an2, z.z) = coalesce(o.an2, z.z)
           and coalesce(m.an3, z.z) = coalesce(o.an3, z.z) and m.cp = o.cp
          left join lateral (select x.Unit, x.Un_1, x.Un_2, x.Un_3 from dbo.UnAct x
                              where o.acct is null and x.Ord = m.ord) l on true
    ), seq as (
        select x.acct, x.an1, x.an2, x.an3, x.cp, x.m, max(x.net0) as net0, max(x.q0) as q0,
               bool_or(x.keyed) as keyed, max(x.typ) as typ, max(x.ucode) as ucode, max(x.c1) as c1,
               max(x.c2) as c2, max(x.c3) as c3, sum(x.d) as d, sum(x.cr) as cr, sum(x.qd) as qd, sum(x.qc) as qc
          from (select c.acct, c.an1, c.an2, c.an3, c.cp, g.m::date as m, c.net0, c.q0, acc.keyed, acc.typ,
                       c.ucode, c.c1, c.c2, c.c3, 0 as d, 0 as cr, 0 as qd, 0 as qc
                  from cells c
                  join acc on acc.acct = c.acct
                 cross join h
                 cross join generate_series(c.f, h.h, interval '1 month') g(m)
                union all
                select mv.acct, mv.an1, mv.an2, mv.an3, mv.cp, mv.m, null, null, null, null, null, null, null, null,
                       mv.d, mv.cr, mv.qd, mv.qc
                  from mov mv) x
         group by 1, 2, 3, 4, 5, 6
    ), run as (
        select seq.*,
               net0 + coalesce(sum(d - cr) over w, 0) as net_s,
               q0 + coalesce(sum(qd - qc) over w, 0) as q_s
          from seq
        window w as (partition by acct, an1, an2, an3, cp order by m
                     rows between unbounded preceding and 1 preceding)
    )
    select m, acct, ucode::citext, an1, c1::citext, an2, c2::citext, an3, c3::citext, cp,
           dbo.acc_split_d(net_s, typ, keyed), dbo.acc_split_c(net_s, typ, keyed), d, cr,
           dbo.acc_split_d(net_s + d - cr, typ, keyed), dbo.acc_split_c(net_s + d - cr, typ, keyed),
           q_s, qd, qc, q_s + qd - qc, (select a.HuxID from dbo.Aso a where a.Rowguid = an3)
      from run
     where net_s <> 0 or q_s <> 0 or d <> 0 or cr <> 0 or qd <> 0 or qc <> 0;
end
$$;

-- The full recomputation of UnSaldo from UnAct (what the stored balances must equal).
create function dbo.Saldo_Compute() returns table (
    Date_Up date, UnitID uuid, Unit citext, Un_1_ID uuid, Un_1 citext, Un_2_ID uuid, Un_2 citext,
    Un_3_ID uuid, Un_3 citext, Price numeric(19, 4), Pul_D_S numeric, Pul_C_S numeric, Pul_D_A numeric,
    Pul_C_A numeric, Pul_D_E numeric, Pul_C_E numeric, San_D_S numeric, San_D_A numeric, San_C_A numeric,
    San_D_E numeric, CONTRAGENTID uuid)
language sql stable
set jit = off as $$
    select * from dbo.saldo_build(null)
$$;

-- Rebuilds the horizon month m: its opening is the stored closing of the month before and no later month
-- needs carrying, so the month's postings, the month before's rows and the month's stored rows are summed
-- per cell in one pass; only rows that differ are written. Reads two months whatever the history.
create function dbo.saldo_rebuild_last(m date) returns void
language plpgsql
set jit = off
set work_mem = '64MB'
set plan_cache_mode = force_generic_plan as $$
declare
    prev date := (m - interval '1 month')::date;
    touched bigint[];
begin
    with acc as materialized (
        -- distinct on each side keeps the estimate at a few accounts, so the writes below look rows up by key
        select a.acct, dbo.acc_keyed(a.acct) as keyed, dbo.acc_type(a.acct) as typ, dbo.acc_valute(a.acct) as val
          from (select distinct u.UnitID as acct from dbo.UnAct u where u.Date_Up = m
                union select distinct s.UnitID from dbo.UnSaldo s where s.Date_Up in (prev, m)) a
    ), x as (
        select u.UnitID, u.Un_1_ID, u.Un_2_ID, u.Un_3_ID, dbo.acc_cell_price(acc.keyed, u.Price) as cp,
               case when coalesce(u.Valute, 0) = acc.val then u.Pul_D_A
                    else dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A, acc.val, u.DocDate) end as d,
               case when coalesce(u.Valute, 0) = acc.val then u.Pul_C_A
                    else dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, acc.val, u.DocDate) end as cr,
               u.San_D_A as qd, u.San_C_A as qc, null::numeric as net0, null::numeric as q0, u.Ord as pord,
               null::bigint as ord, null::text as ucode, null::text as c1, null::text as c2, null::text as c3,
               null::numeric as o_s, null::numeric as o_d, null::numeric as o_c, null::numeric as o_qs,
               null::numeric as o_qd, null::numeric as o_qc, null::uuid as o_hux, null::numeric as o_e,
               null::numeric as o_qe
          from dbo.UnAct u join acc on acc.acct = u.UnitID
         where u.Date_Up = m
        union all
        select s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, s.Price, null, null, null, null,
               s.Pul_D_E - s.Pul_C_E, s.San_D_E, null, null, s.Unit, s.Un_1, s.Un_2, s.Un_3,
               null, null, null, null, null, null, null, null, null
          from dbo.UnSaldo s
         where s.Date_Up = prev
        union all
        select s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, s.Price, null, null, null, null, null, null, null, s.Ord,
               null, null, null, null, s.Pul_D_S - s.Pul_C_S, s.Pul_D_A, s.Pul_C_A, s.San_D_S, s.San_D_A, s.San_C_A,
               s.CONTRAGENTID, s.Pul_D_E - s.Pul_C_E, s.San_D_E
          from dbo.UnSaldo s
         where s.Date_Up = m
    ), c as (
        -- Null analytics group together, as the cell keys match them.
        select x.UnitID, x.Un_1_ID, x.Un_2_ID, x.Un_3_ID, x.cp,
               coalesce(sum(x.d), 0) as d, coalesce(sum(x.cr), 0) as cr, coalesce(sum(x.qd), 0) as qd,
               coalesce(sum(x.qc), 0) as qc, coalesce(sum(x.net0), 0) as net_s, coalesce(sum(x.q0), 0) as q_s,
               min(x.pord) as pord, max(x.ord) as ord, max(x.ucode) as ucode, max(x.c1) as c1, max(x.c2) as c2,
               max(x.c3) as c3, coalesce(sum(x.o_s), 0) as o_s, coalesce(sum(x.o_d), 0) as o_d,
               coalesce(sum(x.o_c), 0) as o_c, coalesce(sum(x.o_qs), 0) as o_qs, coalesce(sum(x.o_qd), 0) as o_qd,
               coalesce(sum(x.o_qc), 0) as o_qc, (array_agg(x.o_hux) filter (where x.o_hux is not null))[1] as o_hux,
               coalesce(sum(x.o_e), 0) as o_e, coalesce(sum(x.o_qe), 0) as o_qe
          from x
         group by 1, 2, 3, 4, 5
    ), n as materialized (
        select c.*, c.net_s = 0 and c.q_s = 0 and c.d = 0 and c.cr = 0 and c.qd = 0 and c.qc = 0 as empty,
               dbo.acc_split_d(c.net_s, acc.typ, acc.keyed) as ds, dbo.acc_split_c(c.net_s, acc.typ, acc.keyed) as cs,
               dbo.acc_split_d(c.net_s + c.d - c.cr, acc.typ, acc.keyed) as de,
               dbo.acc_split_c(c.net_s + c.d - c.cr, acc.typ, acc.keyed) as ce,
               (select a.HuxID from dbo.Aso a where a.Rowguid = c.Un_3_ID) as hux, acc.typ, acc.keyed
          from c join acc on acc.acct = c.UnitID
    ), changed as (
        -- The difference found, added to the row as it stands (a writer may have moved it since).
        update dbo.UnSaldo u
           set Pul_D_S = dbo.acc_split_d(u.Pul_D_S - u.Pul_C_S + n.net_s - n.o_s, n.typ, n.keyed),
               Pul_C_S = dbo.acc_split_c(u.Pul_D_S - u.Pul_C_S + n.net_s - n.o_s, n.typ, n.keyed),
               Pul_D_A = u.Pul_D_A + n.d - n.o_d, Pul_C_A = u.Pul_C_A + n.cr - n.o_c,
               Pul_D_E = dbo.acc_split_d(u.Pul_D_E - u.Pul_C_E + (n.net_s + n.d - n.cr) - n.o_e, n.typ, n.keyed),
               Pul_C_E = dbo.acc_split_c(u.Pul_D_E - u.Pul_C_E + (n.net_s + n.d - n.cr) - n.o_e, n.typ, n.keyed),
               San_D_S = u.San_D_S + n.q_s - n.o_qs, San_D_A = u.San_D_A + n.qd - n.o_qd,
               San_C_A = u.San_C_A + n.qc - n.o_qc,
               San_D_E = u.San_D_E + (n.q_s + n.qd - n.qc) - n.o_qe,
               CONTRAGENTID = n.hux
          from n
         where u.Ord = n.ord
           and (n.net_s, n.d, n.cr, n.net_s + n.d - n.cr, n.q_s, n.qd, n.qc, n.q_s + n.qd - n.qc, n.hux)
               is distinct from (n.o_s, n.o_d, n.o_c, n.o_e, n.o_qs, n.o_qd, n.o_qc, n.o_qe, n.o_hux)
        returning u.Ord
    ), made as (
        -- Codes of a new cell come from the month before, else from one of its postings.
        insert into dbo.UnSaldo as u (Date_Up, UnitID, Unit, Un_1_ID, Un_1, Un_2_ID, Un_2, Un_3_ID, Un_3, Price,
                                      Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, Pul_D_E, Pul_C_E,
                                      San_D_S, San_D_A, San_C_A, San_D_E, CONTRAGENTID)
        select m, n.UnitID, coalesce(n.ucode, l.Unit), n.Un_1_ID, coalesce(n.c1, l.Un_1), n.Un_2_ID, coalesce(n.c2, l.Un_2),
           n.Un_3_ID, coalesce(n.c3, l.Un_3), n.cp, n.ds, n.cs, n.d, n.cr, n.de, n.ce,
           n.q_s, n.qd, n.qc, n.q_s + n.qd - n.qc, n.hux
      from n
      left join lateral (select p.Unit, p.Un_1, p.Un_2, p.Un_3 from dbo.UnAct p
                          where n.ucode is null and p.Ord = n.pord limit 1) l on true
     where n.ord is null and not n.empty
        -- Made meanwhile by a writer: the difference is added to it.
        on conflict on constraint unsaldo_cell do update
           set (Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, Pul_D_E, Pul_C_E, San_D_S, San_D_A, San_C_A, San_D_E) =
               (select * from dbo.saldo_plus(u, excluded))
        returning u.Ord
    )
    select array_agg(Ord) into touched from (select Ord from changed union all select Ord from made) t;
    if exists (select 1 from dbo.UnSaldo u where u.Ord = any (touched)) then
        delete from dbo.UnSaldo u
         where u.Ord = any (touched)
           and u.Pul_D_S = 0 and u.Pul_C_S = 0 and u.Pul_D_A = 0 and u.Pul_C_A = 0
           and u.San_D_S = 0 and u.San_D_A = 0 and u.San_C_A = 0;
    end if;
end
$$;

-- Rebuilds every balance from month p_from to the horizon. Only rows that differ from the recomputation
-- are written, so on a sound ledger the rebuild reads and changes nothing. What it writes is the
-- difference it found, added to the row as it stands when written: one statement sees the postings and
-- the balances at one moment, and writers that post meanwhile add their own movements, so the two add up
-- and activations never wait for a rebuild. Rebuilds run one at a time.
create function dbo.Saldo_Rebuild(p_from date) returns void
language plpgsql
set jit = off as $$
declare
    fresh dbo.UnSaldo[];
    stale dbo.UnSaldo[];
begin
    if p_from is null or p_from <> dbo.month_key(p_from) then
        raise exception 'Месяц пересчёта остатков должен быть первым числом месяца: %', coalesce(p_from::text, 'не указан')
            using errcode = 'ZL023';
    end if;
    perform pg_advisory_xact_lock(7301002);
    perform dbo.Saldo_Extend((select max(Date_Up) from dbo.UnAct));
    if p_from = (select LastMonth from dbo.SaldoHorizon) then
        perform dbo.saldo_rebuild_last(p_from);
        return;
    end if;
    with n as materialized (
        select * from dbo.saldo_build(p_from)
    ), o as materialized (
        select * from dbo.UnSaldo where Date_Up >= p_from
    )
    select array_agg(row(null, n.Date_Up, n.UnitID, n.Unit, n.Un_1_ID, n.Un_1, n.Un_2_ID, n.Un_2, n.Un_3_ID, n.Un_3,
                         n.Price, n.Pul_D_S, n.Pul_C_S, n.Pul_D_A, n.Pul_C_A, n.Pul_D_E, n.Pul_C_E, n.San_D_S,
                         n.San_D_A, n.San_C_A, n.San_D_E, n.CONTRAGENTID)::dbo.UnSaldo),
           array_agg(o)
      into fresh, stale
      from o
      full join n
        on n.Date_Up = o.Date_Up and n.UnitID = o.UnitID
       and coalesce(n.Un_1_ID, '00000000-0000-0000-0000-000000000000') = coalesce(o.Un_1_ID, '00000000-0000-0000-0000-000000000000')
       and coalesce(n.Un_2_ID, '00000000-0000-0000-0000-000000000000') = coalesce(o.Un_2_ID, '00000000-0000-0000-0000-000000000000')
       and coalesce(n.Un_3_ID, '00000000-0000-0000-0000-000000000000') = coalesce(o.Un_3_ID, '00000000-0000-0000-0000-000000000000')
       and n.Price = o.Price
     where (o.Pul_D_S, o.Pul_C_S, o.Pul_D_A, o.Pul_C_A, o.Pul_D_E, o.Pul_C_E, o.San_D_S, o.San_D_A, o.San_C_A,
            o.San_D_E, o.CONTRAGENTID)
           is distinct from
           (n.Pul_D_S, n.Pul_C_S, n.Pul_D_A, n.Pul_C_A, n.Pul_D_E, n.Pul_C_E, n.San_D_S, n.San_D_A, n.San_C_A,
            n.San_D_E, n.CONTRAGENTID);
    perform dbo.saldo_fix(fresh, stale);
end
$$;

-- The outside "set balances": balances reach the month of d.
create function dbo.Saldo_Move_Calc(p_date date) returns void
language plpgsql as $$
begin
    perform dbo.Saldo_Extend(p_date);
end
$$;

-- Rebuilds the cells of the filter (Null = any) from the month of p_first to the horizon; the last date
-- is accepted for the callers that pass it and changes nothing.
create procedure dbo.Calc_Un_3_ID(p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid, p_first date,
                                  p_last date default null)
language plpgsql
set jit = off as $$
declare
    m date := dbo.month_key(p_first);
    a record;
begin
    if m is null then
        raise exception 'Не указан месяц пересчёта остатков' using errcode = 'ZL023';
    end if;
    perform pg_advisory_xact_lock(7301002);
    with k as materialized (
        select x.UnitID, dbo.acc_keyed(x.UnitID) as keyed
          from (select distinct u.UnitID from dbo.UnAct u
                 where u.Date_Up >= m and (p_unit is null or u.UnitID = p_unit)) x
    ), cells as (
        select s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, s.Price
          from dbo.UnSaldo s
         where s.Date_Up >= (m - interval '1 month')::date
           and (p_unit is null or s.UnitID = p_unit) and (p_an1 is null or s.Un_1_ID = p_an1)
           and (p_an2 is null or s.Un_2_ID = p_an2) and (p_an3 is null or s.Un_3_ID = p_an3)
        union
        select u.UnitID, u.Un_1_ID, u.Un_2_ID, u.Un_3_ID, dbo.acc_cell_price(k.keyed, u.Price)
          from dbo.UnAct u join k on k.UnitID = u.UnitID
         where u.Date_Up >= m
           and (p_unit is null or u.UnitID = p_unit) and (p_an1 is null or u.Un_1_ID = p_an1)
           and (p_an2 is null or u.Un_2_ID = p_an2) and (p_an3 is null or u.Un_3_ID = p_an3))
    select array_agg(UnitID) as u, array_agg(Un_1_ID) as a1, array_agg(Un_2_ID) as a2, array_agg(Un_3_ID) as a3,
           array_agg(Price) as p, array_agg(m) as f
      into a from cells;
    if a.u is not null then
        perform dbo.Saldo_Recalc(a.u, a.a1, a.a2, a.a3, a.p, a.f);
    end if;
end
$$;

-- Deletes the filter's balance rows that hold nothing (no opening, no turnover) in the month, or in every
-- month when p_all is 1.
create procedure dbo.DelZero_UnSaldo(p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid, p_month date,
                                     p_all integer default 0)
language plpgsql as $$
begin
    if coalesce(p_all, 0) <> 1 and (p_month is null or p_month <> dbo.month_key(p_month)) then
        raise exception 'Месяц должен быть первым числом месяца: %', coalesce(p_month::text, 'не указан')
            using errcode = 'ZL023';
    end if;
    -- A row a writer fills meanwhile is found no longer empty when it is reached, and stays.
    perform pg_advisory_xact_lock(7301002);
    delete from dbo.UnSaldo s
     where (coalesce(p_all, 0) = 1 or s.Date_Up = p_month)
       and (p_unit is null or s.UnitID = p_unit) and (p_an1 is null or s.Un_1_ID = p_an1)
       and (p_an2 is null or s.Un_2_ID = p_an2) and (p_an3 is null or s.Un_3_ID = p_an3)
       and s.Pul_D_S = 0 and s.Pul_C_S = 0 and s.Pul_D_A = 0 and s.Pul_C_A = 0
       and s.San_D_S = 0 and s.San_D_A = 0 and s.San_C_A = 0;
end
$$;

-- One entry of a posting set: debit cell, credit cell, amount, quantity and the row's own attributes.
create type dbo.post_entry as (
    RowID uuid,
    DrUnit uuid, DrAn1 uuid, DrAn2 uuid, DrAn3 uuid,
    CrUnit uuid, CrAn1 uuid, CrAn2 uuid, CrAn3 uuid,
    Pul numeric(19, 4),
    San numeric(19, 7),
    Price numeric(19, 4),
    QivID uuid,
    TypeAction integer,
    UnitActionID uuid,
    ChzID uuid
);

-- Writes a set of entries of one source (with p_row_source, each entry's row is its own source, as a
-- stocktaking sheet's rows are) as mirror pairs in one statement; returns the Ord of the last
-- debit row written and the debits less the credits of the rows written (read back from the insert, so
-- that a caller's check needs no second look at the ledger). The quantity stays on the goods side when
-- only one side keeps goods (a settlement or a revenue cell has no stock of its own and would otherwise
-- never close).
create function dbo.post_entries(p_source uuid, p_vdc uuid, p_typedoc integer, p_docnum integer,
                                 p_docdate timestamp, p_valute integer, p_curs double precision,
                                 p_origin smallint, p_typepay integer, p_entries dbo.post_entry[],
                                 p_row_source boolean default false,
                                 out last_ord bigint, out unbalanced numeric)
language plpgsql
set jit = off
-- One plan per statement for the session, whatever the number of entries: the writer joins the entries
-- with the chart and the codes by hashing, which serves a few entries and thousands alike, and planning it
-- anew for each document would cost more than writing a small one.
set plan_cache_mode = force_generic_plan as $$
declare
    bad record;
begin
    if p_docdate is null then
        raise exception 'Проводка не записана: не указана дата' using errcode = 'ZL022';
    end if;
    select e.* into bad from unnest(p_entries) e where e.Pul is null or e.San is null limit 1;
    if found then
        raise exception 'Проводка не записана: не указана сумма или количество' using errcode = 'ZL022';
    end if;
    select e.* into bad from unnest(p_entries) e where e.DrUnit is null or e.CrUnit is null limit 1;
    if found then
        raise exception 'Проводка не записана: не указан счёт дебета или кредита' using errcode = 'ZL020';
    end if;

    with ins as (
    insert into dbo.UnAct (EntryID, Side, Origin, SourceID, RowID, VDCID, Vdc, TypeDoc, TypeAction, DocNum,
                           DocDate, Date_Up, Unit, UnitID, Un_1, Un_1_ID, Un_2, Un_2_ID, Un_3, Un_3_ID,
                           Cor, CorID, Cor_1, Cor_1_ID, Cor_2, Cor_2_ID, Cor_3, Cor_3_ID, UnitAction,
                           UnitActionID, Pul_D_A, Pul_C_A, San_D_A, San_C_A, Price, TypePay, Valute, Curs,
                           QivID, ChzID)
    with e as (
        select gen_random_uuid() as eid, x.* from unnest(p_entries) x
    ), ids as (
        select distinct v.id
          from e cross join lateral (values (e.DrUnit), (e.DrAn1), (e.DrAn2), (e.DrAn3), (e.CrUnit), (e.CrAn1),
                                            (e.CrAn2), (e.CrAn3), (e.UnitActionID)) v(id)
         where v.id is not null
    ), codes as (
        -- Each by its key: a hash of the whole dictionary would cost more than a document's few look-ups.
        select ids.id, coalesce((select o.Code from dbo.Object o where o.RowGuid = ids.id), dbo.acc_code(ids.id)) as code
          from ids
    ), goods as materialized (
        select u.id, u.id in (select k.id from dbo.acc_keyed_ids() k(id)) as keyed
          from (select DrUnit as id from e union select CrUnit from e) u
    ), k as (
        select (select Code from dbo.Object where RowGuid = p_vdc)::text as vdc
    )
    select e.eid, s.side, p_origin, case when p_row_source then e.RowID else p_source end, e.RowID, p_vdc, k.vdc,
           p_typedoc, coalesce(e.TypeAction, 0),
           p_docnum, p_docdate, date_trunc('month', p_docdate)::date,
           case when s.side = 1 then du.code else cu.code end, case when s.side = 1 then e.DrUnit else e.CrUnit end,
           case when s.side = 1 then d1.code else c1.code end, case when s.side = 1 then e.DrAn1 else e.CrAn1 end,
           case when s.side = 1 then d2.code else c2.code end, case when s.side = 1 then e.DrAn2 else e.CrAn2 end,
           case when s.side = 1 then d3.code else c3.code end, case when s.side = 1 then e.DrAn3 else e.CrAn3 end,
           case when s.side = 1 then cu.code else du.code end, case when s.side = 1 then e.CrUnit else e.DrUnit end,
           case when s.side = 1 then c1.code else d1.code end, case when s.side = 1 then e.CrAn1 else e.DrAn1 end,
           case when s.side = 1 then c2.code else d2.code end, case when s.side = 1 then e.CrAn2 else e.DrAn2 end,
           case when s.side = 1 then c3.code else d3.code end, case when s.side = 1 then e.CrAn3 else e.DrAn3 end,
           ua.code, e.UnitActionID,
           case when s.side = 1 then e.Pul else 0 end, case when s.side = 2 then e.Pul else 0 end,
           case when s.side = 1 and (gd.keyed or not gc.keyed) then e.San else 0 end,
           case when s.side = 2 and (gc.keyed or not gd.keyed) then e.San else 0 end,
           e.Price, p_typepay, coalesce(p_valute, 0), p_curs, e.QivID, e.ChzID
      from e
     cross join (values (1::smallint), (2::smallint)) s(side)
     cross join k
      left join codes du on du.id = e.DrUnit
      left join codes d1 on d1.id = e.DrAn1
      left join codes d2 on d2.id = e.DrAn2
      left join codes d3 on d3.id = e.DrAn3
      left join codes cu on cu.id = e.CrUnit
      left join codes c1 on c1.id = e.CrAn1
      left join codes c2 on c2.id = e.CrAn2
      left join codes c3 on c3.id = e.CrAn3
      left join codes ua on ua.id = e.UnitActionID
      join goods gd on gd.id = e.DrUnit
      join goods gc on gc.id = e.CrUnit
    returning Ord, Side, Pul_D_A, Pul_C_A)
    select max(Ord) filter (where Side = 1), coalesce(sum(Pul_D_A) - sum(Pul_C_A), 0)
      into last_ord, unbalanced from ins;
end
$$;

-- One entry (debit cell / credit cell: amount, quantity) as a mirror pair; returns its EntryID.
create function dbo.Post_Entry(p_source uuid, p_row uuid, p_vdc uuid, p_typedoc integer, p_docnum integer,
                               p_docdate timestamp,
                               p_dr_unit uuid, p_dr_an1 uuid, p_dr_an2 uuid, p_dr_an3 uuid,
                               p_cr_unit uuid, p_cr_an1 uuid, p_cr_an2 uuid, p_cr_an3 uuid,
                               p_pul numeric, p_san numeric default 0, p_price numeric default null,
                               p_valute integer default 0, p_curs double precision default null,
                               p_origin smallint default 2, p_typeaction integer default 0,
                               p_qiv uuid default null)
returns uuid
language plpgsql as $$
declare
    v_ord bigint;
begin
    -- Written once, before the look-up: inside its WHERE clause the writer would run once per row.
    select p.last_ord into v_ord
      from dbo.post_entries(p_source, p_vdc, p_typedoc, p_docnum, p_docdate, p_valute, p_curs, p_origin, null,
                            array[row(p_row, p_dr_unit, p_dr_an1, p_dr_an2, p_dr_an3, p_cr_unit, p_cr_an1,
                                      p_cr_an2, p_cr_an3, p_pul, p_san, p_price, p_qiv, p_typeaction, null,
                                      null)::dbo.post_entry]) p;
    return (select EntryID from dbo.UnAct where Ord = v_ord);
end
$$;

-- The maintenance writer of the ledger screens: 1 a single debit row, 2 a single credit row, 3 a mirror
-- pair (debit unit / credit cor). Opening balances (type 100) are entered rows, the rest maintenance rows.
-- Returns the Ord of the (debit) row written.
create function dbo.SetAct(p_mode integer, p_source uuid, p_date_up date, p_vdc uuid, p_docnum integer,
                           p_docdate timestamp, p_row uuid, p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid,
                           p_cor uuid, p_cor1 uuid, p_cor2 uuid, p_cor3 uuid, p_price numeric, p_pul numeric,
                           p_san numeric, p_valute integer, p_curs double precision, p_typeaction integer,
                           p_typedoc integer)
returns bigint
language plpgsql as $$
declare
    v_date timestamp := coalesce(p_docdate, p_date_up);
    v_origin smallint := case when p_typedoc = 100 then 0 else 2 end;
    v_ord bigint;
begin
    if p_mode not in (1, 2, 3) then
        raise exception 'Неизвестный вид записи проводки: %', p_mode using errcode = 'ZL025';
    end if;
    if p_pul is null and p_san is null then
        raise exception 'Проводка не записана: не указана сумма' using errcode = 'ZL022';
    end if;
    if v_date is null then
        raise exception 'Проводка не записана: не указана дата' using errcode = 'ZL022';
    end if;
    if p_mode = 3 then
        return (select p.last_ord
                  from dbo.post_entries(p_source, p_vdc, p_typedoc, p_docnum, v_date, p_valute, p_curs, v_origin,
                                        null,
                                        array[row(p_row, p_unit, p_an1, p_an2, p_an3, p_cor, p_cor1, p_cor2, p_cor3,
                                                  coalesce(p_pul, 0), coalesce(p_san, 0), p_price, null,
                                                  p_typeaction, null, null)::dbo.post_entry]) p);
    end if;
    insert into dbo.UnAct (Side, Origin, SourceID, RowID, VDCID, Vdc, TypeDoc, TypeAction, DocNum, DocDate,
                           Unit, UnitID, Un_1, Un_1_ID, Un_2, Un_2_ID, Un_3, Un_3_ID,
                           Cor, CorID, Cor_1, Cor_1_ID, Cor_2, Cor_2_ID, Cor_3, Cor_3_ID,
                           Pul_D_A, Pul_C_A, San_D_A, San_C_A, Price, Valute, Curs)
    values (0, v_origin, p_source, p_row, p_vdc, dbo.acc_code(p_vdc), p_typedoc, coalesce(p_typeaction, 0),
            p_docnum, v_date, dbo.acc_code(p_unit), p_unit, dbo.acc_code(p_an1), p_an1, dbo.acc_code(p_an2),
            p_an2, dbo.acc_code(p_an3), p_an3, dbo.acc_code(p_cor), p_cor, dbo.acc_code(p_cor1), p_cor1,
            dbo.acc_code(p_cor2), p_cor2, dbo.acc_code(p_cor3), p_cor3,
            case when p_mode = 1 then coalesce(p_pul, 0) else 0 end,
            case when p_mode = 2 then coalesce(p_pul, 0) else 0 end,
            case when p_mode = 1 then coalesce(p_san, 0) else 0 end,
            case when p_mode = 2 then coalesce(p_san, 0) else 0 end,
            p_price, coalesce(p_valute, 0), p_curs)
    returning Ord into v_ord;
    return v_ord;
end
$$;
