/*
 * Sends a dataset row to the server as one JSON argument, or asks the server to delete a line by
 * its number. Both functions open the transaction before their statement and commit after it, and
 * a failed commit raises the connection's last error.
 */
#include "SaldoLine.h"

#include "F_DataSetSql.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zelm {

Variant SaveSaldoLine(db::Query& q, const Variant& doc, db::Dataset& row, const QStringList& columns) {
    QJsonObject values;
    for (const QString& name : columns) {
        const db::Field f = row.field(name);
        // Names go in lower case and values as strings: Qty 5 becomes "qty":"5", and a null field
        // stays a JSON null.
        values.insert(name.toLower(), f.isNull() ? QJsonValue() : QJsonValue(f.asString()));
    }
    const db::Field ord = row.field(QStringLiteral("Ord"));
    db::Transaction transaction(q.connection());
    const Variant saved = fds::openValue(
        q, QStringLiteral("select dbo.Saldo_LineSave($1::uuid, $2::bigint, $3::jsonb)"),
        {Variant(doc.toString()), ord.isNull() ? Variant::null() : Variant(qint64(ord.asInt64())),
         Variant(QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)))});
    if (!transaction.commit())
        fds::raise(q.connection().lastError());
    return saved;
}

void DeleteSaldoLine(db::Query& q, const Variant& doc, const Variant& ord) {
    db::Transaction transaction(q.connection());
    fds::execStatement(q, QStringLiteral("select dbo.Saldo_LineDelete($1::uuid, $2::bigint)"),
                       {Variant(doc.toString()), ord});
    if (!transaction.commit())
        fds::raise(q.connection().lastError());
}

} // namespace zelm
