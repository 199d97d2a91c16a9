-- Masks: named lists of members owned by an object (access lists, analytics of an account, class options).
-- MskID is Null for members that are codes only.

create table dbo.Object_Msk (
    RowGuid uuid primary key default gen_random_uuid(),
    MasterID citext not null,
    CodeID uuid not null,
    MskID uuid,
    CodeMsk citext,
    Code citext,
    Ord integer,
    unique (MasterID, CodeID, CodeMsk)
);

create index object_msk_masterid_codeid_ord on dbo.Object_Msk (MasterID, CodeID, Ord);
create index object_msk_masterid_mskid on dbo.Object_Msk (MasterID, MskID);
-- The object delete looks for lists naming the object, whatever the mask.
create index object_msk_mskid on dbo.Object_Msk (MskID);

-- CodeMsk and Code follow MskID and CodeID unless the writer supplied them; Ord continues the list.
create function dbo.object_msk_before_write() returns trigger
language plpgsql as $$
begin
    if (new.MskID is not null and coalesce(new.CodeMsk, '') = '')
       or (tg_op = 'UPDATE' and new.MskID is distinct from old.MskID
           and new.CodeMsk::text is not distinct from old.CodeMsk::text) then
        new.CodeMsk := (select o.Code from dbo.Object o where o.RowGuid = new.MskID);
    end if;

    if coalesce(new.Code, '') = ''
       or (tg_op = 'UPDATE' and new.CodeID is distinct from old.CodeID
           and new.Code::text is not distinct from old.Code::text) then
        new.Code := (select o.Code from dbo.Object o where o.RowGuid = new.CodeID);
    end if;

    if tg_op = 'INSERT' and new.Ord is null then
        -- Concurrent inserts into one list wait here, so each sees the other's numbers.
        perform pg_advisory_xact_lock(hashtextextended('Object_Msk ' || lower(new.MasterID::text) || ' '
                                                       || new.CodeID::text, 0));
        new.Ord := (select coalesce(max(m.Ord), 0) + 1 from dbo.Object_Msk m
                     where m.MasterID = new.MasterID and m.CodeID = new.CodeID);
    end if;
    return new;
end
$$;

create trigger object_msk_before_insert before insert on dbo.Object_Msk
    for each row execute function dbo.object_msk_before_write();
create trigger object_msk_before_update before update of MskID, CodeMsk, CodeID, Code on dbo.Object_Msk
    for each row execute function dbo.object_msk_before_write();

-- A new code of an object reaches the lists that name it as member or owner.
create function dbo.object_msk_code_changed() returns trigger
language plpgsql as $$
begin
    update dbo.Object_Msk set CodeMsk = new.Code
     where MskID = new.RowGuid and CodeMsk::text is distinct from new.Code::text;
    update dbo.Object_Msk set Code = new.Code
     where CodeID = new.RowGuid and Code::text is distinct from new.Code::text;
    return null;
end
$$;

create trigger object_msk_code_changed after update of Code on dbo.Object
    for each row when (old.Code::text is distinct from new.Code::text)
    execute function dbo.object_msk_code_changed();
