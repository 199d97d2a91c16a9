-- The salary calculation of one employee and month, step by step as the calculation dialog calls them:
-- PersonControl, KNU_TO_RLS03, Calc_Tabel, Calc_Dolg, Calc_RLS03, Calc_Rls01. README-payroll.md describes the
-- model; every step refuses with a message naming the employee and writes nothing then.

-- "1234 Иванов И.И.": how the messages name an employee.
create function dbo.payroll_person_name(p_person uuid) returns text
language sql stable parallel safe as $$
    select coalesce((select trim(o.Code || ' ' || coalesce(o.Title, '')) from dbo.Object o where o.RowGuid = p_person),
                    '{' || upper(p_person::text) || '}')
$$;

create function dbo.payroll_fail(p_person uuid, p_text text) returns void
language plpgsql as $$
begin
    raise exception 'Сотрудник %: %', dbo.payroll_person_name(p_person), p_text using errcode = 'ZL070';
end
$$;

create function dbo.payroll_month_problem(p_month date) returns text
language sql immutable as $$
    select case when p_month is null or p_month <> date_trunc('month', p_month)::date
                then format('месяц расчёта должен быть первым числом месяца, а не %s',
                            coalesce(to_char(p_month, 'DD.MM.YYYY'), 'пусто')) end
$$;

-- The employee's open pay card of the month, locked for the calculation.
create function dbo.payroll_card(p_person uuid, p_month date) returns dbo.RLS01
language plpgsql as $$
declare
    c dbo.RLS01;
begin
    if dbo.payroll_month_problem(p_month) is not null then
        perform dbo.payroll_fail(p_person, dbo.payroll_month_problem(p_month));
    end if;
    select * into c from dbo.RLS01 where PersonId = p_person and Date_Up = p_month for update;
    if not found then
        perform dbo.payroll_fail(p_person, format('нет расчётного листка за %s', to_char(p_month, 'MM.YYYY')));
    end if;
    if c.Pvv then
        perform dbo.payroll_fail(p_person, format('расчётный листок за %s закрыт', to_char(p_month, 'MM.YYYY')));
    end if;
    return c;
end
$$;

-- The employee's standing on the month's last day: salary and schedule.
create function dbo.payroll_move(p_person uuid, p_month date) returns dbo.PersonMove
language sql stable as $$
    select m.* from dbo.PersonMove m
     where m.PersonID = p_person and m.DateStart < p_month + interval '1 month'
     order by m.DateStart desc, m.Rowguid desc
     limit 1
$$;

-- The working days of a schedule from d1 to d2, both inclusive: WEEKDAYS holds seven digits, Monday first,
-- 1 for a working day ("1111100" when not set).
create function dbo.gra_workdays(p_gra uuid, p_d1 date, p_d2 date) returns setof date
language sql stable as $$
    select d::date
      from (select coalesce(nullif(dbo.GetMvl(p_gra, 'WEEKDAYS'), ''), '1111100') as w) g,
           generate_series(p_d1, p_d2, interval '1 day') d
     where substr(g.w, extract(isodow from d)::integer, 1) = '1'
$$;

-- Hours of a working day of the schedule: HOUR, 8 when not set.
create function dbo.gra_hours(p_gra uuid) returns integer
language sql stable as $$
    select coalesce(dbo.GetIvl(p_gra, 'HOUR'), 8)
$$;

-- The formula of an accrual kind: the code of its KNUFORMULA object, its percent, amount and base kind.
create function dbo.knu_formula(p_knu uuid)
returns table (formula text, prc numeric, summa numeric, baseknu uuid)
language sql stable as $$
    select (select upper(f.Code::text) from dbo.Object f
             where f.RowGuid = dbo.GetRvl(p_knu, 'FORMULA') and f.ClassID = 'KNUFORMULA'),
           dbo.GetFvl(p_knu, 'PRC')::numeric, dbo.GetFvl(p_knu, 'SUMMA')::numeric, dbo.GetRvl(p_knu, 'BASEKNU')
$$;

-- 'код «наименование»' of an object, for messages.
create function dbo.payroll_label(p_id uuid) returns text
language sql stable as $$
    select coalesce((select format('%s «%s»', o.Code, coalesce(o.Title, '')) from dbo.Object o where o.RowGuid = p_id),
                    'без кода')
