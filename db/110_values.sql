-- Attribute values: one row per owner and attribute name. The owner may be an object, a document or
-- one of its rows, or a mask row, so MasterID has no foreign key.

create table dbo.VarIvl (
    MasterID uuid not null,
    FieldName citext not null,
    IVL integer,
    primary key (MasterID, FieldName)
);

create table dbo.VarMvl (
    MasterID uuid not null,
    FieldName citext not null,
    MVL text,
    primary key (MasterID, FieldName)
);

create table dbo.VarRvl (
    MasterID uuid not null,
    FieldName citext not null,
    RVL uuid,
    Ord integer,
    Master citext,
    primary key (MasterID, FieldName)
);

create index varrvl_fieldname_rvl on dbo.VarRvl (FieldName, RVL);
-- The object delete looks for references by RVL alone.
create index varrvl_rvl on dbo.VarRvl (RVL);

-- A row means true; false is the absence of the row.
create table dbo.VarLvl (
    MasterID uuid not null,
    FieldName citext not null,
    LVL boolean not null default true,
    primary key (MasterID, FieldName)
);

create table dbo.VarFvl (
    MasterID uuid not null,
    FieldName citext not null,
    FVL double precision,
    primary key (MasterID, FieldName)
);

create table dbo.VarDvl (
    MasterID uuid not null,
    FieldName citext not null,
    DVL date,
    primary key (MasterID, FieldName)
);

create table dbo.VarTvl (
    MasterID uuid not null,
    FieldName citext not null,
    TVL text,
    primary key (MasterID, FieldName)
);

-- The label texts are read and copied under this name; the view stays updatable.
create view dbo.VarTxt as
    select MasterID, FieldName, TVL as Txt from dbo.VarTvl;

-- A document may carry several attachments of one name, so rows have their own key.
create table dbo.VarPic (
    RowGuid uuid primary key default gen_random_uuid(),
    MasterID uuid not null,
    FieldName citext not null,
    Ord integer,
    Pic bytea
);

create index varpic_masterid_fieldname on dbo.VarPic (MasterID, FieldName);
create index varpic_masterid_ord on dbo.VarPic (MasterID, Ord);
