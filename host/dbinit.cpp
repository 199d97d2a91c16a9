// zelm-dbinit: creates or drops a database of the suite from the shipped scripts. With --if-missing it prints
// "created" when it made the database, so a caller can fill a new one.
#include "platform/db/SchemaInstaller.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3 || !QStringList{"--create", "--if-missing", "--drop"}.contains(args[1])) {
        err << "usage: zelm-dbinit --create|--if-missing|--drop DATABASE\n";
        return 2;
    }
    const QString mode = args[1];
    const QString name = args[2];
    zelm::db::SchemaInstaller installer(zelm::db::SchemaInstaller::defaultScriptDir());
    QString error;
    bool ok = false;
    if (mode == "--drop") {
        ok = installer.drop(name, &error);
    } else if (mode == "--if-missing") {
        const bool exists = installer.databaseExists(name, &error);
        ok = error.isEmpty() && (exists || installer.create(name, &error));
        if (ok && !exists)
            QTextStream(stdout) << "created\n";
    } else {
        ok = installer.create(name, &error);
    }
    if (!ok) {
        err << "zelm-dbinit: " << error << "\n";
        return 1;
    }
    return 0;
}
