#pragma once

#include <libpq-fe.h>
#include <string>

namespace zelm::generator {

// The demo's staff: departments the user may see, employees with plausible names hired over the last
// years, their long-term accruals, and pay cards of the given month and the two before it, with their
// days, accruals, deductions and payouts. Runs inside the caller's transaction; false with error set on
// failure.
bool fillDemoPayroll(PGconn* conn, int year, int month, std::string* error);

} // namespace zelm::generator
