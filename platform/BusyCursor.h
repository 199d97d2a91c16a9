#pragma once

#include "Export.h"

namespace zelm {

// The wait cursor for the life of the guard, restored on every exit path.
class ZELM_PLATFORM_EXPORT BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace zelm