$$;

-- The first reason the employee cannot be calculated for the month, or Null.
create function dbo.payroll_problem(p_person uuid, p_month date) returns text
language plpgsql stable as $$
declare
    mv dbo.PersonMove;
    k record;
begin
    if dbo.payroll_month_problem(p_month) is not null then
        return dbo.payroll_month_problem(p_month);
    end if;
    mv := dbo.payroll_move(p_person, p_month);
    if mv.Rowguid is null then
        return 'нет приказа о приёме на работу';
    end if;
    if coalesce(mv.Salary, 0) <= 0 then
        return 'не указан оклад';
    end if;
    if mv.GraID is null then
        return 'не указан график работы';
    end if;
    if dbo.gra_hours(mv.GraID) <= 0
       or not exists (select 1 from dbo.gra_workdays(mv.GraID, p_month, (p_month + interval '1 month' - interval '1 day')::date)) then
        return format('в графике работы %s нет рабочих дней за %s', dbo.payroll_label(mv.GraID),
                      to_char(p_month, 'MM.YYYY'));
    end if;
    for k in select p.KnuID, f.formula, f.baseknu
               from dbo.PersonKnu p cross join lateral dbo.knu_formula(p.KnuID) f
              where p.PersonID = p_person and p.DateStart < p_month + interval '1 month'
                and (p.DateEnd is null or p.DateEnd >= p_month) loop
        if k.formula is null or k.formula not in ('OKLADPRC', 'OKLADDAYS', 'HOURRATE', 'FIXED', 'KNUPRC') then
            return format('у вида начисления %s не задана формула', dbo.payroll_label(k.KnuID));
        end if;
        if k.formula = 'KNUPRC' and k.baseknu is null then
            return format('у вида начисления %s не задано начисление, от которого берётся процент',
                          dbo.payroll_label(k.KnuID));
        end if;
    end loop;
    return null;
end
$$;

-- The dialog's check before it calculates an employee: the text that forbids it, empty when allowed.
create function dbo.PersonControl(p_person uuid, p_month date, p_flag text) returns text
language plpgsql stable as $$
declare
    problem text := dbo.payroll_problem(p_person, p_month);
begin
    return case when problem is null then ''
                else format('Сотрудник %s: %s', dbo.payroll_person_name(p_person), problem) end;
end
$$;

create function dbo.payroll_require(p_person uuid, p_month date) returns void
language plpgsql as $$
declare
    problem text := dbo.payroll_problem(p_person, p_month);
begin
    if problem is not null then
        perform dbo.payroll_fail(p_person, problem);
    end if;
end
$$;

-- Long-term accruals and deductions of the month into the pay sheet, with the percent and amount that hold
-- for the employee (the kind's own unless the employee's row sets them).
create procedure dbo.KNU_TO_RLS03(p_person uuid, p_month date)
language plpgsql as $$
declare
    c dbo.RLS01 := dbo.payroll_card(p_person, p_month);
begin
    perform dbo.payroll_require(p_person, p_month);
    delete from dbo.Rls03 where MasterID = c.RowGuid and Origin = 1;
    insert into dbo.Rls03 (MasterID, Origin, Date_Up, Date_Rp, PersonId, PersonCode, PositionID, Department,
                           DepartmentID, KNU, KnuID, Prc, Summa, ContragentID, Snu)
    select c.RowGuid, 1, p_month, p_month, p_person, c.PersonCode, c.PositionID, c.Department, c.DepartmentID,
           k.Code, k.RowGuid, coalesce(p.Prc, f.prc), coalesce(p.Summa, f.summa), p.ContragentID, 0
      from dbo.PersonKnu p
      join dbo.Object k on k.RowGuid = p.KnuID
      cross join lateral dbo.knu_formula(p.KnuID) f
     where p.PersonID = p_person and p.DateStart < p_month + interval '1 month'
       and (p.DateEnd is null or p.DateEnd >= p_month);
end
$$;

