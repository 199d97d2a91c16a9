#pragma once

// The balance upkeep of one counterparty: each operation is one transaction of server routines, refused
// when the user's period lock closes the month (or, for the move, a date of the counterparty's documents).

#include "platform/Variant.h"

#include <QDate>
#include <QString>

namespace zelm::db {
class Connection;
}

namespace zelm::hux {

enum class Upkeep {
    RecalcMonth, // carry the balances over and compute the month's turnover
    RecalcAll,   // the same for every month from the first posting to the month shown
    Resort,      // re-sort
    SetOff,      // set-off between the counterparty's accounts
    DelResort,   // delete the re-sort turnover
    DelZero,     // delete the empty balance rows
};

// Runs the operation for the counterparty and month (its first day). Answers the text to tell the user
// when the operation was refused without running (empty when it ran); a server error is thrown.
QString runUpkeep(db::Connection& db, Upkeep operation, const Variant& hux, const QDate& month);

// The months a whole-period recalculation runs, first to last (empty when the counterparty has no
// postings).
QList<QDate> recalcMonths(db::Connection& db, const Variant& hux, const QDate& upTo);

// Moves every document, posting and balance of the counterparty to the target in one transaction.
void moveDocuments(db::Connection& db, const Variant& hux, const Variant& target);

} // namespace zelm::hux
