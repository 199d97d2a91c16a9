-- The trade window's readers: a sold quantity in boxes and pieces. The one definition of dbo.MsrBox (the goods
-- window uses it too); written over any earlier one.

-- The quantity's whole boxes (kind 1) or the pieces left over (kind 2), by the goods' BLOCKCOUNT (pieces
-- in a box); a goods without boxes of more than one piece has the whole quantity as kind 1 and none as
-- kind 2. Null for another kind.
create or replace function dbo.MsrBox(p_goods uuid, p_qty numeric, p_kind integer) returns numeric
language sql stable parallel safe as $$
    select case when p_kind not in (1, 2) then null
                when coalesce(b.n, 0) <= 1 then case p_kind when 1 then coalesce(p_qty, 0) else 0 end
                when p_kind = 1 then trunc(coalesce(p_qty, 0) / b.n)
                else coalesce(p_qty, 0) - trunc(coalesce(p_qty, 0) / b.n) * b.n end
      from (select dbo.GetFvl(p_goods, 'BLOCKCOUNT')::numeric as n) b
$$;
