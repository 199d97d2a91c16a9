/*
 * Runs a multi-statement SQL script on an open connection, stopping at the first statement that
 * fails; transaction control is left to the caller.
 */
#include "DemoParts.h"

#include <cstdio>
#include <memory>

namespace zelm::generator {

bool runDemoScript(PGconn* conn, const char* script, int year, int month, std::string* error) {
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-01", year, month);
    // One statement at a time: the extended protocol takes no more per call.
    const std::string all = script;
    size_t start = 0;
    while (start < all.size()) {
        // A cut needs the semicolon right before the newline, so a body written on one line, such
        // as a do $$ block, stays whole.
        const size_t end = all.find(";\n", start);
        const std::string sql = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? all.size() : end + 2;
        if (sql.find_first_not_of(" \n") == std::string::npos)
            continue;
        // The server rejects a bind whose parameter count differs from the statement's, so the day
        // goes only with statements that name $1.
        const bool takesDay = sql.find("$1") != std::string::npos;
        const char* values[] = {day};
        std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexecParams(conn, sql.c_str(), takesDay ? 1 : 0,
                                                                     nullptr, takesDay ? values : nullptr,
                                                                     nullptr, nullptr, 0),
                                                        &PQclear);
        const ExecStatusType st = PQresultStatus(r.get());
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            *error = PQresultErrorMessage(r.get());
            return false;
        }
    }
    return true;
}

} // namespace zelm::generator
