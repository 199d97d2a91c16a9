-- Active documents whose postings are not what their rows give by the posting rules: each is computed
-- again (nothing written) and compared row by row, money and quantity.
create function dbo.doc_postings_differ() returns table (doc uuid, detail text)
language plpgsql
set jit = off as $$
declare
    d record;
    e dbo.post_entry[];
    msg text;
    n integer;
begin
    for d in select h.Rowguid as id, 'docheader' as tab from dbo.DocHeader h where h.Closed
             union all
             select h.Rowguid, 'doc01' from dbo.Doc01 h where h.Closed and h.TYPEDOC not in (100, 315)
             union all
             select c.RowGuid, 'rls01' from dbo.RLS01 c where c.Pvv loop
        begin
            e := case d.tab when 'docheader' then dbo.doc_entries_goods(d.id, false)
                            when 'doc01' then dbo.doc_entries_01(d.id)
                            else dbo.doc_entries_rls01(d.id) end;
        exception when others then
            get stacked diagnostics msg = message_text;
            doc := d.id;
            detail := format('%s: %s', dbo.doc_title(d.id), msg);
            return next;
            continue;
        end;
        -- Per row of the document: the money it moved and the quantity of its goods. Which accounts
        -- took them is left aside: the accounts of goods or reasons may have changed since.
        with want as (
            select coalesce(t.RowID, '00000000-0000-0000-0000-000000000000') as row_id, sum(t.Pul) as pul,
                   sum(t.San) as san
              from unnest(e) t group by 1
        ), entries as (
            select coalesce(u.RowID, '00000000-0000-0000-0000-000000000000') as row_id, sum(u.Pul_D_A) as pul,
                   (array_agg(u.San_D_A + u.San_C_A order by abs(u.San_D_A + u.San_C_A) desc))[1] as san
              from dbo.UnAct u where u.SourceID = d.id and u.Origin = 1
             group by u.EntryID, u.RowID
        ), have as (
            select x.row_id, sum(x.pul) as pul, sum(x.san) as san from entries x group by 1
        )
        select count(*) into n
          from want w full join have h on h.row_id = w.row_id
         where coalesce(w.pul, 0) <> coalesce(h.pul, 0) or coalesce(w.san, 0) <> coalesce(h.san, 0);
        if n > 0 then
            doc := d.id;
            detail := format('%s: проводки не совпадают со строками документа (строк: %s)', dbo.doc_title(d.id), n);
            return next;
        end if;
    end loop;
end
$$;

-- Documents, postings and rows that name a document that is no longer there.
create function dbo.doc_exists(p_id uuid) returns boolean
language sql stable as $$
    select exists (select 1 from dbo.DocHeader where Rowguid = p_id)
        or exists (select 1 from dbo.Doc01 where Rowguid = p_id)
        or exists (select 1 from dbo.HDP03 where RowGuid = p_id)
        or exists (select 1 from dbo.RLS01 where RowGuid = p_id)
        or exists (select 1 from dbo.Doc350 where Rowguid = p_id)
        or exists (select 1 from dbo.DocInw where Rowguid = p_id)
$$;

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
    union all
    select 'posting', p.detail from dbo.doc_postings_differ() p
    -- Postings of a source, or settlement cells of a document, that is gone; rows of a gone header.
    union all
    select 'reference', format('posting %s: source %s', x.o, x.SourceID)
      from (select SourceID, min(Ord) as o from dbo.UnAct where SourceID is not null group by SourceID) x
     where not dbo.doc_exists(x.SourceID)
    union all
    select 'reference', format('posting %s: document %s', x.o, x.id)
      from (select v.id, min(u.Ord) as o
              from dbo.UnAct u
             cross join lateral (values (u.Un_1_ID), (u.Un_2_ID)) v(id)
             where v.id is not null
             group by v.id) x
     where not exists (select 1 from dbo.Object o where o.RowGuid = x.id)
       and not exists (select 1 from dbo.Aso b where b.Rowguid = x.id)
       and not dbo.doc_exists(x.id)
    union all
    select 'reference', format('row %s of %s', a.RowGuid, a.MasterID)
      from dbo.DocAction a
     where not dbo.doc_exists(a.MasterID)
    union all
    select 'reference', format('relation %s of %s: %s', w.RowGuid, w.MasterID, w.DocID)
      from dbo.Wendrix w
     where not dbo.doc_exists(w.MasterID) or w.DocID is not null and not dbo.doc_exists(w.DocID)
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
