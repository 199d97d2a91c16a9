/*
 * Builds the SELECT behind a stock's sheet for one day, and the query for the day to propose, as
 * text plus a parameter list; nothing is executed here. The sheet's statement grows from the
 * inside out: the DocInw rows of the stock, day and kind, then a detailed or grouped layer over
 * them, then an outer select adding titles, box quantities and split differences. Search texts
 * travel only as parameters, so their positions in the list must match the $ numbers written into
 * the SQL.
 */
#include "InwSql.h"

#include <QRegularExpression>

namespace zelm::kelvane {

namespace {

// The quantity of the row or group as boxes (part 1) and pieces (part 2).
QString boxParts(const QString& field, bool boxes, bool resort) {
    // Each piece starts with a comma because the result is spliced straight after Price in the
    // outer select. Boxes take precedence over the re-sort's own split; with neither, both parts
    // carry the same undivided quantity.
    QString out;
    for (int part : {1, 2}) {
        const QString x = QStringLiteral("x.") + field;
        const QString value = boxes    ? QStringLiteral("dbo.MsrBox(x.Un_2_ID, %1, %2)").arg(x).arg(part)
                              : resort ? QStringLiteral("dbo.Count_12(x.Un_2_ID, %1, %2)").arg(x).arg(part)
                                       : x;
        out += QStringLiteral(", (%1)::double precision as %2_%3").arg(value, field).arg(part);
    }
    return out;
}

// A stocktaking document of the sheet's stock and day holds the goods.
QString docExists(const QString& day, bool openOnly) {
    // The day is an SQL expression, not a value, and the surrounding query must expose the stock
    // and goods under the alias s. The half-open range accepts any time within that day. With
    // openOnly a header whose Flg is set no longer counts, while a null Flg counts as open.
    return QStringLiteral(
               "exists (select 1 from dbo.DocHeader h join dbo.DocAction a on a.MasterID = h.Rowguid"
               " where h.DocDate >= %1 and h.DocDate < %1 + 1 and h.AgentID = s.Un_1_ID"
               " and a.Cor_2_ID = s.Un_2_ID and h.TypeDoc = 393%2)")
        .arg(day, openOnly ? QStringLiteral(" and not coalesce(h.Flg, false)") : QString());
}

// The advanced search's conditions on the goods of the sheet's rows, each text a parameter.
QString filterConditions(const InwFilter& f, Statement& st) {
    QString out;
    // The number is the list's size after the push, so the caller must have stored its own
    // parameters first: with three already there, the first text becomes $4.
    auto param = [&](const QString& text) {
        st.params.push_back(Variant(text.trimmed()));
        return QStringLiteral("$%1").arg(st.params.size());
    };
    // strpos takes the text literally, so % and _ are not wildcards; both sides are lowered to
    // ignore case.
    auto contains = [&](const QString& expression, const QString& text) {
        if (!text.trimmed().isEmpty())
            out += QStringLiteral(" and strpos(lower(coalesce(%1, '')), lower(%2)) > 0")
                       .arg(expression, param(text));
    };
    const QString text = f.text.trimmed();
    // "7" is matched against the start of the code, "товар 7" against the title.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (digits.match(text).hasMatch())
        out += QStringLiteral(" and starts_with(dbo.ObjectCode(i.Un_2_ID)::text, %1)").arg(param(text));
    else
        contains(QStringLiteral("left(dbo.ObjectTitle(1, i.Un_2_ID), 200)"), text);
    contains(QStringLiteral("dbo.GetRvlTitle(1, i.Un_2_ID, 'GROUP')"), f.group);
    contains(QStringLiteral("dbo.GetRvlTitle(1, dbo.GetRvl(i.Un_2_ID, 'PRODUCER'), 'COUNTRY')"), f.country);
    contains(
        QStringLiteral("(select left(p.Title, 200) from dbo.Object p where p.RowGuid = dbo.GetRvl(i.Un_2_ID, "
                       "'PRODUCER') and p.ClassID = 'COMPANYPRODUCER')"),
        f.producer);
    contains(QStringLiteral("dbo.GetMvl(i.Un_2_ID, 'MODEL')"), f.model);
    // Unlike the conditions above, the year must match exactly.
    if (!f.year.trimmed().isEmpty())
        out += QStringLiteral(" and dbo.GetMvl(i.Un_2_ID, 'YEAR') = %1").arg(param(f.year));
    return out;
}

} // namespace

Statement inwSheetSql(const InwQuery& q) {
    const bool resort = q.kind == 1;
    // The re-sort and the advanced search list single rows even when the caller asked for the
    // grouped sheet.
    const bool detailed = q.detailed || resort || q.filter;
    const QString measure =
        q.boxes ? QStringLiteral("dbo.MsrGoods(x.Un_2_ID)") : QStringLiteral("null::uuid");
    // The second call is a fallback for when the first yields null.
    const QString title =
        QStringLiteral("coalesce(dbo.MsrTitle(x.Un_2_ID, %1, 0), dbo.MsrTitle(x.Un_2_ID, %1, 1))")
            .arg(measure);
    // The rows of the sheet, narrowed by the search text.
    QString rows =
        QStringLiteral("select i.* from dbo.DocInw i where i.Un_1_ID = $1::uuid and i.DocDate >= $2::date"
                       " and i.DocDate < $2::date + 1 and i.A_Inw = $3::smallint");
    Statement st;
    // The order is fixed by $1, $2 and $3 in the row query; search parameters may only be appended
    // after these.
    st.params = {q.stock, Variant(q.date.toString(Qt::ISODate)), Variant(q.kind)};
    // A filter that is present but blank still displaces the search text and then narrows nothing.
    // The re-sort sheet ignores both.
    if (q.filter && !resort) {
        rows += filterConditions(*q.filter, st);
    } else if (!q.text.isEmpty() && !resort) {
        // $4 is used twice but bound once.
        rows += QStringLiteral(" and (starts_with(dbo.ObjectCode(i.Un_2_ID)::text, $4)"
                               " or strpos(lower(left(dbo.ObjectTitle(1, i.Un_2_ID), 200)), lower($4)) > 0)");
        st.params.push_back(Variant(q.text));
    }
    QString sheet;
    if (detailed) {
        sheet =
            QStringLiteral(
                "select s.Rowguid, exists (select 1 from dbo.UnAct u where u.SourceID = s.Rowguid) as Flg,"
                " %1 as Doc, s.Un_1_ID, s.Un_2_ID, s.Un_2::text as Un_2, s.Un_3::text as Un_3, s.Un_3_ID,"
                " s.DocDate::date as DocDate, s.San_I, s.San_S, s.San_R, s.Pul_I, s.Pul_S, s.Pul_R, s.Price,"
                " dbo.AsoCode(s.Un_3_ID, 0) as BarCode%2 from (%3) s")
                .arg(docExists(QStringLiteral("s.DocDate::date"), resort),
                     q.noBarcodes
                         ? QStringLiteral(", null::text as G_Size, null::text as T_Color")
                         : QStringLiteral(
                               ", dbo.F_Size(s.Un_3_ID) as G_Size, dbo.F_Color_T(s.Un_3_ID) as T_Color"),
                     rows);
    } else {
        // One row per day, stock, goods and Un_2. The null columns keep the shape of the detailed
        // branch, so the outer select fits both. With no row id to follow, Flg looks for postings
        // by stock, goods and day. Price comes from the summed count, or from San_S when nothing
        // was counted: batches of 2 for 60 and 4 for 160 give 220 / 6 = 36.67.
        sheet =
            QStringLiteral(
                "select null::uuid as Rowguid, exists (select 1 from dbo.UnAct u where u.DocDate >= s.DocDate"
                " and u.DocDate < s.DocDate + 1 and u.TypeDoc = 393 and u.Un_1_ID = s.Un_1_ID"
                " and u.Un_2_ID = s.Un_2_ID) as Flg, %1 as Doc, s.Un_1_ID, s.Un_2_ID, s.Un_2, null::text as "
                "Un_3,"
                " null::uuid as Un_3_ID, s.DocDate, s.San_I, s.San_S, s.San_R, s.Pul_I, s.Pul_S, s.Pul_R,"
                " (case when s.San_I <> 0 then abs(s.Pul_I / s.San_I) when s.San_S <> 0 then abs(s.Pul_S / "
                "s.San_S)"
                " else 0 end)::numeric(18, 2) as Price, null::text as BarCode, null::text as G_Size,"
                " null::text as T_Color from (select i.DocDate::date as DocDate, i.Un_1_ID, i.Un_2_ID,"
                " i.Un_2::text as Un_2, sum(i.San_I) as San_I, sum(i.San_S) as San_S, sum(i.San_R) as San_R,"
                " sum(i.Pul_I) as Pul_I, sum(i.Pul_S) as Pul_S, sum(i.Pul_R) as Pul_R from (%2) i"
                " group by 1, 2, 3, 4) s")
                .arg(docExists(QStringLiteral("s.DocDate"), true), rows);
    }
    // The condition sits outside the grouping, so in the grouped sheet it tests the summed
    // differences: batches that cancel out in both quantity and amount drop out. Uncounted can
    // append with "and" because any choice but All has already opened the where clause.
    QString where;
    if (q.rows != InwRows::All)
        where = QStringLiteral(" where (x.San_R <> 0 or x.Pul_R <> 0)");
    if (q.rows == InwRows::Uncounted)
        where += QStringLiteral(" and not x.Doc");
    // Each signed difference is also split into two non-negative columns: a San_R of -2 gives
    // San_R_I 0 and San_R_N 2. All the pieces go in through a single arg call, which does not
    // rescan inserted text for placeholders. Rowguid closes the sort so that otherwise equal
    // batches keep a stable order.
    st.sql = QStringLiteral("select x.Rowguid, x.Flg, x.Doc, x.Un_1_ID, x.Un_2_ID, x.Un_2, x.Un_3, x.Un_3_ID,"
                            " dbo.ObjectTitle(1, x.Un_2_ID) as Title_Goods, %1 as Title_Measure,"
                            " x.San_I::double precision as San_I, x.San_S::double precision as San_S,"
                            " x.San_R::double precision as San_R, x.Pul_I::numeric(19, 2) as Pul_I,"
                            " x.Pul_S::numeric(19, 2) as Pul_S, x.Pul_R::numeric(19, 2) as Pul_R, x.DocDate,"
                            " x.Price::numeric(19, 4) as Price%2%3%4,"
                            " greatest(x.San_R, 0)::double precision as San_R_I, greatest(-x.San_R, "
                            "0)::double precision as San_R_N,"
                            " greatest(x.Pul_R, 0)::numeric(19, 2) as Pul_R_I, greatest(-x.Pul_R, "
                            "0)::numeric(19, 2) as Pul_R_N,"
                            " x.BarCode, x.G_Size, x.T_Color"
                            " from (%5) x%6"
                            " order by dbo.ObjectTitle(1, x.Un_2_ID), x.Un_2, x.Un_3, x.Price, x.Rowguid")
                 .arg(title, boxParts(QStringLiteral("San_I"), q.boxes, resort),
                      boxParts(QStringLiteral("San_S"), q.boxes, resort),
                      boxParts(QStringLiteral("San_R"), q.boxes, resort), sheet, where);
    return st;
}

Statement newestStocktakingSql(const Variant& stock) {
    // Headers without lines are skipped, and a null stock widens the search to every stock. Being
    // an aggregate, max returns one row even when nothing matches, so the value has to be tested
    // for null, not the result for rows.
    return {QStringLiteral("select max(h.DocDate)::date from dbo.DocHeader h"
                           " where exists (select 1 from dbo.DocAction a where a.MasterID = h.Rowguid)"
                           " and h.TypeDoc = 393 and not coalesce(h.Flg, false)"
                           " and ($1::uuid is null or h.AgentID = $1::uuid)"),
            {stock}};
}

} // namespace zelm::kelvane