-- The month's timesheet from the schedule: the schedule's working days while the employee was employed (up to
-- the dismissal day, a move whose type code begins with 9, inclusive), less the days of active working-time
-- documents (HDP03 naming a working-time kind), each of which gets a row of its own.
create procedure dbo.Calc_Tabel(p_person uuid, p_month date)
language plpgsql as $$
declare
    c dbo.RLS01 := dbo.payroll_card(p_person, p_month);
    mv dbo.PersonMove;
    last_day date := (p_month + interval '1 month' - interval '1 day')::date;
    d1 date;
    d2 date;
    h integer;
begin
    perform dbo.payroll_require(p_person, p_month);
    mv := dbo.payroll_move(p_person, p_month);
    h := dbo.gra_hours(mv.GraID);
    -- Employed from the first move after the last dismissal before the month; up to the dismissal day when
    -- the employee's standing at the month's end is a dismissal.
    select greatest(min(m.DateStart), p_month) into d1
      from dbo.PersonMove m
     where m.PersonID = p_person
       and m.DateStart > coalesce((select max(x.DateStart) from dbo.PersonMove x
                                    where x.PersonID = p_person and x.TypeMove like '9%' and x.DateStart < p_month),
                                  '-infinity'::date);
    d2 := case when mv.TypeMove like '9%' then least(mv.DateStart, last_day) else last_day end;

    delete from dbo.PersonTabel where PersonID = p_person and Date_UP = p_month and MasterID = c.RowGuid;
    with days as (
        select w.d, exists (select 1 from dbo.HDP03 a
                             where a.Closed and a.ContragentID = p_person and a.KwrID is not null
                               and w.d between a.DateStart and a.DateEnd) as away
          from dbo.gra_workdays(mv.GraID, d1, d2) as w (d)
    )
    insert into dbo.PersonTabel (Date_UP, Date_RP, MasterID, PersonID, PersonCode, Department, DepartmentID, Gra,
                                 GRAID, KWR, KWRID, DateStart, DateEnd, ActiveRow, Wdn, Wcm)
    select p_month, p_month, c.RowGuid, p_person, c.PersonCode, c.Department, c.DepartmentID,
           (select Code from dbo.Object where RowGuid = mv.GraID), mv.GraID, x.kwr, x.kwrid, x.s, x.e, x.active,
           x.n, x.n * h
      from (select null::citext as kwr, null::uuid as kwrid, d1 as s, d2 as e, true as active,
                   (select count(*) from days where not days.away) as n
             where d1 <= d2
            union all
            select a.Kwr, a.KwrID, greatest(a.DateStart, d1), least(a.DateEnd, d2), false,
                   (select count(*) from days where days.d between a.DateStart and a.DateEnd)
              from dbo.HDP03 a
             where a.Closed and a.ContragentID = p_person and a.KwrID is not null
               and a.DateStart <= d2 and a.DateEnd >= d1) x;
end
$$;

-- The debt carried from the months before: the employee's balance on the payroll account (theme A_70) before
-- the month. The organisation's debt becomes an accrual row of kind 599, the employee's a deduction row of
-- kind 699. These rows count in the amount to pay and are not posted again when the card closes.
create procedure dbo.Calc_Dolg(p_person uuid, p_month date)
language plpgsql as $$
declare
    c dbo.RLS01 := dbo.payroll_card(p_person, p_month);
    balance numeric;
    knu citext;
begin
    select coalesce(sum(a.Pul_C_A - a.Pul_D_A), 0) into balance
      from dbo.UnAct a
     where a.UnitID = dbo.TemaUnitID('A_70') and a.Un_1_ID = p_person and a.Date_Up < p_month;
    delete from dbo.Rls03 where MasterID = c.RowGuid and Origin = 2;
    if balance = 0 then
        return;
    end if;
    knu := case when balance > 0 then '599' else '699' end;
    if dbo.ObjectID('KNU', knu) is null then
        perform dbo.payroll_fail(p_person, format('нет вида начисления %s для переноса долга', knu));
    end if;
    insert into dbo.Rls03 (MasterID, Origin, Date_Up, Date_Rp, PersonId, PersonCode, PositionID, Department,
                           DepartmentID, KNU, KnuID, Snu)
    values (c.RowGuid, 2, p_month, p_month, p_person, c.PersonCode, c.PositionID, c.Department, c.DepartmentID,
            knu, dbo.ObjectID('KNU', knu), abs(balance));
