-- Administration of the suite's users: logins, passwords, the administrator group, access lists and rights
-- texts. Each routine refuses a caller who is not an administrator and is one statement, so one
-- transaction. A password reaches the server only as a SCRAM verifier computed by the client, and it is
-- never part of a statement the client sends: the routines build the role statements themselves, and an
-- error of such a statement is reported without its text.

-- A login of the suite's users that the routines may change; refuses server roles and the superusers.
create function dbo.login_suite_check(p_login text) returns boolean
language plpgsql stable as $$
declare
    r record;
begin
    if p_login is null or btrim(p_login) = '' or length(p_login) > 50 then
        raise exception 'Не указан логин пользователя (не более 50 знаков)' using errcode = 'ZL084';
    end if;
    select rolsuper, rolcanlogin into r from pg_roles where rolname = p_login;
    if not found then
        return false;
    end if;
    if r.rolsuper or not r.rolcanlogin or not pg_has_role(p_login, 'zelm_user', 'MEMBER') then
        raise exception 'Имя «%» занято ролью сервера, которая не является пользователем программы', p_login
            using errcode = 'ZL084';
    end if;
    return true;
end
$$;

create function dbo.login_verifier_check(p_verifier text) returns void
language plpgsql immutable as $$
begin
    if p_verifier is not null and p_verifier !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' then
        raise exception 'Пароль принимается только зашифрованным программой' using errcode = 'ZL084';
    end if;
end
$$;

-- Runs a role statement; its failure is reported without the statement, which may hold a verifier.
create function dbo.login_execute(p_sql text, p_what text) returns void
language plpgsql as $$
declare
    msg text;
begin
    execute p_sql;
exception when others then
    get stacked diagnostics msg = message_text;
    raise exception '%: %', p_what, msg using errcode = 'ZL084';
end
$$;

-- Registers the login of a user with the password's verifier, or gives an existing one the new password.
-- Without a verifier the login has no password (it can then connect only where the server trusts it).
create function dbo.Login_Register(p_login text, p_verifier text) returns void
language plpgsql security definer set search_path = dbo, public, pg_temp as $$
begin
    perform dbo.admin_required();
    perform dbo.login_verifier_check(p_verifier);
    if dbo.login_suite_check(p_login) then
        if p_verifier is not null then
            perform dbo.login_execute(format('alter role %I with login password %L', p_login, p_verifier),
                                      'Пароль не изменён');
        end if;
    else
        perform dbo.login_execute(format('create role %I with login password %L in role zelm_user', p_login,
                                         p_verifier),
                                  'Логин не зарегистрирован');
    end if;
end
$$;

create function dbo.Login_Password(p_login text, p_verifier text) returns void
language plpgsql security definer set search_path = dbo, public, pg_temp as $$
begin
    perform dbo.admin_required();
    if p_verifier is null then
        raise exception 'Не указан новый пароль' using errcode = 'ZL084';
    end if;
    perform dbo.login_verifier_check(p_verifier);
    if not dbo.login_suite_check(p_login) then
        raise exception 'Логин «%» не зарегистрирован', p_login using errcode = 'ZL084';
    end if;
    perform dbo.login_execute(format('alter role %I with password %L', p_login, p_verifier), 'Пароль не изменён');
end
$$;

-- Removes the login; the user object and its settings stay. Nobody removes his own login.
create function dbo.Login_Remove(p_login text) returns void
language plpgsql security definer set search_path = dbo, public, pg_temp as $$
begin
    perform dbo.admin_required();
    if p_login = session_user then
        raise exception 'Свой логин удалить нельзя' using errcode = 'ZL084';
    end if;
    if dbo.login_suite_check(p_login) then
        perform dbo.login_execute(format('drop role %I', p_login), 'Логин не удалён');
    end if;
end
$$;

-- Lets the login into the administrators or out of them. Nobody takes the right from himself.
create function dbo.Login_Admin(p_login text, p_admin boolean) returns void
language plpgsql security definer set search_path = dbo, public, pg_temp as $$
begin
    perform dbo.admin_required();
    if not dbo.login_suite_check(p_login) then
        raise exception 'Логин «%» не зарегистрирован', p_login using errcode = 'ZL084';
    end if;
    if p_admin then
        perform dbo.login_execute(format('grant zelm_admin to %I', p_login), 'Права не изменены');
    elsif p_login = session_user then
        raise exception 'Свои права администратора снять нельзя' using errcode = 'ZL084';
    else
        perform dbo.login_execute(format('revoke zelm_admin from %I', p_login), 'Права не изменены');
    end if;
end
$$;

