# The stocktaking and re-sort sheets, the balance corrections and the goods-balance file, compiled into
# Kelvane; their own test program builds the sheets without the window.
set(kelvane_inw_core inw/InwSql.cpp inw/InwSql.h inw/InwSheet.cpp inw/InwSheet.h inw/InwRuns.cpp inw/InwDraw.cpp
    inw/InwDraw.h inw/BalanceTransfer.cpp inw/BalanceTransfer.h)
set(kelvane_inw_sources ${kelvane_inw_core} inw/InwPart.cpp)
set(kelvane_inw_tests ON)
