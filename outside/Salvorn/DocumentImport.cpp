/*
 * Brings documents, changes to documents and goods balances from exchange files into the database.
 * For a document, prepareRow matches each row with the catalog's columns and collects the
 * identifiers it refers to; inserting starts only when the kind, the document's absence and those
 * references have been checked. applyChange deletes a document or sets its Closed flag, and
 * takeGoodsBalances hands its rows to a database function. Nothing here begins or commits a
 * transaction, so whether earlier inserts stay after a failure depends on the caller's.
 */
#include "DocumentImport.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "runtime/DocumentFile.h"
#include "runtime/ExchangeColumns.h"
#include "runtime/F_DataSetSql.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QUuid>

namespace zelm::salvorn {

namespace {

struct Column {
    QString name; // as the catalog has it
    QString type; // the catalog's type name
};

// The columns a row may set: neither generated nor identity columns.
QHash<QString, Column> tableColumns(db::Connection& c, const QString& table) {
    db::Query q(c);
    // to_regclass gives null for an unknown table, so the result is then empty, which prepareRow
    // reports as a missing table. pg_attribute also lists system columns (attnum below 1) and
    // dropped ones, hence the two conditions.
    q.setSql(
        QStringLiteral("select a.attname::text, format_type(a.atttypid, a.atttypmod) from pg_attribute a "
                       "where a.attrelid = to_regclass('dbo.' || $1) and a.attnum > 0 and not a.attisdropped "
                       "and a.attgenerated = '' and a.attidentity = ''"));
    q.setParams({Variant(table.toLower())});
    if (!q.open())
        fds::raise(q.lastError());
    QHash<QString, Column> columns;
    // The key is in upper case so that attributes match in any case, while the catalog's spelling
    // is kept for the statement.
    for (int r = 0; r < q.rowCount(); ++r, q.next())
        columns.insert(q.value(0).toString().toUpper(), {q.value(0).toString(), q.value(1).toString()});
    return columns;
}

std::optional<QString> timestampText(const QString& text) {
    const QString t = text.trimmed();
    for (Qt::DateFormat f : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime d = QDateTime::fromString(t, f);
        // ISO text goes on as written, which keeps fractions of a second and an offset.
        if (d.isValid())
            return t;
    }
    // Day-first forms are rewritten, because how PostgreSQL reads them depends on its DateStyle
    // setting: "31.12.2024 08:30" becomes "2024-12-31T08:30:00".
    for (const char* f : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    return std::nullopt;
}

// The value as a parameter of the column's type; nothing when it does not read as one.
std::optional<QString> columnValue(const Column& column, const QString& text) {
    const QString type = column.type.toLower();
    if (type == u"uuid")
        return exchange::normalised(exchange::ColumnKind::Uuid, text);
    if (type == u"smallint" || type == u"integer" || type == u"bigint")
        return exchange::normalised(exchange::ColumnKind::Integer, text);
    // format_type includes modifiers, as in "numeric(18,4)" or "timestamp without time zone", so
    // these types are matched by their beginning.
    if (type.startsWith(u"numeric") || type == u"double precision" || type == u"real" || type == u"money")
        return exchange::normalised(exchange::ColumnKind::Decimal, text);
    if (type == u"date")
        return exchange::normalised(exchange::ColumnKind::Date, text);
    if (type.startsWith(u"timestamp"))
        return timestampText(text);
    if (type == u"boolean")
        return exchange::normalised(exchange::ColumnKind::Bool, text);
    if (type == u"bytea")
        return std::nullopt; // pictures do not travel in document files
    // Any other type takes the text unchanged, and the cast in the statement decides whether the
    // server accepts it.
    return text;
}

// The three lists run in parallel: casts[i] is the placeholder for values[i], which goes into
// columns[i].
struct Insert {
    QString table;
    QStringList columns;
    std::vector<Variant> values;
    QStringList casts;
};

// Checks one row against its table and builds its insert without running it. The catalog is a
// cache shared by all rows of a document, so each table is looked up once; references collects
// identifiers across the rows.
Insert prepareRow(db::Connection& c, QHash<QString, QHash<QString, Column>>& catalog,
                  const exchange::ExchangeRow& row, QSet<QString>& references, const QString& ownKey) {
    const QString table = row.element.toUpper();
    auto it = catalog.find(table);
    if (it == catalog.end())
        it = catalog.insert(table, tableColumns(c, table));
    if (it->isEmpty())
        throw ImportError(QStringLiteral("таблицы «%1» нет в базе").arg(row.element));
    Insert insert{table, {}, {}, {}};
    for (const auto& [name, text] : row.attributes) {
        const auto column = it->constFind(name.toUpper());
        if (column == it->constEnd())
            throw ImportError(QStringLiteral("в таблице «%1» нет столбца «%2»").arg(row.element, name));
        const std::optional<QString> value = columnValue(*column, text);
        if (!value)
            throw ImportError(QStringLiteral("значение «%1» столбца «%2» таблицы «%3» не читается")
                                  .arg(text, name, row.element));
        // ROWGUID names the row itself and ownKey is the column the caller wants left out, so
        // neither is looked up as a reference. For the header ownKey is empty and excludes nothing
        // more.
        if (column->type == u"uuid" && name.toUpper() != u"ROWGUID" && name.toUpper() != ownKey)
            references.insert(*value);
        insert.columns << c.escapeIdentifier(column->name);
        insert.values.push_back(Variant(*value));
        // The value is already appended, so its size is the placeholder's number: the first one
        // gives "$1::" and the column's type.
        insert.casts << QStringLiteral("$%1::%2").arg(insert.values.size()).arg(column->type);
    }
    return insert;
}

// Quoted identifiers keep their case in PostgreSQL, so the upper-case table name from prepareRow
// is lowered first.
void run(db::Connection& c, const Insert& insert) {
    db::Query q(c);
    fds::execStatement(q,
                       QStringLiteral("insert into dbo.%1 (%2) values (%3)")
                           .arg(c.escapeIdentifier(insert.table.toLower()), insert.columns.join(u','),
                                insert.casts.join(u',')),
                       insert.values);
}

// The identifiers that name nothing this database knows: no object, series, document or document row.
QStringList unknownReferences(db::Connection& c, const QSet<QString>& ids) {
    if (ids.isEmpty())
        return {};
    QStringList list(ids.begin(), ids.end());
    db::Query q(c);
    // The set has no fixed order; sorting here makes the message list the same identifiers each
    // time.
    q.setSql(QStringLiteral("select upper(v::text) from unnest(string_to_array($1, ',')::uuid[]) v "
                            "where not exists (select 1 from dbo.Object where RowGuid = v) "
                            "and not exists (select 1 from dbo.Aso where Rowguid = v) "
                            "and not exists (select 1 from dbo.DocHeader where Rowguid = v) "
                            "and not exists (select 1 from dbo.Doc01 where Rowguid = v) "
                            "and not exists (select 1 from dbo.HDP03 where RowGuid = v) "
                            "and not exists (select 1 from dbo.Doc350 where Rowguid = v) "
                            "and not exists (select 1 from dbo.DocAction where RowGuid = v) "
                            "and not exists (select 1 from dbo.Doc02 where RowGuid = v) order by 1"));
    q.setParams({Variant(list.join(u','))});
    if (!q.open())
        fds::raise(q.lastError());
    QStringList unknown;
    for (int r = 0; r < q.rowCount(); ++r, q.next())
        unknown << u'{' + q.value(0).toString() + u'}';
    return unknown;
}

} // namespace

void importDocument(db::Connection& c, const DocumentPackage& d) {
    db::Query q(c);
    // A package without a kind skips this check.
    if (!d.kindId.isEmpty() &&
        fds::openValue(
            q, QStringLiteral("select count(*) from dbo.Object where RowGuid = $1::uuid and ClassID = 'VDC'"),
            {Variant(d.kindId)})
                .toInt() == 0)
        throw ImportError(QStringLiteral("вида документа %1 нет в этой базе").arg(d.kindId));
    const QString here =
        fds::openValue(q, QStringLiteral("select dbo.doc_title($1::uuid)"), {Variant(d.docId)}).toString();
    // A document may sit in any of four header tables, so its identifier must be absent from all
    // of them, not just from the table that the package names.
    if (fds::openValue(
            q,
            QStringLiteral("select count(*) from (select Rowguid from dbo.DocHeader where Rowguid = $1::uuid "
                           "union all select Rowguid from dbo.Doc01 where Rowguid = $1::uuid "
                           "union all select RowGuid from dbo.HDP03 where RowGuid = $1::uuid "
                           "union all select Rowguid from dbo.Doc350 where Rowguid = $1::uuid) d"),
            {Variant(d.docId)})
            .toInt() > 0)
        throw ImportError(QStringLiteral("документ уже есть в базе (%1)").arg(here));

    QHash<QString, QHash<QString, Column>> catalog;
    // own starts with the document and gains the ROWGUID of each row, since none of these is in
    // the database yet.
    QSet<QString> references, own{d.docId};
    const Insert header = prepareRow(c, catalog, d.header, references, QString());
    QVector<Insert> rows;
    for (const exchange::ExchangeRow& row : d.rows) {
        rows.append(prepareRow(c, catalog, row, references, detailKey(d.table, row.element.toUpper())));
        // The identifier is normalised like those in references; otherwise the subtraction below
        // would miss the same GUID in another spelling.
        if (const auto id = row.value(QStringLiteral("ROWGUID")))
            own.insert(exchange::normalised(exchange::ColumnKind::Uuid, *id).value_or(QString()));
    }
    // Subtracted only after all rows are read, so a row may refer to one that comes later in the
    // file.
    references -= own;
    const QStringList unknown = unknownReferences(c, references);
    if (!unknown.isEmpty())
        throw ImportError(QStringLiteral("документ ссылается на объекты, которых нет в этой базе: %1")
                              .arg(unknown.mid(0, 5).join(QStringLiteral(", "))));

    // The server makes every new header inactive; an active document is activated once its rows are in.
    run(c, header);
    // Rows follow the header in file order, so a row that the database requires first must stand
    // first.
    for (const Insert& row : rows)
        run(c, row);
    const auto closed = d.header.value(QStringLiteral("CLOSED"));
    // An absent CLOSED, or one that reads as false, leaves the document as the insert made it.
    if (closed && exchange::normalised(exchange::ColumnKind::Bool, *closed) == QStringLiteral("true"))
        fds::execStatement(q,
                           QStringLiteral("update dbo.%1 set Closed = true where Rowguid = $1::uuid")
                               .arg(c.escapeIdentifier(d.table.toLower())),
                           {Variant(d.docId)});
}

void applyChange(db::Connection& c, const DocumentChange& change) {
    db::Query q(c);
    // The change carries only the document's identifier, so the header tables are searched for it;
    // the name found is then the table to update.
    const QString table =
        fds::openValue(
            q,
            QStringLiteral("select t from (select 'docheader' t from dbo.DocHeader where Rowguid = $1::uuid "
                           "union all select 'doc01' from dbo.Doc01 where Rowguid = $1::uuid "
                           "union all select 'hdp03' from dbo.HDP03 where RowGuid = $1::uuid "
                           "union all select 'doc350' from dbo.Doc350 where Rowguid = $1::uuid) d limit 1"),
            {Variant(change.docId)})
            .toString();
    if (table.isEmpty())
        throw ImportError(QStringLiteral("документа %1 нет в этой базе").arg(change.docId));
    // Change 9 deletes and 2 sets Closed; any other number clears it.
    if (change.change == 9) {
        // The copy must be made before the deletion, while the document can still be read.
        // Doc_Delete gets it as XML, or null when there is none.
        const std::optional<exchange::ExchangeFile> copy = exchange::documentFile(c, change.docId);
        fds::execStatement(q, QStringLiteral("select dbo.Doc_Delete($1::uuid, $2)"),
                           {Variant(change.docId),
                            copy ? Variant(QString::fromUtf8(exchange::toXml(*copy))) : Variant::null()});
        return;
    }
    // The condition on Closed leaves a document that is already in the wanted state untouched, so
    // applying the same change twice updates no row the second time.
    fds::execStatement(
        q,
        QStringLiteral("update dbo.%1 set Closed = $2 where Rowguid = $1::uuid and Closed <> $2")
            .arg(c.escapeIdentifier(table)),
        {Variant(change.docId), Variant(change.change == 2)});
}

void takeGoodsBalances(db::Connection& c, const goodsfile::GoodsBalanceFile& file) {
    db::Query q(c);
    // All rows travel as one JSON parameter in a single statement, so an error in any of them
    // undoes the whole statement.
    fds::execStatement(q, QStringLiteral("select dbo.StockGoods_Take($1::jsonb)"),
                       {Variant(QString::fromUtf8(goodsfile::rowsJson(file)))});
}

} // namespace zelm::salvorn
