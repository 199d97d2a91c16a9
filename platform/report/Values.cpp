// Arithmetic, comparison and display of values in the template language.
#include "Script.h"

#include <QLocale>
#include <cmath>

namespace zelm::report::script {

namespace {

using Kind = Variant::Kind;

// Gives the operators of the template language their meaning. binary sends an operator to text
// joining, arithmetic, logic or comparison; the helpers first bring both operands to comparable
// kinds, turning blanks into zero and number texts into numbers. The calculation then takes the
// most exact form that fits: integers, then money in ten-thousandths, then Double. The order of
// these checks decides the kind of the result. Operands that cannot be combined end in a
// ScriptError that shows their values.
bool isBlankValue(const Variant& v) {
    return v.isEmpty() || v.isNull();
}
bool isIntegral(const Variant& v) {
    return v.kind() == Kind::Int32 || v.kind() == Kind::Int64;
}

[[noreturn]] void typeError(const QString& op, const Variant& a, const Variant& b) {
    throw ScriptError(QStringLiteral("Нельзя выполнить «%1» над значениями «%2» и «%3»")
                          .arg(op, displayText(a), displayText(b)));
}

// A text operand of arithmetic: a number written in it, or an error.
Variant numberFromText(const QString& op, const Variant& v, const Variant& other) {
    if (v.kind() != Kind::Text)
        return v;
    // Has to come before parseNumber, which finds no number in blank text; here blank counts as 0.
    if (v.toString().trimmed().isEmpty())
        return Variant(std::int32_t(0));
    std::optional<Variant> n = parseNumber(v.toString());
    if (!n)
        typeError(op, v, other);
    return *n;
}

// Null as the zero of the other operand's kind.
Variant orZero(const Variant& v, const Variant& other) {
    if (!isBlankValue(v))
        return v;
    // Beside a text the blank becomes an empty text, so that compare finds it equal to ''. In
    // arithmetic numberFromText then turns that into 0.
    return other.kind() == Kind::Text ? Variant(QString()) : Variant(std::int32_t(0));
}

// Money comes back as its count of ten-thousandths, an integer as itself; the caller multiplies
// the integer by 10000 to match.
std::int64_t scaled(const Variant& v) {
    return v.kind() == Kind::Currency ? v.toCurrency() : v.toInt64();
}
bool fits(__int128 v) {
    return v >= INT64_MIN && v <= INT64_MAX;
}
// Rounds half away from zero: 15 by 10 gives 2, -15 by 10 gives -2, 14 by 10 gives 1. The sign
// comes from the operands because the quotient may be 0, as for -5 by 10, which gives -1.
__int128 roundDiv(__int128 a, __int128 b) {
    __int128 q = a / b;
    const __int128 r = a % b;
    if (2 * (r < 0 ? -r : r) >= (b < 0 ? -b : b))
        q += ((a < 0) != (b < 0)) ? -1 : 1;
    return q;
}

// Expects one of + - * / div mod; after the division branches, whatever is neither + nor - is
// multiplied.
Variant arithmetic(const QString& op, Variant a, Variant b) {
    a = numberFromText(op, orZero(a, b), b);
    b = numberFromText(op, orZero(b, a), a);
    if (a.kind() == Kind::Bool || b.kind() == Kind::Bool)
        typeError(op, a, b);
    const bool date = a.kind() == Kind::Date || b.kind() == Kind::Date;
    // Stands before the integer and money branches, so division gives a Double even for 6 / 3. A
    // blank divisor has become 0 by now and raises the error.
    if (op == u"/") {
        const double d = b.toDouble();
        if (d == 0)
            throw ScriptError(QStringLiteral("Деление на ноль"));
        return Variant(a.toDouble() / d);
    }
    // Division truncates toward zero and the remainder takes the sign of the left side: -7 div 2
    // is -3, -7 mod 2 is -1. A text such as '8' has become an Int64 and is accepted.
    if (op == u"div" || op == u"mod") {
        if (!isIntegral(a) || !isIntegral(b))
            typeError(op, a, b);
        const std::int64_t d = b.toInt64();
        if (d == 0)
            throw ScriptError(QStringLiteral("Деление на ноль"));
        // This quotient is 2^63, one more than Int64 holds, and the C++ operators are undefined
        // for it, so it is returned as a Double.
        if (a.toInt64() == INT64_MIN && d == -1)
            return Variant(op == u"div" ? -double(INT64_MIN) : 0.0);
        return Variant(op == u"div" ? a.toInt64() / d : a.toInt64() % d);
    }
    if (!date && isIntegral(a) && isIntegral(b)) {
        // In 128 bits neither the sum nor the product of two Int64 values can overflow. Two Int32
        // operands give an Int32 only if the result fits: 2000000000 + 2000000000 becomes an
        // Int64. Past Int64 the result is an approximate Double.
        __int128 r = op == u"+"   ? __int128(a.toInt64()) + b.toInt64()
                     : op == u"-" ? __int128(a.toInt64()) - b.toInt64()
                                  : __int128(a.toInt64()) * b.toInt64();
        if (fits(r))
            return r >= INT32_MIN && r <= INT32_MAX && a.kind() == Kind::Int32 && b.kind() == Kind::Int32
                       ? Variant(std::int32_t(r))
                       : Variant(std::int64_t(r));
        return Variant(double(r));
    }
    if (!date && a.kind() != Kind::Double && b.kind() != Kind::Double) {
        // Money stays exact: both sides as ten-thousandths.
        const __int128 x = a.kind() == Kind::Currency ? __int128(scaled(a)) : __int128(scaled(a)) * 10000;
        const __int128 y = b.kind() == Kind::Currency ? __int128(scaled(b)) : __int128(scaled(b)) * 10000;
        // For 1.5 * 2, x is 15000 and y is 20000. The product carries the factor 10000 twice, so
        // one is divided out, leaving 30000, which is 3. A result too big for money goes on to the
        // Double calculation below.
        __int128 r = 0;
        if (op == u"+")
            r = x + y;
        else if (op == u"-")
            r = x - y;
        else
            r = roundDiv(x * y, 10000);
        if (fits(r))
            return Variant::currency(std::int64_t(r));
    }
    const double x = a.kind() == Kind::Date ? a.toDateDays() : a.toDouble();
    const double y = b.kind() == Kind::Date ? b.toDateDays() : b.toDouble();
    const double r = op == u"+" ? x + y : op == u"-" ? x - y : x * y;
    // A date plus or minus a number is a date again. Two dates give a plain number, so 15.03.2026
    // - 01.03.2026 is 14.
    if (date && op != u"*" && !(a.kind() == Kind::Date && b.kind() == Kind::Date))
        return Variant::date(r);
    return Variant(r);
}

// <0, 0, >0.
int compare(const QString& op, Variant a, Variant b) {
    a = orZero(a, b);
    b = orZero(b, a);
    if (a.kind() == Kind::Text && b.kind() == Kind::Text) {
        // Two texts compare as texts even if both hold numbers, so '10' comes before '9'.
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : c > 0;
    }
    if (a.kind() == Kind::Bool || b.kind() == Kind::Bool) {
        if (a.kind() != b.kind())
            typeError(op, a, b);
        return int(a.toBool()) - int(b.toBool());
    }
    if (a.kind() == Kind::Text || b.kind() == Kind::Text) {
        // A text beside another kind is read as a number if possible, so '10' is greater than 9.
        // Otherwise both are compared as displayed, 'abc' against '5'. The call below cannot
        // repeat this branch, since no text is left.
        Variant na = a, nb = b;
        try {
            na = numberFromText(op, a, b);
            nb = numberFromText(op, b, a);
        } catch (const ScriptError&) {
            const int c = displayText(a).compare(displayText(b));
            return c < 0 ? -1 : c > 0;
        }
        return compare(op, na, nb);
    }
    // Int64 values are compared directly because a Double cannot tell large neighbours apart.
    if (isIntegral(a) && isIntegral(b))
        return a.toInt64() < b.toInt64() ? -1 : a.toInt64() > b.toInt64();
    if (a.kind() != Kind::Double && b.kind() != Kind::Double && a.kind() != Kind::Date &&
        b.kind() != Kind::Date) {
        const __int128 x = a.kind() == Kind::Currency ? __int128(scaled(a)) : __int128(scaled(a)) * 10000;
        const __int128 y = b.kind() == Kind::Currency ? __int128(scaled(b)) : __int128(scaled(b)) * 10000;
        return x < y ? -1 : x > y;
    }
    const double x = a.kind() == Kind::Date ? a.toDateDays() : a.toDouble();
    const double y = b.kind() == Kind::Date ? b.toDateDays() : b.toDouble();
    return x < y ? -1 : x > y;
}

Variant logical(const QString& op, const Variant& a, const Variant& b) {
    // A single Bool or blank makes the whole operation logical; two integers are combined bit by
    // bit, so 6 and 3 is 2, 6 or 3 is 7, 6 xor 3 is 5.
    if (a.kind() == Kind::Bool || b.kind() == Kind::Bool || isBlankValue(a) || isBlankValue(b)) {
        const bool x = a.toBool(), y = b.toBool();
        return Variant(op == u"and" ? x && y : op == u"or" ? x || y : x != y);
    }
    if (!isIntegral(a) || !isIntegral(b))
        typeError(op, a, b);
    const std::int64_t x = a.toInt64(), y = b.toInt64();
    return Variant(op == u"and" ? x & y : op == u"or" ? x | y : x ^ y);
}

} // namespace

std::optional<Variant> parseNumber(QString text) {
    text = text.trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    // Integers are tried first to keep every digit. "3,0" and whole numbers beyond Int64 fail here
    // and become Double.
    const qlonglong i = text.toLongLong(&ok);
    if (ok)
        return Variant(std::int64_t(i));
    const double d = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return Variant(d);
}

Variant binary(const QString& op, const Variant& a, const Variant& b) {
    // Joining is tested first, so '2' + 3 is '23', and a blank beside a text adds nothing.
    if (op == u"+" && (a.kind() == Kind::Text || b.kind() == Kind::Text))
        return Variant(displayText(a) + displayText(b));
    if (op == u"+" || op == u"-" || op == u"*" || op == u"/" || op == u"div" || op == u"mod") {
        // Two blanks stay Null instead of turning into 0. Division is left out so that it still
        // reports a zero divisor.
        if (isBlankValue(a) && isBlankValue(b) && op != u"/" && op != u"div" && op != u"mod")
            return Variant::null();
        return arithmetic(op, a, b);
    }
    if (op == u"and" || op == u"or" || op == u"xor")
        return logical(op, a, b);
    const int c = compare(op, a, b);
    if (op == u"=")
        return Variant(c == 0);
    if (op == u"<>")
        return Variant(c != 0);
    if (op == u"<")
        return Variant(c < 0);
    if (op == u">")
        return Variant(c > 0);
    if (op == u"<=")
        return Variant(c <= 0);
    if (op == u">=")
        return Variant(c >= 0);
    throw ScriptError(QStringLiteral("Неизвестная операция «%1»").arg(op));
}

Variant unary(const QString& op, const Variant& a) {
    if (op == u"not") {
        if (a.kind() == Kind::Bool || isBlankValue(a))
            return Variant(!a.toBool());
        // Flips the bits of an integer, so not 5 is -6.
        if (isIntegral(a))
            return Variant(~a.toInt64());
        throw ScriptError(QStringLiteral("Нельзя выполнить «not» над значением «%1»").arg(displayText(a)));
    }
    if (op == u"+")
        return a;
    // Operators other than not and + are taken as minus. Going through arithmetic keeps money
    // exact, turns '5' into -5 and makes a blank 0.
    return arithmetic(QStringLiteral("-"), Variant(std::int32_t(0)), a);
}

QString displayText(const Variant& v) {
    switch (v.kind()) {
    case Kind::Empty:
    case Kind::Null:
        return {};
    case Kind::Double: {
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
        QString t = QString::number(v.toDouble(), 'g', 15);
        return t.replace(u'.', QLocale().decimalPoint());
    }
    case Kind::Currency: {
        QString t = v.toString();
        return t.replace(u'.', QLocale().decimalPoint());
    }
    case Kind::Date: {
        const QDateTime dt = v.toDateTime();
        // Midnight counts as a date without a time, so the clock part is left off.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    default:
        return v.toString();
    }
}

bool isAggregate(const QString& name) {
    static const QStringList names = {"SUM", "COUNT", "MIN", "MAX", "AVG"};
    return names.contains(name.toUpper());
}

} // namespace zelm::report::script
