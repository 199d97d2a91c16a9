-- Printing-house order rows take the next position of their order when written without one; the
-- order's header row is locked so that two writers cannot take the same position.
create function dbo.docpoly_ord() returns trigger
language plpgsql as $$
begin
    if new.Ord is null then
        perform 1 from dbo.DocHeader where Rowguid = new.MasterID for update;
        new.Ord := (select coalesce(max(p.Ord), 0) + 1 from dbo.DocPoly p where p.MasterID = new.MasterID);
    end if;
    return new;
end
$$;

create trigger docpoly_ord before insert on dbo.DocPoly
    for each row execute function dbo.docpoly_ord();
