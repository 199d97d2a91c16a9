/*
 * Builds the request files that one database sends to another and writes them as XML. A delivery
 * request, file type 14, only names documents by id; a synchronisation request, type 12, lists
 * kinds together with the documents read for them. SyncKinds supplies the kinds that SyncRequest
 * goes through, and documentsSql chooses the table for each by its type. Both requests end up as
 * the same header and lists, so one toXml serves them.
 */
#include "ExchangeRequests.h"

#include "platform/db/Query.h"
#include "runtime/ExchangeColumns.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/SqlParams.h"

#include <QUuid>
#include <QXmlStreamWriter>

namespace zelm::tavrel {

namespace {

// Braced and in upper case, the same form that guidText gives to ids from the database.
QString newGuid() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// Brings an id to one spelling, so lower case without braces becomes upper case with them. Text
// that cannot be read as a GUID is passed through unchanged.
QString guidText(const QString& id) {
    const QUuid u = QUuid::fromString(id);
    return u.isNull() ? id : u.toString(QUuid::WithBraces).toUpper();
}

// The documents of one kind in the period from the databases listed, each with its sums.
QString documentsSql(int type, SqlParams& p, const QString& kindId, QDate d1, QDate d2,
                     const QString& bases) {
    const QString period = PeriodCondition(QStringLiteral("d.DocDate"), d1, d2, p);
    // The names travel as one parameter joined by commas and are split again on the server, so a
    // name must not contain a comma. An empty list matches no document.
    const QString base =
        QStringLiteral("d.BaseName = any(string_to_array(%1, ','))").arg(p.add(Variant(bases)));
    // The sums are subqueries and not joins, so a document with several postings still gives one
    // row, and one without any gives 0.
    const QString money = QStringLiteral(
        "coalesce((select sum(u.Pul_D_A) from dbo.UnAct u where u.SourceID = d.Rowguid), 0) as Pul_D_A, "
        "coalesce((select sum(u.Pul_C_A) from dbo.UnAct u where u.SourceID = d.Rowguid), 0) as Pul_C_A");
    // The type decides the table. 351 to 353 belong here with 10 to 50, although 350 next to them
    // has a table of its own.
    if ((type >= 10 && type <= 50) || isOneOf(type, {351, 352, 353}))
        return QStringLiteral("select d.*, %1 from dbo.Doc01 d where d.VDCID = %2::uuid and %3 and %4 "
                              "order by d.DocDate, d.DocNum")
            .arg(money, p.add(Variant(kindId)), period, base);
    // Documents in DocHeader also carry quantities, so these types get the San sums and the count
    // of their rows besides the money.
    if (type == 60 || (type >= 310 && type <= 349) || (type >= 390 && type <= 399))
        return QStringLiteral("select d.*, %1, "
                              "coalesce((select sum(u.San_D_A) from dbo.UnAct u where u.SourceID = "
                              "d.Rowguid), 0) as San_D_A, "
                              "coalesce((select sum(u.San_C_A) from dbo.UnAct u where u.SourceID = "
                              "d.Rowguid), 0) as San_C_A, "
                              "coalesce((select sum(a.CountAction) from dbo.DocAction a where a.MasterID = "
                              "d.Rowguid), 0) "
                              "as CountAction from dbo.DocHeader d where d.VDCID = %2::uuid and %3 and %4 "
                              "order by d.DocDate, d.DocNum")
            .arg(money, p.add(Variant(kindId)), period, base);
    // Selected by period and database only: the kind is not part of this condition, and Ord takes
    // the place of the number in the sorting.
    if (type == 350)
        return QStringLiteral("select d.*, %1 from dbo.Doc350 d where %2 and %3 order by d.DocDate, d.Ord")
            .arg(money, period, base);
    // An empty text tells SyncRequest that there is nothing to read for this type; 200, for
    // example, falls in none of the ranges.
    return QString();
}

} // namespace

// Header values become elements of their own, in the order given. Each list becomes an element
// whose rows are empty Row elements with the columns as attributes, and a list without rows is
// still written.
QByteArray toXml(const RequestFile& request) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("Zelm"));
    for (const auto& [name, text] : request.header)
        xml.writeTextElement(name, text);
    for (const auto& [name, rows] : request.lists) {
        xml.writeStartElement(name);
        for (const Attributes& row : rows) {
            // The writer holds this element open until the next write, so the attributes added
            // below still belong to it.
            xml.writeEmptyElement(QStringLiteral("Row"));
            for (const auto& [column, text] : row)
                xml.writeAttribute(column, text);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

RequestFile DeliveryRequest(const QString& docTable, const RequestKind& kind, const QString& sender,
                            const QString& receiver, const QStringList& docIds) {
    RequestFile r;
    r.header = {{QStringLiteral("FILEID"), newGuid()},
                {QStringLiteral("DOCTABLE"), docTable.toUpper()},
                {QStringLiteral("TYPEDOC"), QString::number(kind.type)},
                {QStringLiteral("VDCID"), guidText(kind.kindId)},
                {QStringLiteral("FILETYPE"), QStringLiteral("14")},
                {QStringLiteral("SENDER"), sender},
                {QStringLiteral("RECEIVER"), receiver}};
    QVector<Attributes> rows;
    // Only the ids are sent: this request asks for the documents and does not describe them.
    for (const QString& id : docIds)
        rows.append({{QStringLiteral("ROWGUID"), guidText(id)}});
    r.lists.append({QStringLiteral("DOCUMENT"), rows});
    return r;
}

// Receiver and code are free text and go through fileNamePart, while the rest is digits. The time
// runs to the second, so requests made at different seconds get different names.
QString DeliveryFileName(const QString& receiver, const QDateTime& now, const RequestKind& kind) {
    return exchange::fileNamePart(receiver) + QStringLiteral("_GETDOC_") +
           now.toString(QStringLiteral("yyMMddHHmmss")) + u'_' + QString::number(kind.type) + u'_' +
           exchange::fileNamePart(kind.code) + QStringLiteral(".xml");
}

QVector<RequestKind> SyncKinds(db::Query& q, const Variant& userId, bool restricted) {
    q.close();
    // With restricted off, the mask condition is true for every kind. With it on, a kind without a
    // mask entry counts as 0 and is left out. A kind without a TYPEDOC is treated like one with an
    // empty text and dropped.
    q.setSql(QStringLiteral(
        "select o.RowGuid, btrim(dbo.GetMvl(o.RowGuid, 'TYPEDOC')), o.Code::text from dbo.Object o "
        "where o.ClassID = 'VDC' and dbo.GetLvl(o.RowGuid, 'ACTIVEDOC') = 1 "
        "and (not $2 or coalesce(dbo.MskPart('VDCUSER', $1::uuid, o.Code::text), 0) = 1) "
        "and coalesce(btrim(dbo.GetMvl(o.RowGuid, 'TYPEDOC')), '') not in ('0', '', '100', '99') "
        "order by o.Code"));
    q.setParams({fds::idParam(userId), Variant(restricted)});
    if (!q.open())
        fds::raise(q.lastError());
    QVector<RequestKind> kinds;
    for (int r = 0; r < q.rowCount(); ++r, q.next()) {
        bool numeric = false;
        const int type = q.value(1).toString().toInt(&numeric);
        // A type that is not a number becomes 0, for which documentsSql has no query: the kind is
        // kept, but without documents.
        kinds.append({guidText(q.value(0).toString()), numeric ? type : 0, q.value(2).toString()});
    }
    q.close();
    return kinds;
}

RequestFile SyncRequest(db::Query& q, const QString& docTable, const RequestKind* current,
                        const QVector<RequestKind>& kinds, const QString& sender, const QString& receiver,
                        QDate d1, QDate d2, const QStringList& bases) {
    RequestFile r;
    r.header = {{QStringLiteral("FILEID"), newGuid()}, {QStringLiteral("DOCTABLE"), docTable.toUpper()}};
    // Without a current kind the two elements are left out altogether and not written empty.
    if (current)
        r.header += Attributes{{QStringLiteral("TYPEDOC"), QString::number(current->type)},
                               {QStringLiteral("VDCID"), guidText(current->kindId)}};
    r.header += Attributes{{QStringLiteral("FILETYPE"), QStringLiteral("12")},
                           {QStringLiteral("SENDER"), sender},
                           {QStringLiteral("RECEIVER"), receiver},
                           {QStringLiteral("DATE_1"), d1.toString(Qt::ISODate)},
                           {QStringLiteral("DATE_2"), d2.toString(Qt::ISODate)},
                           {QStringLiteral("BASELIST"), bases.join(u',')}};
    QVector<Attributes> kindRows, documents;
    for (const RequestKind& k : kinds) {
        // Added before the query is chosen, so a kind whose type has no table still appears in
        // VDCLIST.
        kindRows.append({{QStringLiteral("TYPEDOC"), QString::number(k.type)},
                         {QStringLiteral("VDCID"), guidText(k.kindId)}});
        // A new set for each kind, because the placeholders in the text must match the values
        // bound with it.
        SqlParams p;
        const QString sql = documentsSql(k.type, p, k.kindId, d1, d2, bases.join(u','));
        if (sql.isEmpty())
            continue;
        q.close();
        q.setSql(sql);
        q.setParams(p.values);
        if (!q.open())
            fds::raise(q.lastError());
        for (int row = 0; row < q.rowCount(); ++row, q.next()) {
            Attributes a;
            for (int c = 0; c < q.columnCount(); ++c)
                if (!q.isNull(c))
                    a.append({q.columnName(c).toUpper(), exchange::columnText(q.columnType(c), q.value(c))});
            // Documents of all the kinds go into one list, kind after kind, each in the order of
            // its own query.
            documents.append(a);
        }
        q.close();
    }
    r.lists.append({QStringLiteral("VDCLIST"), kindRows});
    r.lists.append({QStringLiteral("DOCUMENT"), documents});
    return r;
}

// The name holds only the day, so a second request to the same receiver on that day gets the same
// name.
QString SyncFileName(const QString& receiver, const QDate& today) {
    return exchange::fileNamePart(receiver) + QStringLiteral("_SYNC_") +
           today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml");
}

} // namespace zelm::tavrel
