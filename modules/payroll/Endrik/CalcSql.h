#pragma once

// The statements of the salary calculation: the pay cards of the month in the object's scope, and the
// server steps of one employee.

#include <QString>

namespace zelm::endrik {

// Parameters of the scope statements: $1 the month as YYYYMMDD, $2 the object's RowGuid, $3 the settings
// object, $4 the object's class. A department scopes its own cards only, an employee the one card, any
// other class or none every card of the month. The user's department access applies unless MULTIUSER.
QString reopenStatement();
QString openCardsStatement();

// $1 the employee, $2 the month as YYYYMMDD.
QString personControlStatement();
QString stepStatement(const QString& procedure);
// Closing (or, with noClose, only totalling) the card.
QString cardStatement(bool noClose);

} // namespace zelm::endrik
