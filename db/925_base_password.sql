-- The password of a branch database (an object of class DATABASES) that the exchange with it uses. It is
-- kept apart from the attribute tables, which every user reads: administrators set and read it, every
-- other user learns only whether there is one (999_owner.sql keeps the table from the users' group).

create table dbo.BasePassword (
    RowGuid uuid primary key references dbo.Object (RowGuid) on delete cascade,
    Psw text not null
);

create function dbo.base_password_check(p_base uuid) returns void
language plpgsql stable as $$
begin
    perform dbo.admin_required();
    if not exists (select 1 from dbo.Object where RowGuid = p_base and ClassID = 'DATABASES') then
        raise exception 'База данных {%} не найдена', upper(coalesce(p_base::text, '')) using errcode = 'ZL082';
    end if;
end
$$;

-- Sets the password; an empty one removes it.
create function dbo.Base_PswSet(p_base uuid, p_psw text) returns void
language plpgsql security definer set search_path = dbo, public, pg_temp as $$
begin
    perform dbo.base_password_check(p_base);
    if coalesce(p_psw, '') = '' then
        delete from dbo.BasePassword where RowGuid = p_base;
    else
        insert into dbo.BasePassword (RowGuid, Psw) values (p_base, p_psw)
        on conflict (RowGuid) do update set Psw = excluded.Psw;
    end if;
end
$$;

create function dbo.Base_PswIsSet(p_base uuid) returns boolean
language sql stable security definer set search_path = dbo, public, pg_temp as $$
    select exists (select 1 from dbo.BasePassword where RowGuid = p_base)
$$;

-- For the exchange with the branch database.
create function dbo.Base_Psw(p_base uuid) returns text
language plpgsql stable security definer set search_path = dbo, public, pg_temp as $$
begin
    perform dbo.base_password_check(p_base);
    return (select Psw from dbo.BasePassword where RowGuid = p_base);
end
$$;
