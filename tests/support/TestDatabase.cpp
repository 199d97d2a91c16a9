/*
 * Gives each test process its own PostgreSQL database, copied from a template before the tests and
 * dropped after them. SetUp stores the name in g_databaseName and in PGDATABASE, and the accessors
 * read the former, so they are useful only once SetUp has run. The application object must exist
 * before that, because the name is built from its file path.
 */
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace zelm::test {

namespace {

constexpr const char* templateName = "zelm_template";
QString g_databaseName;

// Opens a connection to the postgres database for each statement, since a database cannot be
// dropped from a session inside it. Only statements that return no rows count as success; error is
// written on failure alone.
bool adminExec(const QByteArray& sql, QString* error) {
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb("dbname=postgres"), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        *error = QString::fromUtf8(PQerrorMessage(conn.get()));
        return false;
    }
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn.get(), sql.constData()), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        *error = QString::fromUtf8(PQresultErrorMessage(r.get()));
        return false;
    }
    return true;
}

class DatabaseEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        QString program = QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
        // The name goes into SQL unquoted, so other characters become underscores: Loader-Tests
        // with process 4711 gives zelm_t_loader_tests_4711.
        program.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
        g_databaseName = QStringLiteral("zelm_t_%1_%2").arg(program).arg(QCoreApplication::applicationPid());
        QString error;
        ASSERT_TRUE(
            adminExec("create database " + g_databaseName.toUtf8() + " template " + templateName, &error))
            << "Cannot create the test database (is the test cluster running? use ./test): "
            << error.toStdString();
        // Database settings do not travel with a template copy.
        ASSERT_TRUE(
            adminExec("alter database " + g_databaseName.toUtf8() + " set search_path = dbo, public", &error))
            << error.toStdString();
        qputenv("PGDATABASE", g_databaseName.toUtf8());
    }
    void TearDown() override {
        QString error;
        // "if exists" covers a creation that failed, and "force" ends sessions still connected,
        // which would otherwise block the drop.
        if (!g_databaseName.isEmpty() &&
            !adminExec("drop database if exists " + g_databaseName.toUtf8() + " with (force)", &error))
            ADD_FAILURE() << error.toStdString();
    }
};

} // namespace

QString databaseName() {
    return g_databaseName;
}

QByteArray connectionInfo() {
    return "dbname=" + g_databaseName.toUtf8();
}

::testing::Environment* makeDatabaseEnvironment() {
    return new DatabaseEnvironment;
}

} // namespace zelm::test
