-- Balances and turnovers as the ledger, goods, trade and cash screens ask for them.
-- Filters: Null analytics mean any; a price Null or not positive means any price. Money modes: 1/2 opening
-- debit/credit of the month of d, 5/6 closing, 30/40 at the start of day d, 31/41 at its end. Currency 0
-- leaves each account in its own currency; another converts each cell at the balance date.
-- The look-ups plan each call with its own arguments, so every filter pattern gets its index.

-- The balance cells of the filter: opening (kind 1), closing (5) or turnover (2) of the month of d, or the
-- balance at the start (30) or end (31) of day d. Amounts split by account type, quantity signed.
create function dbo.saldo_cells(p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid, p_price numeric,
                                p_date timestamp, p_kind integer)
returns table (unit uuid, price numeric, dsum numeric, csum numeric, qty numeric, qty_c numeric)
language plpgsql stable
set jit = off
set plan_cache_mode = force_custom_plan as $$
declare
    h date;
    m date := date_trunc('month', p_date)::date;
    rm date;
    beyond boolean;
    pr numeric := case when p_price > 0 then round(p_price, 4) end;
    bound timestamp;
begin
    select LastMonth into h from dbo.SaldoHorizon;
    if h is null or p_date is null then
        return;
    end if;
    beyond := m > h;
    rm := least(m, h);
    if p_kind in (1, 2, 5) then
        return query
        select s.UnitID, s.Price,
               case when p_kind = 5 or beyond and p_kind = 1 then s.Pul_D_E
                    when p_kind = 1 then s.Pul_D_S when beyond then 0 else s.Pul_D_A end,
               case when p_kind = 5 or beyond and p_kind = 1 then s.Pul_C_E
                    when p_kind = 1 then s.Pul_C_S when beyond then 0 else s.Pul_C_A end,
               case when p_kind = 5 or beyond and p_kind = 1 then s.San_D_E
                    when p_kind = 1 then s.San_D_S when beyond then 0 else s.San_D_A end,
               case when p_kind = 2 and not beyond then s.San_C_A else 0 end
          from dbo.UnSaldo s
         where s.Date_Up = rm
           and (p_unit is null or s.UnitID = p_unit) and (p_an1 is null or s.Un_1_ID = p_an1)
           and (p_an2 is null or s.Un_2_ID = p_an2) and (p_an3 is null or s.Un_3_ID = p_an3)
           and (pr is null or s.Price = pr);
        return;
    end if;

    bound := case when p_kind = 30 then p_date::date else p_date::date + 1 end;
    return query
    with mv as (
        select u.UnitID, u.Un_1_ID, u.Un_2_ID, u.Un_3_ID, u.Price, u.Valute, u.Curs, u.DocDate,
               u.Pul_D_A - u.Pul_C_A as net, u.San_D_A - u.San_C_A as q
          from dbo.UnAct u
         where not beyond and u.Date_Up = m and u.DocDate < bound
           and (p_unit is null or u.UnitID = p_unit) and (p_an1 is null or u.Un_1_ID = p_an1)
           and (p_an2 is null or u.Un_2_ID = p_an2) and (p_an3 is null or u.Un_3_ID = p_an3)
    ), acc as (
        select a.id, dbo.acc_keyed(a.id) as keyed, dbo.acc_type(a.id) as typ, dbo.acc_valute(a.id) as val
          from (select distinct mv.UnitID as id from mv
                union select s.UnitID from dbo.UnSaldo s
                       where s.Date_Up = rm
                         and (p_unit is null or s.UnitID = p_unit) and (p_an1 is null or s.Un_1_ID = p_an1)
                         and (p_an2 is null or s.Un_2_ID = p_an2) and (p_an3 is null or s.Un_3_ID = p_an3)) a
    ), cells as (
        select s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, s.Price,
               case when beyond then s.Pul_D_E - s.Pul_C_E else s.Pul_D_S - s.Pul_C_S end as net,
               case when beyond then s.San_D_E else s.San_D_S end as q
          from dbo.UnSaldo s
         where s.Date_Up = rm
           and (p_unit is null or s.UnitID = p_unit) and (p_an1 is null or s.Un_1_ID = p_an1)
           and (p_an2 is null or s.Un_2_ID = p_an2) and (p_an3 is null or s.Un_3_ID = p_an3)
        union all
        select mv.UnitID, mv.Un_1_ID, mv.Un_2_ID, mv.Un_3_ID, dbo.acc_cell_price(acc.keyed, mv.Price),
               dbo.PulCur(mv.Valute, mv.Curs, mv.net, acc.val, mv.DocDate), mv.q
          from mv join acc on acc.id = mv.UnitID
    ), agg as (
        select c.UnitID, c.Un_1_ID, c.Un_2_ID, c.Un_3_ID, c.Price, sum(c.net) as net, sum(c.q) as q
          from cells c
         where pr is null or c.Price = pr
         group by 1, 2, 3, 4, 5
    )
    select agg.UnitID, agg.Price, dbo.acc_split_d(agg.net, acc.typ, acc.keyed),
           dbo.acc_split_c(agg.net, acc.typ, acc.keyed), agg.q, 0::numeric
      from agg join acc on acc.id = agg.UnitID;
