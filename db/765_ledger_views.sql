-- Lookups of the ledger window's analytics views.

-- The object whose title names a fixed asset: the goods it was entered from (reference GOODS of the asset),
-- else the asset itself.
create function dbo.F_OsGoodsID(p_id uuid) returns uuid
language sql stable parallel safe as $$
    select coalesce((select v.RVL from dbo.VarRvl v where v.MasterID = p_id and v.FieldName = 'GOODS'), p_id)
$$;
