/*
 * Gives each test a libpq connection whose work is undone at the end: SetUp opens a transaction,
 * run puts a savepoint around its statement, and TearDown rolls the transaction back. The value,
 * object and count helpers go through run and so share its error handling. The free connect and
 * exec functions use a separate connection without a surrounding transaction, so their writes
 * stay.
 */
#include "DbSession.h"

namespace zelm::dbtest {

void DbSession::SetUp() {
    conn_ = PQconnectdb("");
    ASSERT_EQ(PQstatus(conn_), CONNECTION_OK) << PQerrorMessage(conn_);
    PQsetClientEncoding(conn_, "UTF8");
    // PQexec sends both commands in one string and returns the last result; an error in the first
    // stops the second and comes back instead.
    ASSERT_TRUE(exec("set client_min_messages = warning; begin"));
}

// gtest calls this even after a fatal failure in SetUp, so the connection is freed on that path
// too.
void DbSession::TearDown() {
    if (conn_) {
        exec("rollback");
        PQfinish(conn_);
        conn_ = nullptr;
    }
}

bool DbSession::exec(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // A select would fail here, since it reports PGRES_TUPLES_OK.
    if (!ok)
        ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r);
    PQclear(r);
    return ok;
}

Result DbSession::run(const std::string& sql, const std::vector<Value>& params) {
    Result out;
    if (!conn_ || !exec("savepoint statement"))
        return out;
    // The pointers borrow from params, which must outlive the call; a null pointer is sent as SQL
    // NULL.
    std::vector<const char*> values;
    for (const Value& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    PGresult* r =
        PQexecParams(conn_, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    out.ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (out.ok) {
        for (int row = 0; row < PQntuples(r); ++row) {
            std::vector<Value> line;
            for (int col = 0; col < PQnfields(r); ++col)
                line.push_back(PQgetisnull(r, row, col) ? Value() : Value(PQgetvalue(r, row, col)));
            out.rows.push_back(std::move(line));
        }
    } else {
        // The field is null when libpq itself raised the error, for example on a lost connection.
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        out.sqlstate = state ? state : "";
        out.message = PQresultErrorMessage(r);
    }
    PQclear(r);
    exec(out.ok ? "release savepoint statement" : "rollback to savepoint statement");
    return out;
}

Value DbSession::value(const std::string& sql, const std::vector<Value>& params) {
    const Result r = run(sql, params);
    EXPECT_TRUE(r.ok) << sql << ": " << r.message;
    return r.first();
}

std::string DbSession::object(const std::string& classId, const std::string& code, const Value& parentId) {
    return value("insert into dbo.Object (ClassID, Code, ParentID) values ($1, $2, $3) returning RowGuid",
                 {classId, code, parentId})
        .value_or("");
}

long DbSession::count(const std::string& sql, const std::vector<Value>& params) {
    // A null or missing first value gives -1, which no row count can equal.
    return std::stol(value(sql, params).value_or("-1"));
}

Conn connect() {
    Conn c(PQconnectdb(""));
    EXPECT_EQ(PQstatus(c.get()), CONNECTION_OK) << PQerrorMessage(c.get());
    PQsetClientEncoding(c.get(), "UTF8");
    return c;
}

std::string exec(PGconn* c, const std::string& sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    PGresult* r =
        PQexecParams(c, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    EXPECT_TRUE(st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) << sql << ": " << PQresultErrorMessage(r);
    std::string v = st == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
}

} // namespace zelm::dbtest
