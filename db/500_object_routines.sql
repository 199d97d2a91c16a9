-- Lookups over objects, their classes and codes, and the next free code of a class.
-- Codes and class codes arrive as text and compare as citext; identifiers are uuid.

create function dbo.ObjectID(p_class text, p_code text) returns uuid
language sql stable parallel safe as $$
    select o.RowGuid from dbo.Object o where o.ClassID = p_class::citext and o.Code = p_code::citext
$$;

-- Statements pass integer attributes as codes (dbo.ObjectID('TYPESTOCK', dbo.GetIvl(...))).
create function dbo.ObjectID(p_class text, p_code bigint) returns uuid
language sql stable parallel safe as $$
    select dbo.ObjectID(p_class, p_code::text)
$$;

-- Title kinds: 1 Title, 2 TitleAlt, 3 ShortTitle, any other ShortTitleAlt.
create function dbo.ObjectTitle(p_kind integer, p_id uuid) returns text
language sql stable parallel safe as $$
    select case p_kind when 1 then o.Title when 2 then o.TitleAlt when 3 then o.ShortTitle else o.ShortTitleAlt end
      from dbo.Object o where o.RowGuid = p_id
$$;

-- By identifier when one is given, else by class and code.
create function dbo.Title(p_kind integer, p_rowid uuid, p_class text, p_code text) returns text
language sql stable parallel safe as $$
    select dbo.ObjectTitle(p_kind, coalesce(p_rowid, dbo.ObjectID(p_class, p_code)))
$$;

create function dbo.Title(p_kind integer, p_rowid uuid, p_class text, p_code bigint) returns text
language sql stable parallel safe as $$
    select dbo.Title(p_kind, p_rowid, p_class, p_code::text)
$$;

create function dbo.TitleByCode(p_class text, p_code text) returns text
language sql stable parallel safe as $$
    select dbo.ObjectTitle(1, dbo.ObjectID(p_class, p_code))
$$;

create function dbo.TitleByCode(p_class text, p_code bigint) returns text
language sql stable parallel safe as $$
    select dbo.TitleByCode(p_class, p_code::text)
$$;

-- The title of the CLASS object whose code is the class code.
create function dbo.ClassTitle(p_kind integer, p_class text) returns text
language sql stable parallel safe as $$
    select dbo.ObjectTitle(p_kind, dbo.ObjectID('CLASS', p_class))
$$;

create function dbo.ClassID(p_id uuid) returns citext
language sql stable parallel safe as $$
    select o.ClassID from dbo.Object o where o.RowGuid = p_id
$$;

-- The same answer under the second name the statements use.
create function dbo.ObjectClassID(p_id uuid) returns citext
language sql stable parallel safe as $$
    select o.ClassID from dbo.Object o where o.RowGuid = p_id
$$;

create function dbo.ObjectCode(p_id uuid) returns citext
language sql stable parallel safe as $$
    select o.Code from dbo.Object o where o.RowGuid = p_id
$$;

create function dbo.ParentId(p_id uuid) returns uuid
language sql stable parallel safe as $$
    select o.ParentID from dbo.Object o where o.RowGuid = p_id
$$;

create function dbo.ObjectExists(p_class text, p_code text) returns integer
language sql stable parallel safe as $$
    select (exists (select 1 from dbo.Object o where o.ClassID = p_class::citext and o.Code = p_code::citext))::integer
$$;

create function dbo.ObjectIdExists(p_id uuid) returns integer
language sql stable parallel safe as $$
    select (exists (select 1 from dbo.Object o where o.RowGuid = p_id))::integer
$$;

-- Whether the database holds a routine, table, view or trigger of that name, asked the way the
-- catalogue of the original server was: by name (optionally schema-qualified, brackets allowed) and
-- type letter (P procedure; FN, IF, TF function; U table; V view; TR trigger; empty: any kind).
-- Unqualified names are looked up in dbo.
create function dbo.object_exists(p_name text, p_type text) returns integer
language sql stable parallel safe as $$
    with n as (
        select case when strpos(b.name, '.') > 0 then lower(split_part(b.name, '.', 1)) else 'dbo' end as nsp,
               lower(case when strpos(b.name, '.') > 0 then split_part(b.name, '.', 2) else b.name end) as obj,
               upper(btrim(coalesce(p_type, ''))) as kind
          from (select replace(replace(btrim(coalesce(p_name, '')), '[', ''), ']', '') as name) b
    )
    select (exists (
        select 1 from n join pg_namespace s on s.nspname = n.nsp
          join pg_proc p on p.pronamespace = s.oid and p.proname = n.obj
         where n.kind = '' or (n.kind in ('P', 'PC', 'X') and p.prokind = 'p')
            or (n.kind in ('FN', 'IF', 'TF', 'FS', 'FT', 'AF') and p.prokind in ('f', 'a'))
        union all
        select 1 from n join pg_namespace s on s.nspname = n.nsp
          join pg_class c on c.relnamespace = s.oid and c.relname = n.obj
         where n.kind = '' or (n.kind = 'U' and c.relkind in ('r', 'p')) or (n.kind = 'V' and c.relkind in ('v', 'm'))
        union all
        select 1 from n join pg_namespace s on s.nspname = n.nsp
          join pg_class c on c.relnamespace = s.oid
          join pg_trigger t on t.tgrelid = c.oid and t.tgname = n.obj and not t.tgisinternal
         where n.kind in ('', 'TR')
    ))::integer
$$;

-- The next free code of a class: one more than its greatest numeric code, as wide as that code was
-- written ("009" gives "010"), "1" for a class without numeric codes. Callers that insert the object
-- in the same transaction hold the class until they commit; the unique key on (ClassID, Code) is the
-- backstop for those that do not. The further values are accepted for the callers that pass them;
-- they do not change the code.
create function dbo.NewCode(p_class text, p1 text default null, p2 text default null, p3 text default null)
returns text
language plpgsql volatile as $$
declare
    top record;
    next_num numeric;
    v_code text;
begin
    perform pg_advisory_xact_lock(hashtextextended('NewCode ' || lower(coalesce(p_class, '')), 0));
    select btrim(o.Code::text) as txt, btrim(o.Code::text)::numeric as num into top
      from dbo.Object o
     where o.ClassID = p_class::citext and btrim(o.Code::text) ~ '^[0-9]{1,18}$'
     order by 2 desc, length(btrim(o.Code::text)) desc
     limit 1;
    next_num := coalesce(top.num, 0) + 1;
    v_code := lpad(next_num::text, greatest(coalesce(length(top.txt), 1), length(next_num::text)), '0');
    -- A non-numeric code such as " 12" may hold the number in another spelling; skip such clashes.
    while exists (select 1 from dbo.Object o where o.ClassID = p_class::citext and o.Code = v_code::citext) loop
        next_num := next_num + 1;
        v_code := lpad(next_num::text, length(v_code), '0');
    end loop;
    return v_code;
end
$$;
