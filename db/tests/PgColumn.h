#pragma once

// The first column of a statement's rows as text ("<null>" for null), for tests that talk libpq bare;
// a failing statement fails the test.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <vector>

namespace zelm::dbtest {

inline std::vector<std::string> pgColumn(PGconn* conn, const std::string& sql,
                                         const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    std::unique_ptr<PGresult, decltype(&PQclear)> r(
        PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0),
        &PQclear);
    const ExecStatusType st = PQresultStatus(r.get());
    EXPECT_TRUE(st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK)
        << sql << ": " << PQresultErrorMessage(r.get());
    std::vector<std::string> out;
    for (int i = 0; st == PGRES_TUPLES_OK && i < PQntuples(r.get()); ++i)
        out.push_back(PQgetisnull(r.get(), i, 0) ? "<null>" : PQgetvalue(r.get(), i, 0));
    return out;
}

} // namespace zelm::dbtest
