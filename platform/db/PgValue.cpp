/*
 * Converts column values between the server's text form, the in-memory Cell, Variant and the Qt
 * types, and runs statements through libpq. On the way in, parseCell reads the server's text into
 * the Cell member that fits the field type; the cellXxx functions then read that Cell as whatever
 * type a caller asks for. On the way out, cellFromVariant turns an assigned value into a Cell and
 * cellParam writes it as parameter text, while variantParam goes straight from a Variant to a
 * parameter. Conversions that cannot be made throw through raise, but the parse functions answer
 * false, and exec and execPrepared return a null result with the DbError filled in. Parameters and
 * results travel as text, so the parsers and formatters here have to agree on one spelling.
 */
#include "PgValue.h"

#include <QTime>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace zelm::db {

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithBraces).toUpper();
}

namespace detail {

namespace {

// Date cells hold whole days and both timestamp kinds hold microseconds, counted from 1970-01-01.
// The two constants below shift a day count to QDate's Julian days and to Variant's day numbers,
// so day 0 is Julian day 2440588 and Variant date 25569.
constexpr std::int64_t microsPerDay = 86400LL * 1000000;
constexpr std::int64_t unixEpochJulianDay = 2440588; // 1970-01-01
constexpr std::int64_t variantEpochDays = 25569;     // 1970-01-01 counted from 1899-12-30

// Division rounded towards minus infinity, where C++ rounds towards zero. Moments before 1970 need
// it: -1 microsecond divided by a day gives -1, so it falls on 1969-12-31 with a non-negative time
// of day left over, and not on day 0 with a negative one.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Proleptic Gregorian calendar, days counted from 1970-01-01 (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, so January and February belong to the year before and the
    // leap day comes last, where it shifts no other month.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // (153 * month + 2) / 5 gives the days before a month counted from March: 0 for March, 31 for
    // April, 306 for January. For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 is 0.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

// The inverse of daysFromCivil, with the same March-based year and eras of 400 years (146097
// days). The year comes out in astronomical counting, so 1 BC is 0 and earlier years are negative;
// the formatters turn that back into a BC year.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes the leap days out of the day number so that a plain division by 365 gives the year of
    // the era. For day 0, doe is 135080 and (135080 - 92 + 3 - 0) / 365 is 369, which is
    // March-based 1969.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = std::int64_t(yoe) + era * 400 + (m <= 2);
}

// The month must already be within 1 to 12, since it indexes the table; parseDatePart tests the
// month first in the same condition. The year is astronomical, which makes 1 BC (year 0) a leap
// year.
unsigned daysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)))
        return 29;
    return days[m - 1];
}

// Reads exactly n digits at p.
bool digits(const char* p, const char* end, int n, unsigned& out) {
    // The length is tested before any character is read, so callers may pass a p close to the end.
    // The output is written only on success.
    if (end - p < n)
        return false;
    unsigned v = 0;
    for (int k = 0; k < n; ++k) {
        if (p[k] < '0' || p[k] > '9')
            return false;
        v = v * 10 + unsigned(p[k] - '0');
    }
    out = v;
    return true;
}

// Cuts the suffix off by moving the caller's end, so the parsers that follow see the text without
// it and can still demand that all of it is used up. Something must stand before the suffix.
bool endsWithBc(const char*& end, const char* begin) {
    if (end - begin > 3 && std::string_view(end - 3, 3) == " BC") {
        end -= 3;
        return true;
    }
    return false;
}

// "YYYY-MM-DD" (the year may have more digits) at p; advances p.
bool parseDatePart(const char*& p, const char* end, bool bc, std::int64_t& days) {
    std::int64_t year = 0;
    int yearDigits = 0;
    // Stops after nine digits; a tenth is left standing where the "-" is expected, and the text is
    // refused.
    while (p < end && *p >= '0' && *p <= '9' && yearDigits < 9) {
        year = year * 10 + (*p - '0');
        ++p;
        ++yearDigits;
    }
    unsigned month = 0, day = 0;
    // With p on the first "-", the month is at p + 1, the second "-" at p[3] and the day at p + 4,
    // six characters in all. What follows the day is left for the caller to judge: parseDate wants
    // the end there, parseTimestamp a time.
    if (yearDigits < 1 || p >= end || *p != '-' || !digits(p + 1, end, 2, month) || p + 3 >= end ||
        p[3] != '-' || !digits(p + 4, end, 2, day))
        return false;
    p += 6;
    if (bc) {
        if (year < 1)
            return false;
        // There is no year 0 in the written form, so 1 BC becomes 0 and 44 BC becomes -43;
        // formatDate and formatTimestamp undo this with 1 - y.
        year = 1 - year;
    }
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    days = daysFromCivil(year, month, day);
    return true;
}

// Writes what parseDate reads: at least four year digits, and " BC" for years up to 0. Year 0 is
// written as 0001 with the suffix.
QByteArray formatDate(std::int64_t days) {
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    const bool bc = y <= 0;
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u%s", static_cast<long long>(bc ? 1 - y : y),
                                m, d, bc ? " BC" : "");
    return QByteArray(buf, n);
}

