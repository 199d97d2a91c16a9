-- The consistency check of the ledger, on demand: one row per difference found, none on a sound database.
create function dbo.Ledger_Check()
returns table (Problem text, Detail text)
language sql stable
set jit = off as $$
    -- Pairs: one debit and one credit row per entry, each the other's mirror.
    select 'pair', format('entry %s: %s rows', e.EntryID, e.n)
      from (select EntryID, count(*) as n, count(*) filter (where Side = 1) as d
              from dbo.UnAct where EntryID is not null group by EntryID) e
     where e.n <> 2 or e.d <> 1
    union all
    select 'mirror', format('entry %s', d.EntryID)
      from dbo.UnAct d join dbo.UnAct c on c.EntryID = d.EntryID and c.Side = 2
     where d.Side = 1
       and ((d.UnitID, d.Un_1_ID, d.Un_2_ID, d.Un_3_ID, d.CorID, d.Cor_1_ID, d.Cor_2_ID, d.Cor_3_ID, d.Pul_D_A,
             d.SourceID, d.RowID, d.TypeDoc, d.DocNum, d.DocDate, d.Valute, d.Curs, d.Price, d.Origin, d.QivID)
            is distinct from
            (c.CorID, c.Cor_1_ID, c.Cor_2_ID, c.Cor_3_ID, c.UnitID, c.Un_1_ID, c.Un_2_ID, c.Un_3_ID, c.Pul_C_A,
             c.SourceID, c.RowID, c.TypeDoc, c.DocNum, c.DocDate, c.Valute, c.Curs, c.Price, c.Origin, c.QivID))
    -- Documents: what activation wrote balances and belongs to an active document.
    union all
    select 'document', format('source %s: debit %s, credit %s', u.SourceID, sum(u.Pul_D_A), sum(u.Pul_C_A))
      from dbo.UnAct u where u.Origin = 1
     group by u.SourceID having sum(u.Pul_D_A) <> sum(u.Pul_C_A)
    union all
    select 'orphan', format('source %s', x.SourceID)
      from (select distinct SourceID from dbo.UnAct where Origin = 1) x
     where not exists (select 1 from dbo.DocHeader h where h.Rowguid = x.SourceID and h.Closed)
       and not exists (select 1 from dbo.Doc01 h where h.Rowguid = x.SourceID and h.Closed)
       and not exists (select 1 from dbo.RLS01 h where h.RowGuid = x.SourceID and h.Pvv)
    -- Months and the trial balance (pairs only, in base currency).
    union all
    select 'month', format('posting %s: %s in %s', u.Ord, u.Date_Up, u.DocDate)
      from dbo.UnAct u where u.Date_Up <> date_trunc('month', u.DocDate)::date
    union all
    select 'turnover', format('%s: debit %s, credit %s', t.Date_Up, t.d, t.c)
      from (select u.Date_Up, sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A, 0, u.DocDate)) as d,
                   sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, 0, u.DocDate)) as c
              from dbo.UnAct u where u.Side <> 0 group by u.Date_Up) t
     where t.d <> t.c
    -- Balance rows: opening + turnover = closing, split by the account's type.
    union all
    select 'row', format('%s %s %s/%s/%s price %s', s.Date_Up, s.Unit, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, s.Price)
      from dbo.UnSaldo s
      join (select a.UnitID, dbo.acc_type(a.UnitID) as typ, dbo.acc_keyed(a.UnitID) as keyed
              from (select distinct UnitID from dbo.UnSaldo) a offset 0) a on a.UnitID = s.UnitID
     where (s.Pul_D_S - s.Pul_C_S) + s.Pul_D_A - s.Pul_C_A <> s.Pul_D_E - s.Pul_C_E
        or s.San_D_S + s.San_D_A - s.San_C_A <> s.San_D_E
        or s.Pul_D_S <> dbo.acc_split_d(s.Pul_D_S - s.Pul_C_S, a.typ, a.keyed)
        or s.Pul_C_S <> dbo.acc_split_c(s.Pul_D_S - s.Pul_C_S, a.typ, a.keyed)
        or s.Pul_D_E <> dbo.acc_split_d(s.Pul_D_E - s.Pul_C_E, a.typ, a.keyed)
        or s.Pul_C_E <> dbo.acc_split_c(s.Pul_D_E - s.Pul_C_E, a.typ, a.keyed)
    -- Carry-forward: a month's closing is the next month's opening, up to the horizon.
    union all
    select 'carry', format('%s %s %s/%s/%s price %s', s.Date_Up, s.Unit, s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, s.Price)
      from dbo.UnSaldo s
      cross join dbo.SaldoHorizon hz
      left join dbo.UnSaldo n
             on n.UnitID = s.UnitID and n.Un_1_ID is not distinct from s.Un_1_ID
            and n.Un_2_ID is not distinct from s.Un_2_ID and n.Un_3_ID is not distinct from s.Un_3_ID
            and n.Price = s.Price and n.Date_Up = (s.Date_Up + interval '1 month')::date
     where s.Date_Up < hz.LastMonth
       and (coalesce(n.Pul_D_S - n.Pul_C_S, 0) <> s.Pul_D_E - s.Pul_C_E or coalesce(n.San_D_S, 0) <> s.San_D_E)
    union all
    select 'horizon', format('%s after %s', max(s.Date_Up), max(hz.LastMonth))
      from dbo.UnSaldo s cross join dbo.SaldoHorizon hz
    having max(s.Date_Up) > max(hz.LastMonth)
    -- Derived data: the stored balances are exactly the recomputation from the postings.
    union all
    select 'saldo', format('%s %s %s/%s/%s price %s: %s', coalesce(s.Date_Up, c.Date_Up), coalesce(s.Unit, c.Unit),
                           coalesce(s.Un_1_ID, c.Un_1_ID), coalesce(s.Un_2_ID, c.Un_2_ID), coalesce(s.Un_3_ID, c.Un_3_ID),
                           coalesce(s.Price, c.Price),
                           case when s.Ord is null then 'missing' when c.UnitID is null then 'extra' else 'differs' end)
      from dbo.UnSaldo s
      full join dbo.Saldo_Compute() c
        on c.Date_Up = s.Date_Up and c.UnitID = s.UnitID
       and coalesce(c.Un_1_ID, '00000000-0000-0000-0000-000000000000') = coalesce(s.Un_1_ID, '00000000-0000-0000-0000-000000000000')
       and coalesce(c.Un_2_ID, '00000000-0000-0000-0000-000000000000') = coalesce(s.Un_2_ID, '00000000-0000-0000-0000-000000000000')
       and coalesce(c.Un_3_ID, '00000000-0000-0000-0000-000000000000') = coalesce(s.Un_3_ID, '00000000-0000-0000-0000-000000000000')
       and c.Price = s.Price
     where s.Ord is null or c.UnitID is null
        or (s.Pul_D_S, s.Pul_C_S, s.Pul_D_A, s.Pul_C_A, s.Pul_D_E, s.Pul_C_E, s.San_D_S, s.San_D_A, s.San_C_A, s.San_D_E)
           is distinct from
           (c.Pul_D_S, c.Pul_C_S, c.Pul_D_A, c.Pul_C_A, c.Pul_D_E, c.Pul_C_E, c.San_D_S, c.San_D_A, c.San_C_A, c.San_D_E)
$$;
