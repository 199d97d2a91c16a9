-- Payroll: payroll documents and their rows, pay cards and their accrual rows, timesheets and personnel.

create table dbo.HDP03 (
    RowGuid uuid primary key default gen_random_uuid(),
    VDCID uuid not null,
    VDC citext,
    DocNum integer,
    DocDate timestamp,
    DateDoc date,
    Date_Up date not null check (Date_Up = date_trunc('month', Date_Up)::date),
    Date_Rp date check (Date_Rp = date_trunc('month', Date_Rp)::date),
    Department citext, DepartmentID uuid,
    Contragent citext, ContragentID uuid,
    Knu citext, KnuID uuid,
    Kwr citext, KwrID uuid,
    Gra citext, GraID uuid,
    NDC text,
    DocCount integer,
    DayPrice numeric(19, 4) default 0,
    Prc integer default 100,
    Snu numeric(19, 4) default 0,
    SumDoc numeric(19, 4),
    DateStart date,
    DateEnd date,
    MonthStart date check (MonthStart = date_trunc('month', MonthStart)::date),
    MonthEnd date check (MonthEnd = date_trunc('month', MonthEnd)::date),
    Closed boolean not null default false,
    UserName text not null default session_user,
    Created timestamptz not null default now(),
    Updated timestamptz not null default now(),
    BaseName text
);

create index hdp03_vdcid_date_up on dbo.HDP03 (VDCID, Date_Up);
create index hdp03_contragentid_date_rp on dbo.HDP03 (ContragentID, Date_Rp);

create trigger hdp03_audit before update on dbo.HDP03
    for each row execute function dbo.doc_audit();
create trigger hdp03_month_keys before insert or update of Date_Up, Date_Rp, MonthStart, MonthEnd on dbo.HDP03
    for each row execute function dbo.month_keys('date_up', 'date_rp', 'monthstart', 'monthend');

create function dbo.hdp03_codes() returns trigger
language plpgsql as $$
begin
    if new.VDCID is not null and (coalesce(new.VDC, '') = '' or tg_op = 'UPDATE' and new.VDCID is distinct from old.VDCID) then
        new.VDC := (select Code from dbo.Object where RowGuid = new.VDCID);
    end if;
    return new;
end
$$;

create trigger hdp03_codes before insert or update of VDCID, VDC on dbo.HDP03
    for each row execute function dbo.hdp03_codes();

create table dbo.DNU03 (
    RowGuid uuid primary key default gen_random_uuid(),
    MasterID uuid not null references dbo.HDP03 (RowGuid) on delete cascade,
    Ord integer,
    PersonCode citext, PersonId uuid,
    Department citext, DepartmentID uuid,
    PositionCode citext, PositionID uuid,
    Knu citext, KnuID uuid,
    Kwr citext, KwrID uuid,
    Gra citext, GraId uuid,
    DateStart date,
    DateEnd date,
    DateDoc date,
    Date_Rp date check (Date_Rp = date_trunc('month', Date_Rp)::date),
    WDN integer,
    WCM numeric(10, 2),
    KTU double precision,
    Cor citext, CorID uuid,
    CHZ citext, ChzID uuid,
    Product citext, ProductID uuid,
    Price numeric(19, 4),
    CountAction double precision,
    Prc double precision,
    SumAction numeric(19, 4),
    RZR smallint,
    NDP text,
    CLOSED boolean default false
);

create index dnu03_masterid_ord on dbo.DNU03 (MasterID, Ord);
create index dnu03_personid on dbo.DNU03 (PersonId);

create trigger dnu03_month_keys before insert or update of Date_Rp on dbo.DNU03
    for each row execute function dbo.month_keys('date_rp');

create table dbo.DnuHour (
    RowGuid uuid primary key default gen_random_uuid(),
    MasterID uuid not null references dbo.HDP03 (RowGuid) on delete cascade,
    Ord integer,
    PersonCode citext, PersonId uuid,
    DepartmentID uuid,
    PositionID uuid,
    GraCode citext, GraId uuid,
    KnuChas uuid, KnuSverh uuid, KnuNoch uuid, KnuPraz uuid,
    WcmChas numeric(10, 2), WcmSverh numeric(10, 2), WcmNoch numeric(10, 2), WcmPraz numeric(10, 2),
    SumChas numeric(19, 4), SumSverh numeric(19, 4), SumNoch numeric(19, 4), SumPraz numeric(19, 4)
);

create index dnuhour_masterid_ord on dbo.DnuHour (MasterID, Ord);