end
$$;

-- Money balance per mode (see above); 0, never Null.
create function dbo.V_Pul(p_valute integer, p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid, p_price numeric,
                          p_date timestamp, p_mode integer) returns numeric
language sql stable as $$
    select coalesce(sum(case when coalesce(p_valute, 0) = 0 then x.amount
                             else dbo.GetCur(dbo.acc_valute(x.unit), x.amount, p_valute, x.at) end), 0)
      from (select c.unit, case when p_mode in (1, 5, 30, 31) then c.dsum else c.csum end as amount,
                   case when p_mode in (1, 2) then date_trunc('month', p_date)
                        when p_mode in (5, 6) then date_trunc('month', p_date) + interval '1 month - 1 day'
                        else p_date end as at
              from dbo.saldo_cells(p_unit, p_an1, p_an2, p_an3, p_price, p_date,
                                   case when p_mode in (1, 2) then 1 when p_mode in (5, 6) then 5
                                        when p_mode in (30, 40) then 30 else 31 end) c
             where p_mode in (1, 2, 5, 6, 30, 31, 40, 41)) x
$$;

create function dbo.P_Pul(p_valute integer, p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid, p_price numeric,
                          p_date timestamp, p_mode integer) returns numeric
language sql stable as $$
    select dbo.V_Pul(p_valute, p_unit, p_an1, p_an2, p_an3, p_price, p_date, p_mode)
$$;

create function dbo.T_Pul(p_valute integer, p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid, p_date timestamp,
                          p_mode integer) returns numeric
language sql stable as $$
    select dbo.V_Pul(p_valute, p_unit, p_an1, p_an2, p_an3, null, p_date, p_mode)
$$;

-- Debit (1) or credit (2) turnover of the month of d; another currency converts each posting at its rate.
create function dbo.P_Pul_A(p_valute integer, p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid, p_price numeric,
                            p_date timestamp, p_mode integer) returns numeric
language sql stable as $$
    select case when p_mode not in (1, 2) then 0
                when coalesce(p_valute, 0) = 0 then
                     (select coalesce(sum(case when p_mode = 1 then c.dsum else c.csum end), 0)
                        from dbo.saldo_cells(p_unit, p_an1, p_an2, p_an3, p_price, p_date, 2) c)
                else (select coalesce(sum(dbo.PulCur(u.Valute, u.Curs, case when p_mode = 1 then u.Pul_D_A else u.Pul_C_A end,
                                                     p_valute, u.DocDate)), 0)
                        from dbo.UnAct u
                       where u.Date_Up = date_trunc('month', p_date)::date
                         and (p_unit is null or u.UnitID = p_unit) and (p_an1 is null or u.Un_1_ID = p_an1)
                         and (p_an2 is null or u.Un_2_ID = p_an2) and (p_an3 is null or u.Un_3_ID = p_an3)
                         and (not (p_price > 0)
                              or dbo.acc_cell_price(dbo.acc_keyed(u.UnitID), u.Price) = round(p_price, 4))) end
