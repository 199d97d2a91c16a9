-- Look-ups of the counterparties' debts by age.

-- The date of a document of any header table.
create function dbo.DocDate(p_doc uuid) returns timestamp
language sql stable parallel safe as $$
    select h.DocDate from dbo.doc_header(p_doc) h
$$;

-- The counterparty's sales agent: the person its TORGAGENTCLIENT names.
create function dbo.HuxAgent(p_hux uuid) returns uuid
language sql stable parallel safe as $$
    select dbo.GetRvl(p_hux, 'TORGAGENTCLIENT')
$$;