QByteArray formatTimestamp(std::int64_t micros, bool utc) {
    // The floored day keeps the rest between 0 and one day, which the unsigned casts below depend
    // on. For -1 microsecond the day is -1 and the rest 86399999999, written as 1969-12-31
    // 23:59:59.999999.
    const std::int64_t days = floorDiv(micros, microsPerDay);
    std::int64_t rest = micros - days * microsPerDay;
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    const bool bc = y <= 0;
    const unsigned fraction = unsigned(rest % 1000000);
    rest /= 1000000;
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02u:%02u:%02u",
                          static_cast<long long>(bc ? 1 - y : y), m, d, unsigned(rest / 3600),
                          unsigned(rest / 60 % 60), unsigned(rest % 60));
    if (fraction != 0)
        n += std::snprintf(buf + n, sizeof buf - size_t(n), ".%06u", fraction);
    QByteArray out(buf, n);
    // The value is not shifted: an instant is already held in UTC, so the mark only tells the
    // server how to read it. It has to come before " BC", because parseTimestamp strips that
    // suffix from the end first.
    if (utc)
        out += "+00";
    if (bc)
        out += " BC";
    return out;
}

// Builds the local date and time from the wall-clock parts, without any time zone shift. QDateTime
// holds milliseconds, so the last three digits of the microseconds are dropped.
QDateTime naiveToDateTime(std::int64_t micros) {
    const std::int64_t days = floorDiv(micros, microsPerDay);
    const std::int64_t ms = (micros - days * microsPerDay) / 1000;
    return QDateTime(QDate::fromJulianDay(days + unixEpochJulianDay),
                     QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::LocalTime);
}

// The inverse of naiveToDateTime: reads the date and time as they are displayed and ignores the
// zone of the QDateTime.
std::int64_t dateTimeToNaive(const QDateTime& dt) {
    const std::int64_t days = dt.date().toJulianDay() - unixEpochJulianDay;
    return days * microsPerDay + std::int64_t(dt.time().msecsSinceStartOfDay()) * 1000;
}

// Unlike naiveToDateTime this treats the count as UTC and shows it in the local zone. Flooring to
// milliseconds keeps the order of moments before 1970: -1 microsecond becomes -1 ms, not 0.
QDateTime instantToDateTime(std::int64_t micros) {
    return QDateTime::fromMSecsSinceEpoch(floorDiv(micros, 1000), Qt::LocalTime);
}

// Plain decimal text ([sign] digits [. digits]) to an integer scaled by 10^scale, rounding half away from
// zero.
bool decimalToScaled(std::string_view s, int scale, std::int64_t& out) {
    std::size_t k = 0;
    bool negative = false;
    if (k < s.size() && (s[k] == '-' || s[k] == '+'))
        negative = s[k++] == '-';
    // A negative value may reach 2^63 in magnitude, a positive one only 2^63 - 1. The magnitude is
    // kept in 128 bits and tested after each step, so multiplying by 10 cannot overflow before the
    // test sees it.
    const unsigned __int128 limit =
        negative ? (unsigned __int128)(1) << 63 : ((unsigned __int128)(1) << 63) - 1;
    unsigned __int128 mag = 0;
    bool any = false;
    for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k) {
        mag = mag * 10 + unsigned(s[k] - '0');
        any = true;
        if (mag > limit)
            return false;
    }
    int taken = 0;
    bool roundUp = false;
    if (k < s.size() && s[k] == '.') {
        ++k;
        for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k) {
            any = true;
            if (taken < scale) {
                mag = mag * 10 + unsigned(s[k] - '0');
                ++taken;
            } else if (taken == scale) {
                // Only the first digit past the scale decides the rounding; taken then goes beyond
                // scale, so later digits are skipped. With scale 4, 1.00005 gives 10001 and
                // 1.00004999 gives 10000.
                roundUp = s[k] >= '5';
                ++taken;
            }
            if (mag > limit)
                return false;
        }
    }
    // Refuses text without a digit and text with something left over, such as an exponent or NaN.
    if (!any || k != s.size())
        return false;
    // Fills up the places the text did not give: 1.5 with scale 4 goes from 15 to 15000. When a
    // rounding digit was read, taken is already above scale and nothing is added.
    for (; taken < scale; ++taken) {
        mag *= 10;
        if (mag > limit)
            return false;
    }
    if (roundUp && ++mag > limit)
        return false;
    // The sign is applied in 128 bits, because the magnitude 2^63 of the lowest value does not fit
    // std::int64_t before it is negated.
    out = negative ? std::int64_t(-(__int128)mag) : std::int64_t(mag);
    return true;
}

// Accepts the same texts as decimalToScaled but sets no range. That lets a caller tell text that
// is not a number from a number that is too large. "5." and ".5" pass, "." alone does not.
bool isPlainDecimal(std::string_view s) {
    std::size_t k = 0;
    if (k < s.size() && (s[k] == '-' || s[k] == '+'))
        ++k;
    bool any = false;
    for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k)
        any = true;
    if (k < s.size() && s[k] == '.') {
        for (++k; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k)
            any = true;
    }
    return any && k == s.size();
}

// A number typed by a person: trimmed, "," accepted as the decimal separator.
QByteArray userNumber(const QString& text) {
    QByteArray s = text.trimmed().toLatin1();
    // The comma is replaced only when there is no point: "1,5" becomes 1.5, while "1,234.5" keeps
    // its comma and is refused by the parser after it. A comma is not taken for a thousands
    // separator, so "1,234" means 1.234.
    if (!s.contains('.'))
        s.replace(',', '.');
    return s;
}

// Writes an amount held in ten-thousandths with four decimals: -12345 gives -1.2345 and -5 gives
// -0.0005. The magnitude is computed unsigned, because negating the lowest std::int64_t would
// overflow.
QString currencyParam(std::int64_t scaled) {
    const bool negative = scaled < 0;
    const std::uint64_t mag = negative ? std::uint64_t(0) - std::uint64_t(scaled) : std::uint64_t(scaled);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(mag / 10000)
        .arg(unsigned(mag % 10000), 4, 10, QLatin1Char('0'));
}