$$;

-- Quantity balance, signed: 1 opening and 5 closing of the month, 30/31 start/end of the day.
create function dbo.V_San(p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid, p_price numeric, p_date timestamp,
                          p_mode integer) returns numeric
language sql stable as $$
    select coalesce(sum(c.qty), 0)
      from dbo.saldo_cells(p_unit, p_an1, p_an2, p_an3, p_price, p_date, p_mode) c
     where p_mode in (1, 5, 30, 31)
$$;

create function dbo.T_San(p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid, p_date timestamp, p_mode integer)
returns numeric
language sql stable as $$
    select dbo.V_San(p_unit, p_an1, p_an2, p_an3, null, p_date, p_mode)
$$;

-- Goods-card value at the month's close: quantity times price of the price-keyed cells; other accounts
-- give their net closing, so that the ledger's comparison flags nothing there.
create function dbo.GoodsKS(p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid, p_price numeric, p_date timestamp)
returns numeric
language sql stable as $$
    with c as materialized (
        select * from dbo.saldo_cells(p_unit, p_an1, p_an2, p_an3, p_price, p_date, 5)
    ), k as materialized (
        select u.unit, dbo.acc_keyed(u.unit) as keyed from (select distinct unit from c) u
    )
    select coalesce(sum(case when k.keyed then round(c.qty * c.price, 2) else c.dsum - c.csum end), 0)
      from c join k on k.unit = c.unit
$$;

-- A counterparty's balance at the end of day d over the accounts analysed by counterparty (consignment
-- goods excepted): positive when they owe us.
create function dbo.P_HuxDateUp(p_valute integer, p_hux uuid, p_date timestamp) returns numeric
language sql stable as $$
    with c as materialized (
        select * from dbo.saldo_cells(null, p_hux, null, null, null, p_date, 31)
    ), k as materialized (
        -- Accounts analysed first by counterparty, consignment goods excepted.
        select u.unit, dbo.acc_valute(u.unit) as val
          from (select distinct unit from c) u
         where exists (select 1 from dbo.Object_Msk m
                        where m.MasterID = 'ACCOUNTAGENT' and m.CodeID = u.unit and m.CodeMsk = 'CONTRAGENT'
                          and m.Ord = (select min(m1.Ord) from dbo.Object_Msk m1
                                        where m1.MasterID = 'ACCOUNTAGENT' and m1.CodeID = u.unit))
           and not dbo.acc_in_tema('A_45', u.unit)
    )
    select coalesce(sum(case when coalesce(p_valute, 0) = 0 then c.dsum - c.csum
                             else dbo.GetCur(k.val, c.dsum - c.csum, p_valute, p_date) end), 0)
      from c join k on k.unit = c.unit
$$;

-- Cash of a till shift: 0 opening (the shift's own, else the close of the terminal's shifts before it),
-- 5 revenue of its receipts, 9 closing.
create function dbo.K_Pul(p_valute integer, p_shift uuid, p_mode integer) returns numeric
language plpgsql stable
set jit = off as $$
declare
    s dbo.Doc350;
    cash uuid := dbo.acc_tema('A_50_K');
    base_shift dbo.Doc350;
    opening numeric;
    amount numeric;
