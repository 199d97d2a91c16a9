-- Objects: every dictionary entry, class, user, role and settings holder, and the fields registered per class.

create table dbo.Object (
    RowGuid uuid primary key default gen_random_uuid(),
    -- Deferred, so that a subtree may be written in any order and a delete that leaves children behind
    -- is refused by the delete trigger with its own message before this check runs at commit.
    ParentID uuid references dbo.Object (RowGuid) deferrable initially deferred,
    ClassID citext not null,
    Code citext not null,
    ParentCode citext,
    Title text,
    TitleAlt text,
    ShortTitle text,
    ShortTitleAlt text,
    ValidFrom date default '1991-10-27',
    ValidTo date,
    Ord integer default 0,
    BarCode citext,
    Price numeric(19, 4),
    unique (ClassID, Code)
);

create index object_parentid on dbo.Object (ParentID);
create index object_classid_parentcode on dbo.Object (ClassID, ParentCode);
create index object_barcode on dbo.Object (BarCode);
create index object_classid_title on dbo.Object (ClassID, lower(Title));
create index object_title_trgm on dbo.Object using gin (Title gin_trgm_ops);

-- 1 only for what converts to bigint: callers cast the codes it passes.
create function dbo.IsNum(p_text text) returns integer
language sql immutable parallel safe as $$
    select case when p_text ~ '^\s*[-+]?[0-9]{1,18}\s*$' then 1 else 0 end
$$;

-- A code as the number the dictionary browser orders by; Null when it is no number. Inlined by the planner,
-- so that the order index below serves the statements that call it.
create function dbo.code_number(p_code text) returns bigint
language sql immutable parallel safe as $$
    select case when dbo.IsNum(p_code) = 1 then btrim(p_code)::bigint end
$$;

-- The browser reads a class a page at a time in the order of its codes (parent's, then own; the objects
-- without a parent last), as numbers when all of them are numbers, else as text: each order has an index,
-- so that no page sorts the whole class.
create index object_class_number_order on dbo.Object (ClassID, (ParentCode is null),
    coalesce(dbo.code_number(ParentCode), 0), coalesce(dbo.code_number(Code), 0), RowGuid);
create index object_class_text_order
    on dbo.Object (ClassID, (ParentCode is null), coalesce(ParentCode::text, ''), (Code::text), RowGuid);
-- Whether a class has a code that is no number, answered without reading the class.
create index object_text_codes on dbo.Object (ClassID) where dbo.IsNum(Code) = 0;

create table dbo.Object_Field (
    ClassID citext not null,
    FieldName citext not null,
    Ord integer not null,
    Title text,
    TypeField integer,
    DomainName citext,
    LCL text,
    MaskName citext,
    primary key (ClassID, FieldName)
);

-- Refuses a parent that is the row itself or lies below it, and keeps ParentCode on the parent's code
-- unless the writer supplied one.
create function dbo.object_before_write() returns trigger
language plpgsql as $$
declare
    moved boolean := tg_op = 'INSERT' or new.ParentID is distinct from old.ParentID
                     or new.RowGuid is distinct from old.RowGuid;
    parent_code citext;
begin
    if moved and new.ParentID is not null then
        if exists (
            with recursive up (id) as (
                select new.ParentID
                union
                select o.ParentID from dbo.Object o join up on o.RowGuid = up.id where o.ParentID is not null
            )
            select 1 from up where up.id = new.RowGuid
        ) then
            select o.Code into parent_code from dbo.Object o where o.RowGuid = new.ParentID;
            raise exception 'Нельзя подчинить объект «%» объекту «%»: получился бы замкнутый круг подчинения',
                new.Code, coalesce(parent_code, new.Code)
                using errcode = 'ZL011';
        end if;
    end if;

    if (new.ParentID is not null and coalesce(new.ParentCode, '') = '')
       or (tg_op = 'UPDATE' and new.ParentID is distinct from old.ParentID
           and new.ParentCode::text is not distinct from old.ParentCode::text) then
        new.ParentCode := (select o.Code from dbo.Object o where o.RowGuid = new.ParentID);
    end if;
    return new;
end
$$;

create trigger object_before_insert before insert on dbo.Object
    for each row execute function dbo.object_before_write();
create trigger object_before_update before update of ParentID, ParentCode, RowGuid on dbo.Object
    for each row execute function dbo.object_before_write();

create function dbo.object_code_changed() returns trigger
language plpgsql as $$
begin
    update dbo.Object set ParentCode = new.Code
     where ParentID = new.RowGuid and ParentCode::text is distinct from new.Code::text;
    return null;
end
$$;

-- Compared as text: a change of letter case alone is a change of the code shown everywhere.
create trigger object_code_changed after update of Code on dbo.Object
    for each row when (old.Code::text is distinct from new.Code::text)
    execute function dbo.object_code_changed();

-- The settings object (class SETTINGS, code "0").
create function dbo.VarID() returns uuid
language sql stable parallel safe as $$
    select RowGuid from dbo.Object where ClassID = 'SETTINGS' and Code = '0'
$$;
