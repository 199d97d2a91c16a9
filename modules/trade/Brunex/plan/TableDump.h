#pragma once

// A table written as an exchange-shaped XML document: the root Zelm with a new file identifier, the file
// type (the table's name) and one element per row named after the table, its fields as upper-case
// attributes, each value up to its first carriage return. Only the tables listed here are dumped, each by a
// statement of its own; a name is never put into a statement.

#include <QString>
#include <QStringList>

namespace zelm::db {
class Query;
}

namespace zelm::brunex {

// The names TableToXML takes: QivList (the sales agent's dictionaries), StockGoods and ReserveGoods.
QStringList DumpTables();

// With a file name the document is written to it (whole or not at all) and the empty text is returned;
// without, the document's text. An unknown table name or a failed write throws std::runtime_error, a
// failed statement DbException.
QString TableToXML(db::Query& Q_Write, const QString& TableName, const QString& FileName);

} // namespace zelm::brunex
