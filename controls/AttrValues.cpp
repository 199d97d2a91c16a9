/*
 * Builds and runs the SQL that loads and stores one attribute, keyed by the owner's identifier and
 * a field name. The kind picks the server function for reading and the table for writing; dates
 * and flags have their own pairs of functions. The caller lends the query, and its previous
 * statement and result are lost. A blank owner ends a call before the server is asked, and a read
 * that fails to open throws DbException.
 */
#include "AttrValues.h"

#include "runtime/F_DataSetSql.h"

#include "platform/db/Connection.h"

#include <QDate>

namespace zelm::attr {

namespace {

// %1 stands for the owner expression and %2 for the name expression; readText fills both with
// parameter markers or a nested call, not with values.
QString readFunction(int kind) {
    switch (kind) {
    case 0:
    case 5:
        return QStringLiteral("dbo.GetRvlCode(%1, %2)::text");
    case 2:
        return QStringLiteral("dbo.GetIvl(%1, %2)::text");
    case 3:
        return QStringLiteral("dbo.GetFvl(%1, %2)::text");
    case 4:
        return QStringLiteral("dbo.GetTvl(%1, %2)");
    case 6:
        return QStringLiteral("dbo.GetRvlTitle(1, %1, %2)");
    case 7:
        // The $3 here is the domain, which is why readText sends a third parameter for kind 7 and
        // two for the others.
        return QStringLiteral("dbo.ObjectTitle(1, dbo.ObjectID($3::text, dbo.GetMvl(%1, %2)))");
    default:
        return QStringLiteral("dbo.GetMvl(%1, %2)");
    }
}

// Kinds 0 and 5 do not get here, because writeText stores them in VarRvl and returns earlier.
const char* tableOf(int kind) {
    switch (kind) {
    case 2:
        return "VarIvl";
    case 3:
        return "VarFvl";
    case 4:
        return "VarTvl";
    default:
        return "VarMvl";
    }
}

} // namespace

// Text of spaces counts as blank too; it would otherwise reach the uuid cast in the statements and
// fail there.
bool isBlankOwner(const Variant& owner) {
    return owner.isNull() || owner.isEmpty() || owner.toString().trimmed().isEmpty();
}

// " 3,5 " becomes "3.5". "1,234,5" becomes "1.234.5", which the number conversion in writeText
// then refuses as BadNumber.
QString normalNumber(const QString& text) {
    QString n = text.trimmed();
    n.replace(u',', u'.');
    return n.isEmpty() || n == u"-" ? QStringLiteral("0") : n;
}

QString readText(db::Query& q, int kind, const Variant& owner, const QString& name, const QString& domain,
                 const QString& via) {
    if (isBlankOwner(owner) || name.trimmed().isEmpty())
        return QString();
    q.close();
    if (via.trimmed().isEmpty()) {
        q.setSql(QStringLiteral("select ") +
                 readFunction(kind).arg(QStringLiteral("$1::uuid"), QStringLiteral("$2::text")));
        q.setParams(kind == 7 ? std::vector<Variant>{owner, Variant(name), Variant(domain)}
                              : std::vector<Variant>{owner, Variant(name)});
    } else {
        // The inner call finds the referenced object and the outer one reads from it, both with
        // via as $2. The name takes part in the blank check above and is not sent.
        q.setSql(QStringLiteral("select ") +
                 readFunction(kind).arg(QStringLiteral("dbo.GetRvl($1::uuid, $2::text)"),
                                        QStringLiteral("$2::text")));
        q.setParams(kind == 7 ? std::vector<Variant>{owner, Variant(via.trimmed()), Variant(domain)}
                              : std::vector<Variant>{owner, Variant(via.trimmed())});
    }
    if (!q.open())
        throw db::DbException(q.lastError());
    const QString text = q.rowCount() && !q.isNull(0) ? q.value(0).toString() : QString();
    q.close();
    return text;
}

WriteResult writeText(db::Query& q, int kind, const Variant& owner, const QString& name,
                      const QString& domain, const QString& text) {
    // Kinds 6 and 7 show titles computed on the server, so there is no row of their own to write.
    if (kind < 0 || kind > 5 || isBlankOwner(owner))
        return WriteResult::NotWritten;
    const Variant id = owner;
    if (kind == 0 || kind == 5) {
        // Spaces alone also delete a reference, whereas the other kinds below delete for a
        // strictly empty text.
        if (text.trimmed().isEmpty()) {
            fds::execStatement(
                q,
                QStringLiteral("delete from dbo.VarRvl where MasterID = $1::uuid and FieldName = $2::text"),
                {id, Variant(name)});
            return WriteResult::Written;
        }
        q.close();
        q.setSql(QStringLiteral("select dbo.ObjectID($1::text, $2::text)"));
        q.setParams({Variant(domain), Variant(text.trimmed())});
        if (!q.open())
            throw db::DbException(q.lastError());
        // Returning here leaves the reference stored before as it was.
        if (!q.rowCount() || q.isNull(0))
            return WriteResult::UnknownCode;
        // The identifier is taken out of the result before the same query is reused for the
        // insert.
        const Variant target = q.value(0);
        fds::execStatement(
            q,
            QStringLiteral(
                "insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, $2::text, $3::uuid) "
                "on conflict (MasterID, FieldName) do update set RVL = excluded.RVL"),
            {id, Variant(name), target});
        return WriteResult::Written;
    }
    const QString table = QString::fromLatin1(tableOf(kind));
    // The column is named by the last three letters of its table: VarIvl gives Ivl. A new table in
    // tableOf must keep this pattern.
    const QString column = table.right(3);
    if (text.isEmpty()) {
        fds::execStatement(
            q,
            QStringLiteral("delete from dbo.%1 where MasterID = $1::uuid and FieldName = $2::text")
                .arg(table),
            {id, Variant(name)});
        return WriteResult::Written;
    }
    // Kinds 1 and 4 store the text as typed, with its outer spaces.
    Variant value(text);
    if (kind == 2) {
        bool ok = false;
        // "3.5" and "3000000000" both fail here, the second because it does not fit an int.
        const int n = text.trimmed().toInt(&ok);
        if (!ok)
            return WriteResult::BadNumber;
        value = Variant(n);
    } else if (kind == 3) {
        bool ok = false;
        // A text of spaces or a lone "-" is stored as 0; the empty text has already deleted the
        // row above.
        const double n = normalNumber(text).toDouble(&ok);
        if (!ok)
            return WriteResult::BadNumber;
        value = Variant(n);
    }
    // The conflict clause needs a unique index over MasterID and FieldName. Table and column come
    // from the constants in tableOf, so no input becomes part of the statement, and $3 has no cast
    // because the column type differs by kind.
    fds::execStatement(
        q,
        QStringLiteral("insert into dbo.%1 (MasterID, FieldName, %2) values ($1::uuid, $2::text, $3) "
                       "on conflict (MasterID, FieldName) do update set %2 = excluded.%2")
            .arg(table, column),
        {id, Variant(name), value});
    return WriteResult::Written;
}

QDate readDate(db::Query& q, const Variant& owner, const QString& name) {
    if (isBlankOwner(owner) || name.isEmpty())
        return {};
    q.close();
    q.setSql(QStringLiteral("select dbo.GetDvl($1::uuid, $2::text)"));
    q.setParams({owner, Variant(name)});
    if (!q.open())
        throw db::DbException(q.lastError());
    const QDate d = q.rowCount() && !q.isNull(0) ? q.value(0).toDate() : QDate();
    q.close();
    return d;
}

// 7 March 2024 travels as 2024 x 10000 + 3 x 100 + 7 = 20240307.
void writeDate(db::Query& q, const Variant& owner, const QString& name, const QDate& date) {
    if (isBlankOwner(owner))
        return;
    // The date travels as year x 10000 + month x 100 + day; the server turns it into a date.
    const Variant number =
        date.isValid() ? Variant(date.year() * 10000 + date.month() * 100 + date.day()) : Variant::null();
    fds::execStatement(q,
                       QStringLiteral("update dbo.VarDvl set DVL = dbo.inttodate($3::integer) "
                                      "where MasterID = $1::uuid and FieldName = $2::text"),
                       {owner, Variant(name), number});
    // The count belongs to the update just run on this query, so nothing else may run on it in
    // between. Zero means there was no row to update.
    if (q.rowsAffected() == 0 && date.isValid())
        fds::execStatement(q,
                           QStringLiteral("insert into dbo.VarDvl (MasterID, FieldName, DVL) "
                                          "values ($1::uuid, $2::text, dbo.inttodate($3::integer))"),
                           {owner, Variant(name), number});
}

bool readFlag(db::Query& q, const Variant& owner, const QString& name) {
    if (isBlankOwner(owner))
        return false;
    q.close();
    q.setSql(QStringLiteral("select dbo.GetLvl($1::uuid, $2::text)"));
    q.setParams({owner, Variant(name)});
    if (!q.open())
        throw db::DbException(q.lastError());
    // No row, Null and numbers other than 1 all read as false.
    const bool on = q.rowCount() && !q.isNull(0) && q.value(0).toInt() == 1;
    q.close();
    return on;
}

// Repeating a call is harmless: a second insert turns into an update, and deleting a missing row
// changes nothing.
void writeFlag(db::Query& q, const Variant& owner, const QString& name, bool on) {
    if (isBlankOwner(owner))
        return;
    if (on)
        fds::execStatement(
            q,
            QStringLiteral(
                "insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, $2::text, true) "
                "on conflict (MasterID, FieldName) do update set LVL = true"),
            {owner, Variant(name)});
    else
        fds::execStatement(
            q, QStringLiteral("delete from dbo.VarLvl where MasterID = $1::uuid and FieldName = $2::text"),
            {owner, Variant(name)});
}

} // namespace zelm::attr