// Writes the shortest digits that read back as the same double. With fixed there is no exponent,
// as the decimal readers here need; such text can run to more than 300 characters, hence the large
// buffer.
QByteArray doubleText(double v, bool fixed) {
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    char buf[400];
    const auto r = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, v);
    return QByteArray(buf, int(r.ptr - buf));
}

QString trimmedDecimal(const QByteArray& text) {
    QByteArray s = text;
    // Zeros are cut only behind a decimal point: 12.500 gives 12.5, 3.00 gives 3, and 100 stays
    // 100. Text such as NaN is passed through as it is.
    if (s.contains('.') && isPlainDecimal(std::string_view(s.constData(), size_t(s.size())))) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
        if (s == "-0")
            s = "0";
    }
    return QString::fromLatin1(s);
}

// Never returns, which is why the switches that end in it need no return value after their default
// branch.
[[noreturn]] void noConversion(FieldType from, const char* to) {
    raise(
        "42804",
        QStringLiteral("Значение типа «%1» нельзя прочитать как %2").arg(typeName(from), QLatin1String(to)));
}

[[noreturn]] void badText(const QString& text, FieldType to) {
    // Malformed dates and times get the SQLSTATE for a bad datetime format, other types the one
    // for a bad text representation, so client-side failures carry codes of the same kind as the
    // server's.
    raise(to == FieldType::Date || to == FieldType::DateTime || to == FieldType::DateTimeTz ? "22007"
                                                                                            : "22P02",
          QStringLiteral("Значение «%1» не является значением типа «%2»").arg(text, typeName(to)));
}

// Text typed by a person or read from a file as a wall-clock timestamp: ISO forms, then dd.MM.yyyy forms.
bool userTimestamp(const QString& text, std::int64_t& micros) {
    const QString t = text.trimmed();
    const QByteArray latin = t.toLatin1();
    std::int64_t days = 0;
    // An offset is not accepted here; callers that can use one try parseTimestamp with a zone
    // first. A date without a time means midnight.
    if (parseTimestamp(latin.constData(), int(latin.size()), false, micros))
        return true;
    if (parseDate(latin.constData(), int(latin.size()), days)) {
        micros = days * microsPerDay;
        return true;
    }
    for (const char* format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid()) {
            micros = dateTimeToNaive(dt);
            return true;
        }
    }
    return false;
}

} // namespace

// Only builds the error, for the functions that return failures; raise is the throwing form, for
// value conversions.
DbError clientError(const char* sqlstate, const QString& message) {
    return DbError{QString::fromLatin1(sqlstate), message, {}};
}

void raise(const char* sqlstate, const QString& message) {
    throw DbException(clientError(sqlstate, message));
}

// Takes each part from the best source that has it: the fields of the result, then the
// connection's message, then a general text, so the message is never empty. The result may be
// null.
DbError errorFrom(PGconn* conn, const PGresult* result) {
    DbError e;
    if (result) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
        e.sqlstate = state ? QString::fromLatin1(state) : QString();
        e.message =
            primary ? QString::fromUtf8(primary) : QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        e.detail = detail ? QString::fromUtf8(detail) : QString();
    }
    if (e.message.isEmpty() && conn)
        e.message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    // Errors that libpq reports itself, such as a lost connection, come without an SQLSTATE; a
    // broken connection gets one here so that callers can recognise it by code.
    if (e.sqlstate.isEmpty() && conn && PQstatus(conn) == CONNECTION_BAD)
        e.sqlstate = QStringLiteral("08006");
    if (e.message.isEmpty())
        e.message = QStringLiteral("Сервер не выполнил запрос");
    return e;
}

namespace {

// The statement's result when it succeeded; else null, with the error kept.
ResultPtr finish(Connection& connection, PGconn* conn, ResultPtr r, DbError& error) {
    // PQresultStatus answers PGRES_FATAL_ERROR for a null result, so a call that returned none
    // ends in the last branch, where errorFrom reads the message from the connection.
    const ExecStatusType status = PQresultStatus(r.get());
    if (r && (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)) {
        error = {};
        return r;
    }
    if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT) {
        // The connection is shared: leave it ready for the next statement.
        if (status == PGRES_COPY_IN) {
            // Ending the copy with an error text makes the server abandon the COPY instead of
            // storing an empty one.
            PQputCopyEnd(conn, "COPY is not supported here");
        } else {
            char* buffer = nullptr;
            while (PQgetCopyData(conn, &buffer, 0) > 0)
                PQfreemem(buffer);
        }
        // libpq takes no new statement until PQgetResult has returned null, so the remaining
        // results are read and thrown away.
        while (PGresult* rest = PQgetResult(conn))
            PQclear(rest);
        error = clientError("0A000", QStringLiteral("COPY через этот запрос не поддерживается"));
    } else if (status == PGRES_EMPTY_QUERY) {
        error = clientError("42601", QStringLiteral("Пустой текст запроса"));
    } else {
        error = errorFrom(conn, r.get());
    }
    connection.setLastError(error);
    return nullptr;
}

// The pointers lead into the given byte arrays, so params must stay alive and unchanged until the
// call to the server returns. A missing value becomes a null pointer, which libpq sends as Null;
// an empty byte array still has a valid pointer and arrives as empty text.
std::vector<const char*> paramPointers(const std::vector<std::optional<QByteArray>>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->constData() : nullptr);
    return values;
}

