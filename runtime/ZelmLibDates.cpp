/*
 * Converts between local date-times, year-month-day numbers and texts, works out the bounds of
 * periods, and writes months, quarters and dates in Turkmen or Russian. VarToDateAny is the
 * general way in: it hands a text of plain digits to YmdToDate and one with separators to
 * detail::parseLocaleDate. Input that gives no date ends in notADate, which throws ConvertError,
 * while the title functions return an empty text for a month they cannot use. FormatDateCode and
 * FormatDateLang build their phrases from GetMonthTitle, GetQuarterTitle and OrdinalSuffixTm.
 * Nothing is kept between calls except constant tables and patterns, but the locale-dependent
 * parts follow the application's default QLocale.
 */
#include "ZelmLibDates.h"

#include "Language.h"

#include <QLocale>
#include <QRegularExpression>
#include <array>

namespace zelm {

namespace {

// One row per month, in calendar order, because GetMonthTitle indexes the table with month - 1.
// The names must stay zero-terminated UTF-16: QString::fromUtf16 is called without a length.
// Turkmen has no genitive column, so the format "md" gives its full name.
struct MonthNames {
    const char16_t* tmFull;
    const char16_t* tmShort;
    const char16_t* ruFull;
    const char16_t* ruShort;
    const char16_t* ruGenitive;
};

// The short Russian names of March and November are the suite's own ("мрт", "нов").
constexpr std::array<MonthNames, 12> monthNames{{
    {u"Ýanwar", u"ýnw", u"Январь", u"янв", u"Января"},
    {u"Fewral", u"few", u"Февраль", u"фев", u"Февраля"},
    {u"Mart", u"mrt", u"Март", u"мрт", u"Марта"},
    {u"Aprel", u"apr", u"Апрель", u"апр", u"Апреля"},
    {u"Maý", u"maý", u"Май", u"май", u"Мая"},
    {u"Iýun", u"iýn", u"Июнь", u"июн", u"Июня"},
    {u"Iýul", u"iýl", u"Июль", u"июл", u"Июля"},
    {u"Awgust", u"awg", u"Август", u"авг", u"Августа"},
    {u"Sentýabr", u"sen", u"Сентябрь", u"сен", u"Сентября"},
    {u"Oktýabr", u"okt", u"Октябрь", u"окт", u"Октября"},
    {u"Noýabr", u"nbr", u"Ноябрь", u"нов", u"Ноября"},
    {u"Dekabr", u"dek", u"Декабрь", u"дек", u"Декабря"},
}};

// Being [[noreturn]], it lets callers go on as if the check had passed, and lets VarToDateAny end
// without a return value.
[[noreturn]] void notADate(const QString& text) {
    throw ConvertError(QStringLiteral("Значение «%1» не является датой.").arg(text));
}

// startOfDay gives the first moment that exists on that day, which is later than 00:00 where a
// clock change skips midnight.
QDateTime midnight(const QDate& date) {
    return date.startOfDay();
}

// Returns 0 both for a value that is no number and for one outside 1 to 12; callers must test for
// 0 before they index monthNames.
int monthOf(const Variant& month) {
    bool ok = false;
    const int m = month.toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m : 0;
}

// Delphi-style date format letters (case-insensitive): d dd ddd dddd, m mm mmm mmmm (minutes after an
// hour), yy yyyy, h hh, n nn, s ss, z zzz; text in quotes stays as it is.
QString formatWithPattern(const QDateTime& dt, const QString& format) {
    const QLocale locale;
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    // Set by an hour field and cleared by a day, month or year field. Separators, n, s and z leave
    // it alone, so the mm in "hh:mm" still counts as minutes while the one in "dd.mm" is the
    // month.
    bool afterHour = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        if (c == u'"' || c == u'\'') {
            // A quote that is never closed takes the rest of the format as literal text; stop + 1
            // then lies past the end and finishes the loop.
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // The length of the run of one letter, in either case, chooses the form of the field: "Dd"
        // counts as two.
        qsizetype n = 1;
        while (i + n < format.size() && format[i + n].toLower() == lower)
            ++n;
        switch (lower.unicode()) {
        case u'd':
            if (n == 1)
                out += QString::number(d.day());
            else if (n == 2)
                out += QString::number(d.day()).rightJustified(2, u'0');
            else
                out += locale.dayName(d.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            afterHour = false;
            break;
        case u'm':
            // Three or more letters mean a month name even straight after an hour, so just m and
            // mm can stand for minutes.
            if (afterHour && n <= 2)
                out += n == 1 ? QString::number(t.minute())
                              : QString::number(t.minute()).rightJustified(2, u'0');
            else if (n == 1)
                out += QString::number(d.month());
            else if (n == 2)
                out += QString::number(d.month()).rightJustified(2, u'0');
            else
                out += locale.monthName(d.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            afterHour = false;
            break;
        case u'y':
            // One or two letters give the last two digits, padded: 2005 becomes "05". Three or
            // more give the full year.
            out +=
                n <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0') : QString::number(d.year());
            afterHour = false;
            break;
        case u'h':
            out += n == 1 ? QString::number(t.hour()) : QString::number(t.hour()).rightJustified(2, u'0');
            afterHour = true;
            break;
        case u'n':
            out += n == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, u'0');
            break;
        case u's':
            out += n == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, u'0');
            break;
        case u'z':
            // Fewer than three letters write the milliseconds unpadded: 7 ms is "7" with z and
            // "007" with zzz.
            out += n < 3 ? QString::number(t.msec()) : QString::number(t.msec()).rightJustified(3, u'0');
            break;
        default:
            // Copied from the format itself rather than from the lowered letter, so unknown
            // letters keep their case.
            out += format.mid(i, n);
            break;
        }
        i += n;
    }
    return out;
}

} // namespace

namespace detail {

// Shared by parseLocaleDate and the date editors of InputDates. A locale format such as "dd.MM.yy"
// comes out as "dd.MM.yyyy"; one that already has four letters is left as it is.
QString localeDateFormat() {
    // Two-digit years lose the century; dates go out and come back with four.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QStringLiteral("yyyy")))
        f.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return f;
}

// Tries a fixed list of formats and takes the first that matches: date with time, date alone, then
// ISO. A date alone becomes the start of its day. Failure is an empty optional instead of an
// exception, so the caller decides whether it is an error.
std::optional<QDateTime> parseLocaleDate(const QString& text) {
    const QLocale locale;
    const QString t = text.trimmed();
    const QString date = localeDateFormat();
    for (const QString& f : {date + QStringLiteral(" HH:mm:ss"), date + QStringLiteral(" H:mm:ss"),
                             date + QStringLiteral(" H:mm")}) {
        const QDateTime dt = locale.toDateTime(t, f);
        if (dt.isValid())
            return dt;
    }
    // The locale's unchanged short format is tried as well, so a two-digit year is accepted where
    // the locale writes it so; "d.M.yyyy" takes dotted dates under other locales.
    for (const QString& f : {date, locale.dateFormat(QLocale::ShortFormat), QStringLiteral("d.M.yyyy")}) {
        const QDate d = locale.toDate(t, f);
        if (d.isValid())
            return d.startOfDay();
    }
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (iso.isValid())
        return iso;
    const QDate isoDate = QDate::fromString(t, Qt::ISODate);
    if (isoDate.isValid())
        return isoDate.startOfDay();
    return std::nullopt;
}

} // namespace detail

// 5 March 2021 gives 2021 * 10000 + 3 * 100 + 5 = 20210305, so the numbers sort as the dates do.
// The time of day is lost. An invalid date gives 0, which YmdToDate reads back as 1 January 1900.
std::int32_t DateToYmd(const QDateTime& date) {
    const QDate d = date.date();
    return d.year() * 10000 + d.month() * 100 + d.day();
}

QString DateToYmdStr(const QDateTime& date) {
    return QString::number(DateToYmd(date));
}

QDateTime YmdToDate(std::int32_t ymd) {
    // Must come before the length check, which would refuse the single digit "0".
    if (ymd == 0)
        ymd = 19000101;
    const QString text = QString::number(ymd);
    // Exactly eight digits: a longer number would otherwise pass with its tail ignored.
    if (text.size() != 8 || !IsDigits(text))
        notADate(text);
    // 20210305 splits into 2021, 03 and 05. Eight digits may still name no day, as 20210230 does,
    // hence the validity check that follows.
    const QDate d(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    if (!d.isValid())
        notADate(text);
    return midnight(d);
}

// Unlike the conversions that throw, an invalid date passes through as an invalid date-time.
QDateTime DateOnly(const QDateTime& date) {
    return date.isValid() ? midnight(date.date()) : QDateTime();
}

QDateTime YmdPartsToDate(int year, int month, int day) {
    const QDate d(year, month, day);
    // QDate accepts negative years as years before the common era, so the year needs a test of its
    // own.
    if (!d.isValid() || year < 1)
        notADate(QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day));
    return midnight(d);
}

// A value that is already a date keeps its time of day. Anything else is read through its text:
// "20210305" as a year-month-day number, "05.03.2021" or "2021-03-05" by parseLocaleDate. An empty
// text throws instead of standing for some default date.
QDateTime VarToDateAny(const Variant& value) {
    if (value.kind() == Variant::Kind::Date)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        notADate(text);
    static const QRegularExpression separators(QStringLiteral("[.\\-/\\\\]"));
    if (!text.contains(separators)) {
        bool ok = false;
        const int ymd = text.toInt(&ok);
        if (!ok || !IsDigits(text))
            notADate(text);
        return YmdToDate(ymd);
    }
    if (const auto dt = detail::parseLocaleDate(text))
        return *dt;
    notADate(text);
}

// Does not depend on the locale and does not throw: callers have to test the result with
// isValid().
QDate TypedDate(const QString& text) {
    const QString t = text.trimmed();
    const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? d : QDate::fromString(t, Qt::ISODate);
}

// For a month or year the result is the midnight that begins its first day; for another kind the
// date comes back with its time of day.
QDateTime PeriodStart(const QString& kind, const QDateTime& date) {
    const QString k = kind.toUpper();
    const QDate d = date.date();
    if (k == u"M" || k == u"2")
        return midnight(QDate(d.year(), d.month(), 1));
    if (k == u"Y" || k == u"1")
        return midnight(QDate(d.year(), 1, 1));
    return date;
}

// Gives the midnight that begins the last day, not its last moment: any date in February 2024
// gives 29 February 2024, 00:00. A time later on that day lies after this value; PeriodDate is the
// one that returns 23:59:59.999.
QDateTime PeriodEnd(const QString& kind, const QDateTime& date) {
    const QString k = kind.toUpper();
    const QDate d = date.date();
    if (k == u"M" || k == u"2")
        return midnight(QDate(d.year(), d.month(), d.daysInMonth()));
    if (k == u"Y" || k == u"1")
        return midnight(QDate(d.year(), 12, 31));
    return date;
}

// Compares days and ignores times. The digit kinds "1" and "2" of PeriodStart are not known here
// and give false. For "M", 1 to 28 February is whole in 2023 but not in 2024, when the month has
// 29 days.
bool IsWholePeriod(const QString& kind, const QDateTime& first, const QDateTime& last) {
    const QString k = kind.toUpper();
    const QDate a = first.date();
    const QDate b = last.date();
    if (!a.isValid() || !b.isValid())
        return false;
    if (k == u"D")
        return a == b;
    if (k == u"M")
        return a.year() == b.year() && a.month() == b.month() && a.day() == 1 && b.day() == b.daysInMonth();
    if (k == u"Y")
        return a.year() == b.year() && a.month() == 1 && a.day() == 1 && b.month() == 12 && b.day() == 31;
    return false;
}

// Parts finer than the kind stay zero: 5 March 2021 gives 20210000 for kind 1, 20210300 for kind 2
// and 20210305 for kind 3. The first two are period keys, not dates, and YmdToDate refuses them.
std::int32_t DateToPeriodInt(int kind, const QDateTime& date) {
    const QDate d = date.date();
    switch (kind) {
    case 0:
    case 1:
        return d.year() * 10000;
    case 2:
        return d.year() * 10000 + d.month() * 100;
    case 3:
        return DateToYmd(date);
    default:
        return 0;
    }
}

QDateTime PeriodDate(const Variant& index, const Variant& endFlag) {
    // The clock is read once here, so both bounds of a period come from the same moment.
    return PeriodDate(index, endFlag, QDateTime::currentDateTime());
}

QDateTime PeriodDate(const Variant& index, const Variant& endFlag, const QDateTime& now) {
    bool ok = false;
    const int i = index.toInt(&ok);
    if (!ok)
        return now;
    bool flagOk = false;
    // A flag that cannot be read as a number counts as the end of the period.
    const bool start = endFlag.toInt(&flagOk) == 1 && flagOk;
    const QDate today = now.date();
    const QTime lastMoment(23, 59, 59, 999);
    QDate first;
    QDate last;
    switch (i) {
    case 1:
        // Yesterday keeps the present time of day and ignores the end flag.
        return now.addDays(-1);
    case 2:
        first = QDate(today.year(), today.month(), 1);
        // Going one month on from the first and one day back finds the last day without a table of
        // lengths: 1 February 2024, 1 March, 29 February.
        last = first.addMonths(1).addDays(-1);
        break;
    case 3:
        // Steps back from the first of the month, so January leads to 1 December of the year
        // before.
        first = QDate(today.year(), today.month(), 1).addMonths(-1);
        last = first.addMonths(1).addDays(-1);
        break;
    case 4:
        first = QDate(today.year(), 1, 1);
        last = QDate(today.year(), 12, 31);
        break;
    case 5:
        first = QDate(today.year() - 1, 1, 1);
        last = QDate(today.year() - 1, 12, 31);
        break;
    default:
        return now;
    }
    // The end is the last millisecond of the day, so times during the last day still fall inside
    // the period.
    return start ? midnight(first) : QDateTime(last, lastMoment);
}

// Formats "s" and "m" give the short name, "md" the Russian genitive used after a day number, and
// any other the full name. An unusable month gives an empty text.
QString GetMonthTitle(const Variant& language, const Variant& month, const Variant& format) {
    const int m = monthOf(month);
    if (m == 0)
        return {};
    const MonthNames& names = monthNames[m - 1];
    const QString f = format.toString();
    const bool brief = f == u"s" || f == u"m";
    if (IsTurkmen(language))
        return QString::fromUtf16(brief ? names.tmShort : names.tmFull);
    if (f == u"md")
        return QString::fromUtf16(names.ruGenitive);
    return QString::fromUtf16(brief ? names.ruShort : names.ruFull);
}

QString GetQuarterTitle(const Variant& language, const Variant& month, const Variant& format) {
    const int m = monthOf(month);
    if (m == 0)
        return {};
    // Takes a month, not a quarter number: month 5 gives 4 / 3 + 1 = 2, month 12 gives 11 / 3 + 1
    // = 4.
    const int quarter = (m - 1) / 3 + 1;
    const QString f = format.toString();
    const bool brief = f == u"s" || f == u"k";
    if (IsTurkmen(language))
        return QStringLiteral("%1-%2 %3")
            .arg(quarter)
            .arg(OrdinalSuffixTm(quarter), brief ? QStringLiteral("çär.") : QStringLiteral("çärýek"));
    return QStringLiteral("%1 %2").arg(quarter).arg(brief ? QStringLiteral("кв.")
                                                          : QStringLiteral("квартал"));
}

// The ending follows the last part of the number that is spoken, so the tests move from the units
// to the tens, hundreds, thousands and millions, each reached when the lower digits are zero. 2021
// stops at the unit 1 and gives "nji", 2010 at the ten 10 and gives "njy", 2000 at the thousands
// and gives "nji".
QString OrdinalSuffixTm(qint64 number) {
    static const QString nji = QStringLiteral("nji");
    static const QString njy = QStringLiteral("njy");
    // Negated as an unsigned number, because the lowest qint64 has no positive counterpart and
    // negating it would overflow.
    const quint64 n = number < 0 ? quint64(0) - static_cast<quint64>(number) : static_cast<quint64>(number);
    switch (n % 10) {
    case 6:
    case 9:
        return njy;
    case 0:
        break;
    default:
        return nji;
    }
    if (n == 0)
        return njy;
    switch (n % 100) {
    case 10:
    case 30:
    case 40:
    case 60:
    case 90:
        return njy;
    case 0:
        break;
    default:
        return nji;
    }
    if (n % 1000 != 0)
        return nji; // hundreds
    if (n % 1000000 != 0)
        return nji; // thousands
    return njy;
}

Variant FormatDateCode(const Variant& language, const Variant& date, const Variant& code, const Variant&) {
    if (IsEmptyVar(date))
        return Variant(QString());
    QDateTime dt;
    // Fractional numbers are day counts, whereas other kinds go through VarToDateAny, where the
    // text "20210305" is a year-month-day number.
    switch (date.kind()) {
    case Variant::Kind::Date:
    case Variant::Kind::Double:
    case Variant::Kind::Currency:
        dt = Variant::dateTimeFromDays(date.toDouble());
        break;
    default:
        dt = VarToDateAny(date);
        break;
    }
    const QDate d = dt.date();
    // Codes are case-sensitive. For 5 March 2021 in Russian, "dmy" gives "5-мрт-2021", "dMy" gives
    // "5-Март-2021", "ky" gives "1 кв.-2021" and "Ky" gives "1 квартал-2021".
    const QString c = code.toString();
    const QString day = QString::number(d.day());
    const QString year = QString::number(d.year());
    const QString mm = QString::number(d.month()).rightJustified(2, u'0');
    const QString dd = QString::number(d.day()).rightJustified(2, u'0');
    const Variant month(d.month());
    const QString ms = GetMonthTitle(language, month, QStringLiteral("s"));
    const QString mf = GetMonthTitle(language, month, QString());
    QString text;
    if (c == u"ds" || c == u"dmy")
        text = day + u'-' + ms + u'-' + year;
    else if (c == u"i" || c == u"y")
        text = year;
    else if (c == u"ii")
        text = year + mm;
    else if (c == u"iii")
        text = year + mm + dd;
    else if (c == u"s" || c == u"my")
        text = ms + u'-' + year;
    else if (c == u"dl" || c == u"dMy")
        text = day + u'-' + mf + u'-' + year;
    else if (c == u"ym")
        // A month of a year as each language writes it in a sentence: "2021-nji ýylyň ýanwar aýy",
        // "январь 2021 года".
        text = IsTurkmen(language) ? year + u'-' + OrdinalSuffixTm(d.year()) + QStringLiteral(" ýylyň ") +
                                         mf.toLower() + QStringLiteral(" aýy")
                                   : mf.toLower() + u' ' + year + QStringLiteral(" года");
    else if (c == u"ky")
        text = GetQuarterTitle(language, month, QStringLiteral("s")) + u'-' + year;
    else if (c == u"Ky")
        text = GetQuarterTitle(language, month, QStringLiteral("K")) + u'-' + year;
    else if (c == u"ymd")
        text = year + u'-' + mf + u'-' + day;
    else if (c == u"M")
        text = mf;
    else if (c == u"m")
        text = ms;
    else if (c == u"d")
        text = QString::number(d.month()); // the month number, as the report scripts expect
    else
        text = mf + u'-' + year; // "My", "MY" and any other code
    return Variant(text);
}

// The capital markers TM and RU choose the language, TM being tested first; a format with neither
// goes to formatWithPattern. "DD TM YYYY" gives "5-nji mart 2021" for 5 March 2021.
QString FormatDateLang(const QDateTime& date, const QString& format) {
    if (!date.isValid())
        return {};
    const QDate d = date.date();
    // A month inside a date is written in lower case, as both languages write it in a sentence; a
    // Turkmen day takes its ordinal ending ("5-nji ýanwar 2021").
    const bool phrase = format.contains(QStringLiteral("DD"), Qt::CaseInsensitive) ||
                        format.contains(QStringLiteral("YYYY"), Qt::CaseInsensitive);
    // Works on its own copy of the text and runs after the month name has been put in. The day is
    // passed in because Turkmen adds an ending to it.
    auto dayAndYear = [&](QString text, const QString& day) {
        text.replace(QStringLiteral("DD"), day, Qt::CaseInsensitive);
        text.replace(QStringLiteral("YYYY"), QString::number(d.year()), Qt::CaseInsensitive);
        return text;
    };
    if (format.contains(QStringLiteral("TM"))) {
        const QString month = GetMonthTitle(1, d.month(), QString());
        QString text = format;
        text.replace(QStringLiteral("TM"), phrase ? month.toLower() : month, Qt::CaseInsensitive);
        return dayAndYear(text, QString::number(d.day()) + u'-' + OrdinalSuffixTm(d.day()));
    }
    if (format.contains(QStringLiteral("RU"))) {
        // Russian needs the genitive just when a day stands beside the month: "DD RU YYYY" gives
        // "5 марта 2021", "RU YYYY" gives "март 2021", and "RU" alone keeps the capital, "Март".
        const bool genitive = format.contains(QStringLiteral("DD"), Qt::CaseInsensitive);
        const QString month = GetMonthTitle(2, d.month(), genitive ? QStringLiteral("md") : QString());
        QString text = format;
        text.replace(QStringLiteral("RU"), phrase ? month.toLower() : month, Qt::CaseInsensitive);
        return dayAndYear(text, QString::number(d.day()));
    }
    return formatWithPattern(date, format);
}

} // namespace zelm
