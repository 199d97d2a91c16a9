#pragma once

// Colours as the forms and the colour schemes keep them: 0x00BBGGRR, a system colour 0xFF0000nn (its
// present value comes from the application's palette), or clNone for "no colour".

#include <QColor>
#include <cstdint>

namespace zelm {

using TColor = std::int32_t;

constexpr TColor systemColor(int index) {
    return static_cast<TColor>(0xFF000000u | static_cast<std::uint32_t>(index & 0xFF));
}

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clWindowText = systemColor(8);
inline constexpr TColor clHighlight = systemColor(13);
inline constexpr TColor clHighlightText = systemColor(14);
inline constexpr TColor clBtnFace = systemColor(15);
inline constexpr TColor clBtnShadow = systemColor(16);

// An invalid QColor for clNone and clDefault; any other value outside the two forms above keeps its low
// three bytes as blue, green and red.
QColor ColorToQColor(TColor colour);

} // namespace zelm
