/*
 * Runs the maintenance operations on one counterparty's balances and documents, mostly by calling
 * stored procedures of the database. Each public operation that writes does so in one transaction:
 * a failed statement becomes an exception and leaves before the commit, so several steps take
 * effect together. Months are passed around as their first day, and runUpkeep checks the period
 * lock before it changes anything.
 */
#include "HuxUpkeep.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace zelm::hux {

namespace {

// The caller's query object is reused, so each call replaces both its SQL and its parameters.
void exec(db::Query& q, const QString& sql, std::vector<Variant> params) {
    q.setSql(sql);
    q.setParams(std::move(params));
    if (!q.exec())
        throw db::DbException(q.lastError());
}

Variant day(const QDate& d) {
    return Variant(d.toString(Qt::ISODate));
}

// The user's period lock: a month other than today's is closed to a user locked to today.
void periodCheck(db::Query& q, const QDate& month) {
    const QDate today = QDate::currentDate();
    // Within the current month today itself is probed, because the first of the month could fall
    // outside a lock to today. On 15 May, May is checked as 15 May but April as 1 April.
    const QDate probe = today.year() == month.year() && today.month() == month.month() ? today : month;
    exec(q, QStringLiteral("select dbo.period_check($1::timestamp)"), {day(probe)});
}

// Recalculates one month, from the given first day to the last day worked out on the server: 1
// February gives 28 or 29 February.
void recalc(db::Query& q, const Variant& hux, const QDate& month) {
    exec(q,
         QStringLiteral("call dbo.Calc_Un_3_ID(null, $1::uuid, null, null, $2::date, "
                        "(date_trunc('month', $2::date) + interval '1 month - 1 day')::date)"),
         {hux, day(month)});
}

// The distinct currencies of the month's balance rows outside the commission account.
int setOffCurrencies(db::Query& q, const Variant& hux, const QDate& month) {
    // "is distinct from" also keeps rows without a unit, which a plain inequality would drop. Rows
    // without a currency form a group of their own and count as one; no rows at all give 0.
    q.setSql(QStringLiteral("select count(*) from (select dbo.GetIvl(UnitID, 'VALUTE') from dbo.UnSaldo "
                            "where Date_Up = $2::date and Un_1_ID = $1::uuid "
                            "and UnitID is distinct from dbo.TemaUnitID('A_45') group by 1) x"));
    q.setParams({hux, day(month)});
    if (!q.open())
        throw db::DbException(q.lastError());
    return q.value(0).toInt();
}

} // namespace

QList<QDate> recalcMonths(db::Connection& db, const Variant& hux, const QDate& upTo) {
    db::Query q(db);
    q.setSql(QStringLiteral("select min(Date_Up)::text from dbo.UnAct where Un_1_ID = $1::uuid"));
    q.setParams({hux});
    if (!q.open())
        throw db::DbException(q.lastError());
    QList<QDate> months;
    // min() returns a row even when there is nothing to aggregate, so null is what tells that the
    // counterparty has no entries.
    if (q.isNull(0))
        return months;
    // With a first entry dated 1 March and upTo on 20 May, last is 1 May and the list is March,
    // April, May. A first entry after last gives an empty list.
    const QDate last(upTo.year(), upTo.month(), 1);
    for (QDate m = QDate::fromString(q.value(0).toString(), Qt::ISODate); m <= last; m = m.addMonths(1))
        months << m;
    return months;
}

QString runUpkeep(db::Connection& db, Upkeep operation, const Variant& hux, const QDate& month0) {
    const QDate month(month0.year(), month0.month(), 1);
    db::Transaction guard(db);
    db::Query q(db);
    periodCheck(q, month);
    switch (operation) {
    case Upkeep::RecalcMonth:
        recalc(q, hux, month);
        break;
    case Upkeep::RecalcAll: {
        const QList<QDate> months = recalcMonths(db, hux, month);
        if (months.isEmpty()) {
            exec(q, QStringLiteral("delete from dbo.UnSaldo where Un_1_ID = $1::uuid"), {hux});
            break;
        }
        // The recalculation reaches back to the first month, so that month must be open as well as
        // the chosen one.
        periodCheck(q, months.first());
        // The loop below starts at the first month with entries, so balance rows before it would
        // otherwise stay behind.
        exec(q, QStringLiteral("delete from dbo.UnSaldo where Un_1_ID = $1::uuid and Date_Up < $2::date"),
             {hux, day(months.first())});
        for (const QDate& m : months)
            recalc(q, hux, m);
        break;
    }
    case Upkeep::Resort:
        exec(q, QStringLiteral("call dbo.Sql_InwHux($1::uuid, $2::date)"), {hux, day(month)});
        break;
    case Upkeep::SetOff: {
        const int currencies = setOffCurrencies(q, hux, month);
        // Both refusals return their text for the user before anything is written, and the
        // transaction is left uncommitted. An empty result means the operation was done.
        if (currencies == 0)
            return QStringLiteral("Нет оборотов");
        if (currencies > 1)
            return QStringLiteral("В оборотах встречаются счета с разными валютами. В данным случае "
                                  "взаимозачет не возможен");
        exec(q, QStringLiteral("call dbo.Sql_InwHux($1::uuid, $2::date, 1)"), {hux, day(month)});
        break;
    }
    case Upkeep::DelResort:
        exec(q, QStringLiteral("call dbo.Sql_InwHux_Del($1::uuid, $2::date)"), {hux, day(month)});
        break;
    case Upkeep::DelZero:
        exec(q, QStringLiteral("call dbo.DelZero_UnSaldo(null, $1::uuid, null, null, $2::date, 0)"),
             {hux, day(month)});
        break;
    }
    if (!guard.commit())
        throw db::DbException(db.lastError());
    return {};
}

void moveDocuments(db::Connection& db, const Variant& hux, const Variant& target) {
    // The server refuses a move that reaches a locked period.
    db::Transaction guard(db);
    db::Query q(db);
    exec(q, QStringLiteral("call dbo.HuxAction_Move($1::uuid, $2::uuid)"), {hux, target});
    if (!guard.commit())
        throw db::DbException(db.lastError());
}

} // namespace zelm::hux
