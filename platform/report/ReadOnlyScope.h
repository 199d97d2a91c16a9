#pragma once

// Everything a report runs on the connection runs read-only: a read-only transaction, or, inside an open
// transaction, a savepoint turned read-only. Rolled back at the end either way, so the caller's transaction
// is as it was.

#include <QString>

namespace zelm::db {
class Connection;
}

namespace zelm::report {

class ReadOnlyScope {
public:
    // Throws ScriptError when the transaction cannot be begun.
    explicit ReadOnlyScope(db::Connection& connection);
    ~ReadOnlyScope();
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

    // Ends the scope now; throws ScriptError when the rollback fails.
    void finish();

private:
    bool run(const char* sql, QString* error);

    db::Connection& connection_;
    bool savepoint_ = false;
    bool active_ = false;
};

} // namespace zelm::report
