/*
 * Runs one statement at a time on a query the caller lends, dropping its previous result first,
 * and turns a failed open or exec into a DbException. Beside this stand the small tests and
 * conversions that prepare keys, title kinds and dates as parameters.
 */
#include "F_DataSetSql.h"

namespace zelm::fds {

void raise(const db::DbError& error) {
    throw db::DbException(error);
}

Variant openValue(db::Query& q, const QString& sql, std::vector<Variant> params) {
    q.close();
    q.setSql(sql);
    q.setParams(std::move(params));
    if (!q.open())
        raise(q.lastError());
    if (q.rowCount() == 0 || q.columnCount() == 0)
        return Variant::null();
    return q.value(0);
}

void execStatement(db::Query& q, const QString& sql, std::vector<Variant> params) {
    q.close();
    q.setSql(sql);
    q.setParams(std::move(params));
    if (!q.exec())
        raise(q.lastError());
}

bool isBraced(const Variant& id) {
    return !id.isBlank() && id.toString().startsWith(QLatin1Char('{'));
}

bool isBlankOrZero(const Variant& id) {
    return id.isBlank() || id.toString() == QLatin1String("0");
}

int titleKind(const Variant& kind) {
    return kind.isBlank() ? 1 : kind.toInt();
}

Variant dateNumber(const Variant& date) {
    if (date.isBlank())
        return Variant::null();
    QDate d;
    if (date.kind() == Variant::Kind::Text) {
        // Only a text that reads as a date counts: an unreadable one must not turn into 30.12.1899.
        const QString t = date.toString().trimmed();
        // The first ten characters are tried as an ISO date and then as day.month.year, so a time
        // of day behind the date is ignored: "05.03.2024 10:15" ends as 20240305.
        d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
    } else {
        d = date.toDate();
    }
    if (!d.isValid())
        return Variant::null();
    return Variant(std::int32_t(d.year() * 10000 + d.month() * 100 + d.day()));
}

} // namespace zelm::fds
