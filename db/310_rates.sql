-- Currency rate history (rows of a RATEMONEY object) shares its table with the column definitions of user
-- tables; the conversions of the ledger read it.
create table if not exists dbo.VarQiv (
    RowGuid uuid primary key default gen_random_uuid(),
    MasterID uuid not null,
    Ord integer,
    Title text,
    TypeRow integer,
    Caption text,
    Maska text,
    Razdel integer,
    Flg_1 boolean,
    DateStart date,
    Price double precision
);

create unique index if not exists varqiv_masterid_datestart on dbo.VarQiv (MasterID, DateStart)
    where DateStart is not null;
create index if not exists varqiv_masterid_ord on dbo.VarQiv (MasterID, Ord);
