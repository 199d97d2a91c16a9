#pragma once

// What the trade window hands its planning, stock-goods and reservation tabs once it knows them: the host
// record and the window's cancel flag, which Esc sets and the row loops read.

#include "runtime/ZelmVar.h"

namespace zelm::brunex {

struct TradeTabContext {
    VarSrm* Srm = nullptr;
    bool* BreakFlg = nullptr;
};

} // namespace zelm::brunex
