#pragma once

// Lines of an opening-balance document are postings its routines write and delete, each in one
// transaction (a savepoint inside one already open), so that a refusal leaves nothing written. A refusal
// throws DbException with the server's message.

#include "platform/Variant.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace zelm {

// Writes the row's columns named (Ord Null: a new line) to the document; answers the line's Ord.
Variant SaveSaldoLine(db::Query& q, const Variant& doc, db::Dataset& row, const QStringList& columns);
void DeleteSaldoLine(db::Query& q, const Variant& doc, const Variant& ord);

} // namespace zelm
