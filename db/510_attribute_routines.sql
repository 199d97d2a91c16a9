-- Readers of attribute values: the value of the owner's row of that name, Null when there is none.

create function dbo.GetIvl(p_id uuid, p_field text) returns integer
language sql stable parallel safe as $$
    select v.IVL from dbo.VarIvl v where v.MasterID = p_id and v.FieldName = p_field::citext
$$;

create function dbo.GetMvl(p_id uuid, p_field text) returns text
language sql stable parallel safe as $$
    select v.MVL from dbo.VarMvl v where v.MasterID = p_id and v.FieldName = p_field::citext
$$;

create function dbo.GetRvl(p_id uuid, p_field text) returns uuid
language sql stable parallel safe as $$
    select v.RVL from dbo.VarRvl v where v.MasterID = p_id and v.FieldName = p_field::citext
$$;

create function dbo.GetFvl(p_id uuid, p_field text) returns double precision
language sql stable parallel safe as $$
    select v.FVL from dbo.VarFvl v where v.MasterID = p_id and v.FieldName = p_field::citext
$$;

create function dbo.GetDvl(p_id uuid, p_field text) returns date
language sql stable parallel safe as $$
    select v.DVL from dbo.VarDvl v where v.MasterID = p_id and v.FieldName = p_field::citext
$$;

create function dbo.GetTvl(p_id uuid, p_field text) returns text
language sql stable parallel safe as $$
    select v.TVL from dbo.VarTvl v where v.MasterID = p_id and v.FieldName = p_field::citext
$$;

-- Logical values are rows: 1 when the owner has a true row of that name, else 0 (statements compare
-- the answer with 1).
create function dbo.GetLvl(p_id uuid, p_field text) returns integer
language sql stable parallel safe as $$
    select (exists (select 1 from dbo.VarLvl v
                     where v.MasterID = p_id and v.FieldName = p_field::citext and v.LVL))::integer
$$;

-- The same readers for the object named by class and code.
create function dbo.getIvlC(p_class text, p_code text, p_field text) returns integer
language sql stable parallel safe as $$
    select dbo.GetIvl(dbo.ObjectID(p_class, p_code), p_field)
$$;

create function dbo.getIvlC(p_class text, p_code bigint, p_field text) returns integer
language sql stable parallel safe as $$
    select dbo.getIvlC(p_class, p_code::text, p_field)
$$;

create function dbo.getMvlC(p_class text, p_code text, p_field text) returns text
language sql stable parallel safe as $$
    select dbo.GetMvl(dbo.ObjectID(p_class, p_code), p_field)
$$;

create function dbo.getMvlC(p_class text, p_code bigint, p_field text) returns text
language sql stable parallel safe as $$
    select dbo.getMvlC(p_class, p_code::text, p_field)
$$;

create function dbo.getRvlC(p_class text, p_code text, p_field text) returns uuid
language sql stable parallel safe as $$
    select dbo.GetRvl(dbo.ObjectID(p_class, p_code), p_field)
$$;

create function dbo.getRvlC(p_class text, p_code bigint, p_field text) returns uuid
language sql stable parallel safe as $$
    select dbo.getRvlC(p_class, p_code::text, p_field)
$$;

-- Code and title of the object a reference attribute names (title kinds as dbo.ObjectTitle).
create function dbo.GetRvlCode(p_id uuid, p_field text) returns citext
language sql stable parallel safe as $$
    select dbo.ObjectCode(dbo.GetRvl(p_id, p_field))
$$;

create function dbo.GetRvlTitle(p_kind integer, p_id uuid, p_field text) returns text
language sql stable parallel safe as $$
    select dbo.ObjectTitle(p_kind, dbo.GetRvl(p_id, p_field))
$$;

-- The storage kind registered for an attribute of a class: 2, 26 integer; 3 logical; 4 date;
-- 5, 28 reference; 6 floating; 16 long text; any other text. Null when the field is not registered.
create function dbo.Object_TypeField(p_class text, p_field text) returns integer
language sql stable parallel safe as $$
    select f.TypeField from dbo.Object_Field f where f.ClassID = p_class::citext and f.FieldName = p_field::citext
$$;
