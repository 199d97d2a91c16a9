/*
 * Deletes, activates and moves single documents of the journal, each in a transaction of its own
 * that ends in the shared commit helper. A deletion first has the document written out as XML and
 * hands that text to the server with the id. For a move, MayDropOn answers whether the two types
 * go together at all, MoveRuleOf picks the rule, and MoveDocument turns the rule into updates.
 */
#include "DocumentActions.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "runtime/DocumentFile.h"
#include "runtime/F_DataSetLookups.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"

namespace zelm::tavrel {

namespace {

// A commit can still fail after every statement has succeeded, for instance on a deferred
// constraint, so its result is turned into an exception. No query is at fault then, and the error
// is taken from the connection.
void commit(db::Transaction& work, db::Connection& c) {
    if (!work.commit())
        fds::raise(c.lastError());
}

} // namespace

// An empty answer stands both for a table without copies and for a document that was not found, so
// a caller cannot tell the two apart.
QString DeletedDocToXML(db::Connection& c, JournalTable table, const QString& docId) {
    if (table != JournalTable::DocHeader && table != JournalTable::Doc01 && table != JournalTable::HDP03 &&
        table != JournalTable::Doc350)
        return QString();
    std::optional<exchange::ExchangeFile> file = exchange::documentFile(c, docId);
    if (!file)
        return QString();
    db::Query q(c);
    file->setHeaderValue(QStringLiteral("FILENAME"),
                         GetDocFileName(q, Variant(docId)) + QStringLiteral(".xml"));
    return QString::fromUtf8(exchange::toXml(*file));
}

QString DeleteDocument(db::Connection& c, JournalTable table, const QString& docId) {
    db::Transaction work(c);
    db::Query q(c);
    QString copy;
    if (table == JournalTable::PersonMove) {
        fds::execStatement(q, QStringLiteral("delete from dbo.PersonMove where RowGuid = $1::uuid"),
                           {Variant(docId)});
    } else {
        // The copy has to be made before the delete, while the document and its rows can still be
        // read. An empty copy is passed on as null and not as empty text.
        copy = DeletedDocToXML(c, table, docId);
        fds::execStatement(q, QStringLiteral("select dbo.Doc_Delete($1::uuid, $2)"),
                           {Variant(docId), copy.isEmpty() ? Variant::null() : Variant(copy)});
    }
    commit(work, c);
    return copy;
}

bool SetDocumentActive(db::Connection& c, JournalTable table, const QString& docId, bool active) {
    QString sql;
    switch (table) {
    case JournalTable::DocHeader:
        // The condition on Closed means that a repeated call changes no row, so the server has
        // nothing to post twice. The answer is true all the same.
        sql =
            QStringLiteral("update dbo.DocHeader set Closed = $2 where Rowguid = $1::uuid and Closed <> $2");
        break;
    case JournalTable::Doc01:
        sql = QStringLiteral("update dbo.Doc01 set Closed = $2 where Rowguid = $1::uuid and Closed <> $2");
        break;
    case JournalTable::HDP03:
        sql = QStringLiteral("update dbo.HDP03 set Closed = $2 where RowGuid = $1::uuid and Closed <> $2");
        break;
    case JournalTable::Doc350:
        sql = QStringLiteral("update dbo.Doc350 set Closed = $2 where Rowguid = $1::uuid and Closed <> $2");
        break;
    case JournalTable::RLS01:
        // A pay card is active when it is closed.
        sql = QStringLiteral("update dbo.RLS01 set Pvv = $2 where RowGuid = $1::uuid and Pvv <> $2");
        break;
    // Leaves before a transaction is opened. Personnel moves end up here.
    default:
        return false;
    }
    db::Transaction work(c);
    db::Query q(c);
    fds::execStatement(q, sql, {Variant(docId), Variant(active)});
    commit(work, c);
    return true;
}

QString DocumentTitle(db::Query& q, const QString& docId) {
    return fds::openValue(q, QStringLiteral("select dbo.doc_title($1::uuid)"), {Variant(docId)}).toString();
}

// Type 323 is recognised by the target alone, whatever the source. The other rules need both
// types: 331 to 330 has a rule, 330 to 331 has none.
MoveRule MoveRuleOf(const QString& sourceType, const QString& targetType) {
    if (sourceType == u"334" && targetType == u"330")
        return MoveRule::ContractSaleToInvoice;
    if (sourceType == u"330" && targetType == u"334")
        return MoveRule::InvoiceToContractSale;
    if (targetType == u"323")
        return MoveRule::ToWriteOff;
    if (sourceType == u"331" && targetType == u"330")
        return MoveRule::CheckToInvoice;
    return MoveRule::None;
}

bool MayDropOn(const QString& sourceType, const QString& targetType) {
    if (targetType.isEmpty())
        return false;
    // 330 may be dropped on 323, as both begin with 3, and 60 on 60, as they are equal, but not 60
    // on 330.
    return sourceType == targetType || (sourceType.startsWith(u'3') && targetType.startsWith(u'3'));
}

void MoveDocument(db::Connection& c, const QString& docId, const QString& kindId, MoveRule rule) {
    if (rule == MoveRule::None)
        return;
    db::Transaction work(c);
    db::Query q(c);
    const Variant id(docId), kind(kindId);
    switch (rule) {
    case MoveRule::ContractSaleToInvoice:
    case MoveRule::InvoiceToContractSale: {
        // The agent the other kind shows stays with the document as an attribute, to come back with it.
        const bool toInvoice = rule == MoveRule::ContractSaleToInvoice;
        // Read before the update below overwrites it.
        const Variant agent = fds::openValue(
            q, QStringLiteral("select AgentID from dbo.DocHeader where Rowguid = $1::uuid"), {id});
        // The two attributes swap roles with the direction. Going from 334 to 330 stores the agent
        // as TORGAGENT and takes up CONTRAGENT; going back stores CONTRAGENT and takes TORGAGENT,
        // so the first agent returns.
        const Variant kept = ReadRvl(q, id, Variant(toInvoice ? "CONTRAGENT" : "TORGAGENT"));
        WriteRvl(q, id, Variant(toInvoice ? "TORGAGENT" : "CONTRAGENT"), agent);
        fds::execStatement(
            q,
            QStringLiteral(
                "update dbo.DocHeader set VDCID = $2::uuid, AgentID = $3::uuid where Rowguid = $1::uuid"),
            {id, kind, fds::idParam(kept)});
        break;
    }
    case MoveRule::ToWriteOff:
        // SQL takes the right-hand sides from the old row, so ContragentID reaches AgentID
        // although the same statement clears it. The previous agent is not kept.
        fds::execStatement(
            q,
            QStringLiteral("update dbo.DocHeader set VDCID = $2::uuid, AgentID = ContragentID, "
                           "ContragentID = null where Rowguid = $1::uuid"),
            {id, kind});
        break;
    case MoveRule::CheckToInvoice:
        fds::execStatement(
            q,
            QStringLiteral(
                "update dbo.DocHeader set VDCID = $2::uuid, ContragentID = null where Rowguid = $1::uuid"),
            {id, kind});
        break;
    // Already answered at the top; the case only keeps the switch complete over the enum.
    case MoveRule::None:
        break;
    }
    commit(work, c);
}

} // namespace zelm::tavrel
