/*
 * Builds the SQL texts of the ledger window's sheets, lists and tree; nothing is run here. In each
 * statement $1 is the first day of the month: balances and most postings are found by Date_Up
 * equal to it, the others by document dates from it up to a month later. The meaning of $2 and $3
 * differs between statements, and some conditions add a parameter, so the caller must bind
 * according to the variant it asked for. The shared fragments for money and currency also use $1,
 * $2 and $3 and fit only statements that number them the same way.
 */
#include "GlkSql.h"

namespace zelm::gastrel {

namespace {

// The routine's row as the window shows it: the account type as a number.
const QString trialColumns = QStringLiteral(
    "select t.UnitID, t.Unit::text as Unit, t.Title, "
    "case when t.TypeAccount ~ '^\\s*-?[0-9]{1,9}\\s*$' then trim(t.TypeAccount)::int end as TypeAccount, ");

// Each name serves both as the column read from dbo.UnSaldo and as the alias in the result.
const QString moneyColumns[] = {QStringLiteral("Pul_D_S"), QStringLiteral("Pul_C_S"),
                                QStringLiteral("Pul_D_A"), QStringLiteral("Pul_C_A"),
                                QStringLiteral("Pul_D_E"), QStringLiteral("Pul_C_E")};

// The six money amounts of balance rows converted from the account's currency; grouped sums them first.
QString convertedMoney(bool grouped) {
    // Each piece begins with a comma, so the text goes straight after a finished column list. It
    // refers to s and v.cur, so the statement has to read dbo.UnSaldo as s and join
    // accountCurrency. With grouped, Pul_D_S becomes dbo.PulCur over sum(s.Pul_D_S), one
    // conversion per group instead of one per balance row.
    QString text;
    for (const QString& f : moneyColumns) {
        const QString amount = grouped ? QStringLiteral("sum(s.%1)").arg(f) : QStringLiteral("s.%1").arg(f);
        text +=
            QStringLiteral(", coalesce(dbo.PulCur(v.cur, 0, %1, $2::int, $1::date), 0) as %2").arg(amount, f);
    }
    return text;
}

// The subselect gives exactly one row, so the cross join adds the currency to each balance row
// without changing their number. An account with no VALUTE value counts as currency 0.
const QString accountCurrency =
    QStringLiteral(" cross join (select coalesce(dbo.GetIvl($3::uuid, 'VALUTE'), 0) as cur) v ");

// A posting's amount (column %1 of UnAct u) in currency $2 as dbo.PulCur gives it: unchanged in that
// currency, else at the posting's own rate (or its currency's rate of the day) over $2's rate of the day.
// The rates of $2 for the days of the month $1 are read once, before the postings (an init plan, which
// leaves the statement free to run in parallel).
const QString convertedAmount = QStringLiteral(
    "case when coalesce(u.Valute, 0) = coalesce($2::int, 0) then u.%1 when u.%1 = 0 then 0.0000 "
    "else round(u.%1 * case when u.Curs > 0 then u.Curs::numeric when coalesce(u.Valute, 0) = 0 "
    "then 1::numeric else dbo.GetRate(u.Valute, u.DocDate)::numeric end "
    "/ (select array_agg(case when coalesce($2::int, 0) = 0 then 1::numeric "
    "else dbo.GetRate($2::int, d)::numeric end order by d) from generate_series($1::date, "
    "$1::date + interval '1 month' - interval '1 day', interval '1 day') d)"
    "[extract(day from u.DocDate)::int], 4) end");

} // namespace

// The single-currency flag outranks the number: with it set, currency 5 still gives Single.
// Without it 0 gives Own and 5 gives Chosen.
TrialVariant trialVariant(bool valuteSingle, int currency) {
    if (valuteSingle)
        return TrialVariant::Single;
    return currency == 0 ? TrialVariant::Own : TrialVariant::Chosen;
}

// Only the Chosen text has a $2; the others pass a literal 0 to dbo.TrialBalance and take the
// month alone. In Chosen the left join keeps accounts without postings in the month, with
// turnovers of 0, and Flg is false throughout.
QString trialBalanceSql(TrialVariant variant) {
    // The stored monthly balances carry each posting already converted to its account's currency, so
    // the single and own-currency variants read them as they are.
    if (variant != TrialVariant::Chosen)
        return trialColumns +
               QStringLiteral(
                   "t.Flg, t.Pul_D_S, t.Pul_C_S, t.Pul_D_A, t.Pul_C_A, t.Pul_D_E, t.Pul_C_E, t.VLT, "
                   "t.Valute from dbo.TrialBalance($1::date, 0) t order by t.Unit");
    // Balances converted at the month's rate, turnovers at each posting's own rate over the documents
    // dated in the month (their postings are those of the month's key).
    return trialColumns +
           QStringLiteral("false as Flg, t.Pul_D_S, t.Pul_C_S, coalesce(a.d, 0) as Pul_D_A, "
                          "coalesce(a.c, 0) as Pul_C_A, t.Pul_D_E, t.Pul_C_E, t.VLT, t.Valute "
                          "from dbo.TrialBalance($1::date, $2::int) t left join (select u.UnitID, sum(") +
           convertedAmount.arg(QStringLiteral("Pul_D_A")) + QStringLiteral(") as d, sum(") +
           convertedAmount.arg(QStringLiteral("Pul_C_A")) + QStringLiteral(") as c from dbo.UnAct u ") +
           QStringLiteral("where u.Date_Up = $1::date "
                          "group by u.UnitID) a on a.UnitID = t.UnitID order by t.Unit");
}

// $3 exists only when a single account is asked for. Codes "Ab" and "AB" with the same identifiers
// leave the inner sum as two rows and the outer one as a single row. Amounts are converted before
// they are summed: a posting of 100 at its own rate of 12, against a rate of 4 for $2 that day,
// adds 300.
QString correspondenceSql(bool allAccounts) {
    // The postings are summed first by the codes as written and then by the codes as the grid groups them
    // (case-insensitive), which is cheap on the few rows left.
    return QStringLiteral(
               "select c.UnitID, c.CorID, c.Unit::citext::text as Unit, c.Cor::citext::text as Cor, "
               "coalesce(sum(c.d), 0) as Pul_D_A, coalesce(sum(c.c), 0) as Pul_C_A from ("
               "select u.UnitID, u.CorID, u.Unit::text as Unit, u.Cor::text as Cor, sum(") +
           convertedAmount.arg(QStringLiteral("Pul_D_A")) + QStringLiteral(") as d, sum(") +
           convertedAmount.arg(QStringLiteral("Pul_C_A")) + QStringLiteral(") as c from dbo.UnAct u ") +
           QStringLiteral("where u.Date_Up = $1::date") +
           (allAccounts ? QString() : QStringLiteral(" and u.UnitID = $3::uuid")) +
           QStringLiteral(" group by u.UnitID, u.CorID, u.Unit::text, u.Cor::text) c "
                          "group by c.UnitID, c.CorID, c.Unit::citext, c.Cor::citext "
                          "order by c.Unit::citext, c.Cor::citext");
}

// $1, $2 and $3 are the month, the currency and the account; $4 exists only when limit is Un1 or
// Un2, so it must be bound just then. documentCode puts the second analytic's code into the column
// named Un_1, while Un_1_ID stays the first one's.
QString analyticRowsSql(RowLimit limit, SecondTitle second, bool fixedAssets, bool documentCode) {
    QString title2;
    // A case must set title2, because an empty text would leave "as Title_Un_2" without an
    // expression and the statement would not parse.
    switch (second) {
    case SecondTitle::Empty:
        title2 = QStringLiteral("''::text");
        break;
    case SecondTitle::Title:
        title2 = QStringLiteral("dbo.ObjectTitle(1, s.Un_2_ID)");
        break;
    case SecondTitle::Code:
        title2 = QStringLiteral("s.Un_2::text");
        break;
    case SecondTitle::Document:
        title2 = QStringLiteral("dbo.DocTitle(s.Un_2_ID)");
        break;
    }
    QString sql =
        QStringLiteral("select s.Ord, s.UnitID, s.Unit::text as Unit, s.Un_1_ID, %1 as Un_1, s.Un_2_ID, "
                       "s.Un_2::text as Un_2, s.Un_3::text as Un_3, coalesce(s.Price, 0) as Price, "
                       "''::text as Title_Measure, dbo.ObjectTitle(1, %2) as Title_Un_1, %3 as Title_Un_2, "
                       "s.Un_3::text as Title_Un_3, coalesce(s.San_D_S, 0) as San_D_S, "
                       "coalesce(s.San_D_A, 0) as San_D_A, coalesce(s.San_C_A, 0) as San_C_A, "
                       "coalesce(s.San_D_E, 0) as San_D_E")
            .arg(documentCode ? QStringLiteral("s.Un_2::text") : QStringLiteral("s.Un_1::text"),
                 fixedAssets ? QStringLiteral("dbo.F_OsGoodsID(s.Un_1_ID)") : QStringLiteral("s.Un_1_ID"),
                 title2);
    // Must follow the last column directly, as the text brings its own leading comma, and must
    // come before the from part.
    sql += convertedMoney(false);
    // $3 serves twice, for the account's currency and for the row filter, so the amounts are
    // converted from the currency of the same account whose rows are read.
    sql += QStringLiteral(" from dbo.UnSaldo s") + accountCurrency +
           QStringLiteral("where s.Date_Up = $1::date and s.UnitID = $3::uuid");
    if (limit == RowLimit::Un1)
        sql += QStringLiteral(" and s.Un_1_ID = $4::uuid");
    else if (limit == RowLimit::Un2)
        sql += QStringLiteral(" and s.Un_2_ID = $4::uuid");
    // The text ends without an order by, so the order of the rows is not fixed here.
    return sql;
}

// One row per first analytic, summed over the rows below it. v.cur is in the group by because it
// stands beside the sums in the conversion, and as it has one value it splits no group. An
// analytic stored under two Un_1 codes gives two rows.
QString analyticGroupedSql() {
    return QStringLiteral("select s.UnitID, s.Un_1_ID, s.Un_1::text as Un_1, "
                          "dbo.ObjectTitle(1, s.Un_1_ID) as Title_Un_1") +
           convertedMoney(true) + QStringLiteral(" from dbo.UnSaldo s") + accountCurrency +
           QStringLiteral("where s.Date_Up = $1::date and s.UnitID = $3::uuid "
                          "group by s.UnitID, s.Un_1_ID, s.Un_1, v.cur");
}

// The series gives a row for each day, with or without postings: from 1 February 2024 it runs to
// the 29th, 29 rows. Turnovers take documents from d up to but not including the next day, so a
// time of day in DocDate does no harm. The last argument of dbo.P_Pul tells the four balance
// columns apart, and the amounts are summed as stored, without conversion.
QString terminalDaysSql() {
    return QStringLiteral("select d::date as Day, "
                          "coalesce(dbo.P_Pul(0, $2::uuid, $3::uuid, null, null, 0, d, 30), 0) as Pul_D_S, "
                          "coalesce(dbo.P_Pul(0, $2::uuid, $3::uuid, null, null, 0, d, 40), 0) as Pul_C_S, "
                          "coalesce((select sum(a.Pul_D_A) from dbo.UnAct a where a.DocDate >= d and "
                          "a.DocDate < d + interval '1 day' "
                          "and a.UnitID = $2::uuid and a.Un_1_ID = $3::uuid), 0) as Pul_D_A, "
                          "coalesce((select sum(a.Pul_C_A) from dbo.UnAct a where a.DocDate >= d and "
                          "a.DocDate < d + interval '1 day' "
                          "and a.UnitID = $2::uuid and a.Un_1_ID = $3::uuid), 0) as Pul_C_A, "
                          "coalesce(dbo.P_Pul(0, $2::uuid, $3::uuid, null, null, 0, d, 31), 0) as Pul_D_E, "
                          "coalesce(dbo.P_Pul(0, $2::uuid, $3::uuid, null, null, 0, d, 41), 0) as Pul_C_E "
                          "from generate_series($1::date, $1::date + interval '1 month' - interval '1 day', "
                          "interval '1 day') d "
                          "order by 1");
}

// $2 is the account and $3 the card. The union matches columns by position, so the DocSum of a
// dbo.Doc01 document comes out under Sum_Change, and its own DocSum column is null. The lateral
// sums have no group by and so return one row each, which keeps a document without postings in the
// list with zeros. Sum_B is Sum_N less the change: 50 and 20 give 30.
QString discountCardSql() {
    return QStringLiteral(
        "select h.Rowguid, h.DocDate, h.DocNum, h.DocSum, coalesce(h.Sum_2, 0) as Sum_2, "
        "dbo.ObjectTitle(1, h.VDCID) as Title_Vdc, coalesce(dbo.GetFvl(h.Rowguid, 'CHANGETOBALL'), "
        "0)::numeric "
        "as Sum_Change, n.Sum_N, c.Sum_C, coalesce(n.Sum_N - coalesce(dbo.GetFvl(h.Rowguid, 'CHANGETOBALL'), "
        "0)"
        "::numeric, 0) as Sum_B "
        "from dbo.DocHeader h "
        "cross join lateral (select coalesce(sum(a.Pul_C_A), 0) as Sum_N from dbo.UnAct a where a.SourceID = "
        "h.Rowguid and a.UnitID = $2::uuid and a.TypeDoc = 331) n "
        "cross join lateral (select coalesce(sum(a.Pul_D_A), 0) as Sum_C from dbo.UnAct a where a.SourceID = "
        "h.Rowguid and a.UnitID = $2::uuid and a.TypeDoc = 311) c "
        "where h.TypeDoc in (331, 311) and h.Closed and h.DocDate >= $1::date "
        "and h.DocDate < $1::date + interval '1 month' and h.CardID = $3::uuid "
        "union all "
        "select d.Rowguid, d.DocDate, d.DocNum, null, null, dbo.ObjectTitle(1, d.VdcID), d.DocSum, null, "
        "null, null "
        "from dbo.Doc01 d where d.TypeDoc in (13, 10) and d.Closed and d.DocDate >= $1::date "
        "and d.DocDate < $1::date + interval '1 month' and d.CorID = $2::uuid and d.Cor_1_ID = $3::uuid");
}

QString treeObjectsSql(int level) {
    return QStringLiteral("select o.RowGuid, o.Code::text as Code, o.Title from dbo.Object o "
                          "where o.RowGuid in (select s.%1 from dbo.UnSaldo s where s.Date_Up = $1::date "
                          "and s.UnitID = $2::uuid) order by o.Title")
        .arg(level == 2 ? QStringLiteral("Un_2_ID") : QStringLiteral("Un_1_ID"));
}

} // namespace zelm::gastrel