end
$$;

-- The amounts of the pay sheet: the rows of active payroll documents of the month, then the formulas of the
-- long-term rows; a percent of another accrual comes last, in code order, so it may rest on one before it.
create procedure dbo.Calc_RLS03(p_person uuid, p_month date)
language plpgsql as $$
declare
    c dbo.RLS01 := dbo.payroll_card(p_person, p_month);
    mv dbo.PersonMove;
    norm_days integer;
    work_days numeric;
    work_hours numeric;
    pr record;
begin
    perform dbo.payroll_require(p_person, p_month);
    mv := dbo.payroll_move(p_person, p_month);
    select count(*) into norm_days
      from dbo.gra_workdays(mv.GraID, p_month, (p_month + interval '1 month' - interval '1 day')::date);
    select sum(t.Wdn), sum(t.Wcm) into work_days, work_hours
      from dbo.PersonTabel t where t.PersonID = p_person and t.Date_UP = p_month and t.ActiveRow;
    if work_days is null then
        perform dbo.payroll_fail(p_person, format('нет табеля за %s', to_char(p_month, 'MM.YYYY')));
    end if;

    delete from dbo.Rls03 where MasterID = c.RowGuid and Origin = 3;
    insert into dbo.Rls03 (MasterID, SourceID, Origin, Date_Up, Date_Rp, PersonId, PersonCode, PositionID,
                           Department, DepartmentID, KNU, KnuID, Wdn, Wcm, Snu)
    select c.RowGuid, s.doc, 3, p_month, p_month, p_person, c.PersonCode, c.PositionID, c.Department,
           c.DepartmentID, k.Code, s.knu, s.wdn, s.wcm, s.snu
      from (select h.RowGuid as doc, h.KnuID as knu, h.DocCount::numeric as wdn, null::numeric as wcm,
                   coalesce(nullif(h.Snu, 0), h.SumDoc) as snu
              from dbo.HDP03 h
             where h.Closed and h.ContragentID = p_person and coalesce(h.Date_Rp, h.Date_Up) = p_month
               and h.KnuID is not null and h.KwrID is null
               and not exists (select 1 from dbo.DNU03 x where x.MasterID = h.RowGuid)
               and not exists (select 1 from dbo.DnuHour x where x.MasterID = h.RowGuid)
            union all
            select h.RowGuid, d.KnuID, d.WDN, d.WCM, d.SumAction
              from dbo.DNU03 d join dbo.HDP03 h on h.RowGuid = d.MasterID
             where h.Closed and d.PersonId = p_person and coalesce(d.Date_Rp, h.Date_Rp, h.Date_Up) = p_month
            union all
            select h.RowGuid, x.knu, null, x.wcm, x.snu
              from dbo.DnuHour d join dbo.HDP03 h on h.RowGuid = d.MasterID
             cross join lateral (values (d.KnuChas, d.WcmChas, d.SumChas), (d.KnuSverh, d.WcmSverh, d.SumSverh),
                                        (d.KnuNoch, d.WcmNoch, d.SumNoch), (d.KnuPraz, d.WcmPraz, d.SumPraz))
                                 as x (knu, wcm, snu)
             where h.Closed and d.PersonId = p_person and coalesce(h.Date_Rp, h.Date_Up) = p_month
               and x.knu is not null) s
      join dbo.Object k on k.RowGuid = s.knu
     where coalesce(s.snu, 0) <> 0;

    update dbo.Rls03 r
       set Snu = round(case f.formula
                           when 'OKLADPRC' then mv.Salary * coalesce(r.Prc, 0) / 100
                           when 'OKLADDAYS' then mv.Salary * work_days / norm_days
                           when 'HOURRATE' then coalesce(r.Summa, 0) * work_hours
                           when 'FIXED' then coalesce(r.Summa, 0)
                       end, 2),
           Wdn = case when f.formula in ('OKLADDAYS', 'HOURRATE') then work_days end,
           Wcm = case when f.formula in ('OKLADDAYS', 'HOURRATE') then work_hours end
      from (select x.RowGuid, k.formula
              from dbo.Rls03 x cross join lateral dbo.knu_formula(x.KnuID) k
             where x.MasterID = c.RowGuid and x.Origin = 1) f
     where r.RowGuid = f.RowGuid and f.formula <> 'KNUPRC';

    for pr in select x.RowGuid, x.Prc, f.baseknu
               from dbo.Rls03 x cross join lateral dbo.knu_formula(x.KnuID) f
              where x.MasterID = c.RowGuid and x.Origin = 1 and f.formula = 'KNUPRC'
              order by case when x.KNU ~ '^[0-9]{1,18}$' then x.KNU::text::bigint end nulls last, x.KNU loop
        update dbo.Rls03
           set Snu = round(coalesce(pr.Prc, 0) / 100
                           * coalesce((select sum(b.Snu) from dbo.Rls03 b
                                        where b.MasterID = c.RowGuid and b.KnuID = pr.baseknu
                                          and b.RowGuid <> pr.RowGuid), 0), 2)
         where RowGuid = pr.RowGuid;
    end loop;
