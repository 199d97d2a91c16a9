/*
 * Brackets a report's queries between an opening statement and a rollback. The constructor picks a
 * transaction or a savepoint by the connection's state and records it in `savepoint_`, so that the
 * matching rollback is sent later. `active_` lets that rollback be tried once, by finish(), which
 * throws on failure, or else by the destructor, which drops the error.
 */
#include "ReadOnlyScope.h"

#include "ReportEngine.h"
#include "platform/db/Query.h"

namespace zelm::report {

ReadOnlyScope::ReadOnlyScope(db::Connection& connection) : connection_(connection) {
    if (!connection_.isOpen())
        throw ScriptError(QStringLiteral("Нет соединения с базой данных"));
    const PGTransactionStatusType status = PQtransactionStatus(connection_.handle());
    // PostgreSQL refuses a new savepoint in an aborted transaction.
    if (status == PQTRANS_INERROR)
        throw ScriptError(
            QStringLiteral("Транзакция базы данных прервана ошибкой; отчет не может её продолжить"));
    savepoint_ = status != PQTRANS_IDLE;
    QString error;
    const bool begun = savepoint_ ? run("SAVEPOINT zelm_report_read_only", &error) &&
                                        run("SET LOCAL transaction_read_only = on", &error)
                                  : run("BEGIN TRANSACTION READ ONLY", &error);
    // Set before the check so that finish() acts below; a constructor that throws gets no
    // destructor call.
    active_ = true;
    if (!begun) {
        finish();
        throw ScriptError(QStringLiteral("Не удалось начать транзакцию только для чтения: %1").arg(error));
    }
}

ReadOnlyScope::~ReadOnlyScope() {
    if (active_) {
        QString ignored;
        active_ = false;
        if (savepoint_) {
            run("ROLLBACK TO SAVEPOINT zelm_report_read_only", &ignored);
            run("RELEASE SAVEPOINT zelm_report_read_only", &ignored);
        } else {
            run("ROLLBACK", &ignored);
        }
    }
}

void ReadOnlyScope::finish() {
    if (!active_)
        return;
    active_ = false;
    QString error;
    // ROLLBACK TO leaves the savepoint defined, so RELEASE must follow to remove it.
    const bool ok = savepoint_ ? run("ROLLBACK TO SAVEPOINT zelm_report_read_only", &error) &&
                                     run("RELEASE SAVEPOINT zelm_report_read_only", &error)
                               : run("ROLLBACK", &error);
    if (!ok)
        throw ScriptError(QStringLiteral("Не удалось завершить транзакцию отчета: %1").arg(error));
}

bool ReadOnlyScope::run(const char* sql, QString* error) {
    db::Query q(connection_, QString::fromLatin1(sql));
    if (q.exec())
        return true;
    *error = q.lastError().text();
    return false;
}

} // namespace zelm::report
