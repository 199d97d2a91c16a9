#pragma once

#include "platform/Export.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <libpq-fe.h>
#include <memory>

namespace zelm::db {

// An error of the database layer. Server errors keep the server's SQLSTATE, primary message and detail;
// errors found on the client side use the SQLSTATE of the matching server condition where there is one
// (08001 cannot connect, 08003 not connected, 42703 no such field, 22P02 value does not convert,
// 22003 out of range, 42804 wrong type for the conversion, 55000 wrong dataset state) and an empty one
// otherwise.
struct ZELM_PLATFORM_EXPORT DbError {
    QString sqlstate;
    QString message;
    QString detail;

    bool isError() const { return !message.isEmpty() || !sqlstate.isEmpty(); }
    // Message and detail in one text for the user.
    QString text() const;
};

// The throwing form of DbError: constructors and value accessors, which cannot return a status, throw it.
class ZELM_PLATFORM_EXPORT DbException : public std::exception {
public:
    explicit DbException(DbError error);
    const DbError& error() const noexcept { return error_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    DbError error_;
    QByteArray what_;
};

// One libpq connection. Every query of a module shares it, one statement after another; each Query and
// Dataset takes its whole result before returning, so their use can interleave freely. The connection
// must outlive the queries and datasets that use it. Not for use from several threads at once.
class ZELM_PLATFORM_EXPORT Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A libpq connection string; empty takes everything from libpq's environment (PGHOST, PGDATABASE...).
    // Closes a connection that is open. Sets the client encoding to UTF8 and ISO dates.
    bool open(const QByteArray& conninfo = {});
    void close();
    bool isOpen() const;

    // The error of the last failed operation on this connection (opening or any statement run on it).
    const DbError& lastError() const { return lastError_; }
    void setLastError(const DbError& error) { lastError_ = error; }

    // Quotes a caller-supplied table or column name for a statement. This system writes names unquoted, so
    // ASCII letters fold to lower case first ("DocHeader" -> "docheader") and the result names what the
    // unquoted name names. Throws DbException when not connected.
    QString escapeIdentifier(const QString& name) const;
    QByteArray escapeIdentifierUtf8(const QString& name) const;

    // The server's SCRAM verifier of a password for a login, computed here, so that the password itself
    // never travels to the server nor into its logs. Throws DbException when not connected.
    QByteArray passwordVerifier(const QString& login, const QString& password) const;

    // For code that talks to libpq directly; null when not connected.
    PGconn* handle() const { return conn_.get(); }

private:
    struct Closer {
        void operator()(PGconn* c) const { PQfinish(c); }
    };
    std::unique_ptr<PGconn, Closer> conn_;
    DbError lastError_;
};

// A transaction for the life of the guard: begun by the constructor, rolled back by the destructor unless
// commit() succeeded. A guard made while a transaction is already open (an outer guard, or one begun by a
// statement) works on a savepoint inside it instead, so guards nest; they must end in reverse order.
class ZELM_PLATFORM_EXPORT Transaction {
public:
    // Throws DbException when the transaction or savepoint cannot be begun.
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False with the connection's lastError() set when the commit fails; the work is then rolled back.
    bool commit();
    void rollback();
    bool isActive() const { return active_; }

private:
    bool run(const char* sql);

    Connection& connection_;
    bool savepoint_ = false;
    bool active_ = false;
};

} // namespace zelm::db
