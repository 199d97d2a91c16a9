-- Rights on the server: every user is a login of the suite's user group, administrators are also in its
-- administrator group, and the schema belongs to an owner role nobody logs in as (999_owner.sql hands
-- everything over). The server refuses what the client refuses, whoever sends the statement.
-- Refusals: ZL080 a document right, ZL081 the period lock, ZL082 administrators only, ZL083 the event
-- journal, ZL084 a login that cannot be registered, ZL085 a dictionary right (905_dictionary_rights.sql).

-- The roles are the cluster's, shared by every database of the suite in it.
do $$
declare
    r text;
begin
    foreach r in array array['zelm_owner', 'zelm_user', 'zelm_admin'] loop
        if not exists (select 1 from pg_roles where rolname = r) then
            begin
                execute format('create role %I nologin', r);
            exception when duplicate_object then
                null;
            end;
        end if;
    end loop;
    -- The owner registers and removes the suite's logins inside the administration routines.
    if not (select rolcreaterole from pg_roles where rolname = 'zelm_owner') then
        alter role zelm_owner createrole;
    end if;
    if not pg_has_role('zelm_admin', 'zelm_user', 'MEMBER') then
        grant zelm_user to zelm_admin;
    end if;
    -- The login that creates the database is its first administrator.
    if not pg_has_role(session_user, 'zelm_admin', 'MEMBER') then
        execute format('grant zelm_admin to %I', session_user);
    end if;
end
$$;

-- The login's user object; Null when it has none.
create function dbo.login_user() returns uuid
language sql stable as $$
    select RowGuid from dbo.Object where ClassID = 'USERS' and Code = session_user::text::citext
$$;

-- A superuser or a member of the suite's administrators.
create function dbo.is_admin() returns boolean
language sql stable as $$
    select exists (select 1 from pg_roles where rolname = session_user and rolsuper)
           or pg_has_role(session_user, 'zelm_admin', 'MEMBER')
$$;

create function dbo.admin_required() returns void
language plpgsql stable as $$
begin
    if not dbo.is_admin() then
        raise exception 'Это может сделать только администратор' using errcode = 'ZL082';
    end if;
end
$$;

-- A user's rights text on an object (a document kind, a dictionary) refuses the right at its place with
-- "1"; a missing text or place allows.
create function dbo.right_refused(p_user uuid, p_object uuid, p_place integer) returns boolean
language sql stable as $$
    select p_object is not null
           and substr(coalesce(dbo.GetMvl(p_user, '{' || upper(p_object::text) || '}'), ''), p_place, 1) = '1'
$$;

-- The user's right on a document kind, as the client reads it: the rights text named by the kind's
-- identifier forbids the action with "1" at its place (create, activate, deactivate, edit, delete).
-- A login without a user object may do nothing unless it administers the database.
create function dbo.doc_right_check(p_kind uuid, p_action text) returns void
language plpgsql stable as $$
declare
    u uuid := dbo.login_user();
    place integer := array_position(array['CREATE', 'ACTIVE', 'DEACTIVE', 'EDIT', 'DELETE'], upper(p_action));
    what text;
begin
    if u is null then
        if dbo.is_admin() then
            return;
        end if;
        raise exception 'Пользователь «%» не зарегистрирован в базе данных', session_user using errcode = 'ZL080';
    end if;
    if not dbo.right_refused(u, p_kind, place) then
        return;
    end if;
    what := case place when 1 then 'создание' when 2 then 'активацию' when 3 then 'деактивацию'
                       when 4 then 'изменение' else 'удаление' end;
    raise exception 'У вас нет права на % документов вида «%»', what,
        coalesce((select coalesce(Title, Code::text) from dbo.Object where RowGuid = p_kind), '')
        using errcode = 'ZL080';
end
$$;

-- Role 1001: the user works on today's documents only.
create function dbo.period_check(p_date timestamp) returns void
language plpgsql stable as $$
begin
    if p_date is not null and p_date::date <> current_date
       and coalesce(dbo.MskPart('ROLESUSER', dbo.login_user(), '1001'), 0) = 1 then
        raise exception 'Период закрыт: вам доступны только документы за сегодня (документ от %)',
            to_char(p_date, 'DD.MM.YYYY')
            using errcode = 'ZL081';
    end if;
end
$$;

-- Creating, deleting, activating and deactivating a document of a kind, and the period lock, for every
-- header table. The owner's routines decide for themselves.
create function dbo.doc_rights_guard() returns trigger
language plpgsql as $$
declare
    was_active boolean;
    is_active boolean;
    dated boolean := tg_table_name <> 'rls01';