// Without a session the error is both returned and stored in the connection, as finish does for
// errors of a statement.
PGconn* handleOf(Connection& connection, DbError& error) {
    PGconn* conn = connection.handle();
    if (!conn) {
        error = clientError("08003", QStringLiteral("Нет соединения с базой данных"));
        connection.setLastError(error);
    }
    return conn;
}

} // namespace

// No parameter types are given, so the server infers them from the statement, and the final 0 asks
// for results as text. PQexecParams takes a single statement; several separated by semicolons are
// refused.
ResultPtr exec(Connection& connection, const QByteArray& sql,
               const std::vector<std::optional<QByteArray>>& params, DbError& error) {
    PGconn* conn = handleOf(connection, error);
    if (!conn)
        return nullptr;
    const std::vector<const char*> values = paramPointers(params);
    ResultPtr r(
        PQexecParams(conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    return finish(connection, conn, std::move(r), error);
}

// Runs a named statement, preparing it first when prepare is set. Set it only for a name the
// session does not hold yet, since preparing an existing name again is an error. With prepare
// unset, an answer of 26000 (unknown statement) leads to one more pass that prepares and runs it;
// other errors are returned at once.
ResultPtr execPrepared(Connection& connection, const QByteArray& name, const QByteArray& sql,
                       const std::vector<std::optional<QByteArray>>& params, bool prepare, DbError& error) {
    PGconn* conn = handleOf(connection, error);
    if (!conn)
        return nullptr;
    const std::vector<const char*> values = paramPointers(params);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (prepare) {
            ResultPtr p(PQprepare(conn, name.constData(), sql.constData(), int(values.size()), nullptr));
            if (!finish(connection, conn, std::move(p), error))
                return nullptr;
        }
        ResultPtr r(
            PQexecPrepared(conn, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0));
        ResultPtr done = finish(connection, conn, std::move(r), error);
        // A new session behind the connection knows no statement prepared before.
        if (done || prepare || error.sqlstate != QLatin1String("26000"))
            return done;
        prepare = true;
    }
    // Not reached in practice: the second pass runs with prepare set and returns whatever its
    // outcome.
    return nullptr;
}

// Turns a Variant into parameter text without knowing the column's type, so the kind of the value
// alone picks the form. Empty and Null both become Null.
std::optional<QByteArray> variantParam(const Variant& value) {
    switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        return std::nullopt;
    case Variant::Kind::Int32:
    case Variant::Kind::Int64:
        return QByteArray::number(static_cast<qlonglong>(value.toInt64()));
    case Variant::Kind::Bool:
        return QByteArray(value.toBool() ? "true" : "false");
    case Variant::Kind::Double:
        return doubleText(value.toDouble(), false);
    case Variant::Kind::Currency:
        return currencyParam(value.toCurrency()).toLatin1();
    case Variant::Kind::Date: {
        const double days = value.toDateDays();
        // A whole day number is written as a date and anything else as a timestamp: 25569 gives
        // 1970-01-01 and 25569.5 gives 1970-01-01 12:00:00. Rounding to milliseconds keeps the
        // inexactness of the day fraction out of the text.
        if (days == std::floor(days))
            return formatDate(std::int64_t(days) - variantEpochDays);
        return formatTimestamp(std::llround((days - double(variantEpochDays)) * 86400000.0) * 1000, false);
    }
    case Variant::Kind::Text:
        return value.toString().toUtf8();
    }
    return std::nullopt;
}

// Maps the server's built-in type numbers. An oid is unsigned with 32 bits and would not fit
// Int32, so it is read as Int64. Types not listed are kept in their text form.
FieldType fieldTypeFromOid(Oid type) {
    switch (type) {
    case 16:
        return FieldType::Bool;
    case 17:
        return FieldType::Bytes;
    case 20:
    case 26: // oid
        return FieldType::Int64;
    case 21:
    case 23:
        return FieldType::Int32;
    case 700:
    case 701:
        return FieldType::Double;
    case 1082:
        return FieldType::Date;
    case 1114:
        return FieldType::DateTime;
    case 1184:
        return FieldType::DateTimeTz;
    case 1700:
        return FieldType::Numeric;
    case 2950:
        return FieldType::Uuid;
    default:
        return FieldType::Text;
    }
}

QString typeName(FieldType type) {
    switch (type) {
    case FieldType::Text:
        return QStringLiteral("текст");
    case FieldType::Uuid:
        return QStringLiteral("uuid");
    case FieldType::Int32:
        return QStringLiteral("целое");
    case FieldType::Int64:
        return QStringLiteral("длинное целое");
    case FieldType::Numeric:
        return QStringLiteral("десятичное");
    case FieldType::Double:
        return QStringLiteral("вещественное");
    case FieldType::Bool:
        return QStringLiteral("логическое");
    case FieldType::Date:
        return QStringLiteral("дата");
    case FieldType::DateTime:
    case FieldType::DateTimeTz:
        return QStringLiteral("дата и время");
    case FieldType::Bytes:
        return QStringLiteral("двоичное");
    }
    return QString();
}

// Must agree with the Cell member parseCell fills for the type: Numeric shares the byte storage
// because its decimal text is kept, and the whole numbers, Bool, dates and timestamps share the
// integer.
Storage storageOf(FieldType type) {
    switch (type) {
    case FieldType::Text:
        return Storage::Text;
    case FieldType::Uuid:
        return Storage::Uuid;
    case FieldType::Double:
        return Storage::Real;
    case FieldType::Numeric:
    case FieldType::Bytes:
        return Storage::Blob;
    default:
        return Storage::Int;
    }
}

