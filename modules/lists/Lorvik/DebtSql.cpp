/*
 * Composes the three statements of the debt levels and collects their parameters; nothing is
 * executed here. The scope statement has to be run first, because its month and accounts must
 * stand in DebtArgs before the totals or the documents are asked for. Those two share the choice
 * of counting balance rows and the counterparty filter. Each builder keeps one SqlParams, passes
 * it to the helpers and weaves the placeholders they get back into the text, so a text is valid
 * only together with the values collected beside it.
 */
#include "DebtSql.h"

#include "runtime/SqlParams.h"

#include <QRegularExpression>

namespace zelm::lorvik {

namespace {

bool debtors(const DebtArgs& a) {
    return a.side == DebtSide::Debtors;
}

// Decides between search by code and by title: "0123" is a code, while "12a" and an empty text go
// to the title search.
bool digitsOnly(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// The counterparty c's filter: the toolbar's codes on a load, the typed text on a search.
QString counterpartyFilter(const DebtArgs& a, SqlParams& p, const QString& c) {
    QString where;
    // A search ignores the toolbar's codes altogether and returns before they are looked at.
    if (a.search) {
        const QString text = p.add(Variant(a.text.trimmed()));
        where =
            digitsOnly(a.text.trimmed())
                ? QStringLiteral(" and starts_with(%1.Code::text, %2)").arg(c, text)
                : QStringLiteral(" and strpos(lower(coalesce(%1.Title, '')), lower(%2)) > 0").arg(c, text);
        return where;
    }
    // A blank box adds neither a condition nor a parameter, so the values never hold one that the
    // text does not use.
    if (!a.group.trimmed().isEmpty())
        where += QStringLiteral(" and dbo.GetRvlCode(%1.RowGuid, 'GROUP') = %2")
                     .arg(c, p.add(Variant(a.group.trimmed())));
    if (!a.ter.trimmed().isEmpty())
        where += QStringLiteral(" and dbo.GetRvlCode(%1.RowGuid, 'TERID') = %2")
                     .arg(c, p.add(Variant(a.ter.trimmed())));
    if (!a.agent.trimmed().isEmpty())
        where += QStringLiteral(" and dbo.ObjectCode(dbo.HuxAgent(%1.RowGuid)) = %2")
                     .arg(c, p.add(Variant(a.agent.trimmed())));
    return where;
}

// The balance rows that count: of the month, on the accounts of the side's theme, of counterparties, above 0.
// The month and the accounts are values, not subqueries, so that the server plans for the rows they give.
QString countingRows(const DebtArgs& a, SqlParams& p, const QString& filter) {
    // C++ does not fix which of the two add calls runs first, so only the returned placeholder
    // ties a value to its place. An invalid month becomes null, which equals no Date_Up, and empty
    // accounts become the empty array "{}", which no UnitID matches; either way the statement is
    // valid and finds nothing.
    return QStringLiteral(
               "select s.UnitID, s.Un_1_ID, s.Un_2_ID, s.%1 as amount"
               " from dbo.UnSaldo s join dbo.Object c on c.RowGuid = s.Un_1_ID and c.ClassID = 'CONTRAGENT'"
               " where s.Date_Up = %2::date and s.UnitID = any(%3::uuid[]) and s.%1 > 0%4")
        .arg(debtors(a) ? QStringLiteral("Pul_D_E") : QStringLiteral("Pul_C_E"),
             p.add(a.month.isValid() ? Variant::fromDate(a.month) : Variant::null()),
             p.add(Variant(a.accounts.isEmpty() ? QStringLiteral("{}") : a.accounts)), filter);
}

// The seven buckets over the rows' age and amount; a row of no age goes into the first when told, else
// into none.
QString buckets(bool noAgeFirst) {
    // With amounts 100 aged 5, 50 aged 20 and 30 without an age, S_7 is 130 and S_21 is 50 when
    // noAgeFirst is set; otherwise S_7 is 100 and the 30 is left out. A negative age, from a
    // document dated after the reference day, also falls into the first bucket.
    const QString first = noAgeFirst ? QStringLiteral("age <= 7 or age is null") : QStringLiteral("age <= 7");
    const QString conditions[] = {first,
                                  QStringLiteral("age between 8 and 14"),
                                  QStringLiteral("age between 15 and 21"),
                                  QStringLiteral("age between 22 and 30"),
                                  QStringLiteral("age between 31 and 60"),
                                  QStringLiteral("age between 61 and 90"),
                                  QStringLiteral("age > 90")};
    QString out;
    // The conditions pair with debtBuckets by index, so both arrays must keep the same order. Each
    // piece starts with a comma because the result is appended to a column already in the select
    // list.
    for (int i = 0; i < 7; ++i)
        out += QStringLiteral(", coalesce(sum(amount) filter (where %1), 0)::numeric(19, 4) as %2")
                   .arg(conditions[i], QString::fromLatin1(debtBuckets[i]));
    return out;
}

// For 10 February 2024 this gives 29 February 2024.
QDate monthEnd(const QDate& day) {
    return QDate(day.year(), day.month(), day.daysInMonth());
}

} // namespace

DebtSql debtScopeSql(const DebtArgs& a) {
    // The earlier of two months is taken: a working date of 15 May with LastMonth at 1 March gives
    // 1 March, and with LastMonth at 1 June it gives 1 May. The placeholders are written by hand
    // here, so the order of the values must match $1 and $2. The accounts leave as the text of an
    // array, which countingRows casts back to uuid[].
    return {QStringLiteral("select least(date_trunc('month', $1::date)::date, h.LastMonth),"
                           " array(select o.RowGuid from dbo.Object o where o.ClassID = 'ACCOUNT'"
                           " and dbo.TemaMskID($2, o.RowGuid) = 1 order by o.RowGuid)::text"
                           " from dbo.SaldoHorizon h"),
            {Variant::fromDate(a.workDate),
             Variant(debtors(a) ? QStringLiteral("A_62") : QStringLiteral("A_60"))}};
}

// The two searches and loads differ only in how a row is aged, what the total sums and how rows
// are grouped; these pieces are chosen first and then set into one common frame.
DebtSql debtTotalsSql(const DebtArgs& a) {
    SqlParams p;
    const QString filter = counterpartyFilter(a, p, QStringLiteral("c"));
    const QString rows = countingRows(a, p, filter);
    QString aged;
    QString total;
    QString grouping = QStringLiteral("Un_1_ID");
    if (a.search) {
        // Aged to the month end; every balance counts in the total.
        aged = QStringLiteral("select r.*, %1::date - h.DocDate::date as age from (%2) r"
                              " left join dbo.DocHeader h on h.Rowguid = r.Un_2_ID")
                   .arg(p.add(Variant::fromDate(monthEnd(a.workDate))), rows);
        total = QStringLiteral("coalesce(sum(amount), 0)");
    } else if (debtors(a)) {
        // Aged to today by the document of any kind; a balance without one is in no bucket and no total.
        aged = QStringLiteral("select r.*, current_date - coalesce(h.DocDate, case when r.Un_2_ID is not null"
                              " then dbo.DocDate(r.Un_2_ID) end)::date as age from (%1) r"
                              " left join dbo.DocHeader h on h.Rowguid = r.Un_2_ID")
                   .arg(rows);
        // A group whose balances all lack an age still gives a row, with 0 in the buckets and in
        // the total, because the sum over no rows is null and coalesce turns it into 0.
        total = QStringLiteral("coalesce(sum(amount) filter (where age is not null), 0)");
        grouping = QStringLiteral("UnitID, Un_1_ID");
    } else {
        aged = QStringLiteral("select r.*, current_date - h.DocDate::date as age from (%1) r"
                              " left join dbo.DocHeader h on h.Rowguid = r.Un_2_ID")
                   .arg(rows);
        total = QStringLiteral("coalesce(sum(amount), 0)");
    }
    // Keeps the buckets in step with S_Total: where the total counts balances without an age, the
    // first bucket takes them; where the total leaves them out, so do the buckets.
    const bool noAgeFirst = a.search || !debtors(a);
    // The sums are finished in the inner select before names are joined, so the titles need not be
    // grouped. The left joins keep counterparties that have no territory or sales agent.
    const QString sql =
        QStringLiteral(
            "select t.AgentId, c.Code::text as Code, c.Title, ter.Title as CodeTer, ag.Title as TorgAgent,"
            " t.S_7, t.S_14, t.S_21, t.S_30, t.S_60, t.S_90, t.S_91, t.S_Total"
            " from (select Un_1_ID as AgentId%1, %2::numeric(19, 4) as S_Total from (%3) x group by %4) t"
            " join dbo.Object c on c.RowGuid = t.AgentId"
            " left join dbo.VarRvl rt on rt.MasterID = c.RowGuid and rt.FieldName = 'TERID'"
            " left join dbo.Object ter on ter.RowGuid = rt.RVL"
            " left join dbo.VarRvl ra on ra.MasterID = c.RowGuid and ra.FieldName = 'TORGAGENTCLIENT'"
            " left join dbo.Object ag on ag.RowGuid = ra.RVL"
            " order by c.Code, c.RowGuid")
            .arg(buckets(noAgeFirst), total, aged, grouping);
    return {sql, p.values};
}

DebtSql debtDocumentsSql(const DebtArgs& a) {
    SqlParams p;
    const QString workDate = p.add(Variant::fromDate(a.workDate));
    // The balance rows are taken without a counterparty filter; the filters below test the
    // document's own counterparty instead.
    const QString rows = countingRows(a, p, QString());
    QString docSum = QStringLiteral("h.DocSum");
    // The currency is added as a parameter only in this case, since the plain DocSum has no place
    // for it.
    if (debtors(a) && !a.search)
        docSum =
            QStringLiteral("dbo.PulCur(h.Rate, 0, h.DocSum, %1, h.DocDate)").arg(p.add(Variant(a.currency)));
    QString filter;
    if (a.search) {
        const QString text = p.add(Variant(a.text.trimmed()));
        filter = digitsOnly(a.text.trimmed())
                     ? QStringLiteral(" and starts_with(coalesce(h.Agent::text, ''), %1)").arg(text)
                     : QStringLiteral(
                           " and strpos(lower(coalesce(dbo.ObjectTitle(1, h.AgentID), '')), lower(%1)) > 0")
                           .arg(text);
    } else {
        // The shared filter needs a row of dbo.Object under its alias, so it is wrapped in an
        // exists on the document's counterparty. With all boxes blank the filter is empty and the
        // wrapping is left out.
        filter = counterpartyFilter(a, p, QStringLiteral("g"));
        if (!filter.isEmpty())
            filter = QStringLiteral(" and exists (select 1 from dbo.Object g where g.RowGuid = h.AgentID%1)")
                         .arg(filter);
    }
    // Applies on top of either filter, narrowing a load or a search to one counterparty.
    if (!a.agentId.isBlank())
        filter += QStringLiteral(" and h.AgentID = %1::uuid").arg(p.add(a.agentId));
    // The "in" lists a document once even when several balance rows point to it.
    const QString sql =
        QStringLiteral(
            "select h.Rowguid as RowGuid, h.DocDate, h.AgentID as AgentId, h.TypePay,"
            " h.DateReal::date as CREDITDATE, (dbo.DateLast('m', %1::timestamp) - h.DocDate::date)::integer"
            " as DayCredit, h.DocNum, dbo.DocPaySum(h.Rate, h.Rowguid)::numeric(19, 4) as SumRel,"
            " (%2)::numeric(19, 4) as DocSum"
            " from dbo.DocHeader h where h.Closed and h.Rowguid in (select r.Un_2_ID from (%3) r)%4"
            " order by h.AgentID, h.DocDate, h.Rowguid")
            .arg(workDate, docSum, rows, filter);
    return {sql, p.values};
}

} // namespace zelm::lorvik
