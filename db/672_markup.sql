-- The retail markup of a month, and the argument checks the stock routines share.

-- Routines that work on a month take its first day.
create function dbo.routine_month(p_month date) returns date
language plpgsql immutable as $$
begin
    if p_month is null or p_month <> date_trunc('month', p_month)::date then
        raise exception 'Месяц должен быть указан первым числом месяца: %', coalesce(p_month::text, 'не указан')
            using errcode = 'ZL061';
    end if;
    return p_month;
end
$$;

create function dbo.routine_date(p_date date) returns date
language plpgsql immutable as $$
begin
    if p_date is null then
        raise exception 'Не указана дата' using errcode = 'ZL061';
    end if;
    return p_date;
end
$$;

-- The object of that class, or a refusal naming what is missing.
create function dbo.routine_object(p_id uuid, p_class text, p_what text) returns uuid
language plpgsql stable as $$
begin
    if p_id is null or not exists (select 1 from dbo.Object where RowGuid = p_id and ClassID = p_class::citext) then
        raise exception '% не найден: {%}', p_what, coalesce(upper(p_id::text), 'не указан')
            using errcode = 'ZL060';
    end if;
    return p_id;
end
$$;

-- The stock routines start here: the stock must exist, and ledger writers go one at a time.
create function dbo.routine_stock(p_stock uuid) returns uuid
language plpgsql as $$
begin
    perform dbo.routine_object(p_stock, 'STOCK', 'Склад');
    perform dbo.ledger_lock();
    return p_stock;
end
$$;

-- A theme's account, or a refusal naming the theme (the activation's look-up, with the routines' own state).
create function dbo.routine_tema(p_tema text, p_n integer default 0) returns uuid
language plpgsql stable as $$
declare
    msg text;
begin
    return dbo.acc_tema_required(p_tema, p_n);
exception when sqlstate 'ZL001' then
    get stacked diagnostics msg = message_text;
    raise exception '%', upper(left(msg, 1)) || substr(msg, 2) using errcode = 'ZL064';
end
$$;

-- The markup average of retail stocks (TYPESTOCK 3, goods kept at sale value) in a month, per stock:
-- what the stock held at the month's start and received since (goods at sale value; a re-sort moves goods
-- within the stock and a return is no receipt), the markup of both (A_42 balance and credits), and the net
-- sales at sale value. Postings after p_until and those of p_except are left out, so a document's own
-- activation reads what the others left. A month past the balances' horizon opens with its closing.
create function dbo.retail_markup_base(p_stocks uuid[], p_month date, p_until timestamp default null,
                                       p_except uuid default null)
returns table (stock uuid, goods numeric, markup numeric, sales numeric)
language plpgsql stable
set jit = off as $$
#variable_conflict use_column
declare
    a42 uuid := dbo.acc_tema('A_42');
    r902 uuid := dbo.acc_tema_list('A_90', 2);
    h date := (select LastMonth from dbo.SaldoHorizon);
begin
    return query
    with ga as materialized (
        select k.id as acct from dbo.acc_keyed_ids() k(id) where dbo.acc_in_tema('A_41', k.id)
    ), opening as (
        select s.Un_1_ID as stock,
               sum(case when s.UnitID = a42 then 0
                        when p_month > h then s.Pul_D_E - s.Pul_C_E else s.Pul_D_S - s.Pul_C_S end) as goods,
               sum(case when s.UnitID <> a42 then 0
                        when p_month > h then s.Pul_C_E - s.Pul_D_E else s.Pul_C_S - s.Pul_D_S end) as markup
          from dbo.UnSaldo s
         where s.Un_1_ID = any (p_stocks) and s.Date_Up = least(p_month, h)
           and (s.UnitID = a42 or s.UnitID in (select acct from ga))
         group by 1
    ), moves as (
        select u.Un_1_ID as stock,
               sum(case when u.UnitID <> a42 and u.CorID is distinct from r902 and u.TypeDoc is distinct from 325
                        then x.d else 0 end) as receipts,
               sum(case when u.UnitID <> a42 and u.CorID = r902 then x.c - x.d else 0 end) as sales,
               sum(case when u.UnitID = a42 then x.c else 0 end) as markup
          from dbo.UnAct u
         cross join lateral (select dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A, 0, u.DocDate) as d,
                                    dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, 0, u.DocDate) as c) x
         where u.Un_1_ID = any (p_stocks) and u.Date_Up = p_month
           and (p_until is null or u.DocDate <= p_until) and u.SourceID is distinct from p_except
           and (u.UnitID = a42 or u.UnitID in (select acct from ga))
         group by 1
    )
    select coalesce(o.stock, mv.stock), coalesce(o.goods, 0) + coalesce(mv.receipts, 0),
           coalesce(o.markup, 0) + coalesce(mv.markup, 0), coalesce(mv.sales, 0)
      from opening o full join moves mv on mv.stock = o.stock;
