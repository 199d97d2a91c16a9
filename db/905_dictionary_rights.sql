-- Rights on dictionaries, as the client reads them: the user's rights text named by the dictionary's CLASS
-- object forbids with "1" at its place (1 create, 2 edit, 3 delete); a missing text or place allows.
-- Refusal: ZL085. Users themselves are the administrators' (access_guard).

create function dbo.class_right_check(p_class citext, p_action text) returns void
language plpgsql stable as $$
declare
    u uuid;
    place integer := array_position(array['CREATE', 'EDIT', 'DELETE'], upper(p_action));
    dictionary uuid;
    v_title text;
begin
    if dbo.doc_writing() or dbo.is_admin() then
        return;
    end if;
    u := dbo.login_user();
    if u is null then
        raise exception 'Пользователь «%» не зарегистрирован в базе данных', session_user using errcode = 'ZL085';
    end if;
    select RowGuid, coalesce(Title, Code::text) into dictionary, v_title
      from dbo.Object where ClassID = 'CLASS' and Code = p_class;
    if not dbo.right_refused(u, dictionary, place) then
        return;
    end if;
    raise exception 'У вас нет права на % в справочнике «%»',
        case place when 1 then 'создание объектов' when 2 then 'изменение объектов' else 'удаление объектов' end,
        v_title
        using errcode = 'ZL085';
end
$$;

create function dbo.object_rights_guard() returns trigger
language plpgsql as $$
begin
    if tg_op = 'INSERT' then
        perform dbo.class_right_check(new.ClassID, 'CREATE');
        return new;
    end if;
    if tg_op = 'DELETE' then
        perform dbo.class_right_check(old.ClassID, 'DELETE');
        return old;
    end if;
    perform dbo.class_right_check(old.ClassID, 'EDIT');
    -- Moving an object to another dictionary makes one there.
    if new.ClassID is distinct from old.ClassID then
        perform dbo.class_right_check(new.ClassID, 'CREATE');
    end if;
    return new;
end
$$;

create trigger object_a_rights before insert or delete on dbo.Object
    for each row execute function dbo.object_rights_guard();
create trigger object_a_rights_update before update on dbo.Object
    for each row when (old is distinct from new) execute function dbo.object_rights_guard();