end
$$;

-- The pay card's totals: accrued, withheld and to pay (debts carried included), social and professional
-- insurance (deductions whose kind has RLSCOLUMN 93 or 94), days and hours worked; then the card closes
-- unless the close flag is 0. Closing posts the card.
create procedure dbo.Calc_Rls01(p_person uuid, p_close integer default null, p_month date default null)
language plpgsql as $$
declare
    c dbo.RLS01 := dbo.payroll_card(p_person, p_month);
    t record;
begin
    select coalesce(sum(r.Snu) filter (where dbo.rls_is_accrual(r.KNU) and r.Origin is distinct from 2), 0) as acc,
           coalesce(sum(r.Snu) filter (where not dbo.rls_is_accrual(r.KNU) and r.Origin is distinct from 2), 0) as ded,
           coalesce(sum(case when dbo.rls_is_accrual(r.KNU) then r.Snu else -r.Snu end), 0) as pay,
           coalesce(sum(r.Snu) filter (where not dbo.rls_is_accrual(r.KNU) and dbo.GetIvl(r.KnuID, 'RLSCOLUMN') = 93), 0) as soc,
           coalesce(sum(r.Snu) filter (where not dbo.rls_is_accrual(r.KNU) and dbo.GetIvl(r.KnuID, 'RLSCOLUMN') = 94), 0) as prof
      into t
      from dbo.Rls03 r where r.MasterID = c.RowGuid;
    update dbo.RLS01
       set Snu_90 = t.acc, Snu_91 = t.ded, Snu_92 = t.pay, Snu_93 = t.soc, Snu_94 = t.prof,
           Salary = (dbo.payroll_move(p_person, p_month)).Salary,
           Wdn = (select round(sum(x.Wdn)) from dbo.PersonTabel x
                   where x.PersonID = p_person and x.Date_UP = p_month and x.ActiveRow),
           Wcm = (select round(sum(x.Wcm)) from dbo.PersonTabel x
                   where x.PersonID = p_person and x.Date_UP = p_month and x.ActiveRow),
           Pvv = p_close is distinct from 0
     where RowGuid = c.RowGuid;
end
$$;

-- The rows of a pay card follow its closed state.
create function dbo.rls01_rows_closed() returns trigger
language plpgsql as $$
begin
    update dbo.Rls03 set Pvv = new.Pvv where MasterID = new.RowGuid and Pvv is distinct from new.Pvv;
    return null;
end
$$;

create trigger rls01_rows_closed after update of Pvv on dbo.RLS01
    for each row when (old.Pvv is distinct from new.Pvv) execute function dbo.rls01_rows_closed();

-- A closed pay card posts its rows, except the debt carried from before (already on the payroll account).
alter function dbo.doc_entries_rls01(uuid) rename to doc_entries_rls01_all;

create function dbo.doc_entries_rls01(p_id uuid) returns dbo.post_entry[]
language sql stable as $$
    select coalesce(array_agg(s.a[i] order by i), '{}')
      from (select dbo.doc_entries_rls01_all(p_id) as a) s, generate_subscripts(s.a, 1) i
     where not exists (select 1 from dbo.Rls03 r where r.RowGuid = (s.a[i]).RowID and r.Origin = 2)
$$;
