#pragma once

// Marks a function as an export of a module library (the modules are built with hidden visibility).
#define ZELM_EXPORT extern "C" __attribute__((visibility("default")))
