#pragma once

// Saving and deleting one posting through the ledger's routines, each in a transaction of its own (a
// savepoint inside one already open), so that a refusal leaves nothing written. A refusal throws
// DbException with the server's message.

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <QStringList>

namespace zelm::ulmaro {

// The columns of a posting that the dialog edits; the others stay as they are on the server.
extern const QStringList postingColumns;

void savePosting(db::Connection& conn, qint64 ord, db::Dataset& row);
void deletePosting(db::Connection& conn, qint64 ord);

} // namespace zelm::ulmaro
