/*
 * Turns the dialog's row into one JSON object for the server's save routine, or passes just the
 * key to the delete routine. Both go through run, which commits on success and throws otherwise,
 * so a normal return means that the commit succeeded. The row is only read here; its edit state is
 * left to the caller.
 */
#include "PostingWrite.h"

#include "platform/db/Query.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zelm::ulmaro {

// savePosting reads each of these from the row by name, so the dialog's select must contain them
// all.
const QStringList postingColumns = {
    QStringLiteral("VdcID"),    QStringLiteral("DocNum"),    QStringLiteral("DocDate"),
    QStringLiteral("Unit"),     QStringLiteral("UnitId"),    QStringLiteral("Un_1"),
    QStringLiteral("Un_1_Id"),  QStringLiteral("Un_2"),      QStringLiteral("Un_2_Id"),
    QStringLiteral("Un_3"),     QStringLiteral("Un_3_Id"),   QStringLiteral("Cor"),
    QStringLiteral("CorId"),    QStringLiteral("Cor_1"),     QStringLiteral("Cor_1_Id"),
    QStringLiteral("Cor_2"),    QStringLiteral("Cor_2_Id"),  QStringLiteral("Cor_3"),
    QStringLiteral("Cor_3_Id"), QStringLiteral("San_D_A"),   QStringLiteral("San_C_A"),
    QStringLiteral("Pul_D_A"),  QStringLiteral("Pul_C_A"),   QStringLiteral("Price"),
    QStringLiteral("TypePay"),  QStringLiteral("TypeMoney"), QStringLiteral("Valute"),
    QStringLiteral("Curs"),
};

namespace {

// One statement in its own transaction.
void run(db::Connection& conn, const QString& sql, std::vector<Variant> params) {
    db::Transaction transaction(conn);
    db::Query q(conn, sql);
    q.setParams(std::move(params));
    // The query's error is preferred; if it has none, as when only the commit failed, the
    // connection's is thrown.
    if (!q.exec() || !transaction.commit())
        throw db::DbException(q.lastError().isError() ? q.lastError() : conn.lastError());
}

} // namespace

void savePosting(db::Connection& conn, qint64 ord, db::Dataset& row) {
    QJsonObject values;
    for (const QString& name : postingColumns) {
        const db::Field f = row.field(name);
        // Null goes as JSON null and any other value as text, under a lower-case key: VdcID is
        // sent as vdcid.
        values.insert(name.toLower(), f.isNull() ? QJsonValue() : QJsonValue(f.asString()));
    }
    run(conn, QStringLiteral("select dbo.Posting_Save($1, $2::jsonb)"),
        {Variant(qint64(ord)),
         Variant(QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)))});
}

void deletePosting(db::Connection& conn, qint64 ord) {
    run(conn, QStringLiteral("select dbo.Posting_Delete($1)"), {Variant(qint64(ord))});
}

} // namespace zelm::ulmaro
