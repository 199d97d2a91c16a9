// The built-in functions of the template language and the display formats of memos.
#include "Format.h"
#include "Script.h"

#include "controls/DisplayFormat.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace zelm::report {

// Doubles are written with ten fixed decimals, so an exponent never appears; the other kinds keep
// their own text.
QString decimalText(const Variant& v) {
    if (v.kind() == Variant::Kind::Double)
        return QString::number(v.toDouble(), 'f', 10);
    return v.toString();
}

// Only doubles take the floating-point route. Integers and money are passed on as text, so no
// digit is lost in a conversion to double.
QString formatNumber(const QString& pattern, const Variant& v) {
    if (v.kind() == Variant::Kind::Double)
        return FormatFloat(pattern, v.toDouble());
    return FormatDecimalText(pattern, decimalText(v));
}

namespace {

// "%2.2n", "%.0f", "%d" in a text: the number pattern with the text around it.
bool percentPattern(const QString& spec, QString* prefix, QString* pattern, QString* suffix) {
    // The first placeholder found splits the text: "Sum: %.0f pcs" gives the prefix "Sum: ", the
    // pattern "0" and the suffix " pcs". The width before the point is matched so that it is
    // swallowed, but it has no effect on the pattern.
    static const QRegularExpression re(QStringLiteral("%(\\d*)(?:\\.(\\d+))?([nfdmg])"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(spec);
    if (!m.hasMatch())
        return false;
    // Without a precision two decimals are used, so "%n" becomes "#,##0.00"; larger precisions are
    // capped at 18.
    const int precision = m.captured(2).isEmpty() ? 2 : std::min(m.captured(2).toInt(), 18);
    const QChar type = m.captured(3).at(0).toLower();
    const QString fraction = precision > 0 ? "." + QString(precision, u'0') : QString();
    if (type == u'd')
        *pattern = QStringLiteral("0");
    else if (type == u'n' || type == u'm')
        *pattern = "#,##0" + fraction;
    else if (type == u'g')
        *pattern = "0." + QString(precision, u'#');
    else
        *pattern = "0" + fraction;
    *prefix = spec.left(m.capturedStart());
    *suffix = spec.mid(m.capturedEnd());
    return true;
}

// Booleans, dates and text are not numeric here, even when their text would parse as a number.
bool isNumeric(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Int32:
    case Variant::Kind::Int64:
    case Variant::Kind::Double:
    case Variant::Kind::Currency:
        return true;
    default:
        return false;
    }
}

} // namespace

// The text around a percent placeholder is dropped, as only the number pattern is returned. A spec
// without a placeholder is taken to be a pattern already and returned as it is.
QString spreadsheetPattern(const QString& kind, const QString& spec) {
    if (kind.compare(u"fkNumeric", Qt::CaseInsensitive) != 0)
        return {};
    QString prefix, pattern, suffix;
    if (percentPattern(spec, &prefix, &pattern, &suffix))
        return pattern;
    return spec;
}

// Each format kind applies only when the value has a fitting type; everything else falls through
// to the plain display text at the end. Null and empty values show as nothing, whatever the
// format.
QString formatValue(const QString& kind, const QString& spec, const Variant& v) {
    if (v.isNull() || v.isEmpty())
        return {};
    if (kind.compare(u"fkNumeric", Qt::CaseInsensitive) == 0 &&
        (isNumeric(v) || v.kind() == Variant::Kind::Text)) {
        Variant n = v;
        if (v.kind() == Variant::Kind::Text) {
            bool ok = false;
            QString t = v.toString().trimmed();
            // Text is accepted with a decimal comma or a point: "12,5" is read as 12.5.
            t.replace(u',', u'.');
            t.toDouble(&ok);
            // Text that is no number is shown unchanged, with its original spaces and commas,
            // instead of failing the report.
            if (!ok)
                return v.toString();
            // A point or an exponent makes the value a double; plain digits stay a 64-bit integer,
            // so long numbers such as 9007199254740993 are formatted exactly.
            n = t.contains(u'.') || t.contains(u'e', Qt::CaseInsensitive)
                    ? Variant(t.toDouble())
                    : Variant(std::int64_t(t.toLongLong()));
        }
        QString prefix, pattern, suffix;
        if (percentPattern(spec, &prefix, &pattern, &suffix))
            return prefix + formatNumber(pattern, n) + suffix;
        return formatNumber(spec, n);
    }
    if (kind.compare(u"fkDateTime", Qt::CaseInsensitive) == 0 && v.kind() == Variant::Kind::Date)
        return FormatDateTime(spec.isEmpty() ? QStringLiteral("dd.mm.yyyy") : spec, v.toDateTime());
    if (kind.compare(u"fkBoolean", Qt::CaseInsensitive) == 0 && v.kind() == Variant::Kind::Bool) {
        // The spec lists the word for false first, then the word for true: with "no,yes" a true
        // value shows "yes". Any other count of words falls back to the display text.
        const QStringList words = spec.split(u',');
        if (words.size() == 2)
            return v.toBool() ? words[1] : words[0];
    }
    return script::displayText(v);
}

namespace script {

namespace {

// Must run before an argument is read, because callBuiltin indexes the vector without a further
// check.
void arity(const QString& name, const std::vector<Variant>& args, size_t min, size_t max) {
    if (args.size() < min || args.size() > max)
        throw ScriptError(QStringLiteral("Неверное число аргументов функции %1").arg(name));
}

// Numbers keep their kind, so money stays money through ROUND, TRUNC and ABS. Null and empty count
// as 0; other values are parsed from their text, and a failure names the calling function.
Variant toNumber(const QString& name, const Variant& v) {
    if (isNumeric(v))
        return v;
    if (v.isNull() || v.isEmpty())
        return Variant(std::int32_t(0));
    std::optional<Variant> n = parseNumber(v.toString());
    if (!n)
        throw ScriptError(QStringLiteral("«%1» не является числом (%2)").arg(v.toString(), name));
    return *n;
}

// Delphi's Round: halves to the even neighbour.
Variant roundValue(const Variant& v) {
    if (v.kind() == Variant::Kind::Currency) {
        // Money is held in units of 1/10000, so integer arithmetic decides the rounding exactly.
        const std::int64_t c = v.toCurrency();
        std::int64_t q = c / 10000, r = c % 10000;
        // Division truncates toward zero; this step makes it a floor, so that one half test serves
        // both signs. For -2.5 the raw q = -2, r = -5000 become q = -3, r = 5000; q is odd, so the
        // result is -2.
        if (r < 0) {
            r += 10000;
            --q;
        }
        if (r > 5000 || (r == 5000 && (q & 1)))
            ++q;
        return Variant(std::int64_t(q));
    }
    if (v.kind() == Variant::Kind::Double) {
        // nearbyint follows the current rounding mode, which by default takes halves to the even
        // neighbour, matching the money branch.
        const double d = std::nearbyint(v.toDouble());
        // The bound lies just below the largest 64-bit integer, about 9.22e18; converting a finite
        // double beyond that range would be undefined.
        if (std::fabs(d) > 9e18)
            throw ScriptError(QStringLiteral("Число слишком велико для Round"));
        return Variant(std::int64_t(d));
    }
    return v;
}

// Text is tried as day.month.year first, giving midnight, and then as ISO. Null and empty values
// give an invalid date-time instead of an error, so callers must cope with one.
QDateTime dateArg(const Variant& v) {
    if (v.kind() == Variant::Kind::Date)
        return v.toDateTime();
    if (v.kind() == Variant::Kind::Text) {
        const QDate d = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
        const QDateTime iso = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        if (iso.isValid())
            return iso;
    }
    if (v.isNull() || v.isEmpty())
        return {};
    throw ScriptError(QStringLiteral("«%1» не является датой").arg(displayText(v)));
}

} // namespace

// Expects the name already in upper case. False means only that the name is unknown, which lets
// the interpreter go on looking; a known function with bad arguments throws ScriptError instead.
bool callBuiltin(const QString& n, const std::vector<Variant>& a, Variant* result) {
    const auto text = [&](size_t i) { return displayText(a[i]); };
    if (n == u"FORMATFLOAT") {
        arity(n, a, 2, 2);
        *result = Variant(formatNumber(text(0), toNumber(n, a[1])));
    } else if (n == u"FORMATDATETIME") {
        arity(n, a, 2, 2);
        // An empty date is formatted as empty text, not as an error.
        const QDateTime d = dateArg(a[1]);
        *result = Variant(d.isValid() ? FormatDateTime(text(0), d) : QString());
    } else if (n == u"INTTOSTR" || n == u"FLOATTOSTR" || n == u"VARTOSTR" || n == u"DATETOSTR" ||
               n == u"CURRTOSTR") {
        // All of these but DATETOSTR return the display text without checking the argument's type.
        // DATETOSTR accepts whatever dateArg can read and drops the time of day.
        arity(n, a, 1, 1);
        *result = Variant(n == u"DATETOSTR" ? dateArg(a[0]).date().toString(QStringLiteral("dd.MM.yyyy"))
                                            : text(0));
    } else if (n == u"TIMETOSTR") {
        arity(n, a, 1, 1);
        *result = Variant(dateArg(a[0]).time().toString(QStringLiteral("hh:mm:ss")));
    } else if (n == u"STRTOINT") {
        arity(n, a, 1, 1);
        bool ok = false;
        const qlonglong v = text(0).trimmed().toLongLong(&ok);
        if (!ok)
            throw ScriptError(QStringLiteral("«%1» не является целым числом").arg(text(0)));
        *result = Variant(std::int64_t(v));
    } else if (n == u"STRTOFLOAT") {
        arity(n, a, 1, 1);
        *result = toNumber(n, Variant(text(0)));
    } else if (n == u"DATE" || n == u"NOW") {
        arity(n, a, 0, 0);
        const QDateTime now = QDateTime::currentDateTime();
        *result = n == u"DATE" ? Variant::fromDate(now.date()) : Variant::fromDateTime(now);
    } else if (n == u"TIME") {
        // A bare time is carried as a date-time on 30 December 1899, which is day zero of Delphi's
        // date-times.
        arity(n, a, 0, 0);
        *result = Variant::fromDateTime(QDateTime(QDate(1899, 12, 30), QTime::currentTime()));
    } else if (n == u"COPY") {
        arity(n, a, 3, 3);
        const QString s = text(0);
        // Positions count from 1, and a start below 1 is moved to 1, so COPY('abcdef', 0, 2) gives
        // "ab". A start past the end gives empty text.
        const qint64 from = std::max<qint64>(toNumber(n, a[1]).toInt64(), 1);
        const qint64 count = std::max<qint64>(toNumber(n, a[2]).toInt64(), 0);
        *result = Variant(from > s.size() ? QString() : s.mid(from - 1, std::min<qint64>(count, s.size())));
    } else if (n == u"LENGTH") {
        arity(n, a, 1, 1);
        *result = Variant(std::int32_t(text(0).size()));
    } else if (n == u"POS") {
        // The text sought comes first. The added 1 makes positions start at 1 and turns the -1 of
        // a failed search into 0.
        arity(n, a, 2, 2);
        *result = Variant(std::int32_t(text(1).indexOf(text(0)) + 1));
    } else if (n == u"UPPERCASE" || n == u"ANSIUPPERCASE") {
        arity(n, a, 1, 1);
        *result = Variant(text(0).toUpper());
    } else if (n == u"LOWERCASE" || n == u"ANSILOWERCASE") {
        arity(n, a, 1, 1);
        *result = Variant(text(0).toLower());
    } else if (n == u"TRIM") {
        arity(n, a, 1, 1);
        *result = Variant(text(0).trimmed());
    } else if (n == u"ROUND") {
        arity(n, a, 1, 1);
        *result = roundValue(toNumber(n, a[0]));
    } else if (n == u"TRUNC") {
        arity(n, a, 1, 1);
        const Variant v = toNumber(n, a[0]);
        // Cuts toward zero, unlike the floor step in roundValue: money of -2.7 is -27000 units and
        // gives -2.
        if (v.kind() == Variant::Kind::Currency)
            *result = Variant(std::int64_t(v.toCurrency() / 10000));
        else if (v.kind() == Variant::Kind::Double) {
            if (std::fabs(v.toDouble()) > 9e18)
                throw ScriptError(QStringLiteral("Число слишком велико для Trunc"));
            *result = Variant(std::int64_t(std::trunc(v.toDouble())));
        } else
            *result = v;
    } else if (n == u"ABS") {
        arity(n, a, 1, 1);
        // Comparison and negation go through the template language's own operators, so no separate
        // case per number kind is needed here.
        const Variant v = toNumber(n, a[0]);
        *result = binary(QStringLiteral("<"), v, Variant(std::int32_t(0))).toBool()
                      ? unary(QStringLiteral("-"), v)
                      : v;
    } else if (n == u"YEAROF" || n == u"MONTHOF" || n == u"DAYOF") {
        arity(n, a, 1, 1);
        // An empty argument gives an invalid date, whose year, month and day are all 0.
        const QDate d = dateArg(a[0]).date();
        *result = Variant(std::int32_t(n == u"YEAROF" ? d.year() : n == u"MONTHOF" ? d.month() : d.day()));
    } else {
        return false;
    }
    return true;
}

} // namespace script
} // namespace zelm::report
