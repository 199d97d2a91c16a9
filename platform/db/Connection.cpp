/*
 * Opens a libpq connection, prepares its session for the value readers, quotes names, and guards
 * transactions. Connection publishes a handle only after encoding and date style are set, so code
 * that gets a handle finds both in place. Transaction works on that same handle, asks libpq
 * whether a transaction is open, and picks a real transaction or a savepoint accordingly. Both
 * report failures through the connection's last error, or by DbException where there is no status
 * to return.
 */
#include "Connection.h"

#include "PgValue.h"

namespace zelm::db {

QString DbError::text() const {
    if (detail.isEmpty())
        return message;
    return message + u'\n' + detail;
}

// The text is built here because what() is noexcept and returns a pointer into it. It reads from
// error_, as the parameter has been moved from by then. With a SQLSTATE it looks like "22003:
// message".
DbException::DbException(DbError error) : error_(std::move(error)) {
    what_ = error_.sqlstate.isEmpty() ? error_.message.toUtf8()
                                      : (error_.sqlstate + QStringLiteral(": ") + error_.message).toUtf8();
}

namespace {

// Replaces libpq's default processor, which prints server notices to stderr.
void ignoreNotice(void*, const char*) {}

} // namespace

Connection::Connection() = default;
Connection::~Connection() = default;

// The new connection stays in a local pointer until each setup step has succeeded. A failure at
// any of them closes it and leaves this object not connected, with the reason in lastError_.
bool Connection::open(const QByteArray& conninfo) {
    close();
    lastError_ = {};
    std::unique_ptr<PGconn, Closer> conn(PQconnectdb(conninfo.constData()));
    // libpq returns null here just when it cannot allocate the object; a refused connection gives
    // an object with a bad status instead.
    if (!conn) {
        lastError_ = {QStringLiteral("08001"), QStringLiteral("Нет памяти для соединения с сервером"), {}};
        return false;
    }
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        lastError_ = {QStringLiteral("08001"), QString::fromUtf8(PQerrorMessage(conn.get())).trimmed(), {}};
        return false;
    }
    PQsetNoticeProcessor(conn.get(), ignoreNotice, nullptr);
    if (PQsetClientEncoding(conn.get(), "UTF8") != 0) {
        lastError_ = {QStringLiteral("08001"), QString::fromUtf8(PQerrorMessage(conn.get())).trimmed(), {}};
        return false;
    }
    // The readers parse ISO dates; a server configured otherwise must not change that.
    detail::ResultPtr r(PQexec(conn.get(), "set datestyle to iso, ymd"));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        lastError_ = detail::errorFrom(conn.get(), r.get());
        return false;
    }
    conn_ = std::move(conn);
    return true;
}

void Connection::close() {
    conn_.reset();
}

bool Connection::isOpen() const {
    // This is the state libpq last knew. The server is not asked, so a broken link shows up after
    // the next statement fails.
    return conn_ && PQstatus(conn_.get()) == CONNECTION_OK;
}

QByteArray Connection::escapeIdentifierUtf8(const QString& name) const {
    if (!conn_)
        throw DbException({QStringLiteral("08003"), QStringLiteral("Нет соединения с базой данных"), {}});
    QByteArray utf8 = name.toUtf8();
    // Bytes of non-ASCII letters lie outside A to Z in UTF-8 and pass unchanged.
    for (char& c : utf8) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    char* quoted = PQescapeIdentifier(conn_.get(), utf8.constData(), size_t(utf8.size()));
    if (!quoted)
        throw DbException(
            {QStringLiteral("22021"), QString::fromUtf8(PQerrorMessage(conn_.get())).trimmed(), {}});
    // The quoted text belongs to libpq and must go back through PQfreemem, so it is copied first.
    QByteArray out(quoted);
    PQfreemem(quoted);
    return out;
}

QString Connection::escapeIdentifier(const QString& name) const {
    return QString::fromUtf8(escapeIdentifierUtf8(name));
}

QByteArray Connection::passwordVerifier(const QString& login, const QString& password) const {
    if (!conn_)
        throw DbException({QStringLiteral("08003"), QStringLiteral("Нет соединения с базой данных"), {}});
    // Naming the algorithm saves a round trip: with a null algorithm libpq would ask the server
    // for its setting.
    char* v = PQencryptPasswordConn(conn_.get(), password.toUtf8().constData(), login.toUtf8().constData(),
                                    "scram-sha-256");
    if (!v)
        throw DbException({{}, QString::fromUtf8(PQerrorMessage(conn_.get())).trimmed(), {}});
    QByteArray out(v);
    PQfreemem(v);
    return out;
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    if (!connection_.isOpen())
        throw DbException({QStringLiteral("08003"), QStringLiteral("Нет соединения с базой данных"), {}});
    // One savepoint name serves every level: PostgreSQL resolves a name to its most recent savepoint,
    // and guards end in reverse order.
    savepoint_ = PQtransactionStatus(connection_.handle()) != PQTRANS_IDLE;
    // Inside a transaction that has already failed the server refuses the savepoint, so the
    // constructor throws. The destructor does not run then, and nothing is left to undo.
    if (!run(savepoint_ ? "savepoint zelm_savepoint" : "begin"))
        throw DbException(connection_.lastError());
    active_ = true;
}

Transaction::~Transaction() {
    rollback();
}

bool Transaction::run(const char* sql) {
    PGconn* conn = connection_.handle();
    if (!conn) {
        connection_.setLastError(
            {QStringLiteral("08003"), QStringLiteral("Нет соединения с базой данных"), {}});
        return false;
    }
    detail::ResultPtr r(PQexec(conn, sql));
    if (PQresultStatus(r.get()) == PGRES_COMMAND_OK)
        return true;
    connection_.setLastError(detail::errorFrom(conn, r.get()));
    return false;
}

// active_ stays true until the server has confirmed, so that the failure paths can still call
// rollback().
bool Transaction::commit() {
    if (!active_) {
        connection_.setLastError({QStringLiteral("25000"), QStringLiteral("Транзакция уже завершена"), {}});
        return false;
    }
    // COMMIT of a failed transaction answers "ROLLBACK" without an error; report it as the failure it is.
    if (!savepoint_ && connection_.handle() && PQtransactionStatus(connection_.handle()) == PQTRANS_INERROR) {
        connection_.setLastError(
            {QStringLiteral("25P02"), QStringLiteral("Транзакция прервана ошибкой и отменена"), {}});
        rollback();
        return false;
    }
    if (!run(savepoint_ ? "release savepoint zelm_savepoint" : "commit")) {
        const DbError why = connection_.lastError();
        rollback();
        connection_.setLastError(why);
        return false;
    }
    active_ = false;
    return true;
}

// active_ is cleared first, which makes a second call, such as the destructor's, do nothing. On a
// lost connection no command is sent, since the server rolls back by itself.
void Transaction::rollback() {
    if (!active_)
        return;
    active_ = false;
    PGconn* conn = connection_.handle();
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return;
    // Rolling back to a savepoint leaves it defined. It is released too, so that the name refers
    // to the outer guard's savepoint again.
    if (savepoint_) {
        detail::ResultPtr r(
            PQexec(conn, "rollback to savepoint zelm_savepoint; release savepoint zelm_savepoint"));
    } else {
        detail::ResultPtr r(PQexec(conn, "rollback"));
    }
}

} // namespace zelm::db
