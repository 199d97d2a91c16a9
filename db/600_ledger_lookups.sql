-- Look-ups the ledger routines share: account properties and themes, currency rates and conversions,
-- and the event writer. The account look-ups are PL/pgSQL so that their plans are kept for the session:
-- the routines ask them once per account, where planning them each time would cost more than the answer.

-- The account's TYPEACCOUNT code: '1' active, '2' passive, '3' active-passive, '4' off-balance.
create function dbo.acc_type(p_unit uuid) returns text
language plpgsql stable parallel safe as $$
begin
    return (select MVL from dbo.VarMvl where MasterID = p_unit and FieldName = 'TYPEACCOUNT');
end
$$;

-- The account's own currency (0 = base).
create function dbo.acc_valute(p_unit uuid) returns integer
language plpgsql stable parallel safe as $$
begin
    return (select coalesce((select IVL from dbo.VarIvl where MasterID = p_unit and FieldName = 'VALUTE'), 0));
end
$$;

-- The account of an operation theme (its ACCOUNT reference).
create function dbo.acc_tema(p_tema text) returns uuid
language plpgsql stable parallel safe as $$
begin
    return (select r.RVL
              from dbo.Object t join dbo.VarRvl r on r.MasterID = t.RowGuid and r.FieldName = 'ACCOUNT'
             where t.ClassID = 'ACCOUNTTEMA' and t.Code = p_tema::citext);
end
$$;

-- The n-th account of a theme's list.
create function dbo.acc_tema_list(p_tema text, p_n integer) returns uuid
language plpgsql stable parallel safe as $$
begin
    return (select m.MskID
              from dbo.Object t join dbo.Object_Msk m on m.MasterID = 'LIST' and m.CodeID = t.RowGuid
             where t.ClassID = 'ACCOUNTTEMA' and t.Code = p_tema::citext
             order by m.Ord, m.CodeMsk
             offset greatest(p_n, 1) - 1 limit 1);
end
$$;

-- Whether the account is the theme's account or on its list.
create function dbo.acc_in_tema(p_tema text, p_unit uuid) returns boolean
language plpgsql stable parallel safe as $$
begin
    return (select p_unit is not null and exists (
                select 1 from dbo.Object t
                 where t.ClassID = 'ACCOUNTTEMA' and t.Code = p_tema::citext
                   and (exists (select 1 from dbo.VarRvl r
                                 where r.MasterID = t.RowGuid and r.FieldName = 'ACCOUNT' and r.RVL = p_unit)
                        or exists (select 1 from dbo.Object_Msk m
                                    where m.MasterID = 'LIST' and m.CodeID = t.RowGuid and m.MskID = p_unit))));
end
$$;

-- Goods accounts keep their balances per price.
create function dbo.acc_keyed(p_unit uuid) returns boolean
language plpgsql stable parallel safe as $$
begin
    return (select dbo.acc_in_tema('A_41', p_unit) or dbo.acc_in_tema('A_45', p_unit));
end
$$;

-- The cell price of a posting or balance row on that kind of account.
create function dbo.acc_cell_price(p_keyed boolean, p_price numeric) returns numeric
language sql immutable parallel safe as $$
    select case when p_keyed then round(coalesce(p_price, 0), 4) else 0 end::numeric(19, 4)
$$;

-- A net balance split into its debit and credit parts by the account's type: active, off-balance and
-- goods accounts keep it on the debit side (negative when short), passive ones on the credit side,
-- active-passive ones on the side of its sign.
create function dbo.acc_split_d(p_net numeric, p_type text, p_keyed boolean) returns numeric
language sql immutable parallel safe as $$
    select case when p_keyed or p_type in ('1', '4') then p_net
                when p_type = '2' then 0
                else greatest(p_net, 0) end
$$;

create function dbo.acc_split_c(p_net numeric, p_type text, p_keyed boolean) returns numeric
language sql immutable parallel safe as $$
    select case when p_keyed or p_type in ('1', '4') then 0
                when p_type = '2' then -p_net
                else greatest(-p_net, 0) end
$$;

-- The account that keeps a goods item on a stock: the goods' own, its group's, the stock's, else the
-- goods theme's.
create function dbo.acc_stock_account(p_stock uuid, p_goods uuid) returns uuid
language plpgsql stable parallel safe as $$
begin
    return (select coalesce(
                (select RVL from dbo.VarRvl where MasterID = p_goods and FieldName = 'ACCOUNT'),
                (select r.RVL from dbo.VarRvl g join dbo.VarRvl r on r.MasterID = g.RVL and r.FieldName = 'ACCOUNT'
                  where g.MasterID = p_goods and g.FieldName = 'GROUP'),
                (select RVL from dbo.VarRvl where MasterID = p_stock and FieldName = 'ACCOUNT'),
                dbo.acc_tema('A_41')));
end
$$;

-- Rate of a currency at a date (base units per unit): the latest one set on or before it; 1 for the base
-- currency and for a currency without rates.
create function dbo.GetRate(p_valute integer, p_date timestamp) returns double precision
language sql stable parallel safe as $$
    select case when coalesce(p_valute, 0) = 0 then 1::double precision
                else coalesce((select q.Price
                                 from dbo.Object o join dbo.VarQiv q on q.MasterID = o.RowGuid
                                where o.ClassID = 'RATEMONEY' and o.Code = p_valute::text::citext
                                  and q.DateStart is not null and q.Price > 0
                                  and (p_date is null or q.DateStart <= p_date)
                                order by q.DateStart desc limit 1), 1) end
$$;

create function dbo.GetRate(p_valute text, p_date timestamp) returns double precision
language sql stable parallel safe as $$
    select dbo.GetRate(case when p_valute ~ '^\s*[0-9]{1,9}\s*$' then p_valute::integer else 0 end, p_date)
$$;

-- An amount of currency v1 (at rate curs, or at the rate of the date when curs is not positive) in
-- currency v2. Rates enter the arithmetic as exact decimals.
create function dbo.PulCur(p_v1 integer, p_curs double precision, p_amount numeric, p_v2 integer,
                           p_date timestamp) returns numeric
language sql stable parallel safe as $$
    select case when coalesce(p_v1, 0) = coalesce(p_v2, 0) then p_amount
                else round(p_amount
                           * (case when p_curs > 0 then p_curs else dbo.GetRate(p_v1, p_date) end)::numeric
                           / dbo.GetRate(p_v2, p_date)::numeric, 4) end
$$;

create function dbo.GetCur(p_v1 integer, p_amount numeric, p_v2 integer, p_date timestamp) returns numeric
language sql stable parallel safe as $$
    select dbo.PulCur(p_v1, 0, p_amount, p_v2, p_date)
$$;

-- The event journal's writer.
create procedure dbo.SetEvent(p_type integer, p_text text default null, p_object uuid default null)
language sql as $$
    insert into dbo.Events (Type, TextEvent, ObjID) values (p_type, p_text, p_object)
$$;
