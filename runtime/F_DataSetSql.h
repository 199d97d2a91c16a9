#pragma once

// What the database helpers share: one statement at a time on the caller's scratch query, errors
// raised as DbException, and the conversions of keys and dates into parameters.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>
#include <vector>

namespace zelm::fds {

// Replaces the query's statement, opens it and answers field 0 of its first row (Null when there is
// none). The query stays open on its result. A failure throws DbException.
Variant openValue(db::Query& q, const QString& sql, std::vector<Variant> params = {});
// The same for a statement whose rows, if any, are not read.
void execStatement(db::Query& q, const QString& sql, std::vector<Variant> params = {});
[[noreturn]] void raise(const db::DbError& error);

// An identifier as a parameter: a blank key goes as Null, never as an empty text the server cannot read.
inline Variant idParam(const Variant& id) {
    return id.isBlank() ? Variant::null() : id;
}
// Only a text in brace form is taken for a RowGuid by the title and code readers.
bool isBraced(const Variant& id);
// Blank, or the text "0" some forms use for "no owner".
bool isBlankOrZero(const Variant& id);
// Title kinds: an empty kind is kind 1.
int titleKind(const Variant& kind);
// The date as YYYYMMDD for dbo.inttodate; Null for an empty or unreadable date.
Variant dateNumber(const Variant& date);
// The value as text; the empty text for Null.
inline QString textOf(const Variant& v) {
    return v.toString();
}

} // namespace zelm::fds
