-- Routines of the responsible-person card: a client (a counterparty) is served by at most one agent,
-- named by the client's reference TORGAGENTCLIENT; the check list of clients ticks those of the agent.

-- Makes the agent serve the client: the client leaves any other agent and comes last in this agent's
-- list; a client the agent serves already stays where it is. One statement, so all of it or nothing.
create function dbo.MolAddClient(p_agent uuid, p_client uuid) returns void
language plpgsql as $$
begin
    if p_agent is null or p_client is null
       or exists (select 1 from dbo.VarRvl r
                   where r.MasterID = p_client and r.FieldName = 'TORGAGENTCLIENT' and r.RVL = p_agent) then
        return;
    end if;
    delete from dbo.VarRvl where MasterID = p_client and FieldName = 'TORGAGENTCLIENT';
    insert into dbo.VarRvl (MasterID, FieldName, RVL, Ord, Master)
    select p_client, 'TORGAGENTCLIENT', p_agent,
           coalesce((select max(r.Ord) from dbo.VarRvl r
                      where r.RVL = p_agent and r.FieldName = 'TORGAGENTCLIENT'), 0) + 1,
           o.Code
      from dbo.Object o
     where o.RowGuid = p_client and o.ClassID = 'CONTRAGENT';
end
$$;

-- A list kept as a reference of its members (the clients of an agent: each client's TORGAGENTCLIENT
-- names the agent) is ticked in the check list as a list of Object_Msk is.
create or replace function dbo.MskPartRvl(p_mask text, p_owner uuid, p_member uuid) returns integer
language sql stable parallel safe as $$
    select 1 from dbo.Object_Msk m
     where m.MasterID = p_mask::citext and m.CodeID = p_owner and m.MskID = p_member
    union all
    select 1 from dbo.VarRvl r
     where r.MasterID = p_member and r.FieldName = p_mask::citext and r.RVL = p_owner
     limit 1
$$;

-- The pickers may edit and create pictures, appendices, colour schemes, halls, tables and responsible
-- persons: their cards open from the tree picker.
insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk)
select 'CLASSDLGFORM', c.RowGuid, '18'
  from dbo.Object c
 where c.ClassID = 'CLASS' and c.Code in ('ICON', 'APPENDIX', 'COLOR', 'HALL', 'TABLE', 'MOL')
   and not exists (select 1 from dbo.Object_Msk x
                    where x.MasterID = 'CLASSDLGFORM' and x.CodeID = c.RowGuid and x.CodeMsk = '18');

-- Copies the integer, text and reference values of one object onto another, replacing all the target
-- had in those tables (the colour-scheme card's copy). One statement: all of it or nothing. An object
-- copied onto itself stays as it is.
create function dbo.CopyObjectValues(p_from uuid, p_to uuid) returns void
language plpgsql as $$
begin
    if p_from is null or p_to is null or p_from = p_to then
        return;
    end if;
    delete from dbo.VarIvl where MasterID = p_to;
    insert into dbo.VarIvl (MasterID, FieldName, IVL) select p_to, FieldName, IVL from dbo.VarIvl where MasterID = p_from;
    delete from dbo.VarMvl where MasterID = p_to;
    insert into dbo.VarMvl (MasterID, FieldName, MVL) select p_to, FieldName, MVL from dbo.VarMvl where MasterID = p_from;
    delete from dbo.VarRvl where MasterID = p_to;
    insert into dbo.VarRvl (MasterID, FieldName, RVL, Ord, Master)
    select p_to, FieldName, RVL, Ord, Master from dbo.VarRvl where MasterID = p_from;
end
$$;
