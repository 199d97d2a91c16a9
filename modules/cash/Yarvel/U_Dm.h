#pragma once
// The order module's queries on the caller's connection: the scratch query of the attribute and object
// routines, and the form's own scratch queries.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace zelm::yarvel {

class TDm {
public:
    explicit TDm(db::Connection& connection)
        : Q_Var(connection), Sql_Help(connection), Q_Help(connection), Q_Msk(connection), Q_Real(connection) {
    }
    TDm(const TDm&) = delete;
    TDm& operator=(const TDm&) = delete;

    db::Query Q_Var;
    db::Query Sql_Help;
    db::Query Q_Help;
    db::Query Q_Msk;
    db::Query Q_Real;
};

} // namespace zelm::yarvel
