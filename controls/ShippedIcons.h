#pragma once

// Icons drawn by the program itself, so that buttons show them on any desktop, with or without an icon
// theme.

#include <QIcon>
#include <QImage>

namespace zelm {

enum class ShippedIcon { Reload, Find, Close, Key };

QIcon shippedIcon(ShippedIcon kind);
// The same as the picture a TmBtn paints (its Glyph): that button draws no QIcon.
QImage shippedGlyph(ShippedIcon kind, int size = 24);

} // namespace zelm
