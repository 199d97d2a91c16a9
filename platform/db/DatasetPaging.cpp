#include "DatasetPaging.h"

namespace zelm::db::detail {

namespace {

QByteArray column(const QByteArray& key) {
    return "page_." + key;
}

// Rows after a row in the order of the keys. Nulls come last, so after a Null at one place nothing follows
// at that place, and after a value come the greater values and the Nulls; except at the first place, where
// the Nulls are read apart and the bound stays one an index can walk from.
QByteArray afterCondition(const std::vector<QByteArray>& keys, const std::vector<bool>& afterNull,
                          int firstParam) {
    std::vector<QByteArray> param(keys.size());
    int next = firstParam;
    for (size_t k = 0; k < keys.size(); ++k)
        if (!afterNull[k])
            param[k] = "$" + QByteArray::number(next++);
    const QByteArray lead = afterNull[0] ? column(keys[0]) + " is null" : column(keys[0]) + " >= " + param[0];
    QByteArray terms;
    for (size_t k = 0; k < keys.size(); ++k) {
        if (afterNull[k])
            continue;
        QByteArray term;
        for (size_t j = 0; j < k; ++j)
            term +=
                (afterNull[j] ? column(keys[j]) + " is null" : column(keys[j]) + " = " + param[j]) + " and ";
        term += k == 0 ? column(keys[k]) + " > " + param[k]
                       : "(" + column(keys[k]) + " > " + param[k] + " or " + column(keys[k]) + " is null)";
        terms += (terms.isEmpty() ? "(" : " or (") + term + ")";
    }
    return lead + " and (" + (terms.isEmpty() ? QByteArray("false") : terms) + ")";
}

// The statement as a subquery with a condition, in the order of the keys, at most limit rows (0: all).
QByteArray ordered(const QByteArray& statement, const QByteArray& where, const std::vector<QByteArray>& keys,
                   int limit) {
    QByteArray sql = "select * from (\n" + statement + "\n) page_";
    if (!where.isEmpty())
        sql += " where " + where;
    QByteArray order;
    for (const QByteArray& k : keys)
        order += (order.isEmpty() ? "" : ", ") + column(k);
    if (!order.isEmpty())
        sql += " order by " + order;
    if (limit > 0)
        sql += " limit " + QByteArray::number(limit);
    return sql;
}

} // namespace

QByteArray pageStatement(const QByteArray& statement, const std::vector<QByteArray>& keys,
                         const std::vector<bool>* afterNull, int firstParam, int limit) {
    return ordered(statement,
                   afterNull && !keys.empty() ? afterCondition(keys, *afterNull, firstParam) : QByteArray(),
                   keys, limit);
}

QByteArray firstNullStatement(const QByteArray& statement, const std::vector<QByteArray>& keys, int limit) {
    return ordered(statement, column(keys.at(0)) + " is null", keys, limit);
}

QByteArray totalsStatement(const QByteArray& statement,
                           const std::vector<std::pair<QByteArray, bool>>& columns) {
    QByteArray list;
    for (const auto& [name, count] : columns)
        list += (list.isEmpty() ? "" : ", ") + QByteArray(count ? "count(" : "sum(") + column(name) + ")";
    return "select " + list + " from (\n" + statement + "\n) page_";
}

} // namespace zelm::db::detail
