-- Stocktaking sheets: the book quantities and values of a stock at the end of a day beside what was
-- counted, and the postings of their differences. Re-sort sheets (A_Inw 1) share the book and the posting.

-- The goods cells of a stock (Null = every stock) at the end of day d, over the goods accounts: per goods,
-- batch and cell price the quantity and the value in the account's currency.
create function dbo.inw_book(p_stock uuid, p_goods uuid, p_date date)
returns table (stock uuid, goods uuid, batch uuid, price numeric, qty numeric, amount numeric)
language plpgsql stable
set jit = off
set plan_cache_mode = force_custom_plan as $$
#variable_conflict use_column
declare
    h date;
    m date := date_trunc('month', p_date)::date;
    beyond boolean;
begin
    select LastMonth into h from dbo.SaldoHorizon;
    if h is null or p_date is null then
        return;
    end if;
    beyond := m > h;
    return query
    with ga as materialized (
        select a.RowGuid as acct, dbo.acc_valute(a.RowGuid) as val
          from dbo.Object a where a.ClassID = 'ACCOUNT' and dbo.acc_in_tema('A_41', a.RowGuid)
    ), cells as (
        select s.Un_1_ID as stock, s.Un_2_ID as goods, s.Un_3_ID as batch, s.Price as price,
               case when beyond then s.San_D_E else s.San_D_S end as q,
               case when beyond then s.Pul_D_E - s.Pul_C_E else s.Pul_D_S - s.Pul_C_S end as v
          from dbo.UnSaldo s join ga on ga.acct = s.UnitID
         where s.Date_Up = least(m, h)
           and (p_stock is null or s.Un_1_ID = p_stock) and (p_goods is null or s.Un_2_ID = p_goods)
        union all
        select u.Un_1_ID, u.Un_2_ID, u.Un_3_ID, round(coalesce(u.Price, 0), 4), u.San_D_A - u.San_C_A,
               dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, ga.val, u.DocDate)
          from dbo.UnAct u join ga on ga.acct = u.UnitID
         where not beyond and u.Date_Up = m and u.DocDate < p_date + 1
           and (p_stock is null or u.Un_1_ID = p_stock) and (p_goods is null or u.Un_2_ID = p_goods)
    )
    select c.stock, c.goods, c.batch, c.price, sum(c.q), sum(c.v)
      from cells c
     where c.stock is not null and c.goods is not null
     group by 1, 2, 3, 4;
end
$$;

-- A sheet row's difference is what was counted less what the books hold.
create function dbo.docinw_differences() returns trigger
language plpgsql as $$
begin
    new.San_R := coalesce(new.San_I, 0) - coalesce(new.San_S, 0);
    new.Pul_R := coalesce(new.Pul_I, 0) - coalesce(new.Pul_S, 0);
    return new;
end
$$;

create trigger docinw_differences before insert or update on dbo.DocInw
    for each row execute function dbo.docinw_differences();

-- The rows of one sheet: a stock, a day and a kind (0 stocktaking, 1 re-sort).
create function dbo.inw_sheet(p_stock uuid, p_date date, p_kind integer, p_goods uuid default null)
returns setof dbo.DocInw
language sql stable as $$
    select * from dbo.DocInw
     where Un_1_ID = p_stock and DocDate >= p_date and DocDate < p_date + 1 and A_Inw = p_kind
       and (p_goods is null or Un_2_ID = p_goods)
$$;

-- Posts the difference of each sheet row of a day, with the row as the source: a surplus onto the goods
-- cell against p_surplus, a shortage off it against p_shortage. A sheet may hold many rows: they are
-- written in one statement, each entry with its row as its source.
create function dbo.inw_post_rows(p_rows uuid[], p_date date, p_typedoc integer, p_surplus uuid, p_shortage uuid)
returns void
language plpgsql
set jit = off as $$
declare
    e dbo.post_entry[];
