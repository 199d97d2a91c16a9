#include "TColor.h"

#include "runtime/ZelmLibCanvas.h"

namespace zelm {

QColor ColorToQColor(TColor colour) {
    if (colour == clNone || colour == clDefault)
        return {};
    const auto bits = static_cast<std::uint32_t>(colour);
    // GetRGB knows system colours in their older form 0x800000nn.
    const std::uint32_t kind = bits & 0xFF000000u;
    if (kind == 0xFF000000u || kind == 0x80000000u)
        return GetRGB(static_cast<std::int32_t>(0x80000000u | (bits & 0xFFu)));
    return QColor(int(bits & 0xFFu), int((bits >> 8) & 0xFFu), int((bits >> 16) & 0xFFu));
}

} // namespace zelm
