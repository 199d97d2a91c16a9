-- Document headers and their rows, numbering, relations, states and the event journal.
-- Life-cycle behaviour (numbering, activation, the edit lock, deletion) is attached by the 6xx scripts.

-- Month keys are first days: writers may put a working date into them.
create function dbo.month_key(d date) returns date
language sql immutable parallel safe as $$
    select date_trunc('month', d)::date
$$;

-- Audit columns of a header: who wrote it and when it last changed.
create function dbo.doc_audit() returns trigger
language plpgsql as $$
begin
    if tg_op = 'UPDATE' then
        new.Updated := now();
    end if;
    return new;
end
$$;

-- Normalises every month key of the row (the columns are named by the trigger's arguments).
create function dbo.month_keys() returns trigger
language plpgsql as $$
declare
    rec jsonb := to_jsonb(new);
    col text;
    changed jsonb := '{}';
begin
    foreach col in array tg_argv loop
        if rec ->> col is not null and (rec ->> col)::date <> dbo.month_key((rec ->> col)::date) then
            changed := changed || jsonb_build_object(col, dbo.month_key((rec ->> col)::date));
        end if;
    end loop;
    if changed <> '{}' then
        new := jsonb_populate_record(new, changed);
    end if;
    return new;
end
$$;

-- Numbers of document kinds per year (and per contract for kinds numbered by contract).
create table dbo.DocCounter (
    VdcID uuid not null,
    Year integer not null,
    ContractID uuid,
    LastNum integer not null,
    constraint doccounter_key unique nulls not distinct (VdcID, Year, ContractID)
);

-- Cash-register shifts.
create table dbo.Doc350 (
    Rowguid uuid primary key default gen_random_uuid(),
    VDCID uuid,
    TYPEDOC integer not null default 350,
    DocDate date not null,
    Closed boolean not null default false,
    ComputerID uuid,
    TYPETERMINAL text,
    Ord integer,
    AgentID uuid,
    S_0 numeric(19, 4),
    K_0 numeric(19, 4),
    K_2 numeric(19, 4),
    I_0 numeric(19, 4),
    UserName text not null default session_user,
    Created timestamptz not null default now(),
    Updated timestamptz not null default now(),
    BaseName text
);

-- The shift journal reads its shifts a page at a time in this order.
create index doc350_docdate on dbo.Doc350 (DocDate, ComputerID, Ord, Rowguid);
create index doc350_computerid on dbo.Doc350 (ComputerID, DocDate);

-- A shift has no audit trigger: its Updated is the closing time, which only the shift's own logic writes;
-- recalculating the shift or changing its terminal must not move it.

-- Accounting and cash documents.
create table dbo.Doc01 (
    Rowguid uuid primary key default gen_random_uuid(),
    VDCID uuid not null,
    TYPEDOC integer not null,
    DocNum integer,
    DocDate timestamp not null,
    Date_Up date not null check (Date_Up = date_trunc('month', Date_Up)::date),
    Date_Rp date check (Date_Rp = date_trunc('month', Date_Rp)::date),
    Closed boolean not null default false,
    Unit citext, UnitID uuid,
    Un_1 citext, Un_1_ID uuid,
    Un_2 citext, Un_2_ID uuid,
    Un_3 citext, Un_3_ID uuid,
    Cor citext, CorID uuid,
    Cor_1 citext, Cor_1_ID uuid,
    Cor_2 citext, Cor_2_ID uuid,
    Cor_3 citext, Cor_3_ID uuid,
    Reason citext,
    ReasonID uuid,
    RowID uuid,
    TypePay integer default 0,
    RATE integer default 0,
    CURS double precision,
    DocSum numeric(19, 4),
    Sum_1 numeric(19, 4),
    San numeric(19, 7),
    ContractID uuid,
    UserName text not null default session_user,
    Created timestamptz not null default now(),
    Updated timestamptz not null default now(),
    BaseName text
);

-- The journal reads a kind's documents a page at a time in this order.
create index doc01_vdcid_docdate on dbo.Doc01 (VDCID, DocDate, DocNum, Rowguid);
create index doc01_typedoc_docdate on dbo.Doc01 (TYPEDOC, DocDate);
create index doc01_contractid on dbo.Doc01 (ContractID);
create index doc01_unitid on dbo.Doc01 (UnitID);
create index doc01_un_1_id on dbo.Doc01 (Un_1_ID);
create index doc01_cor_1_id on dbo.Doc01 (Cor_1_ID);

create trigger doc01_audit before update on dbo.Doc01
    for each row execute function dbo.doc_audit();
create trigger doc01_month_keys before insert or update of Date_Up, Date_Rp on dbo.Doc01
    for each row execute function dbo.month_keys('date_up', 'date_rp');

create table dbo.Doc02 (
    RowGuid uuid primary key default gen_random_uuid(),
    MasterID uuid not null references dbo.Doc01 (Rowguid) on delete cascade,
    Ord integer,
    Reason citext,
    ReasonID uuid,
    Unit citext, UnitID uuid,
    Un_1 citext, Un_1_ID uuid,
    Un_2 citext, Un_2_ID uuid,
    Un_3 citext, Un_3_ID uuid,
    Cor citext, CorID uuid,
    Cor_1 citext, Cor_1_ID uuid,
    Cor_2 citext, Cor_2_ID uuid,
    Cor_3 citext, Cor_3_ID uuid,
    Price double precision,
    San double precision,
    Sum_2 numeric(19, 4),
    Flg_1 boolean default false,
    Flg_2 boolean default false,
    Flg_3 boolean default false,
    UserName text default session_user
);

create index doc02_masterid_ord on dbo.Doc02 (MasterID, Ord);

-- Goods and trade documents.
create table dbo.DocHeader (
    Rowguid uuid primary key default gen_random_uuid(),
    VDCID uuid not null,
    VDC citext,
    TypeDoc integer not null,
    DocNum integer,
    Num integer,
    DocDate timestamp not null,
    Date_Up date not null check (Date_Up = date_trunc('month', Date_Up)::date),
    DateReal date,
    Closed boolean not null default false,
    Flg boolean default false,
    TypePay integer,
    TypePrice citext,
    Rate integer default 0,
    Curs double precision,
    DocSum numeric(19, 4),
    Sum_1 numeric(19, 4),
    Sum_2 numeric(19, 4),
    Sum_3 numeric(19, 4),
    Sum_4 numeric(19, 4),
    Sum_S numeric(19, 4),
    Sum_N numeric(19, 4),
    Sum_D numeric(19, 4),
    Sum_P numeric(19, 4),
    AgentID uuid, Agent citext,
    ContragentID uuid, Contragent citext,
    MolID uuid, Mol citext,
    CardID uuid, Card citext,
    DocID uuid,
    ContractID uuid,
    ComputerID uuid,
    Client text,
    State integer,
    UserName text not null default session_user,
    Created timestamptz not null default now(),
    Updated timestamptz not null default now(),
    BaseName text
);

create index docheader_vdcid_docdate on dbo.DocHeader (VDCID, DocDate, DocNum, Rowguid);
create index docheader_typedoc_docdate on dbo.DocHeader (TypeDoc, DocDate);
create index docheader_docid_typedoc on dbo.DocHeader (DocID, TypeDoc);
create index docheader_typedoc_updated on dbo.DocHeader (TypeDoc, Updated);
create index docheader_updated on dbo.DocHeader (Updated);
create index docheader_contractid on dbo.DocHeader (ContractID);
create index docheader_cardid on dbo.DocHeader (CardID);
create index docheader_agentid_docdate on dbo.DocHeader (AgentID, DocDate);
create index docheader_contragentid_docdate on dbo.DocHeader (ContragentID, DocDate);

create trigger docheader_audit before update on dbo.DocHeader
    for each row execute function dbo.doc_audit();
create trigger docheader_month_keys before insert or update of Date_Up on dbo.DocHeader
    for each row execute function dbo.month_keys('date_up');

-- Codes that follow their ids when the writer left them empty.
create function dbo.docheader_codes() returns trigger
language plpgsql as $$
begin
    if new.VDCID is not null and (coalesce(new.VDC, '') = '' or tg_op = 'UPDATE' and new.VDCID is distinct from old.VDCID) then
        new.VDC := (select Code from dbo.Object where RowGuid = new.VDCID);
    end if;
    if new.AgentID is not null and (coalesce(new.Agent, '') = '' or tg_op = 'UPDATE' and new.AgentID is distinct from old.AgentID) then
        new.Agent := (select Code from dbo.Object where RowGuid = new.AgentID);
    end if;
    if new.ContragentID is not null
       and (coalesce(new.Contragent, '') = '' or tg_op = 'UPDATE' and new.ContragentID is distinct from old.ContragentID) then
        new.Contragent := (select Code from dbo.Object where RowGuid = new.ContragentID);
    end if;
    if new.MolID is not null and (coalesce(new.Mol, '') = '' or tg_op = 'UPDATE' and new.MolID is distinct from old.MolID) then
        new.Mol := (select Code from dbo.Object where RowGuid = new.MolID);
    end if;
    -- The card code is derived, never typed.
    new.Card := (select Code from dbo.Object where RowGuid = new.CardID);
    return new;
end
$$;

create trigger docheader_codes before insert or update of VDCID, VDC, AgentID, Agent, ContragentID, Contragent,
    MolID, Mol, CardID, Card on dbo.DocHeader
    for each row execute function dbo.docheader_codes();

-- Goods and operation rows of DocHeader (and of Doc01): MasterID has no foreign key, the header's delete
-- removes them.
create table dbo.DocAction (
    RowGuid uuid primary key default gen_random_uuid(),
    MasterID uuid not null,
    VDCID uuid,
    Ord integer,
    DocID uuid,
    UnitAction citext, UnitActionID uuid,
    Unit citext, UnitID uuid,
    Un_1 citext, Un_1_ID uuid,
    Un_2 citext, Un_2_ID uuid,
    Un_3 citext, Un_3_ID uuid,
    Cor citext, CorID uuid,
    Cor_1 citext, Cor_1_ID uuid,
    Cor_2 citext, Cor_2_ID uuid,
    Cor_3 citext, Cor_3_ID uuid,
    Price double precision,
    Price_1 double precision,
    Price_2 double precision,
    Price_3 double precision,
    CountAction double precision,
    San_1 double precision,
    San_2 double precision,
    SumAction numeric(19, 4),
    Pul_C numeric(19, 4),
    MsrID uuid,
    MsrRate double precision,
    BarCode citext,
    G_Size text,
    DateValid date,
    Prc double precision,
    State integer default 0,
    Knv boolean default false,
    UserName text default session_user
);

create index docaction_masterid_ord on dbo.DocAction (MasterID, Ord);
create index docaction_cor_2_id on dbo.DocAction (Cor_2_ID);
create index docaction_cor_3_id on dbo.DocAction (Cor_3_ID);
create index docaction_docid on dbo.DocAction (DocID);

-- Materials of printing orders and of their finished-goods documents.
create table dbo.DocGoods (
    Rowguid uuid primary key default gen_random_uuid(),
    DocID uuid not null,
    RowID uuid,
    GoodsID uuid,
    BarID uuid,
    SerID uuid,
    Code citext,
    GoodsCode citext,
    Ord integer,
    State integer,
    Price double precision,
    Price_2 double precision,
    SanR double precision,
    San double precision,
    Pul numeric(19, 4)
);

create index docgoods_rowid_ord on dbo.DocGoods (RowID, Ord);
create index docgoods_docid on dbo.DocGoods (DocID);

create table dbo.DocPay (
    RowGuid uuid primary key default gen_random_uuid(),
    PayID uuid not null
);

create index docpay_payid on dbo.DocPay (PayID);

-- Rows of printing-house orders.
create table dbo.DocPoly (
    RowGuid uuid primary key default gen_random_uuid(),
    MasterID uuid not null references dbo.DocHeader (Rowguid) on delete cascade,
    VDCID uuid,
    Ord integer,
    Stock citext, StockID uuid,
    Product citext, ProductID uuid,
    DeviceID uuid,
    ColorID uuid,
    GroupColorID uuid,
    FormatID uuid,
    San double precision,
    SanPaperIn integer,
    SanPaper integer,
    Density integer,
    SanPlastin integer,
    SanFolga integer,
    SanFolgaColor integer,
    SanSize integer,
    WeightPaper double precision,
    SanFolgaSize double precision,
    WorkTime double precision,
    Prc double precision,
    Price_1 double precision,
    Price double precision,
    WorkPul numeric(19, 4),
    PressPul numeric(19, 4),
    Pul numeric(19, 4)
);

create index docpoly_masterid_ord on dbo.DocPoly (MasterID, Ord);
create index docpoly_productid on dbo.DocPoly (ProductID);

-- Relations of a document to related documents and payments.
create table dbo.Wendrix (
    RowGuid uuid primary key default gen_random_uuid(),
    MasterID uuid not null,
    DocVdc citext,
    DocDate date,
    DocNum integer,
    DocID uuid,
    SumRel numeric(19, 4)
);

create index wendrix_masterid on dbo.Wendrix (MasterID);
create index wendrix_docid on dbo.Wendrix (DocID);

create table dbo.DocStates (
    RowGuid uuid primary key default gen_random_uuid(),
    DocID uuid not null,
    State integer not null,
    UserName text not null default session_user,
    DateState timestamptz not null default now()
);

create index docstates_docid_state on dbo.DocStates (DocID, State, DateState desc);

-- The event journal; list queries never read DocXml.
create table dbo.Events (
    Ord bigint generated by default as identity primary key,
    DateEvent timestamptz not null default now(),
    UserName text not null default session_user,
    TextEvent text,
    Type integer not null,
    ObjID uuid,
    DocXml text
);

create index events_dateevent on dbo.Events (DateEvent);
create index events_type_dateevent on dbo.Events (Type, DateEvent);
create index events_objid_type_dateevent on dbo.Events (ObjID, Type, DateEvent desc);
