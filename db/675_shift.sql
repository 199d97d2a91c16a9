-- Recalculation of a cash-register shift from its documents, and its opening cash from the shift before.

create function dbo.shift_required(p_shift uuid) returns dbo.Doc350
language plpgsql stable as $$
declare
    s dbo.Doc350;
begin
    select * into s from dbo.Doc350 where Rowguid = p_shift;
    if not found then
        raise exception 'Смена {%} не найдена', upper(coalesce(p_shift::text, '')) using errcode = 'ZL054';
    end if;
    return s;
end
$$;

-- Handed in: the active money-out documents of the shift (types 352, 353). Those that move a currency
-- cash account (theme A_50_V) count in K_2 in their own currency, the others in K_0 in base currency.
create procedure dbo.SetDoc350(p_shift uuid)
language plpgsql as $$
declare
    s dbo.Doc350 := dbo.shift_required(p_shift);
begin
    with docs as (
        select d.DocSum, d.RATE, d.CURS, d.DocDate,
               (dbo.TemaMskID('A_50_V', d.UnitID) = 1 or dbo.TemaMskID('A_50_V', d.CorID) = 1
                or exists (select 1 from dbo.Doc02 r
                            where r.MasterID = d.Rowguid
                              and (dbo.TemaMskID('A_50_V', r.UnitID) = 1 or dbo.TemaMskID('A_50_V', r.CorID) = 1)))
                   as foreign_cash
          from dbo.Doc01 d
         where d.ContractID = s.Rowguid and d.TYPEDOC in (352, 353) and d.Closed
    )
    update dbo.Doc350
       set K_0 = (select coalesce(sum(dbo.PulCur(RATE, CURS, coalesce(DocSum, 0), 0, DocDate)), 0)
                    from docs where not foreign_cash),
           K_2 = (select coalesce(sum(coalesce(DocSum, 0)), 0) from docs where foreign_cash)
     where Rowguid = s.Rowguid;
end
$$;

-- The opening cash of a shift is the closing cash of the terminal's shift before it; the first shift of a
-- terminal keeps the opening it was given.
create procedure dbo.SetDoc350_Saldo(p_shift uuid)
language plpgsql as $$
declare
    s dbo.Doc350 := dbo.shift_required(p_shift);
    prev uuid;
begin
    select b.Rowguid into prev from dbo.Doc350 b
     where b.ComputerID is not distinct from s.ComputerID
       and (b.DocDate, coalesce(b.Ord, 0), b.Rowguid) < (s.DocDate, coalesce(s.Ord, 0), s.Rowguid)
     order by b.DocDate desc, coalesce(b.Ord, 0) desc, b.Rowguid desc limit 1;
    if prev is not null then
        update dbo.Doc350 set S_0 = dbo.K_Pul(0, prev, 9) where Rowguid = s.Rowguid;
    end if;
end
$$;
