#pragma once

// Script functions of templates that need no data of the run: amounts and numbers in words.

namespace zelm::report {
class ReportEngine;
}

namespace zelm::ravello {

void RegisterAmountFunctions(report::ReportEngine& engine);

} // namespace zelm::ravello
