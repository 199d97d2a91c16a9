#include "TextBuffer.h"

#include <cstring>

namespace zelm {

void writeText(TextBuffer* buffer, const QString& text) {
    if (!buffer)
        return;
    const QByteArray utf8 = text.toUtf8();
    qsizetype length = std::min<qsizetype>(utf8.size(), TextBuffer::capacity);
    // Step back over continuation bytes (10xxxxxx) so the cut falls on a character boundary.
    if (length < utf8.size())
        while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
            --length;
    buffer->bytes[0] = static_cast<unsigned char>(length);
    std::memcpy(buffer->bytes + 1, utf8.constData(), static_cast<std::size_t>(length));
}

QString readText(const TextBuffer* buffer) {
    if (!buffer)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(buffer->bytes + 1), buffer->bytes[0]);
}

} // namespace zelm
