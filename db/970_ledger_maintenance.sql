-- The ledger window's maintenance: carrying one account's balances forward, balancing a month, removing
-- empty balance rows and the month's markup postings. Each is one transaction; those that write postings
-- or documents answer to the period lock as a document would.

-- Rebuilds one account's balances month by month from its first posting month (the working date when it
-- has none) to the working date.
create function dbo.Ledger_CarryForward(p_unit uuid, p_working date) returns integer
language plpgsql
set jit = off as $$
declare
    m date := coalesce((select min(u.Date_Up) from dbo.UnAct u where u.UnitID = p_unit), dbo.month_key(p_working));
    n integer := 0;
begin
    if p_unit is null or p_working is null then
        raise exception 'Не указан счет или рабочая дата' using errcode = 'ZL023';
    end if;
    while m <= p_working loop
        call dbo.Calc_Un_3_ID(p_unit, null, null, null, m);
        m := (m + interval '1 month')::date;
        n := n + 1;
    end loop;
    return n;
end
$$;

-- Balances a month: the difference of the month's debit and credit turnovers goes to the account as an
-- opening-balance posting of a new document dated the month's last day. Null when the month balances.
create function dbo.Ledger_Balance(p_unit uuid, p_month date) returns uuid
language plpgsql
set jit = off as $$
declare
    m date := dbo.month_key(p_month);
    d timestamp := (dbo.month_key(p_month) + interval '1 month' - interval '1 day');
    diff numeric(14, 2);
    vdc uuid;
    doc uuid := gen_random_uuid();
    num integer;
begin
    if p_unit is null or m is null then
        raise exception 'Не указан счет или месяц балансировки' using errcode = 'ZL023';
    end if;
    if dbo.MskCount('ACCOUNTAGENT', p_unit) > 0 then
        raise exception 'Счет с аналитикой не может быть счетом балансировки' using errcode = 'ZL023';
    end if;
    perform dbo.period_check(d);
    select coalesce(sum(coalesce(s.Pul_D_A, 0) - coalesce(s.Pul_C_A, 0)), 0)::numeric(14, 2) into diff
      from dbo.UnSaldo s where s.Date_Up = m;
    if coalesce(diff, 0) = 0 then
        return null;
    end if;
    vdc := coalesce(dbo.VDCIDDFT(100),
                    (select o.RowGuid from dbo.Object o where o.ClassID = 'VDC' and dbo.GetMvl(o.RowGuid, 'TYPEDOC') = '100'
                      order by o.Code limit 1));
    num := dbo.DocNum(vdc, extract(year from d)::integer);
    insert into dbo.Doc01 (Rowguid, Date_Up, VdcID, TypeDoc, DocDate, DocNum, TypePay)
    values (doc, m, vdc, 100, d, num, 5);
    perform dbo.SetAct(case when diff > 0 then 2 else 1 end, doc, m, vdc, num, d, null, p_unit, null, null, null,
                       p_unit, null, null, null, null, abs(diff), 0, 0, 0, 0, 100);
    return doc;
end
$$;

-- Removes the balance rows that hold nothing and the batches no balance row names (a batch a row, posting
-- or document still names stays).
create function dbo.Ledger_DelZero() returns integer
language plpgsql
set jit = off as $$
declare
    n integer;
begin
    perform pg_advisory_xact_lock(7301002);
    delete from dbo.UnSaldo s
     where abs(s.Pul_D_S) + abs(s.Pul_C_S) + abs(s.San_D_S) + abs(s.Pul_D_A) + abs(s.Pul_C_A) + abs(s.San_D_A)
           + abs(s.San_C_A) = 0;
    get diagnostics n = row_count;
    delete from dbo.Aso a
     where not exists (select 1 from dbo.UnSaldo s where s.Un_3_ID = a.Rowguid)
       and not exists (select 1 from dbo.UnAct u where u.Un_3_ID = a.Rowguid or u.Cor_3_ID = a.Rowguid)
       and not exists (select 1 from dbo.DocAction r where r.Cor_3_ID = a.Rowguid or r.Un_3_ID = a.Rowguid)
       and not exists (select 1 from dbo.DocInw i where i.Un_3_ID = a.Rowguid)
       and not exists (select 1 from dbo.UnActHux h where h.SeriesID = a.Rowguid);
    return n;
end
$$;

-- Removes the month's markup postings of the account: for the production account (theme A_20) its cost
-- transfers to the product account (theme A_40) by deactivating their documents, so that no active
-- document is left without its postings; for the markup account (theme A_42) the month's markup postings.
-- Answers how many postings went.
create function dbo.Ledger_MarkupDelete(p_unit uuid, p_month date) returns integer
language plpgsql
set jit = off as $$
declare
    m date := dbo.month_key(p_month);
    a20 uuid := dbo.TemaUnitID('A_20');
    a40 uuid := dbo.TemaUnitID('A_40');
    n integer := 0;
    doc record;
begin
    if p_unit is null or m is null then
        raise exception 'Не указан счет или месяц' using errcode = 'ZL023';
    end if;
    perform dbo.period_check((m + interval '1 month' - interval '1 day'));
    if dbo.TemaMskID('A_20', p_unit) = 1 then
        for doc in select distinct u.SourceID from dbo.UnAct u
                    where u.Date_Up = m and u.TypeDoc = 99 and u.SourceID is not null
                      and (u.UnitID = a20 and u.CorID = a40 or u.UnitID = a40 and u.CorID = a20) loop
            n := n + (select count(*) from dbo.UnAct u where u.SourceID = doc.SourceID);
            update dbo.Doc01 set Closed = false where Rowguid = doc.SourceID and Closed;
        end loop;
        return n;
    end if;
    if dbo.TemaMskID('A_42', p_unit) = 1 then
        perform dbo.ledger_lock();
        delete from dbo.UnAct where Date_Up = m and TypeDoc = 315;
        get diagnostics n = row_count;
    end if;
    return n;
end
$$;
