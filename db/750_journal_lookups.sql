-- Lookups of the document journal's statements. Each is a plain SQL function the planner can inline or
-- run once per statement, so a journal of many documents costs one statement, not one per row.

-- The accounts of an account theme: its own account and the accounts of its list.
create function dbo.TemaAccounts(p_theme text) returns setof uuid
language sql stable parallel safe as $$
    select dbo.TemaUnitID(p_theme) where dbo.TemaUnitID(p_theme) is not null
    union
    select m.MskID from dbo.Object_Msk m
     where m.MasterID = 'LIST' and m.CodeID = dbo.ObjectID('ACCOUNTTEMA', p_theme) and m.MskID is not null
$$;

-- An amount for display: Null counts as 0.
create function dbo.Zero(p_amount numeric) returns numeric
language sql immutable parallel safe as $$
    select coalesce(p_amount, 0)
$$;

-- 1 when the order has been executed: an active expense invoice (type 330) names it in DocID.
create function dbo.ZakExec(p_doc uuid, p_unused text default null) returns integer
language sql stable parallel safe as $$
    select (exists (select 1 from dbo.DocHeader h
                     where h.DocID = p_doc and h.TypeDoc = 330 and h.Closed))::integer
$$;

-- A document's payment facts in one pass over its settlement postings, as DocState and DocPaySum take them:
-- what is due (its own net), what came back by returns, and what was paid, at the base rate and in p_valute.
-- Inlined into a journal's statement, so that neither the rows nor the footer call a routine per document.
create function dbo.doc_pay_facts(p_doc uuid, p_valute integer)
returns table (due numeric, returned numeric, paid numeric, paid_in numeric)
language sql stable parallel safe as $$
    select abs(coalesce(s.own, 0)), coalesce(abs(s.ret), 0),
           coalesce(case when coalesce(s.own, 0) > 0 then s.paid_c else s.paid_d end, 0),
           coalesce(case when coalesce(s.own, 0) > 0 then s.paid_c_in else s.paid_d_in end, 0)
      from (select sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, 0, u.DocDate))
                       filter (where u.SourceID = p_doc) as own,
                   sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, 0, u.DocDate))
                       filter (where u.TypeDoc in (311, 313)) as ret,
                   sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, 0, u.DocDate)) filter (where p.paying) as paid_c,
                   sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A, 0, u.DocDate)) filter (where p.paying) as paid_d,
                   sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, p_valute, u.DocDate))
                       filter (where p.paying) as paid_c_in,
                   sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A, p_valute, u.DocDate))
                       filter (where p.paying) as paid_d_in
              from dbo.UnAct u
             cross join lateral (select u.SourceID is distinct from p_doc
                                        and u.TypeDoc not in (311, 313) as paying) p
             where u.Un_2_ID = p_doc) s
$$;

-- The payment state of a document from its facts, as DocState gives it at a moment.
create function dbo.doc_pay_state(p_due numeric, p_returned numeric, p_paid numeric, p_term date,
                                  p_now timestamp) returns text
language sql immutable parallel safe as $$
    select case when p_due = 0 then ''
                when p_paid >= p_due - p_returned - 0.005 then 'Оплачен'
                when p_term is not null and p_term < p_now then 'Просрочен'
                when p_paid > 0 then 'Частично'
                else 'Не оплачен' end
$$;
