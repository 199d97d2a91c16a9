#pragma once

// The trade window's tabs of purchase planning, stock goods and reservations, each a widget the window
// puts on its page.

#include "U_PlanTab.h"
#include "U_ReserveTab.h"
#include "U_StockGoodsTab.h"
