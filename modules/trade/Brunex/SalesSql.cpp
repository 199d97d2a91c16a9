#include "SalesSql.h"

namespace zelm::brunex {

namespace {

// The closed sales and returns of the period (payment form 5 never; a form that is not set is not 5) with
// their goods rows, service objects (TYPEGOODS 3) left out. Each row carries its share of what was paid at
// the sale (Sum_1, at most the document's sum, shared out by the rows' sums) and of what the document
// still owes at the end of the period (its open balance on its settlement cells, on the side of its own
// entries, shared out likewise).
// $1, $2 the period as YYYYMMDD, $3 the currency, $4 the document filter.
// The documents read, as a condition on the header h.
#define SALES_DOCUMENTS                                                                                      \
    " h.DocDate >= dbo.inttodate($1) and h.DocDate < dbo.inttodate($2) + 1"                                  \
    " and h.TypeDoc in (311, 313, 330, 331)"                                                                 \
    " and ($4 = 0 or $4 = 1 and h.TypeDoc in (330, 313) or $4 = 2 and h.TypeDoc in (331, 311))"              \
    " and h.Closed and h.TypePay is distinct from 5"

// The documents' balances are read once, so that the planner aggregates them in parallel; the rows once,
// for the several sums that use them. Titles sort as plain text (a case-blind comparison costs more).
const char* const rowsSql = "with o as ("
                            R"sql(
    select u.Un_2_ID as doc,
           sum(u.Pul_D_A) filter (where u.SourceID = u.Un_2_ID) as own_d,
           sum(u.Pul_C_A) filter (where u.SourceID = u.Un_2_ID) as own_c,
           coalesce(sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, $3, u.DocDate))
                        filter (where u.DocDate < dbo.inttodate($2) + 1), 0) as net
      from dbo.UnAct u
     where u.Un_2_ID in (select h.Rowguid from dbo.DocHeader h where)sql" SALES_DOCUMENTS R"sql()
     group by u.Un_2_ID
), r as materialized (
    select a.Cor_2_ID as goods, a.Cor_2 as code, h.TypeDoc in (330, 331) as sale,
           case when $5 then case when h.TypeDoc in (313, 330) then h.Contragent else a.Cor_1 end end as stock,
           case when $6 then h.AgentID end as client, case when $7 then h.MolID end as agent,
           case when $8 then h.AgentID end as buyer,
           dbo.PulCur(h.Rate, h.Curs, a.Price::numeric, $3, h.DocDate) as price,
           a.Prc, (coalesce(a.State, 0) >> 2) & 1 as promo,
           coalesce(a.CountAction, 0) as qty,
           coalesce(a.SumAction, 0) as amount,
           case when t.total = 0 then 0
                else round(coalesce(a.SumAction, 0) * least(coalesce(h.Sum_1, 0), t.total) / t.total, 4) end as paid,
           case when o.own_d is null or t.total = 0 then 0
                else round(greatest(case when o.own_d >= o.own_c then o.net else -o.net end, 0)
                           * coalesce(a.SumAction, 0) / t.total, 4) end as unpaid,
           h.Rate, h.Curs, h.DocDate
      from dbo.DocHeader h
     cross join lateral (select coalesce(nullif(h.DocSum, 0), (select sum(x.SumAction) from dbo.DocAction x
                                                               where x.MasterID = h.Rowguid), 0) as total) t
      join dbo.DocAction a on a.MasterID = h.Rowguid
      left join o on o.doc = h.Rowguid
     where)sql" SALES_DOCUMENTS R"sql(
       and not exists (select 1 from dbo.VarIvl g
                        where g.MasterID = a.Cor_2_ID and g.FieldName = 'TYPEGOODS' and g.IVL = 3)
)
)sql";

} // namespace

SalesStatement SalesJournalQuery(const SalesFilter& f) {
    SalesStatement s;
    // Grouped by the ids first, the titles joined once per group; boxes only when they are shown.
    s.sql = QString::fromUtf8(rowsSql) + QStringLiteral(R"sql(
select g.goods as "ID_Товар", g.code as "Код", o.Title as "Товар", grp.Title as "Группа", msr.Title as "ЕдИзм",
       vol.FVL as "Объем", prd.Title as "Title_Producer",
       g.price as "Цена", g.Prc as "Процент", g.promo as "Promo",
       case when $5 then coalesce(g.stock, '') else '' end as "Склад",
       case when $6 then coalesce(dbo.ObjectTitle(1, g.client), '') else '' end as "Клиент",
       case when $7 then coalesce(dbo.ObjectTitle(1, g.agent), '') else '' end as "ТоргАгент",
       case when $8 then coalesce(dbo.ObjectTitle(1, g.ter), '') else '' end as "Ter",
       g.sold as "КолПродажа", g.returned as "КолВозврат",
       g.pay as "СуммаОплата", g.credit as "СуммаКредит", g.back as "СуммаВозврат",
       g.pul as "Pul", g.credit + g.pay as "Pul_Sum", g.unpaid as "GoodsSumCredit",
       g.credit + g.pay - g.unpaid as "GoodsSumPay",
       case when g.promo = 1 then g.pul else 0 end as "PulPromo",
       case when $9 then dbo.MsrBox(g.goods, g.sold::numeric, 1) end as "San_1",
       case when $9 then case when coalesce(dbo.GetFvl(g.goods, 'BLOCKCOUNT'), 0) > 1
                              then dbo.MsrBox(g.goods, g.sold::numeric, 2) else 0 end end as "San_2"
  from (select r.goods, max(r.code) as code, r.price, r.Prc, r.promo,
               r.stock, r.client, r.agent, case when $8 then dbo.GetRvl(r.buyer, 'TERID') end as ter,
               sum(case when r.sale then r.qty else 0 end) as sold,
               sum(case when r.sale then 0 else r.qty end) as returned,
               sum(case when r.sale then dbo.PulCur(r.Rate, r.Curs, r.paid, $3, r.DocDate) else 0 end) as pay,
               sum(case when r.sale then dbo.PulCur(r.Rate, r.Curs, r.amount - r.paid, $3, r.DocDate) else 0 end) as credit,
               sum(case when r.sale then 0 else dbo.PulCur(r.Rate, r.Curs, r.amount, $3, r.DocDate) end) as back,
               sum(case when r.sale then r.price * r.qty::numeric else 0 end) as pul,
               sum(r.unpaid) as unpaid
          from r
         group by 1, 3, 4, 5, 6, 7, 8, 9) g
  left join dbo.Object o on o.RowGuid = g.goods
  left join dbo.VarRvl gr on gr.MasterID = g.goods and gr.FieldName = 'GROUP'
  left join dbo.Object grp on grp.RowGuid = gr.RVL
  left join dbo.VarRvl ms on ms.MasterID = g.goods and ms.FieldName = 'MEASURE'
  left join dbo.Object msr on msr.RowGuid = ms.RVL
  left join dbo.VarRvl pr on pr.MasterID = g.goods and pr.FieldName = 'PRODUCER'
  left join dbo.Object prd on prd.RowGuid = pr.RVL
  left join dbo.VarFvl vol on vol.MasterID = g.goods and vol.FieldName = 'VOLUME'
 order by o.Title::text, g.price, 11, 12, 13, 14
)sql");
    s.params = {Variant(f.date1),     Variant(f.date2),       Variant(f.currency),
                Variant(f.docFilter), Variant(f.byStock),     Variant(f.byClient),
                Variant(f.byAgent),   Variant(f.byTerritory), Variant(f.inBoxes)};
    return s;
}

} // namespace zelm::brunex