-- Pay cards: one per employee and month; Pvv is the card's activation.
create table dbo.RLS01 (
    RowGuid uuid primary key default gen_random_uuid(),
    VdcID uuid,
    Date_Up date not null check (Date_Up = date_trunc('month', Date_Up)::date),
    PersonId uuid not null,
    PersonCode citext,
    Child integer,
    CodePosition citext, PositionID uuid,
    Department citext, DepartmentID uuid,
    Salary numeric(19, 4),
    Pvv boolean not null default false,
    Wdn integer,
    Wcm integer,
    Snu_90 numeric(19, 4),
    Snu_91 numeric(19, 4),
    Snu_92 numeric(19, 4),
    Snu_93 numeric(19, 4),
    Snu_94 numeric(19, 4),
    Stawka double precision,
    UserName text not null default session_user,
    Created timestamptz not null default now(),
    Updated timestamptz not null default now(),
    BaseName text,
    unique (PersonId, Date_Up)
);

create index rls01_date_up_department on dbo.RLS01 (Date_Up, Department);

create trigger rls01_audit before update on dbo.RLS01
    for each row execute function dbo.doc_audit();
create trigger rls01_month_keys before insert or update of Date_Up on dbo.RLS01
    for each row execute function dbo.month_keys('date_up');

create table dbo.Rls03 (
    RowGuid uuid primary key default gen_random_uuid(),
    MasterID uuid,
    SourceID uuid,
    Pvv boolean default false,
    Date_Up date check (Date_Up = date_trunc('month', Date_Up)::date),
    Date_Rp date check (Date_Rp = date_trunc('month', Date_Rp)::date),
    PersonId uuid,
    PersonCode citext,
    PositionID uuid,
    Department citext, DepartmentID uuid,
    Wdn numeric(10, 2),
    Wcm numeric(10, 2),
    KNU citext, KnuID uuid,
    Snu numeric(19, 4),
    ContragentID uuid
);

create index rls03_personid_date_up on dbo.Rls03 (PersonId, Date_Up);
create index rls03_personid_knuid_date_rp on dbo.Rls03 (PersonId, KnuID, Date_Rp);
create index rls03_masterid on dbo.Rls03 (MasterID);
create index rls03_sourceid on dbo.Rls03 (SourceID);

create trigger rls03_month_keys before insert or update of Date_Up, Date_Rp on dbo.Rls03
    for each row execute function dbo.month_keys('date_up', 'date_rp');

create table dbo.PersonTabel (
    RowGuid uuid primary key default gen_random_uuid(),
    Date_UP date check (Date_UP = date_trunc('month', Date_UP)::date),
    Date_RP date check (Date_RP = date_trunc('month', Date_RP)::date),
    MasterID uuid,
    PersonID uuid,
    PersonCode citext,
    Department citext, DepartmentID uuid,
    Gra citext, GRAID uuid,
    KWR citext, KWRID uuid,
    KnuID uuid,
    DateStart date,
    DateEnd date,
    ActiveRow boolean,
    Wdn numeric(5, 1),
    Wcm numeric(8, 1),
    Krs numeric,
    Chz citext,
    Snu numeric(19, 4),
    PRC integer
);

create index persontabel_date_up_personid on dbo.PersonTabel (Date_UP, PersonID);

create trigger persontabel_month_keys before insert or update of Date_UP, Date_RP on dbo.PersonTabel
    for each row execute function dbo.month_keys('date_up', 'date_rp');

create table dbo.PersonChilds (
    RowGuid uuid primary key default gen_random_uuid(),
    PersonID uuid not null,
    Date_Up date check (Date_Up = date_trunc('month', Date_Up)::date),
    ChildCount integer,
    unique (PersonID, Date_Up)
);

create trigger personchilds_month_keys before insert or update of Date_Up on dbo.PersonChilds
    for each row execute function dbo.month_keys('date_up');

create table dbo.PersonMove (
    Rowguid uuid primary key default gen_random_uuid(),
    DateStart date not null,
    PersonID uuid not null,
    DepartmentId uuid,
    CodePositionId uuid,
    TypeOccupationId uuid,
    TypeMoveId uuid,
    CategoryID uuid,
    GraID uuid,
    TypeSalaryID uuid,
    TypeSalary uuid,
    Stawka double precision,
    Salary numeric(19, 4),
    TypeMove citext,
    URW boolean
);

create index personmove_personid_datestart on dbo.PersonMove (PersonID, DateStart);
create index personmove_typemoveid_datestart on dbo.PersonMove (TypeMoveId, DateStart);

create function dbo.personmove_codes() returns trigger
language plpgsql as $$
begin
    if new.TypeMoveId is not null
       and (coalesce(new.TypeMove, '') = '' or tg_op = 'UPDATE' and new.TypeMoveId is distinct from old.TypeMoveId) then
        new.TypeMove := (select Code from dbo.Object where RowGuid = new.TypeMoveId);
    end if;
    return new;
end
$$;

create trigger personmove_codes before insert or update of TypeMoveId, TypeMove on dbo.PersonMove
    for each row execute function dbo.personmove_codes();
