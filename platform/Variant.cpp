/*
 * Implements a value that carries its kind at run time: empty, null, integer, boolean, double,
 * currency, date or text. Numbers, dates and booleans sit directly in the payload, while text
 * lives in a reference-counted block shared by copies. Currency is an integer count of
 * ten-thousandths, and a date is a double counting days from 30 December 1899. Conversions switch
 * on the kind and report failure through an optional flag or a neutral value, not an exception.
 * The kind must match the payload member in use, since release and the conversions rely on it.
 */
#include "Variant.h"

#include <QUuid>
#include <atomic>
#include <cmath>
#include <type_traits>

namespace zelm {

// Stops the build if a change, such as a virtual function, costs the class its standard layout.
static_assert(std::is_standard_layout_v<Variant>);

// The count starts at 1 for the Variant that creates the block. The text is set right after
// creation and only read from then on, so copies can share it.
struct Variant::TextRep {
    std::atomic<int> refs{1};
    QString text;
};

namespace {
constexpr double msPerDay = 86400000.0;
} // namespace

Variant::Variant(const QString& text) : kind_(Kind::Text) {
    payload_.text = new TextRep;
    payload_.text->text = text;
}

Variant::Variant(const char* utf8) : Variant(QString::fromUtf8(utf8)) {}

// Copying the payload copies just the pointer, so the count must go up to match. Relaxed order is
// enough because the source already holds a reference.
Variant::Variant(const Variant& other) noexcept : kind_(other.kind_), payload_(other.payload_) {
    if (kind_ == Kind::Text)
        payload_.text->refs.fetch_add(1, std::memory_order_relaxed);
}

// The source becomes Empty, so the reference changes hands and its destructor does not lower the
// count.
Variant::Variant(Variant&& other) noexcept : kind_(other.kind_), payload_(other.payload_) {
    other.kind_ = Kind::Empty;
    other.payload_.i64 = 0;
}

Variant& Variant::operator=(const Variant& other) noexcept {
    if (this != &other) {
        // The new reference is taken before the old one is released, so the block survives even
        // when both sides already share it.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    // Without this check a self-move would release the value and then copy back an empty one.
    if (this != &other) {
        release();
        kind_ = other.kind_;
        payload_ = other.payload_;
        other.kind_ = Kind::Empty;
        other.payload_.i64 = 0;
    }
    return *this;
}

Variant::~Variant() {
    release();
}

// Whoever takes the count from 1 to 0 deletes the block; the acquire-release order makes the other
// owners' use of it complete by then. Resetting to Empty makes a repeated release harmless.
void Variant::release() noexcept {
    if (kind_ == Kind::Text && payload_.text->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete payload_.text;
    kind_ = Kind::Empty;
    payload_.i64 = 0;
}

Variant Variant::null() noexcept {
    Variant v;
    v.kind_ = Kind::Null;
    return v;
}

// Takes the amount already scaled by 10000: 12.5 is passed as 125000.
Variant Variant::currency(std::int64_t scaled) noexcept {
    Variant v;
    v.kind_ = Kind::Currency;
    v.payload_.i64 = scaled;
    return v;
}

Variant Variant::date(double days) noexcept {
    Variant v;
    v.kind_ = Kind::Date;
    v.payload_.dbl = days;
    return v;
}

// An invalid date becomes Null. Otherwise the value is a whole number of days: 1 January 1900
// gives 2.
Variant Variant::fromDate(const QDate& date) {
    if (!date.isValid())
        return null();
    return Variant::date(static_cast<double>(QDate(1899, 12, 30).daysTo(date)));
}

Variant Variant::fromDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return null();
    return Variant::date(daysFromDateTime(dateTime));
}

// The time of day is the fraction of the day, so 18:00 adds 0.75.
double Variant::daysFromDateTime(const QDateTime& dateTime) {
    const QDate d = dateTime.date();
    const double whole = static_cast<double>(QDate(1899, 12, 30).daysTo(d));
    return whole + dateTime.time().msecsSinceStartOfDay() / msPerDay;
}

QDateTime Variant::dateTimeFromDays(double days) {
    // Floor, not truncation, keeps the time part from going negative: -0.25 gives day -1 and 0.75
    // of a day, which is 18:00 on 29 December 1899 and matches daysFromDateTime.
    const double whole = std::floor(days);
    const QDate d = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    // Rounding to whole milliseconds absorbs the error of the binary fraction; a result of a full
    // day carries over to the next date through addMSecs.
    const int ms = static_cast<int>(std::llround((days - whole) * msPerDay));
    return QDateTime(d, QTime(0, 0), Qt::LocalTime).addMSecs(ms);
}

Variant Variant::fromQVariant(const QVariant& value) {
    // Invalid must be tested before null, since an invalid QVariant is also null and would
    // otherwise lose the difference between Empty and Null.
    if (!value.isValid())
        return Variant();
    if (value.isNull())
        return null();
    if (value.canConvert<Variant>() && value.metaType() == QMetaType::fromType<Variant>())
        return value.value<Variant>();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Variant(static_cast<std::int32_t>(value.toInt()));
    // Unsigned 32-bit values go to the 64-bit kind because their upper half does not fit an Int32.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Variant(static_cast<std::int64_t>(value.toLongLong()));
    case QMetaType::Float:
    case QMetaType::Double:
        return Variant(value.toDouble());
    case QMetaType::QDate:
        return fromDate(value.toDate());
    case QMetaType::QDateTime:
        return fromDateTime(value.toDateTime());
    // Identifiers become upper-case text in braces, and text comparison is case-sensitive, so the
    // fixed form matters.
    case QMetaType::QUuid:
        return Variant(value.toUuid().toString(QUuid::WithBraces).toUpper());
    case QMetaType::QByteArray:
        return Variant(QString::fromUtf8(value.toByteArray()));
    default:
        return Variant(value.toString());
    }
}

// Only text of length zero is blank; spaces, the number 0 and False are not.
bool Variant::isBlank() const noexcept {
    return kind_ == Kind::Empty || kind_ == Kind::Null ||
           (kind_ == Kind::Text && payload_.text->text.isEmpty());
}

// Bool and Date are left out, so equality compares them only with their own kind.
bool Variant::isNumeric() const noexcept {
    switch (kind_) {
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Double:
    case Kind::Currency:
        return true;
    default:
        return false;
    }
}

static QString currencyText(std::int64_t scaled) {
    const bool negative = scaled < 0;
    // Negating as unsigned also works for the smallest 64-bit value, whose positive counterpart
    // does not fit the signed type.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    QString text = QString::number(magnitude / 10000);
    std::uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        // The padding restores leading zeros before trailing ones are cut: 10050 leaves 50, padded
        // to "0050" and cut to "005", giving "1.005".
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

QString Variant::toString() const {
    switch (kind_) {
    case Kind::Empty:
    case Kind::Null:
        return QString();
    case Kind::Int32:
    case Kind::Int64:
        return QString::number(payload_.i64);
    case Kind::Bool:
        return payload_.i64 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Double:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
        return QString::number(payload_.dbl, 'g', 15);
    case Kind::Currency:
        return currencyText(payload_.i64);
    case Kind::Date: {
        const QDateTime dt = dateTimeFromDays(payload_.dbl);
        // Midnight cannot be told from a date without a time, so it prints as the date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(Qt::ISODate);
        return dt.toString(Qt::ISODate);
    }
    case Kind::Text:
        return payload_.text->text;
    }
    return QString();
}

std::int64_t Variant::toInt64(bool* ok) const {
    bool good = true;
    std::int64_t result = 0;
    switch (kind_) {
    case Kind::Int32:
    case Kind::Int64:
        result = payload_.i64;
        break;
    case Kind::Bool:
        result = payload_.i64 ? -1 : 0;
        break;
    case Kind::Double:
    case Kind::Date:
        // The bound lies just under the 64-bit limit of about 9.22e18, so llround cannot overflow;
        // NaN and infinities are refused as well.
        good = std::isfinite(payload_.dbl) && std::fabs(payload_.dbl) < 9.2e18;
        result = good ? static_cast<std::int64_t>(std::llround(payload_.dbl)) : 0;
        break;
    case Kind::Currency: {
        // Round half away from zero, as a currency-to-integer conversion does.
        const std::int64_t v = payload_.i64;
        // Division truncates toward zero, so half a unit is added away from zero first: 25000
        // becomes 30000 and gives 3, and -25000 gives -3.
        result = (v >= 0 ? v + 5000 : v - 5000) / 10000;
        break;
    }
    case Kind::Text:
        result = payload_.text->text.trimmed().toLongLong(&good);
        break;
    // Empty is a valid 0, while Null also gives 0 but reports failure.
    case Kind::Empty:
        break;
    case Kind::Null:
        good = false;
        break;
    }
    if (ok)
        *ok = good;
    return result;
}

std::int32_t Variant::toInt(bool* ok) const {
    bool good = false;
    const std::int64_t v = toInt64(&good);
    // A value outside 32 bits gives 0 with ok false instead of being cut down to its low bits.
    if (v < INT32_MIN || v > INT32_MAX)
        good = false;
    if (ok)
        *ok = good;
    return good ? static_cast<std::int32_t>(v) : 0;
}

double Variant::toDouble(bool* ok) const {
    bool good = true;
    double result = 0;
    switch (kind_) {
    case Kind::Int32:
    case Kind::Int64:
        result = static_cast<double>(payload_.i64);
        break;
    case Kind::Bool:
        result = payload_.i64 ? -1 : 0;
        break;
    case Kind::Double:
    case Kind::Date:
        result = payload_.dbl;
        break;
    case Kind::Currency:
        result = static_cast<double>(payload_.i64) / 10000.0;
        break;
    case Kind::Text:
        // Parsed with a decimal point whatever the user's locale, so "1,5" fails and gives 0.
        result = payload_.text->text.trimmed().toDouble(&good);
        break;
    case Kind::Empty:
        break;
    case Kind::Null:
        good = false;
        break;
    }
    if (ok)
        *ok = good;
    return result;
}

bool Variant::toBool() const {
    switch (kind_) {
    case Kind::Text: {
        const QString t = payload_.text->text.trimmed();
        // Text other than "true" counts only as a whole number, so "yes" and "0.5" are both false.
        return t.compare(u"true", Qt::CaseInsensitive) == 0 || (t.toLongLong() != 0);
    }
    case Kind::Double:
    case Kind::Date:
        return payload_.dbl != 0;
    case Kind::Empty:
    case Kind::Null:
        return false;
    default:
        return payload_.i64 != 0;
    }
}

std::int64_t Variant::toCurrency() const {
    switch (kind_) {
    case Kind::Currency:
        return payload_.i64;
    case Kind::Int32:
    case Kind::Int64:
        // Integers are scaled directly, without the rounding a trip through double brings to large
        // values.
        return payload_.i64 * 10000;
    default:
        return std::llround(toDouble() * 10000.0);
    }
}

double Variant::toDateDays() const {
    if (kind_ == Kind::Text) {
        const QString t = payload_.text->text.trimmed();
        // ISO forms are tried before the dotted one, so "05.03.2024" ends up as 5 March. Text that
        // fits none of them gives 0.
        QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(t, QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
        return dt.isValid() ? daysFromDateTime(dt) : 0;
    }
    return toDouble();
}

QDate Variant::toDate() const {
    // Caught here because toDateDays gives 0 for both, which would come out as the valid date 30
    // December 1899.
    if (kind_ == Kind::Empty || kind_ == Kind::Null)
        return QDate();
    return dateTimeFromDays(toDateDays()).date();
}

QDateTime Variant::toDateTime() const {
    if (kind_ == Kind::Empty || kind_ == Kind::Null)
        return QDateTime();
    return dateTimeFromDays(toDateDays());
}

QVariant Variant::toQVariant() const {
    switch (kind_) {
    case Kind::Empty:
        return QVariant();
    case Kind::Null:
        // A valid QVariant holding a null pointer type reads as null but not as invalid, so
        // fromQVariant turns it back into Null rather than Empty.
        return QVariant(QMetaType::fromType<std::nullptr_t>());
    case Kind::Int32:
        return QVariant(static_cast<int>(payload_.i64));
    case Kind::Int64:
        return QVariant(static_cast<qlonglong>(payload_.i64));
    case Kind::Bool:
        return QVariant(payload_.i64 != 0);
    case Kind::Double:
        return QVariant(payload_.dbl);
    case Kind::Currency:
        // Currency leaves as a double, so converting it back gives the Double kind.
        return QVariant(static_cast<double>(payload_.i64) / 10000.0);
    case Kind::Date: {
        const QDateTime dt = dateTimeFromDays(payload_.dbl);
        if (dt.time() == QTime(0, 0))
            return QVariant(dt.date());
        return QVariant(dt);
    }
    case Kind::Text:
        return QVariant(payload_.text->text);
    }
    return QVariant();
}

bool Variant::operator==(const Variant& other) const {
    if (isNumeric() && other.isNumeric()) {
        // With Currency on either side both are compared at four places: Currency 1.5 equals
        // Double 1.50001, as both scale to 15000.
        if (kind_ == Kind::Currency || other.kind_ == Kind::Currency)
            return toCurrency() == other.toCurrency();
        if (kind_ == Kind::Double || other.kind_ == Kind::Double)
            return toDouble() == other.toDouble();
        return payload_.i64 == other.payload_.i64;
    }
    // Outside the numeric kinds the kinds must match: Empty differs from Null, and True from the
    // integer 1. Two Nulls are equal, unlike in SQL.
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Empty:
    case Kind::Null:
        return true;
    case Kind::Text:
        return payload_.text->text == other.payload_.text->text;
    case Kind::Date:
        return payload_.dbl == other.payload_.dbl;
    default:
        return payload_.i64 == other.payload_.i64;
    }
}

} // namespace zelm
