/*
 * Supplies the PostgreSQL text for the buyers' journal and for the receipts tab; values are bound
 * by the caller by position. Both buyers' statements start with the same "with d" text and add a
 * select of their own, so a change to which sales count, or to what was settled against them,
 * reaches the list and the totals together. The periods are half-open: the last day is taken whole
 * by comparing with the day after it, whatever time a document carries.
 */
#include "TradeSql.h"

namespace zelm::brunex {

namespace {

// One row per closed sale to a buyer; what other documents moved on its settlement cells by the end of the
// period, by their kind: payments, returns, barter (a goods receipt set off against the sale).
const char* const saleRowsSql = R"sql(
with d as materialized (
    select h.Rowguid as "DocID", h.AgentID as "AgentID", h.Agent::text as "Agent", coalesce(dbo.ItemCode(h.Rowguid), dbo.doc_title(h.Rowguid)) as "Un_2",
           h.DocDate as "DocDate", h.Rate as "Rate", h.DocSum,
           coalesce(dbo.ObjectTitle(1, h.MolID), dbo.GetRvlTitle(1, h.AgentID, 'TORGAGENTCLIENT')) as "TorgAgent",
           dbo.GetRvlTitle(1, h.AgentID, 'TERID') as "TitleTer",
           coalesce(p.pay, 0) as "SumPay", coalesce(p.back, 0) as "Sum_W", coalesce(p.barter, 0) as "Sum_B",
           (select coalesce(sum(a.CountAction), 0) from dbo.DocAction a where a.MasterID = h.Rowguid) as "CountAction"
      from dbo.DocHeader h
      left join lateral (
           select sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, $3, u.DocDate)) filter (where u.TypeDoc not in (313, 310)) as pay,
                  sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, $3, u.DocDate)) filter (where u.TypeDoc in (313, 311)) as back,
                  sum(dbo.PulCur(u.Valute, u.Curs, u.Pul_C_A, $3, u.DocDate)) filter (where u.TypeDoc = 310) as barter
             from dbo.UnAct u
            where u.Un_2_ID = h.Rowguid and u.DocDate < dbo.inttodate($2) + 1) p on true
     where h.DocDate >= dbo.inttodate($1) and h.DocDate < dbo.inttodate($2) + 1
       and h.TypeDoc in (330, 331) and h.AgentID is not null and h.Closed
)
)sql";

} // namespace

// One row per row of d, in date order. Sales are picked by both ends of the period, but their
// settlement postings only by the upper end: for 20240301 to 20240331 a sale of 10 March counts
// postings dated before 1 April. The lateral join is "on true" with coalesce around its sums, so a
// sale without postings stays in the list with zeros. Inside d the unquoted DocSum is the
// document's own amount; the quoted "DocSum" given out here is that amount converted to currency
// $3 by dbo.PulCur.
QString BuyersDocumentsSql() {
    return QString::fromUtf8(saleRowsSql) + QStringLiteral(R"sql(
select d."DocID", d."AgentID", d."Agent", d."Un_2", d."DocDate", d."TorgAgent", d."TitleTer", d."SumPay", d."Sum_W",
       d."Sum_B", d."Rate", dbo.Title(1, null, 'RATEMONEY', d."Rate") as "Valute",
       dbo.PulCur(d."Rate", 0, d.DocSum, $3, d."DocDate") as "DocSum",
       dbo.ObjectTitle(1, d."AgentID") as "Title_Hux",
       dbo.T_Pul($3, $4::uuid, d."AgentID", d."DocID", null, dbo.inttodate($2), 31) as "Pul_D_E",
       dbo.GetMvl(d."AgentID", 'ADRESS') as "Adress"
  from d
 order by d."DocDate", d."Un_2"
)sql");
}

// The inner select groups d by the pair "Agent" and "AgentID", and the title and address are
// looked up outside it, once per group rather than once per sale. The territory title is not part
// of the grouping, so it needs an aggregate, and max picks one value. Two sales of 3 and 4 units
// give "DocCount" 2 and "CountAction" 7. The amounts are converted per sale, each by its own date,
// before they are summed; converting the total instead would lose the dates.
QString BuyersSummarySql() {
    return QString::fromUtf8(saleRowsSql) + QStringLiteral(R"sql(
select s."Agent", s."AgentID", dbo.ObjectTitle(1, s."AgentID") as "Title_Hux", s."TitleTer",
       dbo.GetMvl(s."AgentID", 'ADRESS') as "Adress", s."DocCount", s."CountAction", s."DocSum", s."SumPay",
       s."Sum_W", s."Sum_B", s."Pul_D_E"
  from (select d."Agent", d."AgentID", max(d."TitleTer") as "TitleTer", count(*) as "DocCount",
               sum(d."CountAction") as "CountAction", sum(dbo.GetCur(d."Rate", d.DocSum, $3, d."DocDate")) as "DocSum",
               sum(d."SumPay") as "SumPay", sum(d."Sum_W") as "Sum_W", sum(d."Sum_B") as "Sum_B",
               sum(dbo.T_Pul($3, $4::uuid, d."AgentID", d."DocID", null, dbo.inttodate($2), 31)) as "Pul_D_E"
          from d group by d."Agent", d."AgentID") s
 order by s."Agent"
)sql");
}

