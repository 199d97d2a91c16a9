-- What the recipe card asks of the server: a division that does not fail on a zero divisor, and the cost
-- of goods it proposes as a component's price.

-- a / b; dflt when b is 0 or Null.
create function dbo.mydiv(p_a numeric, p_b numeric, p_dflt numeric) returns numeric
language sql immutable parallel safe as $$
    select case when coalesce(p_b, 0) = 0 then p_dflt else p_a / p_b end
$$;

-- The cost of a unit of the goods at d (Null: the latest): the price of its latest supplier receipt, as the
-- purchase price type reads it and in its currency; 0 when it was never received. The mode is kept for the
-- callers that pass it (1): no other mode is known.
create function dbo.Cost(p_goods uuid, p_mode integer, p_date timestamp) returns numeric
language sql stable parallel safe as $$
    select coalesce(dbo.P_Price('1', p_date, null, p_goods, null), 0)
$$;
