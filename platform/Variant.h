#pragma once

#include "Export.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace zelm {

// A 16-byte value that crosses module boundaries: a 2-byte kind, padding, and an 8-byte payload.
// Text lives in a reference-counted UTF-16 string behind the payload pointer; copies share it.
class ZELM_PLATFORM_EXPORT Variant {
public:
    // Kind numbers follow the OLE variant types the records were designed around.
    enum class Kind : std::uint16_t {
        Empty = 0,
        Null = 1,
        Int32 = 3,
        Double = 5,
        Currency = 6,
        Date = 7,
        Text = 8,
        Bool = 11,
        Int64 = 20,
    };

    Variant() noexcept : kind_(Kind::Empty) { payload_.i64 = 0; }
    Variant(std::int32_t v) noexcept : kind_(Kind::Int32) { payload_.i64 = v; }
    Variant(std::int64_t v) noexcept : kind_(Kind::Int64) { payload_.i64 = v; }
    Variant(long long v) noexcept : kind_(Kind::Int64) { payload_.i64 = v; }
    Variant(bool v) noexcept : kind_(Kind::Bool) { payload_.i64 = v ? -1 : 0; }
    Variant(double v) noexcept : kind_(Kind::Double) { payload_.dbl = v; }
    Variant(const QString& text);
    Variant(const char* utf8);
    Variant(const Variant& other) noexcept;
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other) noexcept;
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    static Variant null() noexcept;
    // Currency is an integer scaled by 10,000 (four decimal places).
    static Variant currency(std::int64_t scaled) noexcept;
    // Dates are days since 30 December 1899, the fraction being the time of day.
    static Variant date(double days) noexcept;
    static Variant fromDate(const QDate& date);
    static Variant fromDateTime(const QDateTime& dateTime);
    static Variant fromQVariant(const QVariant& value);

    Kind kind() const noexcept { return kind_; }
    bool isEmpty() const noexcept { return kind_ == Kind::Empty; }
    bool isNull() const noexcept { return kind_ == Kind::Null; }
    // Unassigned, Null, or the empty text: what the helpers treat as "no key".
    bool isBlank() const noexcept;
    bool isNumeric() const noexcept;

    QString toString() const;
    std::int64_t toInt64(bool* ok = nullptr) const;
    std::int32_t toInt(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    bool toBool() const;
    std::int64_t toCurrency() const;
    double toDateDays() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    QVariant toQVariant() const;

    // Same kind and same value; numbers of different kinds compare by value, texts exactly.
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    static double daysFromDateTime(const QDateTime& dateTime);
    static QDateTime dateTimeFromDays(double days);

private:
    struct TextRep;
    void release() noexcept;

    Kind kind_;
    std::uint16_t reserved1_ = 0;
    std::uint16_t reserved2_ = 0;
    std::uint16_t reserved3_ = 0;
    union {
        std::int64_t i64;
        double dbl;
        TextRep* text;
    } payload_;
};

static_assert(sizeof(Variant) == 16, "a Variant is 16 bytes");
static_assert(alignof(Variant) == 8);

} // namespace zelm

Q_DECLARE_METATYPE(zelm::Variant)