begin
    if dbo.doc_writing() then
        return case when tg_op = 'DELETE' then old else new end;
    end if;
    if tg_op = 'INSERT' then
        perform dbo.doc_right_check(new.VDCID, 'CREATE');
        if dated then
            perform dbo.period_check(new.DocDate);
        end if;
        return new;
    end if;
    if tg_op = 'DELETE' then
        perform dbo.doc_right_check(old.VDCID, 'DELETE');
        if dated then
            perform dbo.period_check(old.DocDate);
        end if;
        return old;
    end if;
    if tg_table_name = 'rls01' then
        was_active := old.Pvv;
        is_active := new.Pvv;
    else
        was_active := old.Closed;
        is_active := new.Closed;
    end if;
    if is_active and not was_active then
        perform dbo.doc_right_check(new.VDCID, 'ACTIVE');
    elsif was_active and not is_active then
        perform dbo.doc_right_check(new.VDCID, 'DEACTIVE');
    end if;
    if new.VDCID is distinct from old.VDCID then
        perform dbo.doc_right_check(new.VDCID, 'CREATE');
    end if;
    if dated then
        perform dbo.period_check(old.DocDate);
        perform dbo.period_check(new.DocDate);
    end if;
    return new;
end
$$;

create trigger docheader_a_rights before insert or update or delete on dbo.DocHeader
    for each row execute function dbo.doc_rights_guard();
create trigger doc01_a_rights before insert or update or delete on dbo.Doc01
    for each row execute function dbo.doc_rights_guard();
create trigger hdp03_a_rights before insert or update or delete on dbo.HDP03
    for each row execute function dbo.doc_rights_guard();
create trigger doc350_a_rights before insert or update or delete on dbo.Doc350
    for each row execute function dbo.doc_rights_guard();
create trigger rls01_a_rights before insert or update or delete on dbo.RLS01
    for each row execute function dbo.doc_rights_guard();

-- Role 1001 reaches the rows too: a row of an earlier document is as closed as its header.
create function dbo.period_rows_guard() returns trigger
language plpgsql as $$
declare
    m uuid;
begin
    if dbo.doc_writing() or coalesce(dbo.MskPart('ROLESUSER', dbo.login_user(), '1001'), 0) = 0 then
        return case when tg_op = 'DELETE' then old else new end;
    end if;
    for i in 1 .. 2 loop
        continue when i = 1 and tg_op = 'INSERT' or i = 2 and tg_op = 'DELETE';
        if tg_table_name = 'docgoods' then
            m := case when i = 1 then old.DocID else new.DocID end;
        else
            m := case when i = 1 then old.MasterID else new.MasterID end;
        end if;
        perform dbo.period_check(coalesce((select DocDate from dbo.DocHeader where Rowguid = m),
                                          (select DocDate from dbo.Doc01 where Rowguid = m),
                                          (select DocDate from dbo.HDP03 where RowGuid = m)));
    end loop;
    return case when tg_op = 'DELETE' then old else new end;
end
$$;

do $$
declare
    t text;
begin
    foreach t in array array['docaction', 'doc02', 'docgoods', 'docpoly', 'dnu03', 'dnuhour'] loop
        execute format('create trigger %I before insert or update or delete on dbo.%I for each row '
                       'execute function dbo.period_rows_guard()', t || '_a_period', t);
    end loop;
end
$$;

-- Who wrote a row is the server's to say: a user cannot put another name there.
create function dbo.username_keep() returns trigger
language plpgsql as $$
begin
    if dbo.doc_writing() or dbo.is_admin() then
        return new;
    end if;
    if tg_op = 'INSERT' then
        new.UserName := session_user;
    else
        new.UserName := old.UserName;
    end if;
    return new;
end
$$;

do $$
declare
    t text;
begin
    for t in select c.relname from pg_attribute a join pg_class c on c.oid = a.attrelid
              where c.relnamespace = 'dbo'::regnamespace and c.relkind = 'r' and a.attname = 'username'
                and not a.attisdropped
    loop
        execute format('create trigger %I before insert or update on dbo.%I for each row '
                       'execute function dbo.username_keep()', t || '_username', t);
    end loop;
end
$$;

-- The event journal grows only: a user adds events and completes the copy of a document he deleted.
create function dbo.events_guard() returns trigger
language plpgsql as $$
begin
    if dbo.doc_writing() or dbo.is_admin() then
        return case when tg_op = 'DELETE' then old else new end;
    end if;
    if tg_op = 'INSERT' then
        new.DateEvent := now();
        return new;
    end if;
    if tg_op = 'UPDATE' and old.Type = 105 and old.DocXml is null and old.UserName = session_user
       and (new.Ord, new.DateEvent, new.UserName, new.TextEvent, new.Type, new.ObjID)
           is not distinct from (old.Ord, old.DateEvent, old.UserName, old.TextEvent, old.Type, old.ObjID) then
        return new;
    end if;
    raise exception 'Журнал событий можно только дополнять' using errcode = 'ZL083';
