#pragma once

#include "platform/Export.h"

#include <QString>
#include <QStringList>

namespace zelm::db {

// Creates databases from the ordered scripts of db/ (file names sort in the order they run).
// Works on its own libpq connections so that it can run before anything else of the suite exists.
class ZELM_PLATFORM_EXPORT SchemaInstaller {
public:
    // scriptDir: the folder of the .sql files; maintenanceConninfo: a libpq connection string for a database
    // that is not the one created (the usual "dbname=postgres"); empty means libpq's environment defaults.
    SchemaInstaller(QString scriptDir, QByteArray maintenanceConninfo = "dbname=postgres");

    // The folder beside the programs: <program folder>/../share/db.
    static QString defaultScriptDir();
    QStringList scripts() const;

    bool databaseExists(const QString& name, QString* error) const;
    // Drops a database of that name (closing its sessions), creates it and runs every script in one
    // transaction; on failure nothing is left behind and error says which script failed and why.
    bool create(const QString& name, QString* error) const;
    bool drop(const QString& name, QString* error) const;

private:
    QString scriptDir_;
    QByteArray maintenanceConninfo_;
};

} // namespace zelm::db
