#pragma once

// Taking a document file into the database: the document with its rows as the other database had them,
// made active again when it was, all in one transaction or nothing.

#include "DictionaryRows.h"
#include "DocumentRead.h"

namespace zelm::db {
class Connection;
}

namespace zelm::salvorn {

// Throws ImportError (a kind or an object the database lacks, a document already here, a column the table
// has not or a value that does not read) before anything stays written, and DbException for a refusal of
// the server (rights, the period lock); the caller's transaction is then to be rolled back.
void importDocument(db::Connection& connection, const DocumentPackage& document);

} // namespace zelm::salvorn