end
$$;

create trigger events_a_guard before insert or update or delete on dbo.Events
    for each row execute function dbo.events_guard();

-- The masks that say what a user may see: changed by administrators only.
create function dbo.access_masks() returns citext[]
language sql immutable as $$
    select array['ROLESUSER', 'ACCOUNTUSER', 'VDCUSER', 'TYPEEVENTUSER', 'GOODSUSER', 'DOMAINUSER', 'REPORTUSER',
                 'DEPARTMENTUSER', 'STOCKUSER', 'TERMINALUSER', 'BASEUSER']::citext[]
$$;

create function dbo.access_guard() returns trigger
language plpgsql as $$
declare
    touched boolean := false;
begin
    if dbo.doc_writing() or dbo.is_admin() then
        return case when tg_op = 'DELETE' then old else new end;
    end if;
    case tg_table_name
    when 'object_msk' then
        -- The codes a list repeats follow their objects whoever renames them.
        touched := tg_op <> 'INSERT' and old.MasterID = any (dbo.access_masks())
                   and (tg_op = 'DELETE' or (new.MasterID, new.CodeID, new.MskID)
                                              is distinct from (old.MasterID, old.CodeID, old.MskID))
                   or tg_op <> 'DELETE' and new.MasterID = any (dbo.access_masks())
                      and (tg_op = 'INSERT' or (new.MasterID, new.CodeID, new.MskID)
                                               is distinct from (old.MasterID, old.CodeID, old.MskID));
    when 'varmvl' then
        -- A rights text: named by an identifier in braces, owned by a user object.
        touched := tg_op <> 'INSERT' and old.FieldName like '{%'
                   and exists (select 1 from dbo.Object where RowGuid = old.MasterID and ClassID = 'USERS')
                   or tg_op <> 'DELETE' and new.FieldName like '{%'
                      and exists (select 1 from dbo.Object where RowGuid = new.MasterID and ClassID = 'USERS');
    else
        -- A user object: its code is the login it stands for.
        touched := tg_op <> 'UPDATE'
                   or (new.RowGuid, new.ClassID, new.Code) is distinct from (old.RowGuid, old.ClassID, old.Code);
    end case;
    if touched then
        raise exception 'Пользователей, их права и списки доступа меняет только администратор' using errcode = 'ZL082';
    end if;
    return case when tg_op = 'DELETE' then old else new end;
end
$$;

create trigger object_msk_a_access_insert before insert on dbo.Object_Msk
    for each row when (new.MasterID = any (dbo.access_masks())) execute function dbo.access_guard();
create trigger object_msk_a_access_update before update on dbo.Object_Msk
    for each row when (new.MasterID = any (dbo.access_masks()) or old.MasterID = any (dbo.access_masks()))
    execute function dbo.access_guard();
create trigger object_msk_a_access_delete before delete on dbo.Object_Msk
    for each row when (old.MasterID = any (dbo.access_masks())) execute function dbo.access_guard();
create trigger varmvl_a_access_insert before insert on dbo.VarMvl
    for each row when (new.FieldName like '{%') execute function dbo.access_guard();
create trigger varmvl_a_access_update before update on dbo.VarMvl
    for each row when (new.FieldName like '{%' or old.FieldName like '{%') execute function dbo.access_guard();
create trigger varmvl_a_access_delete before delete on dbo.VarMvl
    for each row when (old.FieldName like '{%') execute function dbo.access_guard();
create trigger object_a_users_insert before insert on dbo.Object
    for each row when (new.ClassID = 'USERS') execute function dbo.access_guard();
create trigger object_a_users_update before update on dbo.Object
    for each row when (new.ClassID = 'USERS' or old.ClassID = 'USERS') execute function dbo.access_guard();
create trigger object_a_users_delete before delete on dbo.Object
    for each row when (old.ClassID = 'USERS') execute function dbo.access_guard();

-- A document's postings are written by its activation only.
create function dbo.unact_origin_guard() returns trigger
language plpgsql as $$
begin
    if not dbo.doc_writing() and not exists (select 1 from pg_roles where rolname = session_user and rolsuper)
       and exists (select 1 from new_rows where Origin = 1) then
        raise exception 'Проводки документа записывает только его активация' using errcode = 'ZL002';
    end if;
    return null;
end
$$;

create trigger unact_a_origin after insert on dbo.UnAct
    referencing new table as new_rows
    for each statement execute function dbo.unact_origin_guard();