begin
    select array_agg(case when r.San_R > 0 or r.San_R = 0 and r.Pul_R > 0
                          then row(r.Rowguid, r.g, r.Un_1_ID, r.Un_2_ID, r.Un_3_ID, p_surplus, null, null, null,
                                   r.Pul_R, r.San_R, r.Price, null, 0, null, null)::dbo.post_entry
                          else row(r.Rowguid, p_shortage, null, null, null, r.g, r.Un_1_ID, r.Un_2_ID, r.Un_3_ID,
                                   -r.Pul_R, -r.San_R, r.Price, null, 0, null, null)::dbo.post_entry end
                     order by r.Un_2::text, r.Un_3::text, r.Price, r.Rowguid)
      into e
      from (select i.*, coalesce(ga.RVL, gr.RVL, sa.RVL, t.acc) as g
              -- Driven by the rows given, whose number the plan knows (a sheet just written has no
              -- statistics); the goods cell's account as dbo.acc_stock_account gives it, joined once.
              from unnest(p_rows) k(id)
              join dbo.DocInw i on i.Rowguid = k.id
              cross join (select dbo.acc_tema('A_41') as acc) t
              left join dbo.VarRvl ga on ga.MasterID = i.Un_2_ID and ga.FieldName = 'ACCOUNT'
              left join dbo.VarRvl gg on gg.MasterID = i.Un_2_ID and gg.FieldName = 'GROUP'
              left join dbo.VarRvl gr on gr.MasterID = gg.RVL and gr.FieldName = 'ACCOUNT'
              left join dbo.VarRvl sa on sa.MasterID = i.Un_1_ID and sa.FieldName = 'ACCOUNT'
             where i.San_R <> 0 or i.Pul_R <> 0) r;
    if e is null then
        return;
    end if;
    perform dbo.post_entries(null, dbo.VDCIDDFT(p_typedoc), p_typedoc, null, p_date, 0, null, 2::smallint, null, e, true);
end
$$;

-- Deletes the postings of a sheet's rows.
create function dbo.inw_unpost(p_stock uuid, p_date date, p_kind integer, p_goods uuid default null)
returns void
language sql as $$
    delete from dbo.UnAct u
     using dbo.inw_sheet(p_stock, p_date, p_kind, p_goods) i
     where u.SourceID = i.Rowguid;
$$;

-- Takes a sheet's rows out, answering them as they were, so that a recalculation can keep the ids
-- of the rows it writes again.
create function dbo.inw_take_sheet(p_stock uuid, p_date date, p_kind integer, p_goods uuid default null)
returns jsonb
language sql as $$
    with d as (
        delete from dbo.DocInw where Rowguid in (select Rowguid from dbo.inw_sheet(p_stock, p_date, p_kind, p_goods))
        returning *
    )
    select coalesce(jsonb_agg(to_jsonb(d)), '[]') from d
$$;

-- The ids the taken rows had, one per goods, batch and price.
create function dbo.inw_taken_ids(p_taken jsonb)
returns table (goods uuid, batch uuid, price numeric, id uuid)
language sql immutable as $$
    select distinct on (t.Un_2_ID, t.Un_3_ID, coalesce(t.Price, 0))
           t.Un_2_ID, t.Un_3_ID, coalesce(t.Price, 0), t.Rowguid
      from jsonb_populate_recordset(null::dbo.DocInw, p_taken) t
     order by t.Un_2_ID, t.Un_3_ID, coalesce(t.Price, 0), t.Rowguid
$$;

create function dbo.inw_refuse_posted(p_stock uuid, p_date date, p_text text) returns void
language plpgsql stable as $$
begin
    if exists (select 1 from dbo.inw_sheet(p_stock, p_date, 0) i join dbo.UnAct u on u.SourceID = i.Rowguid) then
        raise exception '%', p_text using errcode = 'ZL063';
    end if;
end
$$;

-- Fills the stocktaking sheet of a stock at the end of a day: one row per goods, batch and price that the
-- books hold or that the day's stocktaking documents of the stock counted. The counted quantity comes from
-- those documents, else from the sheet as it was (typed in its row dialog), else 0.
create procedure dbo.Inw_Calc(p_stock uuid, p_date date)
language plpgsql
set jit = off as $$
declare
    d date := dbo.routine_date(p_date);
    was jsonb;
