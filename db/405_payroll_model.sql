-- Salary calculation: the employee's long-term accruals and deductions, and what the pay-sheet rows keep of
-- them. README-payroll.md describes the model.

-- Accruals and deductions that hold for an employee from DateStart to DateEnd (open when Null). Prc and Summa
-- replace the kind's own percent and amount for this employee when they are set.
create table dbo.PersonKnu (
    RowGuid uuid primary key default gen_random_uuid(),
    PersonID uuid not null references dbo.Object (RowGuid) on delete cascade,
    KnuID uuid not null references dbo.Object (RowGuid),
    DateStart date not null,
    DateEnd date,
    Prc numeric(10, 4),
    Summa numeric(19, 4),
    ContragentID uuid,
    check (DateEnd is null or DateEnd >= DateStart)
);

create index personknu_personid on dbo.PersonKnu (PersonID, DateStart);

-- Where a pay-sheet row comes from: 1 the employee's long-term accruals (KNU_TO_RLS03), 2 the debt carried
-- from the month before (Calc_Dolg), 3 an active payroll document (Calc_RLS03). Rows without an origin were
-- written by hand and are left alone by the calculation. Prc and Summa are the formula's percent and amount.
alter table dbo.Rls03
    add column Origin smallint check (Origin in (1, 2, 3)),
    add column Prc numeric(10, 4),
    add column Summa numeric(19, 4);

-- The calculation looks up an employee's rows of hourly pay documents.
create index dnuhour_personid on dbo.DnuHour (PersonId);
