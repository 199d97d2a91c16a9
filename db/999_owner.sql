-- Runs last: the schema and everything in it go to the owner role, and the suite's users get what the
-- client needs. Scripts that create objects must sort before this one.

-- The routines that may change what a client may not run as the owner (dbo.doc_writing): every routine
-- that opens a document write, the trigger that activates and deactivates, and the moves' entry points;
-- and those a client's statement reaches that keep derived data (balances, their horizon, numbering),
-- which users may read but not write.
do $$
declare
    r record;
begin
    for r in select p.oid::regprocedure as sig, p.prokind
               from pg_proc p
              where p.pronamespace = 'dbo'::regnamespace
                and (p.prosrc like '%dbo.doc_write_begin()%'
                     or p.proname in ('doc_closed_changed', 'goodsaction_move', 'huxaction_move',
                                      'saldo_extend', 'saldo_apply', 'saldo_fix', 'saldo_rebuild_last', 'delzero_unsaldo',
                                      'doc_take_number'))
    loop
        execute format('alter %s %s security definer set search_path = dbo, public, pg_temp',
                       case r.prokind when 'p' then 'procedure' else 'function' end, r.sig);
    end loop;
end
$$;

-- Deferred checks of the data written so far run now: a table with pending checks cannot change owner.
set constraints all immediate;

do $$
declare
    r record;
begin
    execute 'alter schema dbo owner to zelm_owner';
    -- Sequences of identity and serial columns follow their tables.
    for r in select c.oid::regclass as name, c.relkind
               from pg_class c
              where c.relnamespace = 'dbo'::regnamespace and c.relkind in ('r', 'p', 'v', 'm', 'S', 'f', 'c')
                and not (c.relkind = 'S' and exists (select 1 from pg_depend d
                                                      where d.classid = 'pg_class'::regclass and d.objid = c.oid
                                                        and d.deptype in ('a', 'i')))
    loop
        execute format('alter %s %s owner to zelm_owner',
                       case r.relkind when 'S' then 'sequence' when 'v' then 'view' when 'm' then 'materialized view'
                                      when 'f' then 'foreign table' when 'c' then 'type' else 'table' end,
                       r.name);
    end loop;
    for r in select t.oid::regtype as name from pg_type t
              where t.typnamespace = 'dbo'::regnamespace and t.typtype in ('d', 'e', 'r')
    loop
        execute format('alter type %s owner to zelm_owner', r.name);
    end loop;
    for r in select p.oid::regprocedure as sig, p.prokind
               from pg_proc p
              where p.pronamespace = 'dbo'::regnamespace
                and not exists (select 1 from pg_depend d
                                 where d.classid = 'pg_proc'::regclass and d.objid = p.oid and d.deptype = 'e')
    loop
        execute format('alter %s %s owner to zelm_owner',
                       case r.prokind when 'p' then 'procedure' when 'a' then 'aggregate' else 'function' end, r.sig);
    end loop;
end
$$;

revoke all on schema dbo from public;
grant usage on schema dbo to zelm_user;

revoke all on all tables in schema dbo from public;
grant select, insert, update, delete on all tables in schema dbo to zelm_user;
revoke insert, update, delete on dbo.UnSaldo, dbo.SaldoHorizon, dbo.DocCounter from zelm_user;
revoke all on all sequences in schema dbo from public;
grant usage, select, update on all sequences in schema dbo to zelm_user;
revoke all on all routines in schema dbo from public;
grant execute on all routines in schema dbo to zelm_user;

-- Reached only through the owner's routines and triggers.
revoke execute on function dbo.Doc_Activate(text, uuid), dbo.Doc_Deactivate(text, uuid),
    dbo.move_references(uuid, uuid) from zelm_user;

-- The passwords of branch databases: through their routines only.
revoke all on dbo.BasePassword from zelm_user;
