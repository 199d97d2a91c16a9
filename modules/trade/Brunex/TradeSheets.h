#pragma once

// The functions that make the tabs of the trade window, one per tab, in page order. Each gives the tab's
// contents or null (then the tab stays hidden). The window calls them from its constructor.

namespace zelm::brunex {

class TForm_Main;
class TradeSheet;

TradeSheet* NewSheet_2005(TForm_Main& form); // sales journal
TradeSheet* NewSheet_2006(TForm_Main& form); // buyers' journal
TradeSheet* NewSheet_2001(TForm_Main& form); // receipts
TradeSheet* NewSheet_2002(TForm_Main& form); // cash-register shifts
// In plan/:
TradeSheet* NewSheet_2003(TForm_Main& form);       // purchase planning
TradeSheet* NewSheet_StockGoods(TForm_Main& form); // goods in stocks
TradeSheet* NewSheet_Reserve(TForm_Main& form);    // goods reservations

} // namespace zelm::brunex
