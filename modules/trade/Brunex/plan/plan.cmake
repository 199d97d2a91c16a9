# The tabs of plan/: their sources, relative to this folder. The window's CMakeLists includes this file.
set(brunex_plan_sources PlanSheets.cpp)
