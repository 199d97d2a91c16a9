/*
 * Gives a database test its own open connection and two helpers that run SQL through a separate
 * Query and report a failure, with the statement's text, to gtest.
 */
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace zelm::db::test {

// A connection to the test program's database (libpq's environment names it).
class DbTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(conn.open()) << conn.lastError().message.toStdString(); }

    void exec(const QString& sql, std::vector<Variant> params = {}) {
        Query q(conn, sql);
        q.setParams(std::move(params));
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().message.toStdString();
    }

    // Returns the first column of the first row. On failure it records the error and returns a
    // default Variant, so the test runs on to its other checks.
    Variant scalar(const QString& sql, std::vector<Variant> params = {}) {
        Query q(conn, sql);
        q.setParams(std::move(params));
        if (!q.open()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().message.toStdString();
            return Variant();
        }
        return q.value(0);
    }

    Connection conn;
};

} // namespace zelm::db::test