begin
    select * into s from dbo.Doc350 where Rowguid = p_shift;
    if not found or p_mode not in (0, 5, 9) then
        return 0;
    end if;
    if p_mode = 5 then
        select coalesce(sum(u.Pul_D_A - u.Pul_C_A), 0) into amount
          from dbo.UnAct u where u.QivID = p_shift and u.UnitID = cash and u.TypeDoc in (311, 331, 332);
    else
        -- The nearest shift of the terminal, this one included, whose opening was set; the cash moved by
        -- the shifts from it to this one (this one only for the closing).
        select * into base_shift from dbo.Doc350 b
         where b.ComputerID is not distinct from s.ComputerID and b.S_0 is not null
           and (b.DocDate, coalesce(b.Ord, 0), b.Rowguid) <= (s.DocDate, coalesce(s.Ord, 0), s.Rowguid)
         order by b.DocDate desc, coalesce(b.Ord, 0) desc, b.Rowguid desc limit 1;
        opening := coalesce(base_shift.S_0, 0);
        select opening + coalesce(sum(u.Pul_D_A - u.Pul_C_A), 0) into amount
          from dbo.Doc350 b join dbo.UnAct u on u.QivID = b.Rowguid and u.UnitID = cash
         where b.ComputerID is not distinct from s.ComputerID
           and (base_shift.Rowguid is null
                or (b.DocDate, coalesce(b.Ord, 0), b.Rowguid) >= (base_shift.DocDate, coalesce(base_shift.Ord, 0), base_shift.Rowguid))
           and ((b.DocDate, coalesce(b.Ord, 0), b.Rowguid) < (s.DocDate, coalesce(s.Ord, 0), s.Rowguid)
                or p_mode = 9 and b.Rowguid = s.Rowguid);
    end if;
    if coalesce(p_valute, 0) <> 0 then
        amount := dbo.GetCur(dbo.acc_valute(cash), amount, p_valute, s.DocDate);
    end if;
    return coalesce(amount, 0);
end
$$;

-- The document's own net on its settlement cells (those whose second analytic is the document).
create function dbo.doc_own_net(p_doc uuid) returns numeric
language sql stable as $$
    select coalesce(sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, 0, u.DocDate)), 0)
      from dbo.UnAct u where u.Un_2_ID = p_doc and u.SourceID = p_doc
$$;

-- What has been paid on a document: other documents' movements on its settlement cells, on the side
-- opposite to its own (credits for a sale, debits for a purchase); returns excepted.
create function dbo.DocPaySum(p_valute integer, p_doc uuid) returns numeric
language sql stable as $$
    select coalesce(sum(dbo.PulCur(u.Valute, u.Curs, case when own.net > 0 then u.Pul_C_A else u.Pul_D_A end,
                                   p_valute, u.DocDate)), 0)
      from dbo.UnAct u cross join (select dbo.doc_own_net(p_doc) as net) own
     where u.Un_2_ID = p_doc and u.SourceID is distinct from p_doc and u.TypeDoc not in (311, 313)
$$;

-- Payment state of a document at a moment.
create function dbo.DocState(p_doc uuid, p_now timestamp) returns text
language plpgsql stable as $$
declare
    due numeric := abs(dbo.doc_own_net(p_doc));
    returned numeric;
    paid numeric;
    term date;
begin
    if due = 0 then
        return '';
    end if;
    select coalesce(abs(sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, 0, u.DocDate))), 0) into returned
      from dbo.UnAct u where u.Un_2_ID = p_doc and u.TypeDoc in (311, 313);
    paid := dbo.DocPaySum(0, p_doc);
    if paid >= due - returned - 0.005 then
        return 'Оплачен';
    end if;
    select DateReal into term from dbo.DocHeader where Rowguid = p_doc;
    if term is not null and term < coalesce(p_now, localtimestamp) then
        return 'Просрочен';
    end if;
    if paid > 0 then
        return 'Частично';
    end if;
    return 'Не оплачен';
end
$$;

-- Distribution of a cash document over the documents it pays.
create function dbo.DocPayState(p_doc uuid) returns text
language sql stable as $$
    select case when coalesce(d.DocSum, 0) = 0 or w.s = 0 then ''
                when w.s >= d.DocSum - 0.005 then 'Распределен'
                else 'Частично' end
      from (select coalesce(sum(SumRel), 0) as s from dbo.Wendrix where MasterID = p_doc) w
      left join dbo.Doc01 d on d.Rowguid = p_doc
$$;

