# The tabs of plan/: their sources, relative to this folder. The window's CMakeLists includes this file.
# The tabs stand without the window's form (their own test program builds them with its sheet helpers only);
# PlanSheets.cpp puts them into the window.
set(brunex_plan_tab_sources TradeTabContext.h TradeTabs.h TabButton.cpp TabButton.h PlanSql.cpp PlanSql.h
    PlanDocument.cpp PlanDocument.h U_PlanTab.cpp U_PlanTab.h StockSql.cpp StockSql.h U_StockGoodsTab.cpp
    U_StockGoodsTab.h U_ReserveTab.cpp U_ReserveTab.h TableDump.cpp TableDump.h)
set(brunex_plan_sources PlanSheets.cpp ${brunex_plan_tab_sources})
