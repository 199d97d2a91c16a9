#pragma once

#include <QByteArray>
#include <QString>

namespace zelm::test {

// The database of this test program, a copy of the run's template; libpq's PGDATABASE names it too,
// so a connection opened with an empty connection string reaches it.
QString databaseName();
QByteArray connectionInfo();

} // namespace zelm::test
