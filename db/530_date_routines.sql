-- Dates travel into statements as integers YYYYMMDD.

-- Null for Null and for 0, the number the programs send for "no date".
create function dbo.inttodate(p_num integer) returns date
language sql immutable parallel safe as $$
    select case when p_num is null or p_num = 0 then null
                else make_date(p_num / 10000, p_num / 100 % 100, p_num % 100) end
$$;

create function dbo.DateToint(p_date timestamp) returns integer
language sql immutable parallel safe as $$
    select (extract(year from p_date) * 10000 + extract(month from p_date) * 100 + extract(day from p_date))::integer
$$;
