#pragma once

// Bar codes drawn as page items: EAN-13 bars and QR codes (libqrencode).

#include "Pages.h"

#include <QString>
#include <optional>

namespace zelm::report {

// The 95 modules of an EAN-13 code ('1' a bar), from 12 digits (the check digit is added) or 13 digits with
// a right check digit; null otherwise.
std::optional<QString> ean13Modules(const QString& digits, QString* full = nullptr);
// The QR symbol of the text, one pixel per module, black on white; null when the text does not fit.
QImage qrImage(const QString& text);

} // namespace zelm::report
