-- Activation and deactivation of documents. Activating is the update of Closed from false to true: the
-- row trigger posts the document in the same statement, and any refusal undoes the whole update (no
-- posting, no balance, no flag). Deactivating removes what the activation wrote.

-- The setting switch of the settings object (a row means on).
create function dbo.acc_setting(p_name text) returns boolean
language plpgsql stable parallel safe as $$
begin
    return (select exists (select 1 from dbo.Object o join dbo.VarLvl l on l.MasterID = o.RowGuid
                            where o.ClassID = 'SETTINGS' and o.Code = '0' and l.FieldName = p_name::citext and l.LVL));
end
$$;

-- A reason's (payment reason's) debit or credit account.
create function dbo.acc_reason(p_reason uuid, p_side text) returns uuid
language plpgsql stable parallel safe as $$
begin
    return (select RVL from dbo.VarRvl where MasterID = p_reason and FieldName = p_side::citext);
end
$$;

-- A theme's account, or a refusal naming the theme.
create function dbo.acc_tema_required(p_tema text, p_n integer default 0) returns uuid
language plpgsql stable as $$
declare
    a uuid := case when p_n > 0 then dbo.acc_tema_list(p_tema, p_n) else dbo.acc_tema(p_tema) end;
begin
    if a is null then
        raise exception 'не задан счёт назначения «%»%', p_tema,
            case when p_n > 0 then format(' (строка %s списка)', p_n) else '' end
            using errcode = 'ZL001';
    end if;
    return a;
end
$$;

-- Cost cells of issued goods: the stock's price cells of the goods (of the row's batch, at its price, when
-- it names one), first in, first out (by first month, then price), with what they hold at the document's
-- place in document order: everything received up to its date, less everything issued before it (date,
-- then number). A row that takes more than the cells hold is split, the excess going on the last cell (a
-- negative stock). A row that takes what is left of a cell takes its whole value, so no value stays on
-- zero quantity. Arguments are parallel arrays of the issuing rows.
create function dbo.doc_issue_cells(p_doc uuid, p_date timestamp, p_num integer, p_row uuid[], p_ord integer[],
                                    p_acct uuid[], p_stock uuid[], p_goods uuid[], p_batch uuid[], p_pin numeric[],
                                    p_q numeric[])