-- The trial balance of a month in one pass over its balance rows: per account opening, turnover and
-- closing in the accounts' own currency (p_valute 0) or converted at the month's rate, the goods-card flag,
-- and what the ledger window shows beside them: the account's title, the currency of its amounts and that
-- currency's code. After the horizon the horizon month's closing stands as opening and closing. The sums
-- are taken as they are stored; the choices per account come after the grouping, on one row per account.
-- Planned once per session: the month is its only variable. Parallel restricted, so that a statement that
-- joins it to the month's postings may still read them in parallel.
create function dbo.TrialBalance(p_month date, p_valute integer default 0)
returns table (UnitID uuid, Unit citext, TypeAccount text, Pul_D_S numeric, Pul_C_S numeric, Pul_D_A numeric,
               Pul_C_A numeric, Pul_D_E numeric, Pul_C_E numeric, Flg boolean, Title text, VLT integer,
               Valute text)
language plpgsql stable parallel restricted
rows 100
set jit = off
set plan_cache_mode = force_generic_plan as $$
declare
    h date;
begin
    if p_month is null or p_month <> dbo.month_key(p_month) then
        raise exception 'Месяц оборотной ведомости должен быть первым числом месяца: %',
            coalesce(p_month::text, 'не указан')
            using errcode = 'ZL023';
    end if;
    select LastMonth into h from dbo.SaldoHorizon;
    return query
    with sums as materialized (
        select s.UnitID as acct, sum(s.Pul_D_S) as ds, sum(s.Pul_C_S) as cs, sum(s.Pul_D_A) as da,
               sum(s.Pul_C_A) as ca, sum(s.Pul_D_E) as de, sum(s.Pul_C_E) as ce,
               sum(round(s.San_D_E * s.Price, 2)) as card
          from dbo.UnSaldo s
         where s.Date_Up = least(p_month, h)
         group by s.UnitID
    ), acc as materialized (
        -- One row per account: its properties by their keys, not by scanning the attribute tables.
        select r.*, (select o.Code from dbo.Object o where o.RowGuid = r.acct) as code,
               (select o.Title from dbo.Object o where o.RowGuid = r.acct) as title,
               (select ty.MVL from dbo.VarMvl ty where ty.MasterID = r.acct and ty.FieldName = 'TYPEACCOUNT' limit 1)
                   as typ,
               r.acct in (select k.id from dbo.acc_keyed_ids() k(id)) as keyed,
               coalesce((select v.IVL from dbo.VarIvl v where v.MasterID = r.acct and v.FieldName = 'VALUTE' limit 1), 0)
                   as own
          from sums r
    ), shown as materialized (
        select a.*, case when p_valute = 0 then a.own else p_valute end as vlt,
               case when p_valute = 0 then 1::numeric
                    else dbo.GetRate(a.own, p_month)::numeric / dbo.GetRate(p_valute, p_month)::numeric end as rate,
               -- Closing balances convert at the month's last day, as dbo.V_Pul does for them.
               case when p_valute = 0 then 1::numeric
                    else dbo.GetRate(a.own, (p_month + interval '1 month - 1 day')::date)::numeric
                         / dbo.GetRate(p_valute, (p_month + interval '1 month - 1 day')::date)::numeric end as rate_e,
               p_month > h as beyond
          from acc a
    )
    select a.acct, a.code, a.typ,
           round(case when a.beyond then a.de else a.ds end * a.rate, 4),
           round(case when a.beyond then a.ce else a.cs end * a.rate, 4),
           round(case when a.beyond then 0 else a.da end * a.rate, 4),
           round(case when a.beyond then 0 else a.ca end * a.rate, 4),
           round(a.de * a.rate_e, 4), round(a.ce * a.rate_e, 4),
           coalesce(a.typ, '') <> '4' and a.keyed and a.card <> a.de - a.ce, a.title, a.vlt,
           (select c.MVL from dbo.Object cur join dbo.VarMvl c on c.MasterID = cur.RowGuid and c.FieldName = 'VALUTECODE'
             where cur.ClassID = 'RATEMONEY' and cur.Code = a.vlt::text::citext limit 1)
      from shown a
     order by a.code;
end
$$;
