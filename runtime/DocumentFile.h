#pragma once

// Document exchange files: a document with its rows (FILETYPE 2, the layout of the deleted-document
// copy), or a change of a document passed on to other databases (FILETYPE 3).

#include "ExchangeFile.h"

#include <QString>
#include <optional>

namespace zelm::db {
class Connection;
}

namespace zelm::exchange {

// What was given as the document: its RowGuid, or a change text "RowGuid,change code,kind RowGuid"
// (codes 2 activation, 8 deactivation, 9 deletion).
struct DocumentRequest {
    QString docId;  // brace form
    int change = 0; // 0: the document itself
    QString kindId; // of a change; may be empty
};
std::optional<DocumentRequest> parseDocumentRequest(const QString& text);

// The document's header row and rows from whichever header table holds it; nothing when none does.
// Throws DbException.
std::optional<ExchangeFile> documentFile(db::Connection& connection, const QString& docId);
ExchangeFile changeFile(const DocumentRequest& request);

// The file name in a receiver's folder: the receiver's code first when there is one.
QString documentFileName(const DocumentRequest& request, const QString& receiver);

} // namespace zelm::exchange
