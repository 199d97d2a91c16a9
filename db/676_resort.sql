-- Re-sorts: negative batches of a goods offset against the positive ones of the same stock (a re-sort sheet
-- with postings through the clearing account), and a counterparty's credit balances moved onto its debit
-- documents, or set off between suppliers and buyers. Each replaces what it wrote before.

-- Pairs the first p_total of two queues (amounts in queue order): which element of each gives how much.
create function dbo.resort_match(p_a numeric[], p_b numeric[], p_total numeric)
returns table (a integer, b integer, amount numeric)
language sql immutable as $$
    with a as (
        select i::integer as i, x, sum(x) over (order by i) - x as lo from unnest(p_a) with ordinality t(x, i)
    ), b as (
        select i::integer as i, x, sum(x) over (order by i) - x as lo from unnest(p_b) with ordinality t(x, i)
    )
    select a.i, b.i, least(a.lo + a.x, b.lo + b.x, p_total) - greatest(a.lo, b.lo)
      from a join b on least(a.lo + a.x, b.lo + b.x, p_total) > greatest(a.lo, b.lo)
     order by 1, 2
$$;

-- The re-sort of a stock's goods (Null = all) at the end of a day: within each goods the negative cells
-- are filled from the positive ones (lowest price first) as far as they reach. One sheet row per changed
-- cell; each cell moves at its own price, so the clearing account keeps only the price differences.
create function dbo.resort_goods(p_stock uuid, p_date date, p_goods uuid) returns void
language plpgsql
set jit = off as $$
declare
    a94 uuid := dbo.routine_tema('A_94');
    rows uuid[];
    was jsonb;
begin
    perform dbo.inw_unpost(p_stock, p_date, 1, p_goods);
    was := dbo.inw_take_sheet(p_stock, p_date, 1, p_goods);

    with b as (
        select * from dbo.inw_book(p_stock, p_goods, p_date) where qty <> 0
    ), g as (
        select goods, least(sum(greatest(-qty, 0)), sum(greatest(qty, 0))) as total
          from b group by goods
        having sum(greatest(-qty, 0)) > 0 and sum(greatest(qty, 0)) > 0
    ), c as (
        select b.*, g.total,
               coalesce(sum(abs(b.qty)) over (partition by b.goods, sign(b.qty) order by b.price, b.batch
                                              rows between unbounded preceding and 1 preceding), 0) as before
          from b join g on g.goods = b.goods
    ), mv as (
        select c.*, -sign(c.qty) * least(abs(c.qty), greatest(c.total - c.before, 0)) as dq from c
    ), ins as (
        insert into dbo.DocInw (Rowguid, DocDate, Un_1_ID, Un_2_ID, Un_2, Un_3_ID, Un_3, San_I, Pul_I, San_S, Pul_S,
                                Price, A_Inw)
        select coalesce(k.id, gen_random_uuid()), p_date, p_stock, mv.goods,
               (select Code from dbo.Object where RowGuid = mv.goods), mv.batch,
               (select Code from dbo.Aso where Rowguid = mv.batch), mv.qty + mv.dq,
               case when mv.qty + mv.dq = 0 then 0 else mv.amount + round(mv.dq * mv.price, 2) end,
               mv.qty, mv.amount, mv.price, 1
          from mv
          left join dbo.inw_taken_ids(was) k
                 on k.goods = mv.goods and k.batch is not distinct from mv.batch and k.price = mv.price
         where mv.dq <> 0
        returning Rowguid
    )
    select array_agg(Rowguid) into rows from ins;
    if rows is not null then
        perform dbo.inw_post_rows(rows, p_date, 325, a94, a94);
    end if;
end
$$;

-- The series re-sort of a stock at a day, replacing the earlier one.
create procedure dbo.Sql_AutoInw(p_stock uuid, p_date date)
language plpgsql as $$
begin
    perform dbo.routine_stock(p_stock);
    perform dbo.resort_goods(p_stock, dbo.routine_date(p_date), null);
end
$$;

-- Deletes the postings of the stock's re-sort at a day; the sheet stays.
create procedure dbo.Sql_AutoInw_Del(p_stock uuid, p_date date)
language plpgsql as $$
begin
    perform dbo.routine_stock(p_stock);
    perform dbo.inw_unpost(p_stock, dbo.routine_date(p_date), 1);
end
$$;

