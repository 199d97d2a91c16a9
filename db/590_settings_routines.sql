-- Settings, server roles and job states as the runtime's settings and rights helpers ask for them.

-- The organisation object: the reference ORGID of the settings object.
create function dbo.OrgID() returns uuid
language sql stable parallel safe as $$
    select dbo.GetRvl(dbo.VarID(), 'ORGID')
$$;

-- 1 when the role is a group role (no login) and the named role is a member of it, directly or through
-- other roles; 0 when either does not exist.
create function dbo.is_role_member(p_role text, p_member text) returns integer
language plpgsql stable as $$
begin
    if not exists (select 1 from pg_roles where rolname = p_role and not rolcanlogin)
       or not exists (select 1 from pg_roles where rolname = p_member) then
        return 0;
    end if;
    return pg_has_role(p_member, p_role, 'MEMBER')::integer;
end
$$;

-- 1 when the login of this session is a member of the role. The server's administrator role sysadmin
-- stands for a superuser or a member of the suite's administrators, zelm_admin.
create function dbo.is_server_role(p_role text) returns integer
language plpgsql stable as $$
declare
    v_role text := p_role;
begin
    if lower(p_role) = 'sysadmin' then
        if exists (select 1 from pg_roles where rolname = session_user and rolsuper) then
            return 1;
        end if;
        v_role := 'zelm_admin';
    end if;
    if not exists (select 1 from pg_roles where rolname = v_role) then
        return 0;
    end if;
    return pg_has_role(session_user, v_role, 'MEMBER')::integer;
end
$$;

-- The job's state (1 executing, 4 idle); 0 for a job that is not known. Executing holds only while the
-- session that said so is alive.
create function dbo.JobStatus(p_name text) returns integer
language plpgsql stable as $$
declare
    v_status integer;
    v_pid integer;
    v_updated timestamptz;
begin
    select Status, Pid, Updated into v_status, v_pid, v_updated from dbo.JobState where JobName = p_name::citext;
    if not found then
        return 0;
    end if;
    -- A session started after the state was written only reuses the number (its start is hidden from
    -- other roles: such a session counts as the job's).
    if v_status = 1 and v_pid is not null and not exists (
        select 1 from pg_stat_activity a
         where a.pid = v_pid and (a.backend_start is null or a.backend_start <= v_updated)) then
        return 4;
    end if;
    return v_status;
end
$$;

-- A job tells its state: 1 when it starts, 4 when it ends.
-- (PL/pgSQL: the table is created after the routines.)
create function dbo.job_set_status(p_name text, p_status integer) returns void
language plpgsql as $$
begin
    insert into dbo.JobState (JobName, Status, Pid, Updated)
    values (p_name::citext, p_status, pg_backend_pid(), now())
    on conflict (JobName) do update
        set Status = excluded.Status, Pid = excluded.Pid, Updated = excluded.Updated;
end
$$;
