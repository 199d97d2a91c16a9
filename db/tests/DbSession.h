#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelm::dbtest {

using Value = std::optional<std::string>;

struct Result {
    bool ok = false;
    std::string sqlstate;
    std::string message;
    std::vector<std::vector<Value>> rows;

    // The first column of the first row; Null when there is none.
    Value first() const { return rows.empty() || rows[0].empty() ? std::nullopt : rows[0][0]; }
};

// A test on its own libpq session to the test program's database. Each test runs in one transaction
// that is rolled back at its end, and each statement under a savepoint, so a refused statement leaves
// the transaction usable for the checks that follow it.
class DbSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Result run(const std::string& sql, const std::vector<Value>& params = {});
    // A statement that must succeed; its first value.
    Value value(const std::string& sql, const std::vector<Value>& params = {});
    // A new object; its RowGuid.
    std::string object(const std::string& classId, const std::string& code,
                       const Value& parentId = std::nullopt);
    long count(const std::string& sql, const std::vector<Value>& params = {});

private:
    bool exec(const char* sql);
    PGconn* conn_ = nullptr;
};

// A session of its own that commits every statement, for tests of several sessions at once.
struct PgClose {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, PgClose>;
Conn connect();
// Runs a statement that must succeed; its first value, or "".
std::string exec(PGconn* c, const std::string& sql, const std::vector<std::string>& params = {});

// Expects a refusal with that SQLSTATE; the message is printed on failure.
#define EXPECT_REFUSED(result, state)                                                                        \
    do {                                                                                                     \
        const auto& r_ = (result);                                                                           \
        EXPECT_FALSE(r_.ok);                                                                                 \
        EXPECT_EQ(r_.sqlstate, state) << r_.message;                                                         \
    } while (false)

} // namespace zelm::dbtest
