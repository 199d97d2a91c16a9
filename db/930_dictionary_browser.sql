-- Routines the dictionary browser's class views and the tree picker call: a mask's members as one text,
-- the title of any object, an employee's salary and the type of his latest move.

-- The member codes of an owner's list in their order, joined by ",".
create function dbo.MskList(p_mask text, p_owner uuid) returns text
language sql stable parallel safe as $$
    select string_agg(l.CodeMsk::text, ',' order by l.Pos) from dbo.msk_members(p_mask, p_owner) l
$$;

create function dbo.TitleByID(p_id uuid) returns text
language sql stable parallel safe as $$
    select Title from dbo.Object where RowGuid = p_id
$$;

-- The salary of the employee's move in force at the date (the latest without one).
create function dbo.PersonOklad(p_person uuid, p_date timestamp) returns numeric
language sql stable parallel safe as $$
    select m.Salary from dbo.person_move(p_person, p_date) m
$$;

-- The code of the type of the employee's move in force at the date: below 90 employed, 90 dismissed;
-- Null without a move or with a code that is not a number.
create function dbo.PersonMoveType(p_person uuid, p_date timestamp) returns integer
language sql stable parallel safe as $$
    select case when dbo.IsNum(coalesce(m.TypeMove::text, o.Code::text)) = 1
                 and length(btrim(coalesce(m.TypeMove::text, o.Code::text))) <= 9
                then btrim(coalesce(m.TypeMove::text, o.Code::text))::integer end
      from dbo.person_move(p_person, p_date) m left join dbo.Object o on o.RowGuid = m.TypeMoveId
$$;
