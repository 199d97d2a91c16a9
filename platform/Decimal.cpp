/*
 * Does exact decimal arithmetic on an integer, units_, and a count of fraction digits, scale_:
 * 12.5 is 125 with scale 1. Values enter from text or a Variant, are multiplied and rounded
 * without binary fractions, and leave as currency or text.
 */
#include "Decimal.h"

#include <QLocale>
#include <cmath>
#include <cstdint>

namespace zelm {

namespace {

// Two values of 19 digits multiply to less than 10^38, which still fits __int128.
constexpr int maxDigits = 19;

__int128 power10(int n) {
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

// Accepts an optional sign, digits and one point, but no exponent. "-0.0500" collects 500 with
// scale 4, is trimmed to 5 with scale 2 and then negated. Text without a digit gives nullopt.
std::optional<Decimal> Decimal::fromText(QStringView text) {
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    Decimal d;
    int digits = 0;
    bool point = false;
    bool any = false;
    for (const QChar c : text) {
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        any = true;
        // Leading zeros do not count towards the digit limit, but those after the point still move
        // the scale.
        if (d.units_ == 0 && c == u'0') {
            if (point)
                ++d.scale_;
            continue;
        }
        if (++digits > maxDigits)
            return std::nullopt;
        d.units_ = d.units_ * 10 + (c.unicode() - u'0');
        if (point)
            ++d.scale_;
    }
    if (!any)
        return std::nullopt;
    // Trailing zeros of the fraction carry nothing.
    while (d.scale_ > 0 && d.units_ % 10 == 0 && d.units_ != 0) {
        d.units_ /= 10;
        --d.scale_;
    }
    if (d.units_ == 0)
        d.scale_ = 0;
    if (negative)
        d.units_ = -d.units_;
    return d;
}

std::optional<Decimal> Decimal::fromVariant(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        return std::nullopt;
    // Currency is an integer count of ten-thousandths, so 12.5 arrives as 125000 with scale 4.
    case Variant::Kind::Currency: {
        Decimal d;
        d.units_ = v.toCurrency();
        d.scale_ = 4;
        return d.rounded(4);
    }
    case Variant::Kind::Int32:
    case Variant::Kind::Int64:
    case Variant::Kind::Bool: {
        Decimal d;
        d.units_ = v.toInt64();
        return d;
    }
    case Variant::Kind::Double: {
        const double x = v.toDouble();
        if (!std::isfinite(x))
            return std::nullopt;
        // The shortest text that reads back as the same double turns 0.1 into exactly 0.1, and 'f'
        // avoids the exponent that fromText() refuses.
        return fromText(QString::number(x, 'f', QLocale::FloatingPointShortest));
    }
    default:
        return fromText(v.toString());
    }
}

// 1.5 * 0.25 is 15 * 25 = 375 with scale 1 + 2, that is 0.375.
Decimal Decimal::operator*(const Decimal& other) const {
    Decimal d;
    d.units_ = units_ * other.units_;
    d.scale_ = scale_ + other.scale_;
    return d;
}

// A tie goes away from zero, or to the even neighbour with halfEven: 2.5 to 0 places gives 3 or 2.
Decimal Decimal::rounded(int places, bool halfEven) const {
    if (scale_ <= places)
        return *this;
    const __int128 unit = power10(scale_ - places);
    __int128 q = units_ / unit;
    const __int128 r = units_ % unit;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // The sign comes from units_, because q is already 0 for a value such as -0.7.
    if (twice > unit || (twice == unit && (!halfEven || q % 2 != 0)))
        q += units_ < 0 ? -1 : 1;
    Decimal d;
    d.units_ = q;
    d.scale_ = places;
    return d;
}

std::optional<Variant> Decimal::toCurrency() const {
    const Decimal r = rounded(4);
    const __int128 scaled = r.units_ * power10(4 - r.scale_);
    // Checked before the narrowing cast; a value outside 64 bits gives nullopt.
    if (scaled > INT64_MAX || scaled < INT64_MIN)
        return std::nullopt;
    return Variant::currency(std::int64_t(scaled));
}

QString Decimal::toString() const {
    __int128 u = units_ < 0 ? -units_ : units_;
    int scale = scale_;
    // Products and currency can carry trailing zeros: 125000 with scale 4 prints as 12.5.
    while (scale > 0 && u % 10 == 0) {
        u /= 10;
        --scale;
    }
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    } while (u != 0);
    // 5 with scale 2 is padded to "005", and the point then makes it "0.05".
    if (scale > 0) {
        if (digits.size() <= scale)
            digits.prepend(QString(scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - scale, u'.');
    }
    return units_ < 0 ? u'-' + digits : digits;
}

} // namespace zelm
