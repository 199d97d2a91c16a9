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
