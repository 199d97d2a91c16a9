#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"

#include <QString>

namespace zelm::host {

// What the host owns for the modules' whole life: the connection, the dataset that carries it to the
// form modules, and the host record.
class HostSession {
public:
    HostSession();

    // The connection of the client edition from the user's settings (section Vesk: HostName, DataBase,
    // Login); empty settings leave everything to libpq's environment.
    static QByteArray configuredConninfo();

    // Whether the server wants a password for this connection that libpq found nowhere (not in the
    // connection text, ~/.pgpass or the environment).
    static bool needsPassword(const QByteArray& conninfo);
    // The connection text with the password the user typed; kept in memory only.
    static QByteArray withPassword(const QByteArray& conninfo, const QString& password);

    // Connects and fills the record; false with a message for the user when the database cannot be
    // reached or the login has no user object.
    bool start(const QByteArray& conninfo, QString* error);

    db::Connection& connection() { return connection_; }
    db::Dataset& dataset() { return dataset_; }
    VarSrm& srm() { return srm_; }

private:
    db::Connection connection_;
    db::Dataset dataset_;
    VarSrm srm_;
};

} // namespace zelm::host
