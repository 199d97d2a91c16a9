/*
 * Builds the exchange file for one document, either a full copy of its rows from the database or a
 * short notice of a change. parseDocumentRequest() checks the request text and brings its ids to
 * one spelling, braced and upper case. documentFile() then searches the header tables for the id
 * and copies the header row and its detail rows, while changeFile() works from the request alone.
 * documentFileName() derives the name from the same request.
 */
#include "DocumentFile.h"

#include "ExchangeColumns.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QStringList>
#include <QUuid>

namespace zelm::exchange {

namespace {

// A child table and its column that holds the header's Rowguid.
struct Detail {
    const char* table;
    const char* key;
};

// These strings are put into the SQL text as they stand, since table names and expressions cannot
// be bound. They must therefore be constants from this code and not input.
struct HeaderTable {
    const char* table;
    const char* typeDoc; // expression over the header row h
    const char* number;
    QVector<Detail> details;
};

// The order is the search order: the first table that has the id wins. The order of the details is
// the order of their rows in the file.
const QVector<HeaderTable>& headerTables() {
    static const QVector<HeaderTable> tables{
        {"DocHeader",
         "h.TypeDoc",
         "h.DocNum",
         {{"DocAction", "MasterID"},
          {"Wendrix", "MasterID"},
          {"DocGoods", "DocID"},
          {"DocPay", "PayID"},
          {"Doc02", "MasterID"}}},
        {"Doc01",
         "h.TYPEDOC",
         "h.DocNum",
         {{"DocAction", "MasterID"}, {"Doc02", "MasterID"}, {"Wendrix", "MasterID"}}},
        {"HDP03", "dbo.GetMvl(h.VDCID, 'TYPEDOC')", "h.DocNum", {}},
        {"Doc350", "h.TYPEDOC", "h.Ord", {}},
    };
    return tables;
}

QString guidText(const QUuid& id) {
    return id.toString(QUuid::WithBraces).toUpper();
}

// Row elements of every row of the query's result, all its columns but the last `skip`.
void appendRows(db::Query& q, const QString& element, ExchangeFile& file, int skip = 0) {
    // Expects a freshly opened query on its first row and leaves it past the last one, so the
    // caller must read any single values beforehand.
    for (int r = 0; r < q.rowCount(); ++r, q.next()) {
        ExchangeRow row{element, {}};
        // A null column gets no attribute.
        for (int c = 0; c < q.columnCount() - skip; ++c)
            if (!q.isNull(c))
                row.attributes.append({q.columnName(c).toUpper(), columnText(q.columnType(c), q.value(c))});
        file.rows.append(std::move(row));
    }
}

ExchangeFile startFile(int fileType) {
    ExchangeFile file;
    // The FILEID is new on each call, so two files for the same document can be told apart.
    file.header = {{QStringLiteral("FILEID"), guidText(QUuid::createUuid())},
                   {QStringLiteral("FILETYPE"), QString::number(fileType)}};
    return file;
}

} // namespace

// Accepts "id" or "id,change,kind", where kind may be empty but its comma may not be missing:
// "id,7," is valid and "id,7" is refused. A change of 0 in the result means that none was named,
// which is why the text itself must give a number above 0.
std::optional<DocumentRequest> parseDocumentRequest(const QString& text) {
    const QStringList parts = text.split(u',');
    const QUuid doc = QUuid::fromString(parts.value(0).trimmed());
    if (doc.isNull() || parts.size() == 2 || parts.size() > 3)
        return std::nullopt;
    DocumentRequest request{guidText(doc), 0, {}};
    if (parts.size() == 1)
        return request;
    bool ok = false;
    request.change = parts[1].trimmed().toInt(&ok);
    const QString kind = parts[2].trimmed();
    if (!ok || request.change <= 0 || (!kind.isEmpty() && QUuid::fromString(kind).isNull()))
        return std::nullopt;
    request.kindId = kind.isEmpty() ? QString() : guidText(QUuid::fromString(kind));
    return request;
}

// Returns nullopt when no header table has the id; a failed query throws DbException instead.
std::optional<ExchangeFile> documentFile(db::Connection& connection, const QString& docId) {
    db::Query q(connection);
    for (const HeaderTable& t : headerTables()) {
        q.close();
        // The two computed columns come after h.* so that appendRows() can leave them out with
        // skip = 2. The aliases give the type and number one name each, whatever expression the
        // table uses.
        q.setSql(QStringLiteral("select h.*, %1 as zelm_typedoc, %2 as zelm_docnum from dbo.%3 h "
                                "where h.Rowguid = $1::uuid")
                     .arg(QString::fromLatin1(t.typeDoc), QString::fromLatin1(t.number),
                          QString::fromLatin1(t.table)));
        q.setParams({Variant(docId)});
        if (!q.open())
            throw db::DbException(q.lastError());
        if (q.rowCount() == 0)
            continue;

        const QString table = QString::fromLatin1(t.table).toUpper();
        ExchangeFile file = startFile(2);
        // Read before appendRows(), which moves the query past its row. VDCID and BaseName are
        // looked up by name, so a table added to headerTables() needs both columns.
        file.header +=
            Attributes{{QStringLiteral("DOCTABLE"), table},
                       {QStringLiteral("TYPEDOC"), q.value(QStringLiteral("zelm_typedoc")).toString()},
                       {QStringLiteral("VDCID"), q.value(QStringLiteral("VDCID")).toString()},
                       {QStringLiteral("DOCID"), docId},
                       {QStringLiteral("DOCBASE"), q.value(QStringLiteral("BaseName")).toString()},
                       {QStringLiteral("DOCNUM"), q.value(QStringLiteral("zelm_docnum")).toString()}};
        appendRows(q, table, file, 2);
        for (const Detail& d : t.details) {
            q.close();
            q.setSql(QStringLiteral("select * from dbo.%1 where %2 = $1::uuid")
                         .arg(QString::fromLatin1(d.table), QString::fromLatin1(d.key)));
            q.setParams({Variant(docId)});
            if (!q.open())
                throw db::DbException(q.lastError());
            appendRows(q, QString::fromLatin1(d.table).toUpper(), file);
        }
        return file;
    }
    return std::nullopt;
}

// VDCID is written even when the request named no kind, and is then empty.
ExchangeFile changeFile(const DocumentRequest& request) {
    ExchangeFile file = startFile(3);
    file.header += Attributes{{QStringLiteral("DOCID"), request.docId},
                              {QStringLiteral("CHANGE"), QString::number(request.change)},
                              {QStringLiteral("VDCID"), request.kindId}};
    return file;
}

// Change 7 for receiver R gives R_DOC_<id>_7.xml, the receiver first passing through
// fileNamePart(). With change 0 the number is left out, and with no receiver the name starts at
// DOC_.
QString documentFileName(const DocumentRequest& request, const QString& receiver) {
    QString name =
        QStringLiteral("DOC_") + QUuid::fromString(request.docId).toString(QUuid::WithoutBraces).toUpper();
    if (request.change)
        name += u'_' + QString::number(request.change);
    name += QStringLiteral(".xml");
    return receiver.isEmpty() ? name : fileNamePart(receiver) + u'_' + name;
}

} // namespace zelm::exchange