begin
    perform dbo.routine_stock(p_stock);
    perform dbo.inw_refuse_posted(p_stock, d,
        'Результат инвентаризации уже записан в обороты: сначала удалите обороты инвентаризации');
    was := dbo.inw_take_sheet(p_stock, d, 0);

    with old as (
        select t.Un_2_ID, t.Un_3_ID, coalesce(t.Price, 0) as Price, t.San_I, t.Pul_I
          from jsonb_populate_recordset(null::dbo.DocInw, was) t
    ), typed as (
        select o.Un_2_ID as goods, o.Un_3_ID as batch, o.Price as price, sum(coalesce(o.San_I, 0)) as qty,
               sum(coalesce(o.Pul_I, 0)) as amount
          from old o where o.Un_2_ID is not null group by 1, 2, 3
    ), book as (
        select b.goods, b.batch, b.price, b.qty, b.amount
          from dbo.inw_book(p_stock, null, d) b where b.qty <> 0 or b.amount <> 0
    ), counted as (
        select a.Cor_2_ID as goods, a.Cor_3_ID as batch,
               coalesce(ab.Price, case when a.Price > 0 then round(a.Price::numeric, 4) end,
                        case when a.CountAction <> 0 then round(a.SumAction / a.CountAction::numeric, 4) end,
                        0)::numeric(19, 4) as price,
               sum(coalesce(a.CountAction, 0)::numeric) as qty
          from dbo.DocHeader h
          join dbo.DocAction a on a.MasterID = h.Rowguid
          left join dbo.Aso ab on ab.Rowguid = a.Cor_3_ID
         where h.TypeDoc = 393 and h.AgentID = p_stock and h.DocDate >= d and h.DocDate < d + 1
           and a.Cor_2_ID is not null
         group by 1, 2, 3
    ), keys as (
        select goods, batch, price from book
        union select goods, batch, price from counted
        union select goods, batch, price from typed
    ), j as (
        select k.goods, k.batch, k.price, coalesce(b.qty, 0) as sq, coalesce(b.amount, 0) as sv,
               coalesce(c.qty, t.qty, 0) as iq,
               case when c.qty is null then coalesce(t.amount, 0)
                    when c.qty = coalesce(b.qty, 0) then coalesce(b.amount, 0)
                    else round(c.qty * k.price, 2) end as iv
          from keys k
          left join book b on b.goods = k.goods and b.batch is not distinct from k.batch and b.price = k.price
          left join counted c on c.goods = k.goods and c.batch is not distinct from k.batch and c.price = k.price
          left join typed t on t.goods = k.goods and t.batch is not distinct from k.batch and t.price = k.price
    )
    insert into dbo.DocInw (Rowguid, DocDate, Un_1_ID, Un_2_ID, Un_2, Un_3_ID, Un_3, San_I, Pul_I, San_S, Pul_S, Price,
                            A_Inw)
    select coalesce(k.id, gen_random_uuid()), d, p_stock, j.goods,
           (select Code from dbo.Object where RowGuid = j.goods), j.batch,
           (select Code from dbo.Aso where Rowguid = j.batch), j.iq, j.iv, j.sq, j.sv, j.price, 0
      from j
      left join dbo.inw_taken_ids(was) k
             on k.goods = j.goods and k.batch is not distinct from j.batch and k.price = j.price
     where j.sq <> 0 or j.sv <> 0 or j.iq <> 0 or j.iv <> 0;
end
$$;

-- What is done with the stocktaking sheet of a stock and day: 1 posts its differences (replacing what
-- it posted before: a surplus against the other income account, a shortage to the shortages account);
-- 2 deletes those postings; 3 deletes the sheet, which must not be posted.
create procedure dbo.Inw_Post(p_stock uuid, p_date date, p_action integer)
language plpgsql
set jit = off as $$
declare
    d date := dbo.routine_date(p_date);
begin
    perform dbo.routine_stock(p_stock);
    if p_action is null or p_action not in (1, 2, 3) then
        raise exception 'Неизвестное действие с ведомостью инвентаризации: %', coalesce(p_action::text, 'не указано')
            using errcode = 'ZL062';
    end if;
    if p_action = 3 then
        perform dbo.inw_refuse_posted(p_stock, d,
            'Ведомость инвентаризации записана в обороты: сначала удалите обороты инвентаризации');
        delete from dbo.DocInw where Rowguid in (select Rowguid from dbo.inw_sheet(p_stock, d, 0));
        return;
    end if;
    perform dbo.inw_unpost(p_stock, d, 0);
    if p_action = 1 then
        perform dbo.inw_post_rows(array(select Rowguid from dbo.inw_sheet(p_stock, d, 0)), d, 393,
                                  dbo.routine_tema('A_91_1'), dbo.routine_tema('A_94'));
    end if;
end
$$;
