/*
 * Writes dictionary objects and their attribute values as exchange rows, and merges such rows back
 * into the database by key. One set of table descriptions, the Object table and seven value
 * tables, drives both directions: column lists, row checks and upsert statements are all built
 * from it. Export selects by a list of identifiers, objects first and then each value table.
 * Import turns the whole file into checked parameters, then in one transaction writes the objects,
 * looks for missing parents and writes the values.
 */
#include "DictionaryRows.h"

#include "runtime/F_DataSetSql.h"

#include "runtime/ExchangeColumns.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <vector>

namespace zelm::salvorn {

namespace {

// The name serves both as the attribute in the file, where its case must match exactly, and as the
// column in SQL, where it stands unquoted and PostgreSQL folds its case. The kind picks the check
// that a text passes on import.
struct Column {
    const char* name;
    ColumnKind kind;
    const char* cast; // the parameter's type in statements
};

struct Table {
    const char* element;
    const char* table;
    int keys;                // how many of the columns, from the first, identify a row
    QVector<Column> columns; // the key columns first
};

// The order matters beyond the key: parseRows and importDictionary read parameters 0 to 3 as
// ROWGUID, PARENTID, CLASSID and CODE, so a new column belongs after these.
const Table objectTable{"OBJECT",
                        "Object",
                        1,
                        {{"ROWGUID", ColumnKind::Uuid, "uuid"},
                         {"PARENTID", ColumnKind::Uuid, "uuid"},
                         {"CLASSID", ColumnKind::Text, "text"},
                         {"CODE", ColumnKind::Text, "text"},
                         {"TITLE", ColumnKind::Text, "text"},
                         {"TITLEALT", ColumnKind::Text, "text"},
                         {"SHORTTITLE", ColumnKind::Text, "text"},
                         {"SHORTTITLEALT", ColumnKind::Text, "text"},
                         {"VALIDFROM", ColumnKind::Date, "date"},
                         {"VALIDTO", ColumnKind::Date, "date"},
                         {"ORD", ColumnKind::Integer, "integer"},
                         {"BARCODE", ColumnKind::Text, "text"},
                         {"PRICE", ColumnKind::Decimal, "numeric"}}};

// Describes a table whose rows are identified by owner and field name; the element's name is also
// the table's. The two key columns must stay in front of the values, since upsert takes the first
// t.keys columns as the key.
Table valueTable(const char* element, QVector<Column> values) {
    Table t{element,
            element,
            2,
            {{"MASTERID", ColumnKind::Uuid, "uuid"}, {"FIELDNAME", ColumnKind::Text, "text"}}};
    t.columns += values;
    return t;
}

// The tables are static because tableOf hands out pointers to them, which Parsed keeps. Their
// order is also the order in which appendDictionaryRows writes them.
const QVector<Table>& valueTables() {
    static const QVector<Table> tables{
        valueTable("VARIVL", {{"IVL", ColumnKind::Integer, "integer"}}),
        valueTable("VARMVL", {{"MVL", ColumnKind::Text, "text"}}),
        valueTable("VARRVL", {{"RVL", ColumnKind::Uuid, "uuid"},
                              {"ORD", ColumnKind::Integer, "integer"},
                              {"MASTER", ColumnKind::Text, "text"}}),
        valueTable("VARLVL", {{"LVL", ColumnKind::Bool, "boolean"}}),
        valueTable("VARFVL", {{"FVL", ColumnKind::Decimal, "double precision"}}),
        valueTable("VARDVL", {{"DVL", ColumnKind::Date, "date"}}),
        valueTable("VARTVL", {{"TVL", ColumnKind::Text, "text"}}),
    };
    return tables;
}

QString columnList(const Table& t) {
    QStringList names;
    for (const Column& c : t.columns)
        names << QString::fromLatin1(c.name);
    return names.join(u", ");
}

// The identifiers as one uuid[] parameter; each was read as a GUID, so the text holds no quote or comma.
Variant idArray(const QStringList& ids) {
    QStringList plain;
    for (const QString& id : ids)
        plain << QUuid::fromString(id.trimmed()).toString(QUuid::WithoutBraces);
    return Variant(u'{' + plain.join(u',') + u'}');
}

void appendRows(db::Connection& connection, const Table& t, const QString& keyColumn, const Variant& ids,
                ExchangeFile& file) {
    // array_position sorts the rows by their object's place in the given list, and the 2 sorts by
    // the second selected column, which in a value table is FIELDNAME. An identifier listed twice
    // still yields its rows once.
    db::Query q(connection, QStringLiteral("select %1 from dbo.%2 where %3 = any($1::uuid[]) "
                                           "order by array_position($1::uuid[], %3), 2")
                                .arg(columnList(t), QString::fromLatin1(t.table), keyColumn));
    q.setParams({ids});
    if (!q.open())
        throw db::DbException(q.lastError());
    for (int r = 0; r < q.rowCount(); ++r, q.next()) {
        ExchangeRow row{QString::fromLatin1(t.element), {}};
        for (int c = 0; c < t.columns.size(); ++c)
            if (!q.isNull(c))
                row.attributes.append(
                    {QString::fromLatin1(t.columns[c].name), columnText(q.columnType(c), q.value(c))});
        file.rows.append(std::move(row));
    }
}

// Answers a pointer into the static descriptions, or nullptr for an unknown element. Callers tell
// objects from values by comparing it with &objectTable, so a copy of a description would not do.
const Table* tableOf(const QString& element) {
    if (element == QLatin1String(objectTable.element))
        return &objectTable;
    for (const Table& t : valueTables())
        if (element == QLatin1String(t.element))
            return &t;
    return nullptr;
}

// One row of the file as statement parameters in the table's column order, checked against it.
std::vector<Variant> parameters(const Table& t, const ExchangeRow& row, int number) {
    // An unknown attribute is refused rather than skipped, since skipping it would lose data
    // without a word to the user.
    for (const auto& [name, text] : row.attributes) {
        bool known = false;
        for (const Column& c : t.columns)
            known = known || name == QLatin1String(c.name);
        if (!known)
            throw ImportError(
                QStringLiteral("строка %1 (%2): неизвестный столбец %3").arg(number).arg(row.element, name));
    }
    std::vector<Variant> params;
    for (const Column& c : t.columns) {
        const std::optional<QString> text = row.value(QString::fromLatin1(c.name));
        // An absent attribute becomes null, and the upsert then writes that null over whatever an
        // existing row held in the column.
        if (!text) {
            params.push_back(Variant::null());
            continue;
        }
        const std::optional<QString> value = normalised(c.kind, *text);
        if (!value)
            throw ImportError(QStringLiteral("строка %1 (%2): неверное значение %3 «%4»")
                                  .arg(number)
                                  .arg(row.element, QString::fromLatin1(c.name), *text));
        params.emplace_back(*value);
    }
    return params;
}

// Builds the insert that turns into an update when the key exists. For VARIVL it ends in "values
// ($1::uuid, $2::text, $3::integer) on conflict (MASTERID, FIELDNAME) do update set IVL =
// excluded.IVL". PostgreSQL needs a unique index or constraint on exactly the key columns for
// this. The parameters must come in column order, as parameters delivers them.
QString upsert(const Table& t) {
    QStringList values, keys, updates;
    for (int i = 0; i < t.columns.size(); ++i) {
        const QString name = QString::fromLatin1(t.columns[i].name);
        values << QStringLiteral("$%1::%2").arg(i + 1).arg(QString::fromLatin1(t.columns[i].cast));
        if (i < t.keys)
            keys << name;
        else
            updates << QStringLiteral("%1 = excluded.%1").arg(name);
    }
    return QStringLiteral("insert into dbo.%1 (%2) values (%3) on conflict (%4) do update set %5")
        .arg(QString::fromLatin1(t.table), columnList(t), values.join(u", "), keys.join(u", "),
             updates.join(u", "));
}

// Reuses the caller's query for one lookup and answers the first column of the first row, or null
// without a row. A stored null would look the same as no row, which is why the callers select the
// constant 1.
Variant firstValue(db::Query& q, const QString& sql, std::vector<Variant> params) {
    q.close();
    q.setSql(sql);
    q.setParams(std::move(params));
    if (!q.open())
        throw db::DbException(q.lastError());
    return q.rowCount() ? q.value(0) : Variant::null();
}

// A row ready for writing: params holds one entry per column of the table, nulls included, so it
// fits the statement from upsert.
struct Parsed {
    const Table* table;
    std::vector<Variant> params;
};

// Every row checked before anything is written: a file that is wrong anywhere writes nothing.
QVector<Parsed> parseRows(const ExchangeFile& file) {
    if (file.headerValue(QStringLiteral("FILETYPE")).trimmed() != dictionaryFileType)
        throw ImportError(QStringLiteral("это не файл справочника (FILETYPE %1)")
                              .arg(file.headerValue(QStringLiteral("FILETYPE"))));
    QVector<Parsed> parsed;
    QSet<QString> objects, values;
    int number = 0;
    for (const ExchangeRow& row : file.rows) {
        ++number;
        const Table* t = tableOf(row.element);
        if (!t)
            throw ImportError(
                QStringLiteral("строка %1: неизвестная таблица %2").arg(number).arg(row.element));
        Parsed p{t, parameters(*t, row, number)};
        // This is ROWGUID for an object and MASTERID for a value. It was normalised before, so
        // duplicates and owners are compared in that form and not as spelled in the file.
        const QString key = p.params[0].toString();
        if (t == &objectTable) {
            if (key.isEmpty() || p.params[2].toString().trimmed().isEmpty() ||
                p.params[3].toString().trimmed().isEmpty())
                throw ImportError(
                    QStringLiteral("строка %1: у объекта нет ROWGUID, CLASSID или CODE").arg(number));
            if (objects.contains(key))
                throw ImportError(QStringLiteral("строка %1: объект %2 повторяется").arg(number).arg(key));
            objects.insert(key);
        } else {
            const QString field = p.params[1].toString();
            // The set holds only objects from rows already passed, so a value must come after its
            // object's row. appendDictionaryRows writes in that order.
            if (!objects.contains(key) || field.trimmed().isEmpty())
                throw ImportError(QStringLiteral("строка %1 (%2): значение без объекта файла или без имени")
                                      .arg(number)
                                      .arg(row.element));
            // Field names that differ only in case count as the same value. The element is part of
            // the key, so one field name may occur in two value tables for the same object.
            const QString valueKey = row.element + u'|' + key + u'|' + field.toUpper();
            if (values.contains(valueKey))
                throw ImportError(
                    QStringLiteral("строка %1 (%2): значение повторяется").arg(number).arg(row.element));
            values.insert(valueKey);
        }
        parsed.append(std::move(p));
    }
    // Values need an object before them, so only a file without any rows gets this far with an
    // empty set.
    if (objects.isEmpty())
        throw ImportError(QStringLiteral("в файле нет объектов"));
    return parsed;
}

} // namespace

void appendDictionaryRows(db::Connection& connection, const QStringList& ids, ExchangeFile& file) {
    if (ids.isEmpty())
        return;
    const Variant array = idArray(ids);
    // Objects go first because parseRows refuses a value whose object has not appeared yet.
    appendRows(connection, objectTable, QStringLiteral("RowGuid"), array, file);
    for (const Table& t : valueTables())
        appendRows(connection, t, QStringLiteral("MasterID"), array, file);
}

void removeObjectRows(ExchangeFile& file, const QString& id) {
    const QUuid key = QUuid::fromString(id.trimmed());
    file.rows.removeIf([&key](const ExchangeRow& row) {
        const std::optional<QString> owner =
            row.value(row.element == QLatin1String(objectTable.element) ? QStringLiteral("ROWGUID")
                                                                        : QStringLiteral("MASTERID"));
        // Comparing as QUuid ignores braces and letter case, so the identifier may be given in
        // another form than the file's.
        return owner && QUuid::fromString(owner->trimmed()) == key;
    });
}

int importDictionary(db::Connection& connection, const ExchangeFile& file) {
    // Parsing comes before the transaction starts, so a malformed file never touches the database.
    const QVector<Parsed> rows = parseRows(file);
    db::Transaction transaction(connection);
    db::Query q(connection);
    int objects = 0;
    for (const Parsed& p : rows) {
        if (p.table != &objectTable)
            continue;
        // Another object with that code would make the update fail; the user is told which one.
        if (!firstValue(q,
                        QStringLiteral("select 1 from dbo.Object where ClassID = $1::text::citext "
                                       "and Code = $2::text::citext and RowGuid <> $3::uuid"),
                        {p.params[2], p.params[3], p.params[0]})
                 .isNull())
            throw ImportError(
                QStringLiteral("в базе уже есть объект %1 с кодом «%2» и другим идентификатором")
                    .arg(p.params[2].toString(), p.params[3].toString()));
        // Each object is written before the next one is checked, so the check also sees earlier
        // objects of this file: two with the same class and code but different identifiers stop at
        // the second.
        fds::execStatement(q, upsert(objectTable), p.params);
        ++objects;
    }
    // Parents are looked up only after all objects are in, so a child may stand before its parent
    // in the file, and a parent that is only in the database will do too.
    for (const Parsed& p : rows) {
        if (p.table == &objectTable && !p.params[1].isNull() &&
            firstValue(q, QStringLiteral("select 1 from dbo.Object where RowGuid = $1::uuid"), {p.params[1]})
                .isNull())
            throw ImportError(
                QStringLiteral("нет родителя %1 объекта %2 «%3»: его нет ни в файле, ни в базе")
                    .arg(p.params[1].toString(), p.params[2].toString(), p.params[3].toString()));
    }
    // Values wait until their owners' rows are written and checked. Fields that the file does not
    // mention keep their values in the database.
    for (const Parsed& p : rows)
        if (p.table != &objectTable)
            fds::execStatement(q, upsert(*p.table), p.params);
    if (!transaction.commit())
        throw db::DbException(connection.lastError());
    // Inserted and updated objects are counted alike; value rows are not counted.
    return objects;
}

} // namespace zelm::salvorn
