-- The balances of every counterparty at once, for the counterparty list: the figures of dbo.P_HuxDateUp
-- in one pass over the month's balance rows and postings instead of one pass per counterparty.

-- The cells of the accounts analysed first by counterparty (consignment goods excepted) that make up the
-- balances at the end of a day: the month's opening (its closing when the month lies beyond those kept)
-- and the month's postings before the bound, in the account's currency (val).
create function dbo.hux_cells(p_month date, p_beyond boolean, p_bound timestamp)
returns table (unit uuid, hux uuid, an2 uuid, an3 uuid, price numeric, net numeric, val integer)
language sql stable as $$
    with acc as materialized (
        select a.RowGuid as id, dbo.acc_valute(a.RowGuid) as val, dbo.acc_keyed(a.RowGuid) as keyed
          from dbo.Object a
         where a.ClassID = 'ACCOUNT'
           and exists (select 1 from dbo.Object_Msk m
                        where m.MasterID = 'ACCOUNTAGENT' and m.CodeID = a.RowGuid and m.CodeMsk = 'CONTRAGENT'
                          and m.Ord = (select min(m1.Ord) from dbo.Object_Msk m1
                                        where m1.MasterID = 'ACCOUNTAGENT' and m1.CodeID = a.RowGuid))
           and not dbo.acc_in_tema('A_45', a.RowGuid)
    )
    select s.UnitID, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, s.Price,
           case when p_beyond then s.Pul_D_E - s.Pul_C_E else s.Pul_D_S - s.Pul_C_S end, acc.val
      from acc join dbo.UnSaldo s on s.UnitID = acc.id
     where s.Date_Up = p_month and s.Un_1_ID is not null
    union all
    select u.UnitID, u.Un_1_ID, u.Un_2_ID, u.Un_3_ID, dbo.acc_cell_price(acc.keyed, u.Price),
           dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, acc.val, u.DocDate), acc.val
      from acc join dbo.UnAct u on u.UnitID = acc.id
     where not p_beyond and u.Date_Up = p_month and u.DocDate < p_bound and u.Un_1_ID is not null
$$;

-- Every counterparty's balance at the end of day d, positive when they owe us; in currency v, or, for
-- v < 0, in each counterparty's own currency where it keeps to one (USEONEVALUTE) and else in the base
-- currency. Counterparties without cells have no row.
create function dbo.HuxBalances(p_valute integer, p_date timestamp)
returns table (hux uuid, balance numeric)
language plpgsql stable
set jit = off
-- The per-account sums of thousands of counterparties stay in memory.
set work_mem = '32MB' as $$
declare
    h date;
    m date := date_trunc('month', p_date)::date;
    beyond boolean;
begin
    select LastMonth into h from dbo.SaldoHorizon;
    if h is null or p_date is null then
        return;
    end if;
    beyond := m > h;
    return query
    with own as materialized (
        -- Each counterparty's own currency, where it keeps to one; asked for with v < 0 only.
        select l.MasterID as id, coalesce(dbo.GetIvl(l.MasterID, 'VALUTE'), 0) as v
          from dbo.VarLvl l
         where coalesce(p_valute, 0) < 0 and l.FieldName = 'USEONEVALUTE' and l.LVL
    ), pairs as (
        select p.unit, p.hux, p.val, p.net,
               case when coalesce(p_valute, 0) >= 0 then coalesce(p_valute, 0) else coalesce(own.v, 0) end as v
          from (select c.unit, c.hux, c.val, sum(c.net) as net
                  from dbo.hux_cells(least(m, h), beyond, p_date::date + 1) c
                 group by c.unit, c.hux, c.val) p
          left join own on own.id = p.hux
    ), parts as (
        select pairs.hux, pairs.net as amount
          from pairs
         where pairs.v = 0 or pairs.v = pairs.val
        union all
        -- A converted balance is converted cell by cell, as the one-by-one look-up rounds.
        select c.hux, dbo.GetCur(c.val, sum(c.net), pairs.v, p_date)
          from pairs join dbo.hux_cells(least(m, h), beyond, p_date::date + 1) c
               on c.unit = pairs.unit and c.hux = pairs.hux
         where pairs.v <> 0 and pairs.v <> pairs.val
         group by c.unit, c.hux, c.an2, c.an3, c.price, c.val, pairs.v
    )
    select parts.hux, coalesce(sum(parts.amount), 0)
      from parts
     group by parts.hux;
end
$$;
