#pragma once

// Reading a document file (FILETYPE 2) as another database wrote it: the header row of one of the four
// header tables and its rows, each row belonging to that document. Nothing here touches a database.

#include "runtime/ExchangeFile.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zelm::salvorn {

struct DocumentPackage {
    QString table;  // DOCHEADER, DOC01, HDP03 or DOC350
    QString docId;  // brace form, upper case
    QString kindId; // brace form; empty for a shift without a kind
    exchange::ExchangeRow header;
    QVector<exchange::ExchangeRow> rows; // in the file's order
};

// A change of a document passed on by another database (FILETYPE 3): 2 activation, 8 deactivation,
// 9 deletion.
struct DocumentChange {
    QString docId; // brace form, upper case
    int change = 0;
};

// The rows a header table's documents carry, with the column that names the document.
QString detailKey(const QString& headerTable, const QString& rowTable);

// The document of the file; nothing, with the reason in error (in the user's words), when the text is not
// a document file, is cut short, or holds rows of another document or of a table a document has not.
std::optional<DocumentPackage> readDocumentFile(const QByteArray& xml, QString* error);

// The change a change file holds; nothing, with the reason in error, for any other text.
std::optional<DocumentChange> readChangeFile(const QByteArray& xml, QString* error);

// The kind of exchange file the text says it is (its FILETYPE); 0 when it is not one.
int exchangeFileType(const QByteArray& xml);

} // namespace zelm::salvorn
