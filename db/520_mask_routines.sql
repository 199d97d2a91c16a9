-- Masks (named membership lists of an owner) and account themes.
-- A position n is the n-th member in the order of Ord, counted from 1, so that a list keeps its
-- positions contiguous after a member is taken out.

create function dbo.MskPart(p_mask text, p_owner uuid, p_member text) returns integer
language sql stable parallel safe as $$
    select 1 from dbo.Object_Msk m
     where m.MasterID = p_mask::citext and m.CodeID = p_owner and m.CodeMsk = p_member::citext
     limit 1
$$;

create function dbo.MskPartRvl(p_mask text, p_owner uuid, p_member uuid) returns integer
language sql stable parallel safe as $$
    select 1 from dbo.Object_Msk m
     where m.MasterID = p_mask::citext and m.CodeID = p_owner and m.MskID = p_member
     limit 1
$$;

-- The members of an owner's list in order. VDCREASON is kept with the payment reason as owner and the
-- document kinds as members; asked for a kind, it answers the reasons whose lists hold that kind.
create function dbo.msk_members(p_mask text, p_owner uuid)
returns table (RowGuid uuid, MskID uuid, CodeMsk citext, Pos bigint)
language sql stable parallel safe as $$
    select l.RowGuid, l.MskID, l.CodeMsk, row_number() over (order by l.Ord, l.CodeMsk, l.RowGuid)
      from (select m.RowGuid, m.MskID, m.CodeMsk, m.Ord
              from dbo.Object_Msk m
             where m.MasterID = p_mask::citext and m.CodeID = p_owner
               and not (p_mask::citext = 'VDCREASON' and dbo.ClassID(p_owner) = 'VDC')
            union all
            select m.RowGuid, m.CodeID, m.Code, m.Ord
              from dbo.Object_Msk m
             where m.MasterID = 'VDCREASON' and m.MskID = p_owner
               and p_mask::citext = 'VDCREASON' and dbo.ClassID(p_owner) = 'VDC') l
$$;

create function dbo.MskID(p_mask text, p_owner uuid, p_pos integer) returns uuid
language sql stable parallel safe as $$
    select l.MskID from dbo.msk_members(p_mask, p_owner) l where l.Pos = p_pos
$$;

create function dbo.MskCode(p_mask text, p_owner uuid, p_pos integer) returns citext
language sql stable parallel safe as $$
    select l.CodeMsk from dbo.msk_members(p_mask, p_owner) l where l.Pos = p_pos
$$;

create function dbo.MskCount(p_mask text, p_owner uuid) returns integer
language sql stable parallel safe as $$
    select count(*)::integer from dbo.msk_members(p_mask, p_owner)
$$;

-- The comment kept on a member's row (its text attribute COMMENT).
create function dbo.MskComment(p_mask text, p_owner uuid, p_member text) returns text
language sql stable parallel safe as $$
    select dbo.GetMvl(m.RowGuid, 'COMMENT') from dbo.Object_Msk m
     where m.MasterID = p_mask::citext and m.CodeID = p_owner and m.CodeMsk = p_member::citext
$$;

-- Account themes: objects of class ACCOUNTTEMA naming an account (reference ACCOUNT) and a list of
-- further accounts (mask LIST).
create function dbo.TemaUnitID(p_theme text) returns uuid
language sql stable parallel safe as $$
    select dbo.GetRvl(dbo.ObjectID('ACCOUNTTEMA', p_theme), 'ACCOUNT')
$$;

create function dbo.TemaMskID(p_theme text, p_account uuid) returns integer
language sql stable parallel safe as $$
    select (p_account is not null and (coalesce(p_account = dbo.TemaUnitID(p_theme), false)
            or exists (select 1 from dbo.Object_Msk m
                        where m.MasterID = 'LIST' and m.CodeID = dbo.ObjectID('ACCOUNTTEMA', p_theme)
                          and m.MskID = p_account)))::integer
$$;

create function dbo.TemaListID(p_theme text, p_pos integer) returns uuid
language sql stable parallel safe as $$
    select dbo.MskID('LIST', dbo.ObjectID('ACCOUNTTEMA', p_theme), p_pos)
$$;

-- Goods accounts are those of the theme A_41.
create function dbo.TemaGoods(p_account uuid) returns integer
language sql stable parallel safe as $$
    select dbo.TemaMskID('A_41', p_account)
$$;
