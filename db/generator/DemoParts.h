#pragma once

// The parts of the demo company beyond goods, money and postings. Each runs inside the caller's
// transaction and ends with the month given (year, month: the demo's last month); false with error set
// on failure.

#include <libpq-fe.h>
#include <string>

namespace zelm::generator {

// Statements separated by ";" at a line's end, run one at a time; $1 in a statement is the first day of
// the given month.
bool runDemoScript(PGconn* conn, const char* script, int year, int month, std::string* error);

// Goods under groups by what they are, each with its unit of measure.
bool fillDemoGoods(PGconn* conn, int year, int month, std::string* error);

// Departments the user may see, employees with plausible names hired over the last years, their
// long-term accruals, and pay cards of the month and the two before it.
bool fillDemoPayroll(PGconn* conn, int year, int month, std::string* error);

// Printing-house orders of the last three months with their rows, and the formats, colours, device and
// price type they name.
bool fillDemoPrinting(PGconn* conn, int year, int month, std::string* error);

// Report sections under groups, with templates of the program's Report folder, in the print menus of the
// roles that print them.
bool fillDemoReports(PGconn* conn, int year, int month, std::string* error);

// Stock norms of some goods, the goods balances per stock of the trade window's stock list, and buyers'
// orders of the last days with their reservations, which last three days.
bool fillDemoPlan(PGconn* conn, int year, int month, std::string* error);

// The rights roles that open something up, for the user who makes the demo: its administrator.
bool fillDemoRights(PGconn* conn, int year, int month, std::string* error);

// A sales agent with his buyers, halls with their tables, colour schemes and an appendix: objects the
// dictionary cards show.
bool fillDemoCards(PGconn* conn, int year, int month, std::string* error);

// Two tills with a shift a day this month: receipts, returns, money put in and handed in, shifts reckoned.
bool fillDemoTrade(PGconn* conn, int year, int month, std::string* error);

// A currency with its rates, warehouse types, journal and memorial-order lines, a user table and the
// costs of the printing machine, so that their cards have something to show.
bool fillDemoDictionaries(PGconn* conn, int year, int month, std::string* error);

} // namespace zelm::generator
