-- Currencies of price types and the accounts of payment reasons.

create function dbo.PriceValute(p_type text) returns integer
language sql stable parallel safe as $$
    select dbo.GetIvl(dbo.ObjectID('PRICETYPE', btrim(p_type)), 'VALUTE')
$$;

create function dbo.PriceValute(p_type bigint) returns integer
language sql stable parallel safe as $$
    select dbo.PriceValute(p_type::text)
$$;

-- The debit (DBT) or credit (CRT) account of a payment reason; Null for any other side.
create function dbo.AccountID(p_reason uuid, p_side text) returns uuid
language sql stable parallel safe as $$
    select case when upper(btrim(p_side)) in ('DBT', 'CRT') then dbo.GetRvl(p_reason, upper(btrim(p_side))) end
$$;

create function dbo.AccountCode(p_reason uuid, p_side text) returns citext
language sql stable parallel safe as $$
    select dbo.ObjectCode(dbo.AccountID(p_reason, p_side))
$$;
