-- User tables: an object of class TMPPIVOT names by its code a function of the schema usertables, which
-- takes two dates as year-month-day numbers and returns a table. Only functions of that schema run, and
-- only in a read-only transaction; the name is looked up in the catalogue and quoted, never taken as SQL.
-- Administrators keep the functions there; users may run them.
create schema if not exists usertables;

do $$
begin
    if exists (select 1 from pg_roles where rolname = 'zelm_owner') then
        execute 'alter schema usertables owner to zelm_owner';
    end if;
    if exists (select 1 from pg_roles where rolname = 'zelm_user') then
        execute 'grant usage on schema usertables to zelm_user';
    end if;
end
$$;

-- The function of the user table: in usertables, by its exact name, with two integer arguments; Null for
-- none.
create function dbo.user_table_function(p_name text) returns regprocedure
language sql stable as $$
    select p.oid::regprocedure
      from pg_proc p
     where p.pronamespace = 'usertables'::regnamespace and p.proname = p_name and p.prokind = 'f'
       and p.proargtypes = '23 23'::oidvector
     limit 1
$$;

-- Runs the user table's function once, read-only, for the dates given, and answers the columns it returns
-- in their order with their types. The transaction stays read-only: callers roll it back.
create function dbo.user_table_columns(p_name text, p_from integer, p_to integer)
returns table (Ord integer, Title text, TypeName text)
language plpgsql as $$
declare
    fn regprocedure := dbo.user_table_function(p_name);
    p pg_proc%rowtype;
begin
    if fn is null then
        raise exception 'Пользовательская таблица «%» не найдена: в схеме usertables нет функции с этим именем и двумя целыми параметрами (даты в виде ГГГГММДД)', coalesce(p_name, '')
            using errcode = 'ZL927';
    end if;
    perform set_config('transaction_read_only', 'on', true);
    execute format('select count(*) from usertables.%I($1, $2)', p_name) using p_from, p_to;
    select * into p from pg_proc where oid = fn;
    -- The columns the function declares: its table columns (or out arguments), else its one result.
    if p.proallargtypes is null then
        return query select 1, p_name, format_type(p.prorettype, null);
        return;
    end if;
    return query
        select row_number() over (order by a.n)::integer, p.proargnames[a.n::integer], format_type(a.t, null)
          from unnest(p.proallargtypes, p.proargmodes::text[]) with ordinality as a (t, m, n)
         where a.m in ('t', 'o')
         order by a.n;
end
$$;
