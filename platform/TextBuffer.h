#pragma once

#include "Export.h"

#include <QString>
#include <cstddef>

namespace zelm {

// The 256-byte text buffer of the export calls: byte 0 holds the length (0-255), the UTF-8 text follows.
struct TextBuffer {
    static constexpr std::size_t capacity = 255;
    unsigned char bytes[capacity + 1] = {};
};
static_assert(sizeof(TextBuffer) == 256);

// Writes text into the buffer, cut to at most 255 bytes without splitting a character.
// A null buffer is left alone.
ZELM_PLATFORM_EXPORT void writeText(TextBuffer* buffer, const QString& text);
ZELM_PLATFORM_EXPORT QString readText(const TextBuffer* buffer);

} // namespace zelm
