// The planning, stock-goods and reservation tabs: not made yet, so the window keeps them hidden.
#include "../TradeSheets.h"

namespace zelm::brunex {

TradeSheet* NewSheet_2003(TForm_Main&) {
    return nullptr;
}

TradeSheet* NewSheet_StockGoods(TForm_Main&) {
    return nullptr;
}

TradeSheet* NewSheet_Reserve(TForm_Main&) {
    return nullptr;
}

} // namespace zelm::brunex
