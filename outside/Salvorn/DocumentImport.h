#pragma once

// Taking a document file into the database: the document with its rows as the other database had them,
// made active again when it was, all in one transaction or nothing.

#include "DictionaryRows.h"
#include "DocumentRead.h"
#include "runtime/GoodsBalanceFile.h"

namespace zelm::db {
class Connection;
}

namespace zelm::salvorn {

// Throws ImportError (a kind or an object the database lacks, a document already here, a column the table
// has not or a value that does not read) before anything stays written, and DbException for a refusal of
// the server (rights, the period lock); the caller's transaction is then to be rolled back.
void importDocument(db::Connection& connection, const DocumentPackage& document);

// Applies a change another database passed on: activates, deactivates or deletes the document (a deleted
// document keeps its copy in the event of its deletion). A document that is not here throws ImportError;
// the server's refusals throw DbException.
void applyChange(db::Connection& connection, const DocumentChange& change);

// Takes another database's goods balances into the stock goods list: the lines of each stock the file
// names replace what was held of that stock. The server's refusals throw DbException.
void takeGoodsBalances(db::Connection& connection, const goodsfile::GoodsBalanceFile& file);

} // namespace zelm::salvorn
