-- What the employees window reads and runs for the payroll sheet: the access check of a department,
-- the department subtree, the month helpers of the payout window, an employee's category and status,
-- and the building of a month's pay cards. The payroll scripts may define any of these first; a routine
-- that already exists under its name is kept as it is.

create function pg_temp.define_once(p_name text, p_body text) returns void
language plpgsql as $$
begin
    if not exists (select 1 from pg_proc p join pg_namespace n on n.oid = p.pronamespace
                    where n.nspname = 'dbo' and p.proname = lower(p_name)) then
        execute p_body;
    end if;
end
$$;

-- A user (Null: the one of this login) sees a code through an access mask when the mask holds it.
select pg_temp.define_once('UserQiv', $f$
create function dbo.UserQiv(p_mask text, p_user uuid, p_code text) returns integer
language sql stable parallel safe as $b$
    select coalesce(dbo.MskPart(p_mask,
                                coalesce(p_user, (select o.RowGuid from dbo.Object o
                                                   where o.ClassID = 'USERS' and o.Code = session_user::citext)),
                                p_code), 0)
$b$
$f$);

-- 1 when p_node is p_ancestor or lies below it in the ParentID tree.
select pg_temp.define_once('IsChild', $f$
create function dbo.IsChild(p_ancestor uuid, p_node uuid, p_flag integer) returns integer
language sql stable parallel safe as $b$
    with recursive up (id, depth) as (
        select p_node, 0
        union all
        select o.ParentID, up.depth + 1 from dbo.Object o join up on o.RowGuid = up.id
         where o.ParentID is not null and up.depth < 100
    )
    select (p_ancestor is not null and exists (select 1 from up where up.id = p_ancestor))::integer
$b$
$f$);

select pg_temp.define_once('DateLast', $f$
create function dbo.DateLast(p_part text, p_date timestamp) returns date
language sql immutable parallel safe as $b$
    select case when lower(p_part) = 'm'
                then (date_trunc('month', p_date) + interval '1 month' - interval '1 day')::date
                else p_date::date end
$b$
$f$);

-- That day of the month, at most the month's last day.
select pg_temp.define_once('DateSet', $f$
create function dbo.DateSet(p_month date, p_day integer) returns date
language sql immutable parallel safe as $b$
    select (date_trunc('month', p_month)::date
            + (least(greatest(p_day, 1), extract(day from dbo.DateLast('m', p_month))::integer) - 1))
$b$
$f$);

select pg_temp.define_once('dateValid', $f$
create function dbo.dateValid(p_date date, p_from date, p_to date) returns integer
language sql immutable parallel safe as $b$
    select ((p_from is null or p_from <= p_date) and (p_to is null or p_date <= p_to))::integer
$b$
$f$);

select pg_temp.define_once('PersonCategory', $f$
create function dbo.PersonCategory(p_person uuid, p_date timestamp) returns uuid
language sql stable parallel safe as $b$
    select m.CategoryID from dbo.person_move(p_person, p_date) m
$b$
$f$);

select pg_temp.define_once('PersonStatus', $f$
create function dbo.PersonStatus(p_person uuid, p_date timestamp) returns uuid
language sql stable parallel safe as $b$
    select m.TypeOccupationId from dbo.person_move(p_person, p_date) m
$b$
$f$);

-- The month's pay cards of the employees working in the month (in the department's subtree, or the one
-- employee, or everyone) who have none yet. An employee dismissed within the month still gets one.
select pg_temp.define_once('INSERT_RLS01', $f$
create procedure dbo.INSERT_RLS01(p_month date, p_department uuid, p_person uuid)
language plpgsql as $b$
declare
    last_day date;
begin
    if p_month is null or p_month <> date_trunc('month', p_month)::date then
        raise exception 'Месяц ведомости должен быть первым числом месяца, а не %', coalesce(p_month::text, 'пусто')
            using errcode = 'ZL040';
    end if;
    last_day := dbo.DateLast('m', p_month);
    insert into dbo.RLS01 (VdcID, Date_Up, PersonId, PersonCode, CodePosition, PositionID, Department,
                           DepartmentID, Salary, Stawka)
    select dbo.VDCIDDFT('70'), p_month, p.RowGuid, p.Code, pos.Code, m.CodePositionId, dep.Code,
           m.DepartmentId, m.Salary, m.Stawka
      from dbo.Object p
      cross join lateral dbo.person_move(p.RowGuid, last_day) m
      left join dbo.Object dep on dep.RowGuid = m.DepartmentId
      left join dbo.Object pos on pos.RowGuid = m.CodePositionId
     where p.ClassID = 'PERSON'
       and (p_person is null or p.RowGuid = p_person)
       and (p_department is null or dbo.IsChild(p_department, m.DepartmentId, 1) = 1)
       and (coalesce(m.TypeMove, '') not like '9%' or m.DateStart >= p_month)
       and not exists (select 1 from dbo.RLS01 r where r.PersonId = p.RowGuid and r.Date_Up = p_month)
     order by p.Code;
end
$b$
$f$);
