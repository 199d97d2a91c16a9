/*
 * Creates, looks up and drops PostgreSQL databases, each operation over connections it opens and
 * closes itself. Work on whole databases goes through the maintenance connection, which must point
 * at a database other than the target, since a session cannot drop the one it is connected to.
 * create() replaces the target, then connects to it and runs the scripts in one transaction,
 * dropping the database again if any step there fails. Failures come back as false, with the text
 * in an optional error string.
 */
#include "SchemaInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <libpq-fe.h>
#include <memory>

namespace zelm::db {

namespace {

struct ConnCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct ResultClearer {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ConnPtr = std::unique_ptr<PGconn, ConnCloser>;
using ResultPtr = std::unique_ptr<PGresult, ResultClearer>;

ConnPtr connect(const QByteArray& conninfo, QString* error) {
    ConnPtr conn(PQconnectdb(conninfo.constData()));
    // PQconnectdb returns an object even when connecting fails; it holds the message and still has
    // to be freed, so the text is copied out before conn goes.
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        if (error)
            *error = QString::fromUtf8(PQerrorMessage(conn.get())).trimmed();
        return nullptr;
    }
    PQsetClientEncoding(conn.get(), "UTF8");
    // "does not exist, skipping" and the like are no news to anyone running the installer.
    PQclear(PQexec(conn.get(), "set client_min_messages = warning"));
    return conn;
}

bool exec(PGconn* conn, const QByteArray& sql, QString* error) {
    ResultPtr r(PQexec(conn, sql.constData()));
    const ExecStatusType st = PQresultStatus(r.get());
    // A script that is empty or holds nothing but comments yields PGRES_EMPTY_QUERY and counts as
    // success.
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY)
        return true;
    if (error)
        *error = QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed();
    return false;
}

// Database names cannot be sent as parameters, so they are quoted into the text: my"db becomes
// "my""db", and letter case is kept. If libpq cannot quote the name the result is empty.
QByteArray quotedIdentifier(PGconn* conn, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    char* q = PQescapeIdentifier(conn, utf8.constData(), size_t(utf8.size()));
    QByteArray out(q ? q : "");
    PQfreemem(q);
    return out;
}

} // namespace

SchemaInstaller::SchemaInstaller(QString scriptDir, QByteArray maintenanceConninfo)
    : scriptDir_(std::move(scriptDir)), maintenanceConninfo_(std::move(maintenanceConninfo)) {}

QString SchemaInstaller::defaultScriptDir() {
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/db")).absolutePath();
}

QStringList SchemaInstaller::scripts() const {
    QDir dir(scriptDir_);
    QStringList out;
    // Names sort as text, so 10_x.sql runs before 2_x.sql; numbered scripts need leading zeros. A
    // missing folder gives an empty list.
    for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        out << dir.filePath(f);
    return out;
}

// False means either absent or failed, and error is written only on failure, so pass in an empty
// string to tell them apart. The match is case-sensitive.
bool SchemaInstaller::databaseExists(const QString& name, QString* error) const {
    ConnPtr conn = connect(maintenanceConninfo_, error);
    if (!conn)
        return false;
    const QByteArray n = name.toUtf8();
    const char* values[1] = {n.constData()};
    ResultPtr r(PQexecParams(conn.get(), "select 1 from pg_database where datname = $1", 1, nullptr, values,
                             nullptr, nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        if (error)
            *error = QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed();
        return false;
    }
    return PQntuples(r.get()) > 0;
}

bool SchemaInstaller::drop(const QString& name, QString* error) const {
    ConnPtr conn = connect(maintenanceConninfo_, error);
    if (!conn)
        return false;
    // A missing database counts as success; force ends other sessions that would otherwise block
    // the drop.
    return exec(conn.get(), "drop database if exists " + quotedIdentifier(conn.get(), name) + " with (force)",
                error);
}

bool SchemaInstaller::create(const QString& name, QString* error) const {
    // Checked before anything is dropped, so a wrong folder leaves an existing database untouched.
    const QStringList files = scripts();
    if (files.isEmpty()) {
        if (error)
            *error = QStringLiteral("Нет сценариев базы данных в папке %1").arg(scriptDir_);
        return false;
    }
    {
        ConnPtr admin = connect(maintenanceConninfo_, error);
        if (!admin)
            return false;
        const QByteArray ident = quotedIdentifier(admin.get(), name);
        // Two separate calls, because PostgreSQL refuses both statements inside a transaction and
        // several statements in one PQexec form one. template0 permits UTF8 even where template1
        // has another encoding.
        if (!exec(admin.get(), "drop database if exists " + ident + " with (force)", error) ||
            !exec(admin.get(), "create database " + ident + " encoding 'UTF8' template template0", error))
            return false;
    }

    // Stays false if connecting or begin fails, so those cases also reach the drop below.
    bool ok = false;
    {
        // The new database is reached with the same settings, only the name differs.
        const QByteArray info = maintenanceConninfo_ + " dbname='" + name.toUtf8().replace('\'', "\\'") + "'";
        ConnPtr conn = connect(info, error);
        if (conn && exec(conn.get(), "begin", error)) {
            ok = true;
            for (const QString& path : files) {
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly)) {
                    if (error)
                        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
                    ok = false;
                    break;
                }
                QString why;
                // The whole file goes as one PQexec, which stops at the first failing statement. A
                // script must not commit by itself, or the shared transaction would end early.
                if (!exec(conn.get(), f.readAll(), &why)) {
                    if (error)
                        *error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), why);
                    ok = false;
                    break;
                }
            }
            // Skipped after a failure: PostgreSQL answers commit in a failed transaction with a
            // rollback and no error, which would look like success.
            ok = ok && exec(conn.get(), "commit", error);
        }
    }
    // The connection to the new database is closed by now. Passing nullptr keeps the first error
    // from being overwritten by one from the cleanup.
    if (!ok)
        drop(name, nullptr);
    return ok;
}

} // namespace zelm::db
