# The stocktaking and re-sort sheets, corrections and the balance transfer file, compiled into Kelvane.
set(kelvane_inw_sources inw/InwStub.cpp)