-- The re-sort of one goods of a stock at a day.
create procedure dbo.Sql_InwGoods(p_stock uuid, p_date date, p_goods uuid)
language plpgsql as $$
begin
    perform dbo.routine_stock(p_stock);
    perform dbo.routine_object(p_goods, 'GOODS', 'Товар');
    perform dbo.resort_goods(p_stock, dbo.routine_date(p_date), p_goods);
end
$$;

-- The re-sort of every goods that has a negative cell on some stock at the end of the day.
create procedure dbo.ReCalc_MinusSaldo(p_date date)
language plpgsql
set jit = off as $$
declare
    d date := dbo.routine_date(p_date);
    r record;
begin
    perform dbo.ledger_lock();
    for r in select distinct b.stock, b.goods from dbo.inw_book(null, null, d) b where b.qty < 0
              order by 1, 2 loop
        perform dbo.resort_goods(r.stock, d, r.goods);
    end loop;
end
$$;

-- Accounts analysed first by counterparty, where its settlements are: not shipped goods, nor goods held
-- off the balance (their second analytic is a goods, not a document).
create function dbo.hux_account(p_unit uuid) returns boolean
language sql stable as $$
    select exists (select 1 from dbo.Object_Msk m
                    where m.MasterID = 'ACCOUNTAGENT' and m.CodeID = p_unit and m.CodeMsk = 'CONTRAGENT'
                      and m.Ord = (select min(m1.Ord) from dbo.Object_Msk m1
                                    where m1.MasterID = 'ACCOUNTAGENT' and m1.CodeID = p_unit))
           and not dbo.acc_in_tema('A_45', p_unit) and dbo.acc_type(p_unit) is distinct from '4'
$$;

-- A counterparty's settlement cell: account, document, third analytic, net closing, place in the queue.
create type dbo.hux_cell as (unit uuid, doc uuid, an3 uuid, net numeric, ord bigint);

-- A counterparty's settlement cells with their net closing of the month, oldest document first.
create function dbo.hux_cells(p_hux uuid, p_month date)
returns setof dbo.hux_cell
language sql stable as $$
    with c as (
        select s.UnitID, s.Un_2_ID, s.Un_3_ID, sum(s.Pul_D_E - s.Pul_C_E) as net
          from dbo.UnSaldo s
         where s.Un_1_ID = p_hux and s.Date_Up = (select least(p_month, LastMonth) from dbo.SaldoHorizon)
         group by 1, 2, 3
        having sum(s.Pul_D_E - s.Pul_C_E) <> 0
    )
    select c.UnitID, c.Un_2_ID, c.Un_3_ID, c.net,
           row_number() over (order by coalesce((select h.DocDate from dbo.DocHeader h where h.Rowguid = c.Un_2_ID),
                                                (select h.DocDate from dbo.Doc01 h where h.Rowguid = c.Un_2_ID))
                                       nulls last, c.Un_2_ID, c.Un_3_ID)
      from c
     where dbo.hux_account(c.UnitID)
$$;

-- Entries from the cells giving up balance (a) to those taking it (b) on accounts ua / ub: each matched
-- amount is a debit of the credit cell and a credit of the debit cell.
create function dbo.hux_entries(p_hux uuid, p_a dbo.hux_cell[], p_b dbo.hux_cell[], p_total numeric,
                                p_a_credit boolean)
returns dbo.post_entry[]
language sql stable as $$
    select array_agg(case when p_a_credit
                          then row(p_hux, ca.unit, p_hux, ca.doc, ca.an3, cb.unit, p_hux, cb.doc, cb.an3, m.amount, 0,
                                   null, null, 0, null, null)::dbo.post_entry
                          else row(p_hux, cb.unit, p_hux, cb.doc, cb.an3, ca.unit, p_hux, ca.doc, ca.an3, m.amount, 0,
                                   null, null, 0, null, null)::dbo.post_entry end
                     order by m.a, m.b)
      from dbo.resort_match(array(select abs(x.net) from unnest(p_a) x), array(select abs(x.net) from unnest(p_b) x),
                            p_total) m
      join lateral (select * from unnest(p_a) with ordinality u(unit, doc, an3, net, ord, i) where u.i = m.a) ca on true
      join lateral (select * from unnest(p_b) with ordinality u(unit, doc, an3, net, ord, i) where u.i = m.b) cb on true
$$;

create function dbo.hux_post(p_hux uuid, p_month date, p_typedoc integer, p_unit uuid, p_entries dbo.post_entry[])
returns void
language plpgsql as $$
begin
    if coalesce(array_length(p_entries, 1), 0) > 0 then
        perform dbo.post_entries(null, dbo.VDCIDDFT(p_typedoc), p_typedoc, null,
                                 p_month + interval '1 month' - interval '1 day', dbo.acc_valute(p_unit), null,
                                 2::smallint, null, p_entries);
    end if;