end
$$;

-- The sale price of a batch's cell in a retail stock at a date (the batch's own price is its cost): the
-- latest cell, one still holding goods first; Null when the batch never came in there.
create function dbo.retail_batch_price(p_acct uuid, p_stock uuid, p_goods uuid, p_batch uuid, p_date timestamp)
returns numeric
language sql stable as $$
    select s.Price from dbo.UnSaldo s
     where s.UnitID = p_acct and s.Un_1_ID = p_stock and s.Un_2_ID = p_goods and s.Un_3_ID = p_batch
       and s.Date_Up <= date_trunc('month', p_date)::date
     order by s.Date_Up desc, s.San_D_E > 0 desc, s.Price desc
     limit 1
$$;

-- Realised markup of the retail stocks: per stock, the month's sales at sale value times the average
-- markup share of what it held and received (dbo.retail_markup_base), posted A_42(stock) / cost of sales in
-- the month's one markup document. Earlier markup postings of the month are replaced, so a second run
-- changes nothing.
create procedure dbo.Calc_Sum_42(p_month date)
language plpgsql
set jit = off as $$
declare
    m date := dbo.routine_month(p_month);
    a42 uuid := dbo.routine_tema('A_42');
    r902 uuid := dbo.routine_tema('A_90', 2);
    last_day timestamp := (p_month + interval '1 month' - interval '1 day');
    vdc uuid;
    doc uuid;
    num integer;
    total numeric;
    e dbo.post_entry[];
    was text;
begin
    perform dbo.ledger_lock();
    delete from dbo.UnAct where TypeDoc = 315 and Date_Up = m;

    with share as (
        select b.stock,
               case when b.goods <> 0 then round(b.sales * b.markup / b.goods, 2) else 0 end as amount
          from dbo.retail_markup_base(array(select o.RowGuid from dbo.Object o
                                             where o.ClassID = 'STOCK' and dbo.GetIvl(o.RowGuid, 'TYPESTOCK') = 3),
                                      m) b
    )
    select array_agg(row(null, a42, sh.stock, null, null, r902, null, null, null, sh.amount, 0, null, null, 0, null,
                         null)::dbo.post_entry order by sh.stock),
           sum(sh.amount)
      into e, total
      from share sh where sh.amount <> 0;

    select Rowguid, DocNum into doc, num from dbo.Doc01 where TYPEDOC = 315 and Date_Up = m
     order by Created, Rowguid limit 1;
    if doc is null and e is null then
        return;
    end if;
    if doc is null then
        vdc := dbo.VDCIDDFT(315);
        if vdc is null then
            raise exception 'Не найден вид документа торговой наценки (тип 315)' using errcode = 'ZL064';
        end if;
        insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up, UnitID, Unit, CorID, Cor, DocSum)
        values (vdc, 315, last_day, m, a42, dbo.acc_code(a42), r902, dbo.acc_code(r902), coalesce(total, 0))
        returning Rowguid, DocNum into doc, num;
        -- Active like any posted document; activation of this type writes nothing.
        update dbo.Doc01 set Closed = true where Rowguid = doc;
    else
        was := dbo.doc_write_begin();
        update dbo.Doc01 set DocSum = coalesce(total, 0) where Rowguid = doc;
        perform dbo.doc_write_end(was);
    end if;
    if e is not null then
        select VDCID into vdc from dbo.Doc01 where Rowguid = doc;
        perform dbo.post_entries(doc, vdc, 315, num, last_day, 0, null, 2::smallint, null, e);
    end if;
end
$$;
