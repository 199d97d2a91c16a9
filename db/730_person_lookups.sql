-- An employee's standing at a date: the latest personnel move that took effect by then (the latest
-- of all when no date is given).

create function dbo.person_move(p_person uuid, p_date timestamp) returns setof dbo.PersonMove
language sql stable parallel safe as $$
    select m.* from dbo.PersonMove m
     where m.PersonID = p_person and (p_date is null or m.DateStart <= p_date)
     order by m.DateStart desc, m.Rowguid desc
     limit 1
$$;

create function dbo.PersonDepartment(p_person uuid, p_date timestamp) returns uuid
language sql stable parallel safe as $$
    select m.DepartmentId from dbo.person_move(p_person, p_date) m
$$;

create function dbo.PersonPosition(p_person uuid, p_date timestamp) returns uuid
language sql stable parallel safe as $$
    select m.CodePositionId from dbo.person_move(p_person, p_date) m
$$;

create function dbo.PersonGra(p_person uuid, p_date timestamp) returns uuid
language sql stable parallel safe as $$
    select m.GraID from dbo.person_move(p_person, p_date) m
$$;

create function dbo.PersonOccupation(p_person uuid, p_date timestamp) returns uuid
language sql stable parallel safe as $$
    select m.TypeOccupationId from dbo.person_move(p_person, p_date) m
$$;

create function dbo.PersonTypeSalary(p_person uuid, p_date timestamp) returns uuid
language sql stable parallel safe as $$
    select m.TypeSalaryID from dbo.person_move(p_person, p_date) m
$$;
