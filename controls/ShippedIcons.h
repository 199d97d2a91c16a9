#pragma once

// Icons drawn by the program itself, so that buttons show them on any desktop, with or without an icon
// theme.

#include <QIcon>

namespace zelm {

enum class ShippedIcon { Reload, Find, Close };

QIcon shippedIcon(ShippedIcon kind);

} // namespace zelm