// The whole text must be the number. std::from_chars takes no leading blanks and no "+", so
// callers trim typed text and skip the plus themselves.
bool parseInt64(const char* text, int length, std::int64_t& out) {
    const char* end = text + length;
    const auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// Reads exponents too, and the words for infinity and NaN, so the special values written by
// doubleText can be read back.
bool parseDouble(const char* text, int length, double& out) {
    const char* end = text + length;
    const auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// The generous list is for typed text, in either letter case and with blanks around it; server
// cells are compared with "t" and "f" directly in parseCell.
bool parseBool(const char* text, int length, bool& out) {
    const QByteArray t = QByteArray(text, length).trimmed().toLower();
    if (t == "t" || t == "true" || t == "1" || t == "y" || t == "yes" || t == "on") {
        out = true;
        return true;
    }
    if (t == "f" || t == "false" || t == "0" || t == "n" || t == "no" || t == "off") {
        out = false;
        return true;
    }
    return false;
}

bool parseUuid(const char* text, int length, QUuid& out) {
    out = QUuid::fromString(QLatin1StringView(text, length));
    if (!out.isNull())
        return true;
    // The null UUID is a value too; fromString answers it for bad text as well.
    static constexpr std::string_view zero = "00000000-0000-0000-0000-000000000000";
    std::string_view s(text, size_t(length));
    if (s.size() == zero.size() + 2 && s.front() == '{' && s.back() == '}')
        s = s.substr(1, zero.size());
    return s == zero;
}

// The whole text must be the date: a time after the day makes this fail, and userTimestamp relies
// on that to tell the two ISO forms apart.
bool parseDate(const char* text, int length, std::int64_t& days) {
    const char* p = text;
    const char* end = text + length;
    const bool bc = endsWithBc(end, text);
    return parseDatePart(p, end, bc, days) && p == end;
}

// Reads a date, then a blank or "T", then hh:mm with optional seconds and fraction. With withZone
// an offset or "Z" is required and the result is in UTC; without it an offset is refused. Thus
// text with and without an offset never passes the same call.
bool parseTimestamp(const char* text, int length, bool withZone, std::int64_t& micros) {
    const char* p = text;
    const char* end = text + length;
    const bool bc = endsWithBc(end, text);
    std::int64_t days = 0;
    unsigned h = 0, mi = 0, s = 0;
    if (!parseDatePart(p, end, bc, days) || p >= end || (*p != ' ' && *p != 'T') ||
        !digits(p + 1, end, 2, h) || p + 3 >= end || p[3] != ':' || !digits(p + 4, end, 2, mi))
        return false;
    p += 6;
    if (p < end && *p == ':') {
        if (!digits(p + 1, end, 2, s))
            return false;
        p += 3;
    }
    std::int64_t fraction = 0;
    if (p < end && *p == '.') {
        ++p;
        int n = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p, ++n) {
            // Digits past the sixth are counted but dropped, not rounded. Shorter fractions are
            // filled up below, so ".5" becomes 500000 microseconds.
            if (n < 6)
                fraction = fraction * 10 + (*p - '0');
        }
        if (n == 0)
            return false;
        for (; n < 6; ++n)
            fraction *= 10;
    }
    // Hour 24 and second 60 are let through and carry over in the sum: 2024-01-01 24:00 becomes
    // 2024-01-02 00:00.
    if (h > 24 || mi > 59 || s > 60)
        return false;
    // The output is written before the rest of the text has been checked, so its value means
    // nothing when the function returns false.
    micros = days * microsPerDay + (std::int64_t(h) * 3600 + mi * 60 + s) * 1000000 + fraction;
    if (!withZone)
        return p == end;
    if (p < end && *p == 'Z')
        return p + 1 == end;
    if (p >= end || (*p != '+' && *p != '-'))
        return false;
    const int sign = *p == '-' ? -1 : 1;
    unsigned oh = 0, om = 0, os = 0;
    if (!digits(p + 1, end, 2, oh))
        return false;
    p += 3;
    if (p < end && *p == ':') {
        if (!digits(p + 1, end, 2, om))
            return false;
        p += 3;
        if (p < end && *p == ':') {
            if (!digits(p + 1, end, 2, os))
                return false;
            p += 3;
        }
    }
    // Local time minus its offset is UTC: 03:00:00+03 becomes 00:00:00, and a negative offset adds
    // hours.
    micros -= sign * (std::int64_t(oh) * 3600 + om * 60 + os) * 1000000;
    return p == end;
}

bool parseByteaHex(const char* text, int length, QByteArray& out) {
    // The digits after the prefix must come in pairs. The prefix alone is valid and gives an empty
    // array.
    if (length < 2 || text[0] != '\\' || text[1] != 'x' || (length - 2) % 2 != 0)
        return false;
    out.resize((length - 2) / 2);
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    char* dst = out.data();
    for (int k = 2; k < length; k += 2) {
        const int hi = nibble(text[k]), lo = nibble(text[k + 1]);
        if (hi < 0 || lo < 0)
            return false;
        *dst++ = char(hi << 4 | lo);
    }
    return true;
}

// Reads one server value that is not Null; there is no way to tell a Null from the text, so the
// caller has to handle it before. The cell is marked as not Null even when the text is refused, so
// it must not be used after false.
bool parseCell(FieldType type, const char* text, int length, Cell& out) {
    out.null = false;
    switch (type) {
    case FieldType::Text:
        out.s = QString::fromUtf8(text, length);
        return true;
    case FieldType::Uuid:
        return parseUuid(text, length, out.u);
    case FieldType::Int32:
    case FieldType::Int64:
        return parseInt64(text, length, out.i);
    case FieldType::Numeric:
        // The server's digits are kept as they are, trailing zeros included, so a numeric sent
        // back through cellParam has lost no precision. Shortening and rounding happen only when
        // the cell is read as another type.
        out.b = QByteArray(text, length);
        return true;
    case FieldType::Double:
        return parseDouble(text, length, out.d);
    case FieldType::Bool:
        out.i = length == 1 && text[0] == 't';
        return length == 1 && (text[0] == 't' || text[0] == 'f');
    case FieldType::Date:
        return parseDate(text, length, out.i);
    case FieldType::DateTime:
        return parseTimestamp(text, length, false, out.i);
    case FieldType::DateTimeTz:
        return parseTimestamp(text, length, true, out.i);
    case FieldType::Bytes:
        return parseByteaHex(text, length, out.b);
    }
    return false;
}

// The inverse of parseCell, in a form the server accepts. It does not look at cell.null: a Null
// cell has to be caught before the call, or the default value of its member would be sent.
QByteArray cellParam(FieldType type, const Cell& cell) {
    switch (type) {
    case FieldType::Text:
        return cell.s.toUtf8();
    case FieldType::Uuid:
        return cell.u.toByteArray(QUuid::WithoutBraces);
    case FieldType::Int32:
    case FieldType::Int64:
        return QByteArray::number(static_cast<qlonglong>(cell.i));
    case FieldType::Numeric:
        return cell.b;
    case FieldType::Double:
        return doubleText(cell.d, false);
    case FieldType::Bool:
        return cell.i ? "t" : "f";
    case FieldType::Date:
        return formatDate(cell.i);
    case FieldType::DateTime:
        return formatTimestamp(cell.i, false);
    case FieldType::DateTimeTz:
        return formatTimestamp(cell.i, true);
    case FieldType::Bytes:
        return "\\x" + cell.b.toHex();
    }
    return {};
}

// Null gives a null QString. Numeric is shortened for display, bytes are decoded as UTF-8, and the
// types without a case here take the text form of their Variant.
QString cellString(FieldType type, const Cell& cell) {
    if (cell.null)
        return QString();
    switch (type) {
    case FieldType::Text:
        return cell.s;
    case FieldType::Uuid:
        return uuidText(cell.u);
    case FieldType::Numeric:
        return trimmedDecimal(cell.b);
    case FieldType::Bytes:
        return QString::fromUtf8(cell.b);
    default:
        return cellVariant(type, cell).toString();
    }
}

std::int64_t cellInt64(FieldType type, const Cell& cell) {
    if (cell.null)
        return 0;
    switch (type) {
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Bool:
        return cell.i;
    case FieldType::Numeric: {
        std::int64_t v = 0;
        // Scale 0 rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3, the same as
        // std::llround does for doubles below.
        if (!decimalToScaled(std::string_view(cell.b.constData(), size_t(cell.b.size())), 0, v))
            raise("22003", QStringLiteral("Число %1 не помещается в целое").arg(QString::fromLatin1(cell.b)));
        return v;
    }
    case FieldType::Double:
        // The bound lies just under 2^63 (about 9.223e18), so std::llround is called only with
        // values that fit; NaN and infinities are stopped by isfinite.
        if (!std::isfinite(cell.d) || std::fabs(cell.d) >= 9.2e18)
            raise("22003", QStringLiteral("Число %1 не помещается в целое").arg(cell.d));
        return std::llround(cell.d);
    case FieldType::Text: {
        const QByteArray t = cell.s.trimmed().toLatin1();
        std::int64_t v = 0;
        const int skip = t.startsWith('+') ? 1 : 0;
        // Typed text must be a whole number: "2.5" is refused here, although a Numeric cell
        // holding 2.5 is rounded.
        if (!parseInt64(t.constData() + skip, int(t.size()) - skip, v))
            badText(cell.s, FieldType::Int64);
        return v;
    }
    default:
        noConversion(type, "целое");
    }
}

double cellDouble(FieldType type, const Cell& cell) {
    if (cell.null)
        return 0;
    switch (type) {
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Bool:
        return double(cell.i);
    case FieldType::Double:
        return cell.d;
    case FieldType::Numeric: {
        double v = 0;
        parseDouble(cell.b.constData(), int(cell.b.size()), v);
        return v;
    }
    case FieldType::Text: {
        QByteArray t = userNumber(cell.s);
        const int skip = t.startsWith('+') ? 1 : 0;
        double v = 0;
        if (!parseDouble(t.constData() + skip, int(t.size()) - skip, v))
            badText(cell.s, FieldType::Double);
        return v;
    }
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::DateTimeTz:
        // Dates read as a number give Variant's day count, so the Date cell 0 (1970-01-01) gives
        // 25569.
        return cellVariant(type, cell).toDateDays();
    default:
        noConversion(type, "число");
    }
}

// Returns the amount in ten-thousandths, rounded half away from zero: the text "12,5" gives
// 125000. Null gives 0.
std::int64_t cellCurrency(FieldType type, const Cell& cell) {
    if (cell.null)
        return 0;
    auto tooBig = [&] {
        raise("22003", QStringLiteral("Сумма %1 вне допустимого диапазона").arg(cellString(type, cell)));
    };
    std::int64_t v = 0;
    switch (type) {
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Bool:
        if (__builtin_mul_overflow(cell.i, std::int64_t(10000), &v))
            tooBig();
        return v;
    case FieldType::Numeric:
        if (!decimalToScaled(std::string_view(cell.b.constData(), size_t(cell.b.size())), 4, v))
            tooBig();
        return v;
    case FieldType::Double:
        // The value is still to be multiplied by 10000, so the bound is that much smaller than the
        // one in cellInt64: 9.2e14 becomes 9.2e18, which still fits.
        if (!std::isfinite(cell.d) || std::fabs(cell.d) >= 9.2e14)
            tooBig();
        return std::llround(cell.d * 10000.0);
    case FieldType::Text: {
        const QByteArray t = userNumber(cell.s);
        // Tested apart from the conversion so that text that is no number and a number out of
        // range give different errors; decimalToScaled answers false for both.
        if (!isPlainDecimal(std::string_view(t.constData(), size_t(t.size()))))
            badText(cell.s, FieldType::Numeric);
        if (!decimalToScaled(std::string_view(t.constData(), size_t(t.size())), 4, v))
            tooBig();
        return v;
    }
    default:
        noConversion(type, "сумму");
    }
}

bool cellBool(FieldType type, const Cell& cell) {
    if (cell.null)
        return false;
    switch (type) {
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Bool:
        return cell.i != 0;
    case FieldType::Double:
        return cell.d != 0;
    case FieldType::Numeric:
        return cellDouble(type, cell) != 0;
    case FieldType::Text: {
        const QByteArray t = cell.s.toUtf8();
        bool v = false;
        if (!parseBool(t.constData(), int(t.size()), v))
            badText(cell.s, FieldType::Bool);
        return v;
    }
    default:
        noConversion(type, "логическое");
    }
}

QDateTime cellDateTime(FieldType type, const Cell& cell) {
    if (cell.null)
        return QDateTime();
    switch (type) {
    case FieldType::Date:
        return QDateTime(QDate::fromJulianDay(cell.i + unixEpochJulianDay), QTime(0, 0), Qt::LocalTime);
    case FieldType::DateTime:
        return naiveToDateTime(cell.i);
    case FieldType::DateTimeTz:
        return instantToDateTime(cell.i);
    case FieldType::Text: {
        std::int64_t micros = 0;
        const QByteArray latin = cell.s.trimmed().toLatin1();
        // Text with an offset names an instant and is shown in local time; only text without one
        // is taken as wall-clock time. Both tries are needed, as each refuses what the other
        // reads.
        if (parseTimestamp(latin.constData(), int(latin.size()), true, micros))
            return instantToDateTime(micros);
        if (!userTimestamp(cell.s, micros))
            badText(cell.s, FieldType::DateTime);
        return naiveToDateTime(micros);
    }
    default:
        noConversion(type, "дату");
    }
}

QDate cellDate(FieldType type, const Cell& cell) {
    if (cell.null)
        return QDate();
    if (type == FieldType::Date)
        return QDate::fromJulianDay(cell.i + unixEpochJulianDay);
    // Takes the day straight from the stored count, floored so that times before 1970 stay on
    // their own day. An instant goes through cellDateTime below instead, since its date depends on
    // the local zone.
    if (type == FieldType::DateTime)
        return QDate::fromJulianDay(floorDiv(cell.i, microsPerDay) + unixEpochJulianDay);
    return cellDateTime(type, cell).date();
}

QByteArray cellBytes(FieldType type, const Cell& cell) {
    if (cell.null)
        return QByteArray();
    // Numeric gives the stored digits here; going through cellString would cut the trailing zeros.
    if (type == FieldType::Bytes || type == FieldType::Numeric)
        return cell.b;
    return cellString(type, cell).toUtf8();
}

Variant cellVariant(FieldType type, const Cell& cell) {
    if (cell.null)
        return Variant::null();
    switch (type) {
    case FieldType::Text:
        return Variant(cell.s);
    case FieldType::Uuid:
        return Variant(uuidText(cell.u));
    case FieldType::Int32:
        return Variant(static_cast<std::int32_t>(cell.i));
    case FieldType::Int64:
        return Variant(static_cast<std::int64_t>(cell.i));
    case FieldType::Bool:
        return Variant(cell.i != 0);
    case FieldType::Double:
        return Variant(cell.d);
    case FieldType::Numeric: {
        // Currency when the value fits it exactly, otherwise the nearest double.
        std::int64_t scaled = 0;
        const std::string_view s(cell.b.constData(), size_t(cell.b.size()));
        const auto dot = s.find('.');
        // Exact when the last character that is not a zero lies at most four places after the
        // point. 1.23450 passes and becomes 12345 ten-thousandths; 1.23456 does not and becomes a
        // double. Without this test decimalToScaled would round it silently.
        const bool exact = dot == std::string_view::npos || s.find_last_not_of('0') <= dot + 4;
        if (exact && decimalToScaled(s, 4, scaled))
            return Variant::currency(scaled);
        return Variant(cellDouble(type, cell));
    }
    case FieldType::Date:
        return Variant::date(double(cell.i + variantEpochDays));
    case FieldType::DateTime:
        return Variant::date(double(variantEpochDays) + double(cell.i) / double(microsPerDay));
    case FieldType::DateTimeTz:
        return Variant::fromDateTime(instantToDateTime(cell.i));
    case FieldType::Bytes:
        // Bytes become their "\x" hex text, which cellFromVariant turns back into the same bytes.
        // This differs from cellString, which decodes them as UTF-8.
        return Variant(QString::fromLatin1(cellParam(type, cell)));
    }
    return Variant();
}

// Converts an assigned value to the field's type, throwing when that is not possible. Empty and
// Null return the fresh cell untouched, which relies on a new Cell being Null; null is set to
// false only once a value is going to be stored.
Cell cellFromVariant(FieldType type, const Variant& value) {
    Cell c;
    const Variant::Kind kind = value.kind();
    if (kind == Variant::Kind::Empty || kind == Variant::Kind::Null)
        return c;
    const bool text = kind == Variant::Kind::Text;
    // Assigning the empty text to a field of another type clears it.
    if (text && type != FieldType::Text && value.toString().trimmed().isEmpty())
        return c;
    if (kind == Variant::Kind::Date && type != FieldType::Text && type != FieldType::Date &&
        type != FieldType::DateTime && type != FieldType::DateTimeTz)
        noConversion(type, "значение даты");
    c.null = false;
    switch (type) {
    case FieldType::Text:
        c.s = value.toString();
        break;
    case FieldType::Uuid: {
        if (!text)
            raise("42804", QStringLiteral("Идентификатор задаётся текстом"));
        const QByteArray t = value.toString().trimmed().toLatin1();
        if (!parseUuid(t.constData(), int(t.size()), c.u))
            badText(value.toString(), type);
        break;
    }
    case FieldType::Int32:
    case FieldType::Int64: {
        if (text) {
            // A temporary Text cell lets typed text follow the same parsing rules and raise the
            // same errors as reading a Text field as a number.
            c.i = cellInt64(FieldType::Text, Cell{false, 0, 0, value.toString(), {}, {}});
        } else if (kind == Variant::Kind::Bool) {
            c.i = value.toBool() ? 1 : 0;
        } else {
            bool ok = false;
            c.i = value.toInt64(&ok);
            if (!ok)
                raise("22003", QStringLiteral("Число %1 не помещается в целое").arg(value.toString()));
        }
        // Both integer types are read with 64 bits, so the narrower range is checked afterwards:
        // 3000000000 is fine for Int64 and raises 22003 for Int32.
        if (type == FieldType::Int32 && (c.i < std::numeric_limits<std::int32_t>::min() ||
                                         c.i > std::numeric_limits<std::int32_t>::max()))
            raise("22003", QStringLiteral("Число %1 не помещается в целое").arg(c.i));
        break;
    }
    case FieldType::Numeric:
        switch (kind) {
        case Variant::Kind::Text:
            // Typed digits are kept as text and not passed through a double: "1,50" is stored as
            // 1.50.
            c.b = userNumber(value.toString());
            if (c.b.startsWith('+'))
                c.b.remove(0, 1);
            if (!isPlainDecimal(std::string_view(c.b.constData(), size_t(c.b.size()))))
                badText(value.toString(), type);
            break;
        case Variant::Kind::Currency:
            c.b = currencyParam(value.toCurrency()).toLatin1();
            break;
        case Variant::Kind::Bool:
            c.b = value.toBool() ? "1" : "0";
            break;
        case Variant::Kind::Double:
            // Written without an exponent, because isPlainDecimal and decimalToScaled read none:
            // 1e21 becomes a 1 followed by 21 zeros.
            c.b = doubleText(value.toDouble(), true);
            break;
        default:
            c.b = QByteArray::number(static_cast<qlonglong>(value.toInt64()));
            break;
        }
        break;
    case FieldType::Double:
        if (text)
            c.d = cellDouble(FieldType::Text, Cell{false, 0, 0, value.toString(), {}, {}});
        else if (kind == Variant::Kind::Bool)
            c.d = value.toBool() ? 1 : 0;
        else
            c.d = value.toDouble();
        break;
    case FieldType::Bool:
        if (text)
            c.i = cellBool(FieldType::Text, Cell{false, 0, 0, value.toString(), {}, {}});
        else
            c.i = value.toBool();
        break;
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::DateTimeTz: {
        std::int64_t micros = 0; // wall clock
        if (kind == Variant::Kind::Date) {
            micros = std::llround((value.toDateDays() - double(variantEpochDays)) * 86400000.0) * 1000;
        } else if (text) {
            const QByteArray latin = value.toString().trimmed().toLatin1();
            // Text with an offset already names an instant, so it goes into the cell directly and
            // skips the local-time conversion below. For Date and DateTime such text is refused by
            // userTimestamp.
            if (type == FieldType::DateTimeTz &&
                parseTimestamp(latin.constData(), int(latin.size()), true, c.i))
                break;
            if (!userTimestamp(value.toString(), micros))
                badText(value.toString(), type);
        } else {
            noConversion(kind == Variant::Kind::Bool ? FieldType::Bool : FieldType::Double, "дату");
        }
        // Up to here the value is wall-clock time. Date drops the time of day, DateTime keeps the
        // count, and DateTimeTz reads it in the local zone to get an instant. QDateTime holds only
        // milliseconds, so the remaining microseconds are added back, made non-negative to match
        // the flooring: for -1 the remainder is 999.
        if (type == FieldType::Date)
            c.i = floorDiv(micros, microsPerDay);
        else if (type == FieldType::DateTime)
            c.i = micros;
        else
            c.i = naiveToDateTime(micros).toMSecsSinceEpoch() * 1000 + (micros % 1000 + 1000) % 1000;
        break;
    }
    case FieldType::Bytes:
        if (!text)
            raise("42804", QStringLiteral("Двоичное значение задаётся текстом"));
        {
            const QString t = value.toString();
            // The prefix decides how the text is read: "\x41" stores the single byte 0x41, while
            // text without it is stored as its UTF-8 bytes. Text with the prefix and bad hex
            // digits is an error and is not stored as plain text.
            if (t.startsWith(QLatin1String("\\x"))) {
                const QByteArray latin = t.toLatin1();
                if (!parseByteaHex(latin.constData(), int(latin.size()), c.b))
                    badText(t, type);
            } else {
                c.b = t.toUtf8();
            }
        }
        break;
    }
    return c;
}

} // namespace detail
} // namespace zelm::db
