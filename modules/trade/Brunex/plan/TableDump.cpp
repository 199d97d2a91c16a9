/*
 * Reads one of a fixed set of tables through the caller's query and turns its rows into an
 * exchange document, returned as text or saved to a file. The requested name is first looked up in
 * the list, whose entry then supplies the statement. Rows are gathered in memory and the query is
 * closed before any output is made.
 */
#include "TableDump.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "runtime/ExchangeColumns.h"
#include "runtime/ExchangeFile.h"
#include "runtime/ZelmLibValues.h"

#include <stdexcept>

namespace zelm::brunex {

namespace {

// An entry without a function must have an order, because statementOf then always appends it after
// "order by".
struct DumpTable {
    const char* name;
    const char* function; // a set-returning routine, else the table of that name
    const char* order;
};

const DumpTable tables[] = {{"QivList", "M_QivList", nullptr},
                            {"StockGoods", nullptr, "GoodsCode, StockTitle"},
                            {"ReserveGoods", nullptr, "DocDate, Ord"}};

// The comparison is case-sensitive, so "stockgoods" finds nothing and TableToXML throws.
const DumpTable* findTable(const QString& name) {
    for (const DumpTable& t : tables)
        if (name == QLatin1String(t.name))
            return &t;
    return nullptr;
}

QString statementOf(const DumpTable& t, const db::Connection& connection) {
    if (t.function)
        return QStringLiteral("select * from dbo.%1()")
            .arg(connection.escapeIdentifier(QLatin1String(t.function)));
    return QStringLiteral("select * from dbo.%1 order by %2")
        .arg(connection.escapeIdentifier(QLatin1String(t.name)), QLatin1String(t.order));
}

} // namespace

QStringList DumpTables() {
    QStringList names;
    for (const DumpTable& t : tables)
        names << QLatin1String(t.name);
    return names;
}

QString TableToXML(db::Query& Q_Write, const QString& TableName, const QString& FileName) {
    const DumpTable* table = findTable(TableName);
    if (!table)
        throw std::runtime_error(QStringLiteral("Таблица «%1» не выгружается").arg(TableName).toStdString());
    // The caller's query is reused: a result it had open is dropped and its statement replaced.
    Q_Write.close();
    Q_Write.setSql(statementOf(*table, Q_Write.connection()));
    if (!Q_Write.open())
        throw db::DbException(Q_Write.lastError());
    exchange::ExchangeFile file;
    file.header = {{QStringLiteral("FILEID"), NewGuidStr()}, {QStringLiteral("FILETYPE"), TableName}};
    for (Q_Write.first(); !Q_Write.eof(); Q_Write.next()) {
        exchange::ExchangeRow r;
        r.element = TableName;
        for (int c = 0; c < Q_Write.columnCount(); ++c) {
            QString text = exchange::columnText(Q_Write.columnType(c), Q_Write.value(c));
            // "AB\r\nCD" is written as "AB", while a value with only line feeds stays whole.
            const qsizetype cr = text.indexOf(u'\r');
            if (cr >= 0)
                text.truncate(cr);
            r.attributes.append({Q_Write.columnName(c).toUpper(), text});
        }
        file.rows.append(r);
    }
    Q_Write.close();
    // An empty file name selects the text result; otherwise the empty return value means the file
    // was saved.
    if (FileName.isEmpty())
        return QString::fromUtf8(exchange::toXml(file));
    QString error;
    if (!exchange::saveFile(file, FileName, &error))
        throw std::runtime_error(QStringLiteral("Файл не записан: %1").arg(error).toStdString());
    return {};
}

} // namespace zelm::brunex
