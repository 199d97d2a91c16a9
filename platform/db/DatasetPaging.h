#pragma once

// Internal to the data-access layer: the statements that read a dataset's statement a page at a time.

#include <QByteArray>
#include <vector>

namespace zelm::db::detail {

// The statement as a subquery, ordered by the quoted keys (ascending, Nulls last as the server sorts them).
// With afterNull, only the rows after the row whose key values take the parameters from firstParam on, one
// per key that is not Null (afterNull tells which are), in key order; when the first value is not Null, the
// rows whose first key is Null are left to firstNullStatement, so that the server can walk an index from
// the bound. When no value of the row is Null, the page is read as ranges of an index on the keys, so that
// its cost does not grow with the rows that tie on the first keys. At most limit rows; 0 for all.
QByteArray pageStatement(const QByteArray& statement, const std::vector<QByteArray>& keys,
                         const std::vector<bool>* afterNull, int firstParam, int limit);

// The rows whose first key is Null, in the order of the keys: they come after every row a bound on the first
// key lets through. At most limit rows; 0 for all.
QByteArray firstNullStatement(const QByteArray& statement, const std::vector<QByteArray>& keys, int limit);

// Per column the sum, or with count the number of non-Null values, over every row of the statement.
QByteArray totalsStatement(const QByteArray& statement,
                           const std::vector<std::pair<QByteArray, bool>>& columns);

} // namespace zelm::db::detail