-- Whether the login exists as a user of the suite, and whether it administers.
create function dbo.Login_State(p_login text, out registered boolean, out admin boolean)
language sql stable as $$
    select coalesce(bool_or(r.rolcanlogin and pg_has_role(r.oid, 'zelm_user', 'MEMBER')), false),
           coalesce(bool_or(r.rolsuper or pg_has_role(r.oid, 'zelm_admin', 'MEMBER')), false)
      from pg_roles r where r.rolname = p_login
$$;

create function dbo.user_access_check(p_user uuid, p_mask text) returns void
language plpgsql stable as $$
begin
    perform dbo.admin_required();
    if not exists (select 1 from dbo.Object where RowGuid = p_user and ClassID = 'USERS') then
        raise exception 'Пользователь {%} не найден', upper(coalesce(p_user::text, '')) using errcode = 'ZL082';
    end if;
    if p_mask is not null and not p_mask::citext = any (dbo.access_masks()) then
        raise exception 'Список доступа «%» неизвестен', p_mask using errcode = 'ZL082';
    end if;
end
$$;

-- Puts the entry into the user's access list or takes it (every row of it) out.
create function dbo.User_MskSet(p_user uuid, p_mask text, p_entry uuid, p_allowed boolean) returns void
language plpgsql as $$
begin
    perform dbo.user_access_check(p_user, p_mask);
    if p_allowed then
        if not exists (select 1 from dbo.Object_Msk where MasterID = p_mask::citext and CodeID = p_user
                                                        and MskID = p_entry) then
            insert into dbo.Object_Msk (MasterID, CodeID, MskID) values (p_mask, p_user, p_entry);
        end if;
    else
        delete from dbo.Object_Msk where MasterID = p_mask::citext and CodeID = p_user and MskID = p_entry;
    end if;
end
$$;

create function dbo.User_MskClear(p_user uuid, p_mask text) returns void
language plpgsql as $$
begin
    perform dbo.user_access_check(p_user, p_mask);
    delete from dbo.Object_Msk where MasterID = p_mask::citext and CodeID = p_user;
end
$$;

-- The user's rights text on a document kind (five places) or a dictionary (three): "0" allowed, "1"
-- refused; Null removes it.
create function dbo.User_RightsSet(p_user uuid, p_entry uuid, p_rights text) returns void
language plpgsql as $$
declare
    field text := '{' || upper(p_entry::text) || '}';
begin
    perform dbo.user_access_check(p_user, null);
    if p_entry is null then
        raise exception 'Не указан вид документа или справочник' using errcode = 'ZL082';
    end if;
    if p_rights is not null and p_rights !~ '^[01]{1,5}$' then
        raise exception 'Права записываются знаками 0 и 1, не более пяти: «%»', p_rights using errcode = 'ZL082';
    end if;
    if p_rights is null then
        delete from dbo.VarMvl where MasterID = p_user and FieldName = field::citext;
    else
        insert into dbo.VarMvl (MasterID, FieldName, MVL) values (p_user, field, p_rights)
        on conflict (MasterID, FieldName) do update set MVL = excluded.MVL;
    end if;
end
$$;

-- Replaces the user's access list with a copy of another user's, comments included; rights texts stay.
create function dbo.User_MskCopy(p_user uuid, p_from uuid, p_mask text) returns void
language plpgsql as $$
declare
    r record;
    n uuid;
begin
    perform dbo.user_access_check(p_user, p_mask);
    if p_from is null then
        return;
    end if;
    delete from dbo.Object_Msk where MasterID = p_mask::citext and CodeID = p_user;
    for r in select m.RowGuid, m.Ord, m.MskID, m.CodeMsk from dbo.Object_Msk m
              where m.MasterID = p_mask::citext and m.CodeID = p_from order by m.Ord, m.RowGuid loop
        insert into dbo.Object_Msk (MasterID, CodeID, MskID, CodeMsk, Ord)
        values (p_mask, p_user, r.MskID, r.CodeMsk, r.Ord) returning RowGuid into n;
        insert into dbo.VarMvl (MasterID, FieldName, MVL)
        select n, v.FieldName, v.MVL from dbo.VarMvl v where v.MasterID = r.RowGuid and v.FieldName = 'COMMENT';
    end loop;
end
$$;

-- Copies every named list from the other user, in one transaction.
create function dbo.User_AccessCopy(p_user uuid, p_from uuid, p_masks text[]) returns void
language plpgsql as $$
declare
    m text;
begin
    perform dbo.user_access_check(p_user, null);
    foreach m in array coalesce(p_masks, '{}') loop
        perform dbo.User_MskCopy(p_user, p_from, m);
    end loop;
end
$$;
