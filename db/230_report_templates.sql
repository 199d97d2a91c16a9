-- Report templates kept in the database, byte for byte as their files in the Report folder.
-- ModName is the file name without folder (name and ".fr3"); it compares case-insensitively, as file
-- names of the templates did, so one name has one row.

create table dbo.VarMod (
    ModName citext primary key,
    Mod bytea not null,
    Updated timestamp,
    SizeM double precision
);
