/*
 * Builds the SQL text of the posting journal, journal-orders and chess sheet; nothing is run here,
 * and values travel as numbered parameters that the caller binds. The journal and the check lists
 * share one select and differ in the conditions added to it. Journal-orders and the chess sheet
 * work in two steps: a first statement reads the turnovers per correspondent, and a second takes
 * them back as arrays and spreads them into numbered columns. arrayLiteral writes such arrays as
 * text.
 */
#include "GlkJournalSql.h"

namespace zelm::gastrel {

namespace {

// The postings of the range that pass `where`, with their own columns as stored and the identifiers and
// numbers their titles come from (PostingNames makes the titles).
QString postingStatement(const QString& where) {
    // The condition is pasted in as it stands, so it must be empty or begin with "and", and its
    // own parameters start at $3. The last day is closed with < $2 + 1 rather than <= $2, so a
    // posting stamped 15:30 on that day is still included.
    return QStringLiteral(
               "select u.Ord, u.SourceID, u.VdcID, u.DocDate as DocDAte, u.DocNum, u.Unit::text as Unit, "
               "u.Cor::text as Cor, coalesce(u.Pul_D_A, 0) as Pul_D_A, coalesce(u.Pul_C_A, 0) as Pul_C_A, "
               "coalesce(u.Price, 0) as Price, coalesce(u.Price_1, 0) as Price_1, u.Prc, u.BarCode, "
               "u.Un_1::text as Un_1, u.Cor_1::text as Cor_1, u.Un_1_ID, u.Cor_1_ID, u.Un_2_ID, "
               "u.Un_2::text as Un_2, u.Cor_2_ID, u.Cor_2::text as Cor_2, u.Un_3::text as Un_3, "
               "u.Cor_3::text as Cor_3, coalesce(u.San_D_A, 0) + coalesce(u.San_C_A, 0) as San, "
               "null::text as Comment, u.TypeDoc, u.TypePay, u.TypeMoney, u.BaseName, u.Valute as "
               "Valute_Num, "
               "u.Curs, u.QivID, u.ChzID from dbo.UnAct u "
               "where u.DocDate >= $1::date and u.DocDate < $2::date + 1") +
           where + QStringLiteral(" order by u.DocDate, u.DocNum, u.Ord");
}

} // namespace

QString postingJournalSql(bool kind, bool unit, bool cor) {
    QString where;
    // The dates are $1 and $2, and a filter takes a number only when it is present: with kind and
    // cor but no unit, cor becomes $4. The caller must push its values in this order and skip the
    // same ones.
    int n = 3;
    if (kind)
        where += QStringLiteral(" and u.VdcID = $%1::uuid").arg(n++);
    if (unit)
        where += QStringLiteral(" and u.Unit = $%1::text::citext").arg(n++);
    if (cor)
        where += QStringLiteral(" and u.Cor = $%1::text::citext").arg(n++);
    return postingStatement(where);
}

QString postingCheckSql(PostingCheck check) {
    QString where;
    switch (check) {
    case PostingCheck::Unbalanced:
    case PostingCheck::NotActive:
        // "is distinct from" keeps postings whose TypeDoc is null, which a plain <> would drop. It
        // limits the postings listed, not those summed: the sums cover a source's postings on
        // every date once one of them falls in the range. Postings without a SourceID cannot match
        // the list.
        if (check == PostingCheck::Unbalanced)
            where += QStringLiteral(" and u.TypeDoc is distinct from 100");
        where += QStringLiteral(" and u.SourceID in (select b.SourceID from dbo.UnAct b "
                                "where b.SourceID in (select s.SourceID from dbo.UnAct s "
                                "where s.DocDate >= $1::date and s.DocDate < $2::date + 1) "
                                "group by b.SourceID "
                                "having sum(coalesce(b.Pul_D_A, 0)) - sum(coalesce(b.Pul_C_A, 0)) <> 0)");
        break;
    // Here the posting and its document must both be dated in the range; HDP03 keeps its date in
    // DateDoc, the other two tables in DocDate. A document whose Closed is null is not listed.
    case PostingCheck::Inactive:
        where += QStringLiteral(" and (u.SourceID in (select d.RowGuid from dbo.Doc01 d where not d.Closed "
                                "and d.DocDate >= $1::date and d.DocDate < $2::date + 1) "
                                "or u.SourceID in (select d.RowGuid from dbo.DocHeader d where not d.Closed "
                                "and d.DocDate >= $1::date and d.DocDate < $2::date + 1) "
                                "or u.SourceID in (select d.RowGuid from dbo.HDP03 d where not d.Closed "
                                "and d.DateDoc >= $1::date and d.DateDoc < $2::date + 1))");
        break;
    case PostingCheck::WithoutSource:
        // A posting is without a document only when no document of that identifier exists at all: the
        // document of a posting in the range may be dated outside it.
        where += QStringLiteral(" and u.SourceID is not null "
                                "and not exists (select 1 from dbo.Doc01 d where d.RowGuid = u.SourceID) "
                                "and not exists (select 1 from dbo.DocHeader d where d.RowGuid = u.SourceID) "
                                "and not exists (select 1 from dbo.HDP03 d where d.RowGuid = u.SourceID) "
                                "and not exists (select 1 from dbo.RLS01 d where d.RowGuid = u.SourceID) "
                                "and not exists (select 1 from dbo.DocInw d where d.RowGuid = u.SourceID)");
        break;
    }
    return postingStatement(where);
}

QString orderTurnoversSql(bool months) {
    const QString key = months ? QStringLiteral("u.Date_Up") : QStringLiteral("u.DocDate::date");
    const QString range = months ? QStringLiteral("u.Date_Up > $1::date and u.Date_Up <= $2::date")
                                 : QStringLiteral("u.DocDate >= $1::date + 1 and u.DocDate < $2::date + 1");
    // The rows' turnovers take the chosen analytics; the correspondents take every posting of their range.
    const QString rows = QStringLiteral("($4::uuid is null or u.Un_1_ID = $4::uuid) "
                                        "and ($5::uuid is null or u.Un_2_ID = $5::uuid)");
    // This filter works inside the statement's own range, so it can narrow the postings but not
    // widen them. Postings without a CorID still count in the turnovers but mark no correspondent
    // as debit or credit.
    const QString cors =
        QStringLiteral("u.DocDate >= $6::date and u.DocDate < $2::date + 1 and u.CorID is not null");
    // The account's currency is looked up once (an init plan, which leaves the postings to parallel
    // workers); a posting in another currency is converted as dbo.PulCur converts it.
    const QString own = QStringLiteral("(select dbo.acc_valute($3::uuid))");
    // The inner select groups by row key and correspondent; the window then spreads the flags and
    // the smallest code over the correspondent's rows, so a row whose own day had only debits
    // still carries C when another day had credits. Correspondents with no debit code come last,
    // since nulls sort last in ascending order.
    return QStringLiteral("select x.DD::text as DD, x.CorID, x.pd::text as pd, x.pc::text as pc, "
                          "x.moved::text as moved, "
                          "x.kd as D, x.kdc as DCor, x.kc as C, x.kcc as CCor, "
                          "dense_rank() over (order by x.kcc, x.CorID) as CRank "
                          "from (select g.*, bool_or(g.d) over w as kd, min(g.dc) over w as kdc, "
                          "bool_or(g.c) over w as kc, min(g.cc) over w as kcc "
                          "from (select %1 as DD, u.CorID, sum(u.Pul_D_A) filter (where %3) as pd, "
                          "sum(u.Pul_C_A) filter (where %3) as pc, "
                          "sum(case when coalesce(u.Valute, 0) = %5 then u.Pul_D_A - u.Pul_C_A "
                          "else dbo.PulCur(u.Valute, u.Curs, u.Pul_D_A - u.Pul_C_A, %5, u.DocDate) end) "
                          "filter (where %3) as moved, bool_or(u.Pul_D_A > 0) filter (where %4) as d, "
                          "min(u.Cor::text) filter (where %4 and u.Pul_D_A > 0) as dc, "
                          "bool_or(u.Pul_C_A <> 0) filter (where %4) as c, "
                          "min(u.Cor::text) filter (where %4 and u.Pul_C_A <> 0) as cc "
                          "from dbo.UnAct u where u.UnitID = $3::uuid and %2 group by 1, 2) g "
                          "window w as (partition by g.CorID)) x "
                          "order by x.kdc, x.CorID, x.DD")
        .arg(key, range, rows, cors, own);
}

QString orderMaskCorrespondentsSql(bool debit) {
    // A code written in the mask wins over the object's own, and the left join keeps a member
    // whose object does not exist.
    return QStringLiteral(
               "select m.MskID, coalesce(m.CodeMsk::text, o.Code::text) as Cor from dbo.Object_Msk m "
               "left join dbo.Object o on o.RowGuid = m.MskID "
               "where m.MasterID = '%1' and m.CodeID = $1::uuid order by m.Ord")
        .arg(debit ? QStringLiteral("LISTCRT") : QStringLiteral("LISTDBT"));
}

// A chain of named steps: a tells how the account is kept, o is the opening net, t holds the
// turnovers per row with a column for each correspondent, and r is the full calendar with the
// running net. The two counts should equal the lengths of $6 and $7.
QString journalOrderSql(bool months, int debitCount, int creditCount) {
    QString cols;
    QString out;
    QString kept; // the turnover columns carried through the running balance
    for (int i = 1; i <= debitCount; ++i) {
        // Array places count from 1 but columns from 2: for debitCount 2, $6[1] fills D_2 and
        // $6[2] fills D_3. A correspondent absent from the array gets no column, though its
        // turnover still enters pd and pc.
        cols +=
            QStringLiteral(", sum(x.pd) filter (where x.CorID = ($6::uuid[])[%1]) as D_%2").arg(i).arg(i + 1);
        out += QStringLiteral(", coalesce(r.D_%1, 0) as D_%1").arg(i + 1);
        kept += QStringLiteral(", t.D_%1").arg(i + 1);
    }
    for (int i = 1; i <= creditCount; ++i) {
        cols +=
            QStringLiteral(", sum(x.pc) filter (where x.CorID = ($7::uuid[])[%1]) as C_%2").arg(i).arg(i + 1);
        out += QStringLiteral(", coalesce(r.C_%1, 0) as C_%1").arg(i + 1);
        kept += QStringLiteral(", t.C_%1").arg(i + 1);
    }
    // The balance at the end of a row. An account kept in one cell (no analytics, no prices) carries its
    // opening forward by the rows' turnovers, split as its type splits a balance; any other asks the
    // balance cells row by row.
    const QString step = months ? QStringLiteral("1 month") : QStringLiteral("1 day");
    // The balance cells at the end of the month (5) or of the day (31); their debit and credit parts are
    // what T_Pul gives in modes 5/6 and 31/41, and their difference is the net balance.
    const QString kind = months ? QStringLiteral("5") : QStringLiteral("31");
    // The calendar gives a row to a day or month without postings, and the net runs on over it: an
    // opening of 100 followed by moved 50, nothing and -30 gives 150, 150 and 120. Turnovers are
    // joined by equal date, so a DD that is not a generated date would be lost. The cardinality
    // tests are true for any non-null array; they keep $6 and $7 mentioned, and so typed, when a
    // count is 0.
    QString sql =
        QStringLiteral("with a as materialized (select dbo.MskCount('ACCOUNTAGENT', $3::uuid) = 0 and not "
                       "dbo.acc_keyed($3::uuid) "
                       "as single, dbo.acc_type($3::uuid) as typ), "
                       "o as materialized (select coalesce(sum(c.dsum - c.csum), 0) as net "
                       "from dbo.saldo_cells($3::uuid, $4::uuid, $5::uuid, null, null, $1::date, %1) c), "
                       "t as (select x.DD, sum(x.pd) as pd, sum(x.pc) as pc, sum(x.moved) as moved")
            .arg(kind) +
        cols +
        QStringLiteral(" from unnest($8::date[], $9::uuid[], $10::numeric[], $11::numeric[], $12::numeric[]) "
                       "x(DD, CorID, pd, pc, moved) "
                       "where cardinality($6::uuid[]) >= 0 and cardinality($7::uuid[]) >= 0 group by 1), "
                       "r as (select d.DD, t.pd, t.pc") +
        kept +
        QStringLiteral(
            ", o.net + coalesce(sum(t.moved) over (order by d.DD), 0) as net "
            "from (select g::date as DD from generate_series($1::date, $2::date, interval '%1') g) d "
            "left join t on t.DD = d.DD cross join o) ")
            .arg(step);
    // The lateral part is an aggregate without group by, so it returns one row even where its
    // condition fails and no row of r is lost. An account kept in one cell takes the split of the
    // running net instead.
    const QString balance =
        QStringLiteral(
            ", case when a.single then dbo.acc_split_d(r.net, a.typ, false) else b.d end as Pul_D_E, "
            "case when a.single then dbo.acc_split_c(r.net, a.typ, false) else b.c end as Pul_C_E "
            "from r cross join a "
            "left join lateral (select coalesce(sum(c.dsum), 0) as d, coalesce(sum(c.csum), 0) as c "
            "from dbo.saldo_cells($3::uuid, $4::uuid, $5::uuid, null, null, r.DD, %1) c "
            "where not a.single) b on true ")
            .arg(kind);
    // Days without turnover are dropped after the running net is computed, so hiding them leaves
    // later balances intact. Months are all kept.
    if (!months)
        return sql + QStringLiteral("select r.DD, coalesce(r.pd, 0) as Pul_D, coalesce(r.pc, 0) as Pul_C") +
               out + balance +
               QStringLiteral("where r.DD = $1::date or coalesce(r.pd, 0) <> 0 or coalesce(r.pc, 0) <> 0 "
                              "order by 1");
    return sql +
           QStringLiteral(
               "select r.DD, coalesce((select o.Title from dbo.Object o where o.ClassID = 'MONTH' "
               "and o.Code = to_char(r.DD, 'MM')::citext limit 1), (array['Январь', 'Февраль', 'Март', "
               "'Апрель', 'Май', 'Июнь', 'Июль', 'Август', 'Сентябрь', 'Октябрь', 'Ноябрь', "
               "'Декабрь'])[extract(month from r.DD)::int]) || '-' || to_char(r.DD, 'YYYY') as TitleDate, "
               "coalesce(r.pd, 0) as Pul_D, coalesce(r.pc, 0) as Pul_C") +
           out + balance + QStringLiteral("order by 1");
}

QString journalOrderDocumentsSql(bool months) {
    // Amounts are summed per document and pair of codes, so one document can take several rows.
    // The month form starts at $2 itself, not at the first day of its month.
    return QStringLiteral("select u.SourceID, u.DocDate as DocDAte, u.DocNum, u.Unit::text as Unit, "
                          "u.Cor::text as Cor, dbo.ObjectTitle(1, u.VdcID) as Title, u.TypeDoc, "
                          "coalesce(sum(u.Pul_D_A), 0) as Pul_D_A, coalesce(sum(u.Pul_C_A), 0) as Pul_C_A "
                          "from dbo.UnAct u where u.UnitID = $1::uuid and ") +
           (months ? QStringLiteral("u.DocDate >= $2::date and u.DocDate < dbo.DateLast('m', $2::date) + 1")
                   : QStringLiteral("u.DocDate >= $2::date and u.DocDate < $2::date + 1")) +
           QStringLiteral(" and ($3::uuid is null or dbo.MskPart('LISTCRT', $3::uuid, u.Cor::text) = 1) "
                          "group by u.TypeDoc, u.VdcID, u.SourceID, u.DocDate, u.DocNum, u.Unit::text, "
                          "u.Cor::text order by u.DocDate, u.DocNum");
}

QString chessPairsSql(bool debit) {
    // The inner min is the code of one pair; the outer min gives all pairs of the account one
    // common Code, so its rows stay together even if its postings carry different codes.
    return QStringLiteral("select u.UnitID, u.CorID, min(u.Unit::text) as Unit, sum(%1)::text as S, "
                          "min(min(u.Unit::text)) over (partition by u.UnitID) as Code from dbo.UnAct u "
                          "where u.DocDate >= $1::date and u.DocDate < $2::date + 1 "
                          "group by u.UnitID, u.CorID order by Code, u.UnitID")
        .arg(debit ? QStringLiteral("u.Pul_D_A") : QStringLiteral("u.Pul_C_A"));
}

QString chessSheetSql(int accountCount) {
    QString cols;
    for (int i = 1; i <= accountCount; ++i)
        cols += QStringLiteral(", coalesce(sum(t.S) filter (where t.CorID = ($4::uuid[])[%1]), 0) as A_%1")
                    .arg(i);
    // unnest reads the four arrays in step and pads a short one with nulls, so they must agree in
    // length and order. A_Sum takes every pair of the account, also those outside $4: 100 and 50
    // in columns plus 25 elsewhere gives 175.
    return QStringLiteral("select t.UnitID, min(t.Unit) as Unit") + cols +
           QStringLiteral(
               ", coalesce(sum(t.S), 0) as A_Sum "
               "from unnest($1::uuid[], $2::uuid[], $3::text[], $5::numeric[]) t(UnitID, CorID, Unit, S) "
               "group by t.UnitID order by 2");
}

QString arrayLiteral(const QStringList& values) {
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += u',';
        // A null is written bare, because a quoted NULL would be read as text; an empty string
        // goes on and becomes a pair of quotes.
        if (values[i].isNull()) {
            out += QStringLiteral("NULL");
            continue;
        }
        QString v = values[i];
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // put before a quote would be doubled too and the quote would end the element.
        v.replace(u'\\', QStringLiteral("\\\\"));
        v.replace(u'"', QStringLiteral("\\\""));
        out += u'"' + v + u'"';
    }
    return out + u'}';
}

} // namespace zelm::gastrel
