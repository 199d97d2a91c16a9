-- The warehouse, recipe, user table, currency, journal-line and memorial-order line cards: the pickers may
-- edit those dictionaries (member "18" of CLASSDLGFORM), and a warehouse may take a new identifier.
insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk)
select 'CLASSDLGFORM', c.RowGuid, '18'
  from dbo.Object c
 where c.ClassID = 'CLASS' and c.Code in ('STOCK', 'POLYDEVICE', 'TMPPIVOT', 'RATEMONEY', 'JURNAL', 'MEMORD')
   and not exists (select 1 from dbo.Object_Msk x
                    where x.MasterID = 'CLASSDLGFORM' and x.CodeID = c.RowGuid and x.CodeMsk = '18');

-- A warehouse takes a new identifier. Every column of the suite's tables that holds the old one gets the
-- new one (documents, postings, balances, attributes, access lists, rows under it), in the caller's one
-- transaction: a failure part-way leaves nothing changed. While a table's rows change its own triggers
-- are off, so that balances and numbering are not worked out again for an identifier that only moves;
-- they are on again before the routine returns. Refused to a user who may not edit warehouses.
create function dbo.stock_rekey(p_old uuid) returns uuid
language plpgsql security definer set search_path = dbo, public, pg_temp as $$
declare
    v_new uuid := gen_random_uuid();
    t record;
    col name;
    hit boolean;
begin
    if p_old is null or not exists (select 1 from dbo.Object where RowGuid = p_old and ClassID = 'STOCK') then
        raise exception 'Склад не найден: он удалён или ещё не сохранён' using errcode = 'ZL926';
    end if;
    perform dbo.class_right_check('STOCK', 'EDIT');
    -- A table with checks still pending in the transaction cannot have its triggers switched: the checks
    -- run now, and again after each table, once its rows name the new identifier throughout (the only
    -- deferrable check, a row's parent, is deferred again in between).
    set constraints all immediate;
    set constraints all deferred;
    -- Tables first in the order documents, postings, balances and attributes name the warehouse; the
    -- rest by name. Names come from the catalogue and are quoted; the identifiers are parameters.
    for t in select c.oid::regclass as tbl, array_agg(a.attname order by a.attnum) as cols
               from pg_class c
               join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
              where c.relnamespace = 'dbo'::regnamespace and c.relkind = 'r'
                and a.atttypid = 'uuid'::regtype
              group by c.oid, c.relname
              order by array_position(array['object', 'docheader', 'docaction', 'unact', 'unsaldo', 'varrvl',
                                            'varmvl', 'varivl', 'varlvl']::name[], c.relname) nulls last,
                       c.relname
    loop
        execute format('select exists (select 1 from %s where %s)', t.tbl,
                       (select string_agg(format('%I = $1', x), ' or ') from unnest(t.cols) x))
            into hit using p_old;
        if hit then
            execute format('alter table %s disable trigger user', t.tbl);
            foreach col in array t.cols loop
                execute format('update %s set %I = $2 where %I = $1', t.tbl, col, col) using p_old, v_new;
            end loop;
            set constraints all immediate;
            set constraints all deferred;
            execute format('alter table %s enable trigger user', t.tbl);
        end if;
    end loop;
    return v_new;
end
$$;
