#pragma once

// Exact decimal numbers for money derived from prices and quantities: a product rounds half away from
// zero exactly as the server's numeric does, which binary floating point cannot promise (1125.0743 x 34.5
// is 38815.06335 exactly, and 38815.0634 rounded, where a double gives 38815.0633).

#include "Variant.h"

#include <QString>
#include <optional>

namespace zelm {

class ZELM_PLATFORM_EXPORT Decimal {
public:
    Decimal() = default;

    // Plain decimal text ("-12.345", "7", ".5"), as the server and the editors write it; nothing for any
    // other text or for more than 19 significant digits.
    static std::optional<Decimal> fromText(QStringView text);
    // A value of any kind: currency exactly, integers, doubles by their shortest text, texts parsed;
    // nothing for Null, Empty or a text that is no number.
    static std::optional<Decimal> fromVariant(const Variant& v);

    // Exact: two factors of at most 19 digits each fit the 128-bit product.
    Decimal operator*(const Decimal& other) const;
    // Rounded half away from zero to that many places, or half to the even neighbour.
    Decimal rounded(int places, bool halfEven = false) const;
    // The currency kind (four places, rounded); nothing when it does not fit.
    std::optional<Variant> toCurrency() const;
    QString toString() const;

    friend bool operator==(const Decimal& a, const Decimal& b) { return a.toString() == b.toString(); }

private:
    __int128 units_ = 0; // the value times 10^scale_
    int scale_ = 0;
};

} // namespace zelm
