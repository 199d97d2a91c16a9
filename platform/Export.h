#pragma once

// Symbols of the shared platform library stay visible to the modules, which are built with hidden visibility.
#define ZELM_PLATFORM_EXPORT __attribute__((visibility("default")))
