/*
 * Reads one order header, and repairs the table on the way if the first select fails. Every
 * statement goes through dm.Sql_Help, so its earlier text, parameters and result are lost and the
 * header's result is left in it.
 */
#include "OrderHeader.h"

#include "platform/db/Connection.h"

namespace zelm::yarvel {

namespace {

// Card is not copied into OrderHeader; naming it makes the select fail on a table without the
// column, which starts the repair.
const QString withCard = QStringLiteral("select VDCID, TypeDoc, TypePay, Card, DocDate, UserName, Rate, Flg "
                                        "from dbo.DocHeader where RowGuid = $1::uuid");
const QString withoutCard = QStringLiteral("select VDCID, TypeDoc, TypePay, DocDate, UserName, Rate, Flg "
                                           "from dbo.DocHeader where RowGuid = $1::uuid");

bool hasCardColumn(db::Query& q) {
    q.setSql(QStringLiteral("select count(*) from information_schema.columns where table_schema = 'dbo' "
                            "and table_name = 'docheader' and column_name = 'card'"));
    return q.open() && q.value(0).toInt() > 0;
}

// The card code follows the card, as the shipped schema's trigger keeps it.
void addCardColumn(db::Query& q) {
    q.setSql(QStringLiteral("alter table dbo.DocHeader add column Card citext"));
    if (!q.exec())
        throw db::DbException(q.lastError());
    // Rows without a CardID keep a null Card.
    q.setSql(
        QStringLiteral("update dbo.DocHeader set Card = dbo.ObjectCode(CardID) where CardID is not null"));
    if (!q.exec())
        throw db::DbException(q.lastError());
}

// True means that the statement ran, even if it found no row, so an unknown DocID does not lead to
// a schema change.
bool readWithCard(db::Query& q, const Variant& DocID) {
    // A failed statement must not spoil the caller's transaction.
    db::Transaction attempt(q.connection());
    q.setSql(withCard);
    q.setParams({DocID});
    if (!q.open())
        return false;
    return attempt.commit();
}

} // namespace

std::optional<OrderHeader> readOrderHeader(TDm& dm, const Variant& DocID) {
    db::Query& q = dm.Sql_Help;
    if (!readWithCard(q, DocID)) {
        {
            // Adding the column and filling it are committed together, before the header is read
            // again.
            db::Transaction change(q.connection());
            if (!hasCardColumn(q))
                addCardColumn(q);
            if (!change.commit())
                throw db::DbException(q.connection().lastError());
        }
        // This select does not name Card, so it does not depend on the repair.
        q.setSql(withoutCard);
        q.setParams({DocID});
        if (!q.open())
            throw db::DbException(q.lastError());
    }
    if (q.rowCount() == 0)
        return std::nullopt;
    OrderHeader h;
    h.VDCID = q.value(QStringLiteral("VDCID"));
    h.TypeDoc = q.value(QStringLiteral("TypeDoc")).toInt();
    h.TypePay = q.value(QStringLiteral("TypePay")).toInt();
    h.DocDate = q.value(QStringLiteral("DocDate")).toDateTime();
    return h;
}

} // namespace zelm::yarvel
