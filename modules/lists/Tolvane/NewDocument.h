#pragma once

// A new document of a kind, created from a list with the kind's defaults: its header, and with it the
// lines of a contract when asked, in one transaction; the number comes from the server.

#include "platform/Variant.h"

#include <QDate>
#include <QString>

namespace zelm::db {
class Query;
}

namespace zelm::tolvane {

struct NewDocument {
    QString docTable; // DOC01 or DOCHEADER; other tables get no document
    QString kindId;
    int type = 0;
    QDate today;
    QDate workDate;     // the working date of the host
    Variant settingsId; // VarID: the settings object (DEFSTOCK)
    Variant agentId;    // DocHeader's AgentID, Null for none
    Variant docId;      // DocHeader's master document, Null for none
    Variant contractId; // a contract whose lines the new document takes; Null for none
};

// The date a new document of the type gets.
QDate NewDocumentDate(const NewDocument& d);
// Creates the document and answers its RowGuid; Null when the table takes no new documents. A database
// failure throws DbException and leaves nothing behind.
Variant CreateDocument(db::Query& q, const NewDocument& d);

} // namespace zelm::tolvane