returns table (row_id uuid, cell_price numeric, qty numeric, amount numeric)
language plpgsql stable
set jit = off as $$
#variable_conflict use_column
begin
    if p_row is null then
        return;
    end if;
    return query
    with h as (
        select LastMonth as h, date_trunc('month', p_date)::date as m from dbo.SaldoHorizon
    ), iss as (
        select * from unnest(p_row, p_ord, p_acct, p_stock, p_goods, p_batch, p_pin, p_q)
                      t(row_id, ord, acct, stock, goods, batch, pin, q)
    ), cand as (
        select distinct acct, stock, goods, batch, pin from iss
    ), sal as (
        select c.acct, c.stock, c.goods, c.batch, c.pin, s.Price, s.San_D_S, s.San_D_E,
               s.Pul_D_S - s.Pul_C_S as v_s, s.Pul_D_E - s.Pul_C_E as v_e
          from cand c cross join h
          join dbo.UnSaldo s on s.UnitID = c.acct and s.Un_1_ID = c.stock and s.Un_2_ID = c.goods
                            and s.Un_3_ID is null and s.Date_Up = least(h.m, h.h)
         where c.batch is null
        union all
        select c.acct, c.stock, c.goods, c.batch, c.pin, s.Price, s.San_D_S, s.San_D_E,
               s.Pul_D_S - s.Pul_C_S, s.Pul_D_E - s.Pul_C_E
          from cand c cross join h
          join dbo.UnSaldo s on s.UnitID = c.acct and s.Un_1_ID = c.stock and s.Un_2_ID = c.goods
                            and s.Un_3_ID = c.batch and s.Price = c.pin and s.Date_Up = least(h.m, h.h)
    ), cells as (
        select s.acct, s.stock, s.goods, s.batch, s.pin, s.Price as cp,
               case when h.m > h.h then s.San_D_E else s.San_D_S end as q_open,
               case when h.m > h.h then s.v_e else s.v_s end as v_open,
               (select min(f.Date_Up) from dbo.UnSaldo f
                 where f.UnitID = s.acct and f.Un_1_ID = s.stock and f.Un_2_ID = s.goods
                   and (f.Un_3_ID = s.batch or s.batch is null and f.Un_3_ID is null) and f.Price = s.Price) as first_m
          from sal s cross join h
    ), moved as (
        select c.acct, c.stock, c.goods, c.batch, c.pin, u.*
          from cand c cross join h
          join dbo.UnAct u on u.UnitID = c.acct and u.Un_1_ID = c.stock and u.Un_2_ID = c.goods
         where u.Un_3_ID is null and c.batch is null and u.Date_Up = h.m and h.m <= h.h and u.DocDate <= p_date
        union all
        select c.acct, c.stock, c.goods, c.batch, c.pin, u.*
          from cand c cross join h
          join dbo.UnAct u on u.UnitID = c.acct and u.Un_1_ID = c.stock and u.Un_2_ID = c.goods
                          and u.Un_3_ID = c.batch and round(coalesce(u.Price, 0), 4) = c.pin
         where u.Date_Up = h.m and h.m <= h.h and u.DocDate <= p_date
    ), moves as (
        -- Receipts of the document's day count; issues only when they come before it.
        select m.acct, m.stock, m.goods, m.batch, m.pin, round(coalesce(m.Price, 0), 4) as cp,
               sum(m.San_D_A - m.San_C_A) as q, sum(m.Pul_D_A - m.Pul_C_A) as v
          from moved m
         where m.SourceID is distinct from p_doc
           and (m.San_C_A = 0 and m.Pul_C_A = 0 or m.DocDate < p_date
                or (coalesce(m.DocNum, 0), coalesce(m.SourceID, '00000000-0000-0000-0000-000000000000'))
                   < (coalesce(p_num, 0), p_doc))
         group by 1, 2, 3, 4, 5, 6
    ), avail as (
        select c.acct, c.stock, c.goods, c.batch, c.pin, c.cp, c.first_m,
               c.q_open + coalesce(mv.q, 0) as q, c.v_open + coalesce(mv.v, 0) as v
          from cells c
          left join moves mv on mv.acct = c.acct and mv.stock = c.stock and mv.goods = c.goods
                            and mv.batch is not distinct from c.batch and mv.pin is not distinct from c.pin
                            and mv.cp = c.cp
    ), sup as (
        select a.*,
               sum(q) over w - q as lo, sum(q) over w as hi
          from avail a where q > 0
        window w as (partition by acct, stock, goods, batch, pin order by first_m, cp rows unbounded preceding)
    ), tot as (
        select acct, stock, goods, batch, pin, max(hi) as total,
               (array_agg(cp order by first_m desc, cp desc))[1] as last_cp
          from sup group by 1, 2, 3, 4, 5
    ), anycell as (
        select acct, stock, goods, batch, pin, (array_agg(cp order by first_m desc, cp desc))[1] as last_cp
          from avail group by 1, 2, 3, 4, 5
    ), dem as (
        select i.*,
               sum(greatest(q, 0)) over w - greatest(q, 0) as a, sum(greatest(q, 0)) over w as b
          from iss i
        window w as (partition by acct, stock, goods, batch, pin order by ord, row_id rows unbounded preceding)
    ), part as (
        select d.row_id, s.cp, least(d.b, s.hi) - greatest(d.a, s.lo) as qty,
               dbo.cell_share(s.q, s.v, s.cp, least(d.b, s.hi) - s.lo)
               - dbo.cell_share(s.q, s.v, s.cp, greatest(d.a, s.lo) - s.lo) as amount
          from dem d join sup s on s.acct = d.acct and s.stock = d.stock and s.goods = d.goods
                               and s.batch is not distinct from d.batch and s.pin is not distinct from d.pin
         where d.q > 0 and least(d.b, s.hi) > greatest(d.a, s.lo)
        union all
        select d.row_id, x.cp, x.qty, round(x.qty * x.cp, 2)
          from dem d
          left join tot t on t.acct = d.acct and t.stock = d.stock and t.goods = d.goods
                         and t.batch is not distinct from d.batch and t.pin is not distinct from d.pin
          left join anycell ac on ac.acct = d.acct and ac.stock = d.stock and ac.goods = d.goods
                              and ac.batch is not distinct from d.batch and ac.pin is not distinct from d.pin
         cross join lateral (select coalesce(t.last_cp, ac.last_cp, d.pin, 0) as cp,
                                    case when d.q > 0 then d.b - greatest(d.a, coalesce(t.total, 0)) else d.q end
                                        as qty) x
         where d.q <= 0 or d.b > coalesce(t.total, 0)
    )
    select p.row_id, p.cp, sum(p.qty), sum(p.amount) from part p group by p.row_id, p.cp;
end
$$;

-- The value of the first x units of a cell holding q units worth v at price p: the whole value once x
-- reaches q, so that rounding never leaves value on an empty cell.
create function dbo.cell_share(p_q numeric, p_v numeric, p_price numeric, p_x numeric) returns numeric
language sql immutable parallel safe as $$
    select case when p_x <= 0 then 0 when p_x >= p_q then p_v else round(p_x * p_price, 2) end
$$;

-- The entries of a goods or trade document (DocHeader) by the posting rules of its type.
-- One plan per statement for the session: planning the rules of every type anew for each document would
-- cost more than posting a small one.
-- p_write false computes without writing anything (no new batches), as the consistency check needs it.
create function dbo.doc_entries_goods(p_id uuid, p_write boolean default true) returns dbo.post_entry[]
language plpgsql
set jit = off
set plan_cache_mode = force_generic_plan as $$
declare
    h dbo.DocHeader;
    t integer;
    k60 uuid; k62 uuid; r901 uuid; r902 uuid; a94 uuid; cash uuid; card uuid;
    agent uuid;
    shift_terminal uuid;
    bad record;
    out dbo.post_entry[];
    issue_types constant integer[] := array[317, 318, 323, 324, 330, 331, 332, 333, 334];
    v_batches boolean := dbo.acc_setting('ISSERIES');
    a41 uuid := dbo.acc_tema('A_41');
    v_retail uuid[];
    a42 uuid;
