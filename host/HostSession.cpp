/*
 * Logs the host in to the database and fills the record that form modules are handed. main takes
 * the connection text from configuredConninfo, tries start with it and, when needsPassword says
 * so, comes back with the text from withPassword. start opens the connection, looks up the user's
 * object with one query and only then writes the record, so a failed start leaves the record
 * untouched. The dataset and the record both point at the session's own connection, so the session
 * must outlive whoever uses them.
 */
#include "HostSession.h"

#include "platform/IniFile.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace zelm::host {

namespace {

constexpr const char* edition = "Vesk";

// A libpq keyword value in single quotes, so that spaces and quotes in it stay part of the value.
QByteArray conninfoValue(const QString& value) {
    QByteArray v = value.toUtf8();
    // Backslashes are doubled first. The other way round, the backslash put before a quote would
    // be doubled as well and the quote would end the value. With this order a'b\c becomes
    // 'a\'b\\c'.
    v.replace('\\', "\\\\").replace('\'', "\\'");
    return '\'' + v + '\'';
}

} // namespace

// The dataset takes the address of connection_, which the header declares before it, so the
// connection is built first and destroyed last.
HostSession::HostSession() : dataset_(&connection_) {}

QByteArray HostSession::configuredConninfo() {
    QSettings settings(QStringLiteral("Zelm"), QStringLiteral("Zelm"));
    settings.beginGroup(QString::fromLatin1(edition));
    QByteArray info;
    const std::pair<const char*, const char*> keys[] = {
        {"HostName", "host"}, {"DataBase", "dbname"}, {"Login", "user"}};
    for (const auto& [setting, keyword] : keys) {
        const QString value = settings.value(QString::fromLatin1(setting)).toString();
        if (!value.isEmpty())
            info += QByteArray(keyword) + '=' + conninfoValue(value) + ' ';
    }
    return info.trimmed();
}

bool HostSession::needsPassword(const QByteArray& conninfo) {
    std::unique_ptr<PGconn, decltype(&PQfinish)> probe(PQconnectdb(conninfo.constData()), &PQfinish);
    // The probe is a connection of its own, closed on return by PQfinish. A server that is down or
    // a wrong database name gives false, since no password would help there.
    return PQstatus(probe.get()) != CONNECTION_OK && PQconnectionNeedsPassword(probe.get());
}

QByteArray HostSession::withPassword(const QByteArray& conninfo, const QString& password) {
    return (conninfo + " password=" + conninfoValue(password)).trimmed();
}

bool HostSession::start(const QByteArray& conninfo, QString* error) {
    if (!connection_.open(conninfo)) {
        *error =
            QStringLiteral("Не удалось подключиться к базе данных:\n%1").arg(connection_.lastError().text());
        return false;
    }
    // Read back from the live connection rather than from conninfo, which may be empty and leave
    // these values to libpq's defaults.
    PGconn* pg = connection_.handle();
    const QString host = QString::fromUtf8(PQhost(pg));
    const QString database = QString::fromUtf8(PQdb(pg));
    const QString user = QString::fromUtf8(PQuser(pg));

    db::Query q(connection_, QStringLiteral("select session_user::text as login, "
                                            "(select RowGuid from Object where ClassID = 'USERS' "
                                            " and Code = session_user::text) as userid, "
                                            "dbo.VarID() as varid"));
    if (!q.open()) {
        *error = QStringLiteral("Ошибка базы данных:\n%1").arg(q.lastError().text());
        return false;
    }
    const QString login = q.value(QStringLiteral("login")).toString();
    // The subselect gives null when no object matches, so an unregistered login still yields a
    // row. The connection stays open on this return, and main takes that as the sign not to ask
    // for a password again.
    if (q.isNull(QStringLiteral("userid"))) {
        *error =
            QStringLiteral("Пользователь «%1» не зарегистрирован в базе данных %2.").arg(login, database);
        return false;
    }

    srm_.UID = Variant(QString::fromLatin1(edition));
    srm_.Login = Variant(login);
    srm_.UserID = q.value(QStringLiteral("userid"));
    srm_.VarID = q.value(QStringLiteral("varid"));
    srm_.DataBase = Variant(database);
    srm_.Server = Variant(host);
    srm_.ConnectSql = Variant(QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                  .arg(host, QString::fromUtf8(PQport(pg)), database, user));
    srm_.Lang =
        Variant(IniFile(IniFile::programIni())
                    .readString(QStringLiteral("LANG"), QStringLiteral("LangID"), QStringLiteral("419")));
    srm_.Unicode = true;
    const double today = Variant::fromDate(QDate::currentDate()).toDateDays();
    srm_.Date_Cur = today;
    // The first day of the current month: on 17 May this is 1 May.
    srm_.Date_Up =
        Variant::fromDate(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1)).toDateDays();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    srm_.ExePath = Variant(config);
    srm_.Ado = &connection_;
    return true;
}

} // namespace zelm::host