end
$$;

-- Per settlement account, the counterparty's credit balances cover its debit documents, oldest first.
create function dbo.hux_resort(p_hux uuid, p_month date) returns void
language plpgsql as $$
declare
    acct uuid;
    cr dbo.hux_cell[];
    dr dbo.hux_cell[];
begin
    for acct in select distinct c.unit from dbo.hux_cells(p_hux, p_month) c order by 1 loop
        cr := array(select c from dbo.hux_cells(p_hux, p_month) c where c.unit = acct and c.net < 0 order by c.ord);
        dr := array(select c from dbo.hux_cells(p_hux, p_month) c where c.unit = acct and c.net > 0 order by c.ord);
        perform dbo.hux_post(p_hux, p_month, 325, acct,
            dbo.hux_entries(p_hux, cr, dr,
                            least((select -sum(x.net) from unnest(cr) x), (select sum(x.net) from unnest(dr) x)),
                            true));
    end loop;
end
$$;

-- Set-off: what the counterparty owes us as a buyer against what we owe it as a supplier, for the smaller
-- of the two, oldest documents first.
create function dbo.hux_setoff(p_hux uuid, p_month date) returns void
language plpgsql as $$
declare
    a60 uuid := dbo.routine_tema('A_60');
    a62 uuid := dbo.routine_tema('A_62');
    n60 numeric;
    n62 numeric;
    s integer;
    c62 dbo.hux_cell[];
    c60 dbo.hux_cell[];
begin
    if dbo.acc_valute(a60) <> dbo.acc_valute(a62) then
        raise exception 'Счета расчётов с поставщиками и покупателями в разных валютах: взаимозачёт невозможен'
            using errcode = 'ZL063';
    end if;
    select coalesce(sum(c.net) filter (where c.unit = a60), 0), coalesce(sum(c.net) filter (where c.unit = a62), 0)
      into n60, n62
      from dbo.hux_cells(p_hux, p_month) c;
    if n62 > 0 and n60 < 0 then
        s := 1;
    elsif n62 < 0 and n60 > 0 then
        s := -1;
    else
        return;
    end if;
    -- The buyer's side of that sign gives up, the supplier's side of the other sign takes.
    c62 := array(select c from dbo.hux_cells(p_hux, p_month) c where c.unit = a62 and sign(c.net) = s order by c.ord);
    c60 := array(select c from dbo.hux_cells(p_hux, p_month) c where c.unit = a60 and sign(c.net) = -s order by c.ord);
    perform dbo.hux_post(p_hux, p_month, 327, a62,
        dbo.hux_entries(p_hux, c60, c62, least(abs(n62), abs(n60)), s = 1));
end
$$;

-- Deletes what the counterparty's re-sort and set-off of the month wrote.
create function dbo.hux_unpost(p_hux uuid, p_month date, p_types integer[]) returns void
language sql as $$
    delete from dbo.UnAct
     where RowID = p_hux and SourceID is null and Origin = 2 and Date_Up = p_month and TypeDoc = any (p_types);
$$;

-- The counterparty's re-sort of the month, or with 1 its set-off; each replaces its earlier result.
create procedure dbo.Sql_InwHux(p_hux uuid, p_month date, p_setoff integer default null)
language plpgsql
set jit = off as $$
declare
    m date := dbo.routine_month(p_month);
begin
    perform dbo.routine_object(p_hux, 'CONTRAGENT', 'Контрагент');
    if p_setoff is not null and p_setoff <> 1 then
        raise exception 'Неизвестный вид пересорта контрагента: %', p_setoff using errcode = 'ZL062';
    end if;
    perform dbo.ledger_lock();
    if p_setoff = 1 then
        perform dbo.hux_unpost(p_hux, m, array[327]);
        perform dbo.hux_setoff(p_hux, m);
    else
        perform dbo.hux_unpost(p_hux, m, array[325]);
        perform dbo.hux_resort(p_hux, m);
    end if;
end
$$;

create procedure dbo.Sql_InwHux_Del(p_hux uuid, p_month date)
language plpgsql as $$
declare
    m date := dbo.routine_month(p_month);
begin
    perform dbo.routine_object(p_hux, 'CONTRAGENT', 'Контрагент');
    perform dbo.ledger_lock();
    perform dbo.hux_unpost(p_hux, m, array[325, 327]);
end
$$;