begin
    select * into h from dbo.DocHeader where Rowguid = p_id;
    t := h.TypeDoc;
    if t in (60, 62, 101, 102, 328, 329, 391, 392, 393, 394, 395, 396) then
        return '{}';
    end if;
    if t not in (310, 311, 312, 313, 316, 317, 318, 323, 324, 325, 326, 330, 331, 332, 333, 334, 335, 931) then
        raise exception 'неизвестный тип документа %', t using errcode = 'ZL001';
    end if;

    -- Rows that cannot be posted name their goods.
    select a.Ord, a.Cor_2 into bad from dbo.DocAction a
     where a.MasterID = p_id and a.Cor_2_ID is null order by a.Ord limit 1;
    if found then
        raise exception 'строка %: не указан товар <%>', coalesce(bad.Ord::text, ''), coalesce(bad.Cor_2::text, '')
            using errcode = 'ZL001';
    end if;
    select a.Ord, a.Cor_2 into bad from dbo.DocAction a
     where a.MasterID = p_id and (a.CountAction is null or a.SumAction is null) order by a.Ord limit 1;
    if found then
        raise exception 'строка %: не указано количество или сумма товара <%>', coalesce(bad.Ord::text, ''),
            coalesce(bad.Cor_2::text, '')
            using errcode = 'ZL001';
    end if;

    if t in (310, 931, 333) then
        k60 := dbo.acc_tema_required('A_60');
    end if;
    if t in (311, 313, 330, 331, 332, 334, 335) then
        k62 := dbo.acc_tema_required('A_62');
        r901 := dbo.acc_tema_required('A_90', 1);
        r902 := dbo.acc_tema_required('A_90', 2);
    end if;
    if t = 325 then
        a94 := dbo.acc_tema_required('A_94');
    end if;
    if t in (311, 331, 332) then
        cash := dbo.acc_tema_required('A_50_K');
        shift_terminal := (select ComputerID from dbo.Doc350 where Rowguid = h.ContractID);
    end if;
    if t in (331, 332) and coalesce(h.Sum_3, 0) <> 0 then
        card := dbo.acc_tema_required('A_51');
    end if;
    agent := coalesce(h.AgentID, case when t in (330, 331, 332, 334) then
                                        (select RowGuid from dbo.Object where ClassID = 'CONTRAGENT' and Code = '0') end);

    -- Retail stocks (goods at sale value, markup on A_42) among the document's stocks, looked up once each.
    if t in (311, 331, 332) then
        select array_agg(v.MasterID) into v_retail from dbo.VarIvl v
         where v.MasterID in (select a.Cor_1_ID from dbo.DocAction a where a.MasterID = p_id)
           and v.FieldName = 'TYPESTOCK' and v.IVL = 3;
    elsif t not in (316, 325, 326) then
        select array_agg(v.MasterID) into v_retail from dbo.VarIvl v
         where v.MasterID in (case when t in (310, 313, 330, 333, 334, 335, 931) then h.ContragentID else h.AgentID end,
                              case when t in (317, 324) then h.ContragentID end)
           and v.FieldName = 'TYPESTOCK' and v.IVL = 3;
    end if;
    if v_retail is not null then
        a42 := dbo.acc_tema_required('A_42');
        if t in (317, 324) then
            a94 := dbo.acc_tema_required('A_94');
        end if;
    end if;

    -- A receipt without a batch gets one when batches are kept (a commission receipt always: its batch
    -- names the consignor). Deactivation keeps it, so re-activation reuses it.
    if p_write and t in (310, 931) and (v_batches or t = 931) then
        with fresh as (
            select a.RowGuid, gen_random_uuid() as aso, a.Cor_2_ID,
                   coalesce(round(a.Price::numeric, 4), case when a.CountAction <> 0
                            then round(a.SumAction / a.CountAction::numeric, 4) end, 0) as price,
                   round(a.Price_2::numeric, 4) as hux_price, a.DateValid
              from dbo.DocAction a where a.MasterID = p_id and a.Cor_3_ID is null
        ), ins as (
            insert into dbo.Aso (Rowguid, MasterID, Code, DateID, DocID, RowID, Price, HuxID, HuxPrice)
            select f.aso, f.Cor_2_ID, h.DocNum::text, f.DateValid, p_id, f.RowGuid, f.price,
                   case when t = 931 then h.AgentID end, case when t = 931 then coalesce(f.hux_price, f.price) end
              from fresh f
        )
        update dbo.DocAction a set Cor_3_ID = f.aso, Cor_3 = h.DocNum::text
          from fresh f where a.RowGuid = f.RowGuid;
    end if;

    with r as (
        select a.RowGuid as row_id, a.Ord as ord, a.Cor_2_ID as goods, a.Cor_3_ID as batch,
               a.CountAction::numeric as q, a.SumAction as s, a.UnitActionID as reason,
               coalesce(round(a.Price::numeric, 4), case when a.CountAction <> 0
                        then round(a.SumAction / a.CountAction::numeric, 4) end, 0) as row_price,
               b.Price as batch_price, b.HuxID as hux, b.HuxPrice as hux_price,
               case when t in (310, 313, 330, 333, 334, 335, 931) then h.ContragentID
                    when t in (311, 331, 332) then a.Cor_1_ID
                    else h.AgentID end as stock,
               a.CorID as row_acct,
               case when a.Price_2 > 0 then round(a.Price_2::numeric, 4) end as sale_price
          from dbo.DocAction a
          left join dbo.Aso b on b.Rowguid = a.Cor_3_ID
         where a.MasterID = p_id
    ), g as (
        -- The goods cell of each row at its stock: the row's account, else the goods', its group's, the
        -- stock's, else the goods theme's (the receiving stock of a transfer is apart).
        select r.*, coalesce(r.row_acct, ga.RVL, gg.RVL, sa.RVL, a41) as acct,
               case when t in (317, 324) then h.ContragentID end as stock_to,
               coalesce(r.stock = any (v_retail), false) as retail,
               coalesce(t in (317, 324) and h.ContragentID = any (v_retail), false) as retail_to
          from r
          left join dbo.VarRvl ga on ga.MasterID = r.goods and ga.FieldName = 'ACCOUNT'
          left join dbo.VarRvl gr on gr.MasterID = r.goods and gr.FieldName = 'GROUP'
          left join dbo.VarRvl gg on gg.MasterID = gr.RVL and gg.FieldName = 'ACCOUNT'
          left join dbo.VarRvl sa on sa.MasterID = r.stock and sa.FieldName = 'ACCOUNT'
    ), iss as (
        -- A row naming a batch takes that batch's cell at its cost (in a retail stock at its cell's sale
        -- price); the others take the price cells first in, first out.
        select g.*, case when g.batch is not null
                         then coalesce(case when g.retail then dbo.retail_batch_price(g.acct, g.stock, g.goods,
                                                                                      g.batch, h.DocDate) end,
                                       g.batch_price, 0) end as pin
          from g where t = any (issue_types)
    ), fifo as (
        select * from dbo.doc_issue_cells(p_id, h.DocDate, h.DocNum,
            (select array_agg(row_id) from iss), (select array_agg(ord) from iss), (select array_agg(acct) from iss),
            (select array_agg(stock) from iss), (select array_agg(goods) from iss), (select array_agg(batch) from iss),
            (select array_agg(pin) from iss), (select array_agg(q) from iss))
         where t = any (issue_types)
    ), cost as (
        -- What leaves the goods cells: quantity, price and value per cell taken.
        select g.*, f.cell_price as cp, f.qty as cq, f.amount as cv from g join fifo f on f.row_id = g.row_id
    ), ret as (
        -- Returned goods come back at the batch cost (in a retail stock at its cell's sale price), else at the
        -- stock's latest price of the goods.
        select g.*, coalesce(case when g.retail and g.batch is not null
                                  then dbo.retail_batch_price(g.acct, g.stock, g.goods, g.batch, h.DocDate) end,
                             g.batch_price,
                    (select s.Price from dbo.UnSaldo s
                      where s.UnitID = g.acct and s.Un_1_ID = g.stock and s.Un_2_ID = g.goods and s.Un_3_ID is null
                        and s.Date_Up <= date_trunc('month', h.DocDate)::date
                      order by s.Date_Up desc, s.Price desc limit 1),
                    g.row_price) as cp
          from g
         where t in (311, 313, 335)
    ), sh as (
        -- The markup share of a retail stock's goods at the document's date.
        select b.stock, case when b.goods > 0 then b.markup / b.goods else 0 end as share
          from dbo.retail_markup_base(v_retail, date_trunc('month', h.DocDate)::date, h.DocDate, p_id) b
         where v_retail is not null
    ), tr as (
        -- A transfer out of or into a retail stock: the sender's cells leave at their value less the markup
        -- share (a batch going to an ordinary stock: at its cost); a retail receiver keeps the row's sale
        -- price, else the sender's price.
        select c.*, v.v, m.m_send,
               case when c.retail_to then coalesce(c.sale_price, c.cp)
                    when not c.retail then c.cp
                    when c.batch is not null then coalesce(c.batch_price, c.cp)
                    when c.cq <> 0 then round((v.v - m.m_send) / c.cq, 4)
                    else c.cp end as cp_in
          from cost c
          left join sh on sh.stock = c.stock
         cross join lateral (select c.cv as v) v
         cross join lateral (select case when not c.retail then 0
                                         when not c.retail_to and c.batch is not null
                                             then v.v - round(c.cq * coalesce(c.batch_price, c.cp), 2)
                                         else round(v.v * coalesce(sh.share, 0), 2) end as m_send) m
         where t in (317, 324)
    ), trx as (
        select tr.*, tr.cp_in = tr.cp and (tr.retail_to or not tr.retail) as same,
               dbo.acc_stock_account(tr.stock_to, tr.goods) as acct_to
          from tr
    ), rel as (
        select coalesce((select w.DocID from dbo.Wendrix w where w.MasterID = p_id and w.DocID is not null
                          order by w.DocDate, w.RowGuid limit 1), p_id) as sale
    ), e as (
        -- receipts
        select g.row_id, g.acct as da, g.stock as d1, g.goods as d2, g.batch as d3,
               k60 as ca, agent as c1, p_id as c2, null::uuid as c3, g.s as pul, g.q as san,
               case when g.retail and g.sale_price is not null then g.sale_price
                    else coalesce(g.batch_price, g.row_price) end as price, null::uuid as qiv, g.ord
          from g where t in (310, 931)
        union all
        select g.row_id, g.acct, g.stock, g.goods, g.batch,
               coalesce(dbo.acc_reason(g.reason, 'CRT'), dbo.acc_tema_required('A_91_1')), null, null, null,
               g.s, case when t = 326 then 0 else g.q end,
               case when t = 312 and g.retail and g.sale_price is not null then g.sale_price
                    else coalesce(g.batch_price, g.row_price) end, null, g.ord
          from g where t in (312, 326)
        -- a retail stock's receipt is at sale value: the markup on top of the cost
        union all
        select g.row_id, g.acct, g.stock, g.goods, g.batch, a42, g.stock, null, null,
               round(g.q * g.sale_price, 2) - g.s, 0, g.sale_price, null, g.ord
          from g where t in (310, 312, 931) and g.retail and g.sale_price is not null
        union all
        select g.row_id, g.acct, g.stock, g.goods, g.batch,
               coalesce(dbo.acc_reason(g.reason, 'CRT'), dbo.acc_tema_required('A_20')),
               case when dbo.acc_reason(g.reason, 'CRT') is null then h.DocID end, null, null,
               g.s, g.q, coalesce(g.batch_price, g.row_price), null, g.ord
          from g where t = 316
        -- re-sort: in at the row's value, out the other way round
        union all
        select g.row_id, g.acct, g.stock, g.goods, g.batch, a94, null, null, null, g.s, g.q,
               coalesce(g.batch_price, g.row_price), null, g.ord
          from g where t = 325 and g.q >= 0
        union all
        select g.row_id, a94, null, null, null, g.acct, g.stock, g.goods, g.batch, -g.s, -g.q,
               coalesce(g.batch_price, g.row_price), null, g.ord
          from g where t = 325 and g.q < 0
        -- sales: the buyer owes the sum, the goods leave at cost
        union all
        select g.row_id, k62, agent, p_id, null, r901, null, null, null, g.s, 0, null,
               case when t in (331, 332) then h.ContractID end, g.ord
          from g where t in (330, 331, 332, 334)
        union all
        select c.row_id, r902, null, null, null, c.acct, c.stock, c.goods, c.batch, c.cv, c.cq, c.cp,
               case when t in (331, 332) then h.ContractID end, c.ord
          from cost c where t in (330, 331, 332, 334)
        -- returns from buyers: goods come back, the sale is reversed
        union all
        select r.row_id, r.acct, r.stock, r.goods, r.batch, r902, null, null, null, round(r.q * r.cp, 2), r.q, r.cp,
               case when t = 311 then h.ContractID end, r.ord
          from ret r where t in (311, 313, 335)
        union all
        select g.row_id, r901, null, null, null,
               case when t = 311 then cash else k62 end,
               case when t = 311 then shift_terminal else agent end,
               case when t = 311 then null else (select sale from rel) end, null, g.s, 0, null,
               case when t = 311 then h.ContractID end, g.ord
          from g where t in (311, 313, 335)
        -- returns to the supplier
        union all
        select c.row_id, k60, agent, p_id, null, c.acct, c.stock, c.goods, c.batch, c.cv, c.cq, c.cp,
               null, c.ord
          from cost c where t = 333
        -- transfers between stocks keep the batch and price
        union all
        select c.row_id, c.acct_to, c.stock_to, c.goods, c.batch,
               c.acct, c.stock, c.goods, c.batch, c.v, c.cq, c.cp, null, c.ord
          from trx c where c.same
        union all
        select c.row_id, a42, c.stock, null, null, a42, c.stock_to, null, null, c.m_send, 0, null, null, c.ord
          from trx c where c.same and c.retail and c.retail_to
        -- between prices (a retail stock on one side) through the clearing account
        union all
        select c.row_id, a94, null, null, null, c.acct, c.stock, c.goods, c.batch, c.v, c.cq, c.cp, null, c.ord
          from trx c where not c.same
        union all
        select c.row_id, a42, c.stock, null, null, a94, null, null, null, c.m_send, 0, null, null, c.ord
          from trx c where not c.same and c.retail
        union all
        select c.row_id, c.acct_to, c.stock_to, c.goods, c.batch, a94, null, null, null, c.v - c.m_send, c.cq, c.cp_in,
               null, c.ord
          from trx c where not c.same
        union all
        select c.row_id, c.acct_to, c.stock_to, c.goods, c.batch, a42, c.stock_to, null, null,
               round(c.cq * c.cp_in, 2) - (c.v - c.m_send), 0, c.cp_in, null, c.ord
          from trx c where not c.same and c.retail_to
        -- issues and write-offs
        union all
        select c.row_id, coalesce(dbo.acc_reason(c.reason, 'DBT'), dbo.acc_tema_required('A_44')), null, null, null,
               c.acct, c.stock, c.goods, c.batch, c.cv, c.cq, c.cp, null, c.ord
          from cost c where t in (318, 323)
        -- the markup share of what left a retail stock goes back from A_42 to the debit account
        union all
        select c.row_id, a42, c.stock, null, null,
               case when t = 333 then k60
                    else coalesce(dbo.acc_reason(c.reason, 'DBT'), dbo.acc_tema_required('A_44')) end,
               case when t = 333 then agent end, case when t = 333 then p_id end, null,
               round(c.cv * sh.share, 2), 0, null, null, c.ord
          from cost c join sh on sh.stock = c.stock
         where t in (318, 323, 333) and c.retail
    )
    select array_agg(row(e.row_id, e.da, e.d1, e.d2, e.d3, e.ca, e.c1, e.c2, e.c3, e.pul, e.san, e.price, e.qiv,
                         0, null, null)::dbo.post_entry order by e.ord, e.row_id)
      into out
      from e
     where e.pul <> 0 or e.san <> 0;

    -- Payments taken at the till with the receipt.
    if t in (331, 332) then
        out := out || array(
            select row(null, x.da, x.d1, null, null, k62, agent, p_id, null, x.pul, 0, null, h.ContractID, 0, null,
                       null)::dbo.post_entry
              from (values (cash, shift_terminal,
                            coalesce(h.Sum_1, 0) - greatest(coalesce(h.Sum_1, 0) + coalesce(h.Sum_2, 0)
                                                            + coalesce(h.Sum_3, 0) - coalesce(h.DocSum, 0), 0)),
                           (card, null, coalesce(h.Sum_3, 0))) x(da, d1, pul)
             where x.pul <> 0 and x.da is not null);
    end if;

    -- The materials of finished goods leave their goods cells at the document's stock for the order's
    -- production costs: every goods line (material lines name no batch), at its own price.
    if t = 316 then
        out := coalesce(out, '{}') || array(
            select row(m.Rowguid, dbo.acc_tema_required('A_20'), h.DocID, null, null,
                       dbo.acc_stock_account(h.AgentID, m.GoodsID), h.AgentID, m.GoodsID, null,
                       coalesce(m.Pul, 0), coalesce(m.San, 0)::numeric,
                       coalesce(round(m.Price::numeric, 4),
                                case when m.San <> 0 then round(m.Pul / m.San::numeric, 4) end, 0),
                       null, 0, null, null)::dbo.post_entry
              from dbo.DocGoods m
             where m.DocID = p_id and coalesce(m.State, 0) = 0 and m.GoodsID is not null
               and (coalesce(m.Pul, 0) <> 0 or coalesce(m.San, 0) <> 0)
             order by m.Ord, m.Rowguid);
    end if;

    return coalesce(out, '{}');
end
$$;

-- The entries of an accounting or cash document: its rows, or its header when it has none.
create function dbo.doc_entries_01(p_id uuid) returns dbo.post_entry[]
language plpgsql as $$
declare
    h dbo.Doc01;
    bad record;
    out dbo.post_entry[];
begin
    select * into h from dbo.Doc01 where Rowguid = p_id;
    select r.Ord, r.UnitID, r.CorID, r.Sum_2 into bad from dbo.Doc02 r
     where r.MasterID = p_id and (r.UnitID is null or r.CorID is null or r.Sum_2 is null)
     order by r.Ord limit 1;
    if found then
        raise exception 'строка %: %', coalesce(bad.Ord::text, ''),
            case when bad.Sum_2 is null then 'не указана сумма' else 'не указан счёт дебета или кредита' end
            using errcode = 'ZL001';
    end if;

    select array_agg(row(r.RowGuid, r.UnitID, r.Un_1_ID, r.Un_2_ID, r.Un_3_ID, r.CorID, r.Cor_1_ID, r.Cor_2_ID,
                         r.Cor_3_ID, r.Sum_2, coalesce(r.San, 0)::numeric, round(r.Price::numeric, 4),
                         case when h.TYPEDOC in (351, 352, 353) then h.ContractID end, 0, r.ReasonID,
                         null)::dbo.post_entry order by r.Ord, r.RowGuid)
      into out
      from dbo.Doc02 r
     where r.MasterID = p_id and (r.Sum_2 <> 0 or coalesce(r.San, 0) <> 0);
    if out is not null or exists (select 1 from dbo.Doc02 where MasterID = p_id) then
        return coalesce(out, '{}');
    end if;

    if h.UnitID is null or h.CorID is null or h.DocSum is null then
        raise exception '%', case when h.DocSum is null then 'не указана сумма документа'
                                  else 'не указан счёт дебета или кредита' end
            using errcode = 'ZL001';
    end if;
    if h.DocSum = 0 and coalesce(h.San, 0) = 0 then
        return '{}';
    end if;
    return array[row(null, h.UnitID, h.Un_1_ID, h.Un_2_ID, h.Un_3_ID, h.CorID, h.Cor_1_ID, h.Cor_2_ID, h.Cor_3_ID,
                     h.DocSum, coalesce(h.San, 0), null,
                     case when h.TYPEDOC in (351, 352, 353) then h.ContractID end, 0, h.ReasonID,
                     null)::dbo.post_entry];
end
$$;

-- The entries of a closed pay card: accruals to their cost accounts, deductions to their recipients.
create function dbo.doc_entries_rls01(p_id uuid) returns dbo.post_entry[]
language plpgsql as $$
declare
    a70 uuid := dbo.acc_tema_required('A_70');
    out dbo.post_entry[];
begin
    select array_agg(row(r.RowGuid,
                         case when dbo.rls_is_accrual(r.KNU) then coalesce(k.RVL, dbo.acc_tema_required('A_44')) else a70 end,
                         case when dbo.rls_is_accrual(r.KNU) then r.DepartmentID else r.PersonId end, null, null,
                         case when dbo.rls_is_accrual(r.KNU) then a70 else coalesce(k.RVL, dbo.acc_tema_required('A_44')) end,
                         case when dbo.rls_is_accrual(r.KNU) then r.PersonId else r.ContragentID end, null, null,
                         r.Snu, 0, null, null, 0, r.KnuID, null)::dbo.post_entry order by r.KNU, r.RowGuid)
      into out
      from dbo.Rls03 r
      left join dbo.VarRvl k on k.MasterID = r.KnuID and k.FieldName = 'CORACCOUNT'
     where r.MasterID = p_id and coalesce(r.Snu, 0) <> 0;
    return coalesce(out, '{}');
end
$$;

-- Accrual codes are below 600, deductions from 600 on.
create function dbo.rls_is_accrual(p_knu text) returns boolean
language sql immutable parallel safe as $$
    select case when p_knu ~ '^\s*[0-9]{1,9}\s*$' then p_knu::integer < 600 else true end
$$;

-- Writes the postings of one document by the rules of its type; refuses with ZL001 and the reason.
-- With p_again the document is active already: its postings are written anew only when the rules now
-- give other ones.
create function dbo.doc_post(p_table text, p_id uuid, p_again boolean default false) returns void
language plpgsql
set jit = off as $$
declare
    e dbo.post_entry[];
    v_vdc uuid; v_type integer; v_num integer; v_date timestamp; v_valute integer; v_curs double precision;
    v_pay integer;
    diff numeric;
begin
    case lower(p_table)
    when 'docheader' then
        select VDCID, TypeDoc, DocNum, DocDate, Rate, Curs, TypePay
          into v_vdc, v_type, v_num, v_date, v_valute, v_curs, v_pay
          from dbo.DocHeader where Rowguid = p_id;
        e := dbo.doc_entries_goods(p_id);
    when 'doc01' then
        select VDCID, TYPEDOC, DocNum, DocDate, RATE, CURS, TypePay
          into v_vdc, v_type, v_num, v_date, v_valute, v_curs, v_pay
          from dbo.Doc01 where Rowguid = p_id;
        -- Opening balances and the markup post their own lines: activation only locks them.
        if v_type not in (100, 315) then
            e := dbo.doc_entries_01(p_id);
        end if;
    when 'rls01' then
        select VdcID, 70, null, (Date_Up + interval '1 month' - interval '1 day')::timestamp
          into v_vdc, v_type, v_num, v_date
          from dbo.RLS01 where RowGuid = p_id;
        e := dbo.doc_entries_rls01(p_id);
    else
        raise exception 'документы таблицы % не проводятся', p_table using errcode = 'ZL001';
    end case;
    if v_type is null then
        raise exception 'документ {%} не найден', upper(p_id::text) using errcode = 'ZL001';
    end if;
    if p_again then
        if dbo.doc_entries_text(e) = dbo.doc_postings_text(p_id) then
            return;
        end if;
        delete from dbo.UnAct where SourceID = p_id and Origin = 1;
    end if;

    if coalesce(array_length(e, 1), 0) > 0 then
        select p.unbalanced into diff
          from dbo.post_entries(p_id, v_vdc, v_type, v_num, v_date, v_valute, v_curs, 1::smallint, v_pay, e) p;
        if diff <> 0 then
            raise exception 'проводки документа не сбалансированы (разница %)', diff using errcode = 'ZL001';
        end if;
    end if;
end
$$;

-- Posts a document that has just been made active; refuses with ZL001 and the reason. Its locks come
-- before any balance is read, and the issues of the same goods dated after the document are costed
-- anew behind it.
create function dbo.Doc_Activate(p_table text, p_id uuid) returns void
language plpgsql
set jit = off as $$
declare
    was text;
    later uuid[];
    v_type integer;
    v_date timestamp;
    msg text;
begin
    perform dbo.doc_lock(p_id);
    was := dbo.doc_write_begin();
    begin
        later := dbo.doc_recost_begin(p_id);
        perform dbo.doc_post(p_table, p_id);
        if lower(p_table) = 'docheader' then
            select TypeDoc, DocDate into v_type, v_date from dbo.DocHeader where Rowguid = p_id;
            -- Goods of consignors sold (or returned) are owed to them.
            if v_type in (330, 331, 332, 334, 311, 313, 335) then
                insert into dbo.UnActHux (HuxID, SourceID, DocDate, GoodsID, SeriesID, Price, San_D_A, Pul_D_A)
                select b.HuxID, p_id, v_date::date, a.Cor_2_ID, a.Cor_3_ID, b.HuxPrice,
                       sgn * a.CountAction::numeric, round(sgn * a.CountAction::numeric * coalesce(b.HuxPrice, 0), 2)
                  from dbo.DocAction a
                  join dbo.Aso b on b.Rowguid = a.Cor_3_ID
                 cross join (select case when v_type in (311, 313, 335) then -1 else 1 end as sgn) k
                 where a.MasterID = p_id and b.HuxID is not null;
            end if;
        end if;
        perform dbo.doc_recost_end(later);
    exception when others then
        get stacked diagnostics msg = message_text;
        -- A wait given up, a deadlock or a cancel is no refusal: it keeps its state, so the caller can
        -- try again.
        if sqlstate = 'ZL001' and msg like 'Документ не активирован%' or sqlstate in ('40P01', '40001', '55P03', '57014') then
            raise;
        end if;
        raise exception using errcode = 'ZL001', message = 'Документ не активирован' || E'\n' || msg;
    end;
    perform dbo.doc_write_end(was);
end
$$;

-- Removes what the activation wrote; refused while a consignor settlement holds one of its entries (and,
-- for payroll documents, while the employee's pay card of the month is closed). Later issues of the same
-- goods take their cells anew.
create function dbo.Doc_Deactivate(p_table text, p_id uuid) returns void
language plpgsql as $$
declare
    was text;
    r record;
    later uuid[];
begin
    perform dbo.doc_lock(p_id);
    if exists (select 1 from dbo.UnActHux where SourceID = p_id and DocID is not null) then
        raise exception using errcode = 'ZL001',
            message = 'Документ не деактивирован' || E'\n' || 'его товары комиссионера уже включены в расчёт с комиссионером';
    end if;
    if lower(p_table) = 'hdp03' then
        select c.PersonCode into r
          from dbo.HDP03 d join dbo.RLS01 c on c.PersonId = d.ContragentID
                                           and c.Date_Up = coalesce(d.Date_Rp, d.Date_Up) and c.Pvv
         where d.RowGuid = p_id;
        if found then
            raise exception using errcode = 'ZL001',
                message = 'Документ не деактивирован' || E'\n'
                          || format('расчётный листок сотрудника %s за этот месяц закрыт', coalesce(r.PersonCode::text, ''));
        end if;
    end if;
    was := dbo.doc_write_begin();
    later := dbo.doc_recost_begin(p_id);
    delete from dbo.UnAct where SourceID = p_id and Origin = 1;
    delete from dbo.UnActHux where SourceID = p_id and DocID is null;
    perform dbo.doc_recost_end(later, 'Документ не деактивирован', 'ZL001');
    perform dbo.doc_write_end(was);
end
$$;

create function dbo.doc_closed_changed() returns trigger
language plpgsql as $$
begin
    if tg_table_name = 'rls01' then
        if new.Pvv and not old.Pvv then
            perform dbo.Doc_Activate(tg_table_name, new.RowGuid);
        elsif old.Pvv and not new.Pvv then
            perform dbo.Doc_Deactivate(tg_table_name, new.RowGuid);
        end if;
    elsif new.Closed and not old.Closed then
        if tg_table_name in ('docheader', 'doc01') then
            perform dbo.Doc_Activate(tg_table_name, new.Rowguid);
        end if;
    elsif old.Closed and not new.Closed then
        perform dbo.Doc_Deactivate(tg_table_name, new.Rowguid);
    end if;
    return null;
end
$$;

create trigger docheader_closed after update of Closed on dbo.DocHeader
    for each row when (old.Closed is distinct from new.Closed) execute function dbo.doc_closed_changed();
create trigger doc01_closed after update of Closed on dbo.Doc01
    for each row when (old.Closed is distinct from new.Closed) execute function dbo.doc_closed_changed();
create trigger hdp03_closed after update of Closed on dbo.HDP03
    for each row when (old.Closed is distinct from new.Closed) execute function dbo.doc_closed_changed();
create trigger rls01_closed after update of Pvv on dbo.RLS01
    for each row when (old.Pvv is distinct from new.Pvv) execute function dbo.doc_closed_changed();

-- An active document's posting columns are fixed: deactivate it, change it, activate it again.
create function dbo.doc_before_update() returns trigger
language plpgsql as $$
declare
    o jsonb := to_jsonb(old);
    n jsonb := to_jsonb(new);
    col text;
begin
    if not (old.Closed and new.Closed) or dbo.doc_writing() then
        return new;
    end if;
    foreach col in array tg_argv loop
        if o -> col is distinct from n -> col then
            raise exception 'Активный документ нельзя изменить (%): сделайте его неактивным', col
                using errcode = 'ZL002';
        end if;
    end loop;
    return new;
end
$$;

create trigger docheader_b_update before update on dbo.DocHeader
    for each row when (old.Closed and new.Closed)
    execute function dbo.doc_before_update('vdcid', 'typedoc', 'docnum', 'docdate', 'date_up', 'agentid',
        'contragentid', 'cardid', 'docid', 'contractid', 'computerid', 'typepay', 'rate', 'curs', 'docsum',
        'sum_1', 'sum_2', 'sum_3', 'sum_4', 'sum_s', 'sum_n', 'sum_d', 'sum_p');
create trigger doc01_b_update before update on dbo.Doc01
    for each row when (old.Closed and new.Closed)
    execute function dbo.doc_before_update('vdcid', 'typedoc', 'docnum', 'docdate', 'date_up', 'unitid',
        'un_1_id', 'un_2_id', 'un_3_id', 'corid', 'cor_1_id', 'cor_2_id', 'cor_3_id', 'reasonid', 'rowid',
        'typepay', 'rate', 'curs', 'docsum', 'sum_1', 'san', 'contractid');
create trigger hdp03_b_update before update on dbo.HDP03
    for each row when (old.Closed and new.Closed)
    execute function dbo.doc_before_update('vdcid', 'docnum', 'docdate', 'datedoc', 'date_up', 'date_rp',
        'departmentid', 'contragentid', 'knuid', 'kwrid', 'graid', 'doccount', 'dayprice', 'prc', 'snu',
        'sumdoc', 'datestart', 'dateend', 'monthstart', 'monthend');

-- Rows of an active document are fixed too.
create function dbo.doc_rows_guard() returns trigger
language plpgsql as $$
declare
    m uuid;
    active boolean := false;
begin
    if dbo.doc_writing() then
        return case when tg_op = 'DELETE' then old else new end;
    end if;
    for i in 1 .. 2 loop
        continue when i = 1 and tg_op = 'INSERT' or i = 2 and tg_op = 'DELETE';
        if tg_table_name = 'docgoods' then
            m := case when i = 1 then old.DocID else new.DocID end;
        else
            m := case when i = 1 then old.MasterID else new.MasterID end;
        end if;
        continue when m is null;
        active := case tg_table_name
                      when 'doc02' then exists (select 1 from dbo.Doc01 where Rowguid = m and Closed)
                      when 'docaction' then exists (select 1 from dbo.DocHeader where Rowguid = m and Closed)
                                            or exists (select 1 from dbo.Doc01 where Rowguid = m and Closed)
                      when 'docgoods' then exists (select 1 from dbo.DocHeader where Rowguid = m and Closed)
                      else exists (select 1 from dbo.HDP03 where RowGuid = m and Closed) end;
        if active then
            raise exception 'Строки активного документа нельзя изменить: сделайте документ неактивным'
                using errcode = 'ZL002';
        end if;
    end loop;
    return case when tg_op = 'DELETE' then old else new end;
end
$$;

create trigger doc02_guard before insert or update or delete on dbo.Doc02
    for each row execute function dbo.doc_rows_guard();
create trigger docaction_guard before insert or update or delete on dbo.DocAction
    for each row execute function dbo.doc_rows_guard();
create trigger docgoods_guard before insert or update or delete on dbo.DocGoods
    for each row execute function dbo.doc_rows_guard();
create trigger dnu03_guard before insert or update or delete on dbo.DNU03
    for each row execute function dbo.doc_rows_guard();
create trigger dnuhour_guard before insert or update or delete on dbo.DnuHour
    for each row execute function dbo.doc_rows_guard();
