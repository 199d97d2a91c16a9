#pragma once

// What the list statements share: parameters numbered as they are added, the period condition on a
// date-time column, and the test of a type against a set of types.

#include "platform/Variant.h"

#include <QDate>
#include <QString>
#include <initializer_list>
#include <vector>

namespace zelm {

class SqlParams {
public:
    // The placeholder of the value, $1 for the first.
    QString add(const Variant& v) {
        values.push_back(v);
        return QStringLiteral("$%1").arg(values.size());
    }
    std::vector<Variant> values;
};

inline bool isOneOf(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value)
            return true;
    return false;
}

// The days d1 to d2, both included, as a half-open range on a date-time column, so that an index on it
// serves.
inline QString PeriodCondition(const QString& column, QDate d1, QDate d2, SqlParams& p) {
    return QStringLiteral("%1 >= %2::date and %1 < %3::date")
        .arg(column, p.add(Variant::fromDate(d1)), p.add(Variant::fromDate(d2.addDays(1))));
}

} // namespace zelm