// The selects are nested because a column cannot use an alias of its own level: x lines up the
// documents, y adds "Sum_300", "Sum_Credit" and "Sum_Buy", and the outer level computes
// "Sum_Total" from them. The union matches columns by position and takes the names of the first
// branch, so a column added to one branch must be added at the same place in the other. For a type
// 331 receipt of 100 with a buyer and "Sum_1" of 60, the credit case gives 40. With "Sum_1" of 120
// the credit is 0 and the "S_Sum" case gives 20. Without a buyer there is no credit.
QString ReceiptsSql() {
    // The day's revenue of a row: sales and money in, less money out, credit, returns and the receipt's
    // discount; an empty cell for none.
    return QStringLiteral(R"sql(
select y.*, nullif(round(y."Sum_300" + y."Sum_Come" - y."Sum_Out" - y."Sum_Credit" - y."Sum_Buy" - y."Sum_42_2", 4), 0)
           as "Sum_Total"
  from (
select x.*,
       dbo.Zero(case when x."TypeDoc" = 331 then x."DocSum" else 0 end) as "Sum_300",
       dbo.Zero(case when x."TypeDoc" = 331 and x."AgentID" is not null
                          and coalesce(x."Sum_1", 0) <= coalesce(x."DocSum", 0)
                     then coalesce(x."DocSum", 0) - coalesce(x."Sum_1", 0) else 0 end) as "Sum_Credit",
       dbo.Zero(case when x."TypeDoc" = 311 then x."DocSum" else 0 end) as "Sum_Buy"
  from (select h.Rowguid as "Rowguid", h.Closed as "Closed", h.VDCID as "VdcID", h.TypeDoc as "TypeDoc",
               h.DocNum::text as "DocNum", h.DocDate as "DocDAte", h.AgentID as "AgentID",
               h.ContragentID as "ContragentID", h.TypePay as "TypePay",
               dbo.Zero((select sum(u.Pul_C_A) from dbo.UnAct u where u.SourceID = h.Rowguid and u.UnitID = $3::uuid))
                   as "Set_Ball",
               dbo.Zero(h.Sum_2) as "Sum_2", dbo.ObjectTitle(1, h.VDCID) as "Title_Vdc",
               dbo.ObjectTitle(1, h.AgentID) as "Title_Contragent", dbo.ObjectTitle(1, h.ContragentID) as "Title_Casher",
               dbo.Zero(h.DocSum) as "DocSum", dbo.Zero(h.Sum_1) as "Sum_1",
               0::numeric as "Sum_Come", 0::numeric as "Sum_Out",
               case when $4 then dbo.GetRvlTitle(1, h.Rowguid, 'MOL') end as "Title_Mol",
               dbo.Zero(h.Sum_4) as "Sum_Goods", dbo.Zero(h.Sum_S) as "Sum_42_1", dbo.Zero(h.Sum_N) as "Sum_42_2",
               dbo.Zero(coalesce(h.Sum_P, 0) + coalesce(h.Sum_D, 0)) as "Sum_42_3", dbo.Zero(h.Sum_1) as "V_Sum",
               dbo.Zero(case when h.Sum_1 > h.DocSum then h.Sum_1 - h.DocSum else 0 end) as "S_Sum",
               h.BaseName as "BaseName"
          from dbo.DocHeader h
         where h.TypeDoc in (331, 311) and h.DocDate >= dbo.inttodate($1) and h.DocDate < dbo.inttodate($2) + 1
           and (not $5 or not h.Closed)
        union all
        select d.Rowguid, d.Closed, d.VDCID, d.TYPEDOC, d.DocNum::text, d.DocDate, d.Un_1_ID, d.Un_1_ID, d.TypePay,
               0, 0, dbo.ObjectTitle(1, d.VDCID), dbo.ObjectTitle(1, d.Cor_1_ID), dbo.ObjectTitle(1, d.Un_1_ID), 0, 0,
               dbo.Zero(case when d.TYPEDOC = 351 then d.DocSum else 0 end),
               dbo.Zero(case when d.TYPEDOC in (352, 353) then d.DocSum else 0 end),
               null, 0, 0, 0, 0, 0, 0, d.BaseName
          from dbo.Doc01 d
         where d.TYPEDOC in (351, 352, 353) and d.DocDate >= dbo.inttodate($1) and d.DocDate < dbo.inttodate($2) + 1
           and (not $5 or not d.Closed)) x) y
 order by y."DocDAte", y."DocNum"
)sql");
}

} // namespace zelm::brunex
