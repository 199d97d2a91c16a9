-- Deleting objects: an object takes its attribute rows and its own lists with it, and is refused while
-- anything else still points at it.

-- Why the object cannot go as far as the object model knows, or Null when nothing in it refers to it.
create function dbo.object_model_references(p_id uuid) returns text
language plpgsql stable as $$
declare
    r record;
begin
    select o.ClassID, o.Code into r from dbo.Object o where o.ParentID = p_id limit 1;
    if found then
        return format('ему подчинён объект «%s» (%s)', r.Code, r.ClassID);
    end if;

    select v.FieldName, v.MasterID, o.ClassID, o.Code into r
      from dbo.VarRvl v left join dbo.Object o on o.RowGuid = v.MasterID
     where v.RVL = p_id and v.MasterID <> p_id
     limit 1;
    if found then
        return case when r.Code is null
                    then format('на него ссылается атрибут %s записи {%s}', r.FieldName, upper(r.MasterID::text))
                    else format('на него ссылается атрибут %s объекта «%s» (%s)', r.FieldName, r.Code, r.ClassID)
               end;
    end if;

    select m.MasterID, o.ClassID, o.Code into r
      from dbo.Object_Msk m left join dbo.Object o on o.RowGuid = m.CodeID
     where m.MskID = p_id and m.CodeID <> p_id
     limit 1;
    if found then
        return format('он входит в список %s объекта «%s» (%s)', r.MasterID, coalesce(r.Code, ''),
                      coalesce(r.ClassID, ''));
    end if;
    return null;
end
$$;

-- Why the object cannot go, or Null when nothing else refers to it. Scripts that add tables referring
-- to objects replace this function (create or replace): the object model's answer first, then theirs.
create function dbo.ObjectReferences(p_id uuid) returns text
language sql stable as $$
    select dbo.object_model_references(p_id)
$$;

-- One pass per statement: the rows of every deleted object are removed first, so objects deleted
-- together (a group with its members, a whole class) do not hold one another back.
create function dbo.object_after_delete() returns trigger
language plpgsql as $$
declare
    ids uuid[];
    owners uuid[];
    r record;
    why text;
begin
    select array_agg(g.RowGuid) into ids from gone g;

    with lists as (
        delete from dbo.Object_Msk m where m.CodeID = any (ids) returning m.RowGuid
    )
    select ids || coalesce(array_agg(l.RowGuid), '{}') into owners from lists l;

    delete from dbo.VarIvl where MasterID = any (owners);
    delete from dbo.VarMvl where MasterID = any (owners);
    delete from dbo.VarRvl where MasterID = any (owners);
    delete from dbo.VarLvl where MasterID = any (owners);
    delete from dbo.VarFvl where MasterID = any (owners);
    delete from dbo.VarDvl where MasterID = any (owners);
    delete from dbo.VarTvl where MasterID = any (owners);
    delete from dbo.VarPic where MasterID = any (owners);

    for r in select g.RowGuid, g.ClassID, g.Code from gone g loop
        why := dbo.ObjectReferences(r.RowGuid);
        if why is not null then
            raise exception 'Объект «%» (%) нельзя удалить: %', r.Code, r.ClassID, why
                using errcode = 'ZL010';
        end if;
    end loop;
    return null;
end
$$;

create trigger object_after_delete after delete on dbo.Object
    referencing old table as gone
    for each statement execute function dbo.object_after_delete();
