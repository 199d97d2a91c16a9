#include "DatasetPaging.h"

#include <algorithm>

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

// Rows after a row none of whose key values is Null, as ranges an index on the keys can walk: those whose
// keys compare greater as a row (a greater value at one place decides, whatever follows), and those that tie
// up to a place before the last and are Null there, which the row comparison leaves out. Each range is
// ordered and limited on its own, so a page reads about its own rows however many rows tie on the first keys.
QByteArray afterRanges(const QByteArray& statement, const std::vector<QByteArray>& keys, int firstParam,
                       int limit) {
    std::vector<QByteArray> param;
    for (size_t k = 0; k < keys.size(); ++k)
        param.push_back("$" + QByteArray::number(firstParam + int(k)));
    QByteArray row, bound;
    for (size_t k = 0; k < keys.size(); ++k) {
        row += (k ? ", " : "") + column(keys[k]);
        bound += (k ? ", " : "") + param[k];
    }
    QByteArray ranges = "(" + ordered(statement, "(" + row + ") > (" + bound + ")", keys, limit) + ")";
    // The last key tells the rows apart and is never Null: no range for it.
    QByteArray tie;
    for (size_t k = 1; k + 1 < keys.size(); ++k) {
        tie += (k > 1 ? " and " : "") + column(keys[k - 1]) + " = " + param[k - 1];
        ranges += "\nunion all (" +
                  ordered(statement, tie + " and " + column(keys[k]) + " is null", keys, limit) + ")";
    }
    return ordered(ranges, {}, keys, limit);
}

QByteArray pageStatement(const QByteArray& statement, const std::vector<QByteArray>& keys,
                         const std::vector<bool>* afterNull, int firstParam, int limit) {
    if (afterNull && !keys.empty() &&
        std::find(afterNull->begin(), afterNull->end(), true) == afterNull->end())
        return afterRanges(statement, keys, firstParam, limit);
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
