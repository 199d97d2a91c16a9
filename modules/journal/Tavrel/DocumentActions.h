#pragma once

// What the journal does to one listed document: the copy kept with a deletion, deleting, activating and
// deactivating, and moving to another kind. Each document is its own transaction; a refusal of the server
// throws DbException and leaves the document as it was.

#include "JournalSql.h"

#include "platform/Variant.h"

#include <QString>

namespace zelm::db {
class Connection;
class Query;
} // namespace zelm::db

namespace zelm::tavrel {

// The copy of a document with its rows (an exchange file of type 2 with its file name); empty for the
// tables whose documents have none (pay cards, personnel moves) and for a document that is not there.
QString DeletedDocToXML(db::Connection& c, JournalTable table, const QString& docId);

// Deletes the document through the server's delete routine, which keeps the copy in the event of the
// deletion, both in one transaction; answers the copy. A personnel move, which has no copy, is deleted as
// it stands.
QString DeleteDocument(db::Connection& c, JournalTable table, const QString& docId);

// Makes the document active or inactive; the server posts it or takes its postings back. A document
// already in that state is left alone. False for a table whose documents have no such state.
bool SetDocumentActive(db::Connection& c, JournalTable table, const QString& docId, bool active);

// How refusals name a document.
QString DocumentTitle(db::Query& q, const QString& docId);

// Moving a goods document to a kind of another type: the rule that applies to the two types.
enum class MoveRule { None, ContractSaleToInvoice, InvoiceToContractSale, ToWriteOff, CheckToInvoice };
MoveRule MoveRuleOf(const QString& sourceType, const QString& targetType);
// Whether a document of the source type may be dropped on a kind of the target type at all.
bool MayDropOn(const QString& sourceType, const QString& targetType);
// Moves the document to the kind by the rule, in one transaction.
void MoveDocument(db::Connection& c, const QString& docId, const QString& kindId, MoveRule rule);

} // namespace zelm::tavrel
