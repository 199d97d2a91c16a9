/*
 * Checks conversions between dates, year-month-day numbers, periods and texts in Russian and
 * Turkmen. Nearly every test is a table of inputs and results run through one or two functions.
 * Languages 1 and 442 give Turkmen; the other values tried, null included, give Russian. The month
 * names, quarter names and ordinal endings checked singly appear again inside the full date texts
 * of the last tests. Where texts are read or written by locale, a guard sets Russian first.
 */
#include "runtime/ZelmLibDates.h"
#include "tests/support/LocaleGuard.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// Builds a local date and time, midnight when no time is given. Comparisons with it are exact to
// the millisecond, so a leftover time in a result fails a test.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}

using test::LocaleGuard;

} // namespace

TEST(ZelmLibDates, YearMonthDayNumbers) {
    // The time of day is dropped: 2020 * 10000 + 12 * 100 + 31 = 20201231.
    EXPECT_EQ(DateToYmd(at(2020, 12, 31, 18, 30)), 20201231);
    EXPECT_EQ(DateToYmdStr(at(2021, 1, 5)), QStringLiteral("20210105"));
    // Zero stands for the first of January 1900; any other number has to be a real date of eight
    // digits.
    EXPECT_EQ(YmdToDate(0), at(1900, 1, 1));
    EXPECT_EQ(YmdToDate(20240229), at(2024, 2, 29));
    // Month 13, the 29th of February in a common year, seven digits, nine digits and a negative
    // number.
    for (int bad : {20231301, 20230229, 2023011, 202301011, -20230101})
        EXPECT_THROW(YmdToDate(bad), ConvertError) << bad;

    EXPECT_EQ(DateOnly(at(2021, 1, 5, 23, 59, 59, 999)), at(2021, 1, 5));
    EXPECT_EQ(YmdPartsToDate(2021, 1, 5), at(2021, 1, 5));
    // A day the month does not have throws and does not run over into March.
    EXPECT_THROW(YmdPartsToDate(2021, 2, 30), ConvertError);
}

TEST(ZelmLibDates, AnyValueToADate) {
    // Texts such as 05.01.2021 are read by the locale, so it is fixed here to day before month,
    // whatever the machine uses.
    LocaleGuard locale(QLocale(QLocale::Russian, QLocale::Russia));
    struct Case {
        Variant value;
        QDateTime date;
    };
    // Eight digits are read as year, month and day, as a number or as text, with spaces around
    // them ignored, and "0" follows the rule for zero. Other texts are tried as dates, with or
    // without a time. A value that is a date already keeps its time.
    const Case cases[] = {
        {Variant("20210105"), at(2021, 1, 5)},
        {Variant(20210105), at(2021, 1, 5)},
        {Variant(" 20210105 "), at(2021, 1, 5)},
        {Variant("0"), at(1900, 1, 1)},
        {Variant("05.01.2021"), at(2021, 1, 5)},
        {Variant("5.1.2021"), at(2021, 1, 5)},
        {Variant("05.01.2021 14:30:00"), at(2021, 1, 5, 14, 30)},
        {Variant("2021-01-05"), at(2021, 1, 5)},
        {Variant::fromDateTime(at(2021, 1, 5, 6)), at(2021, 1, 5, 6)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VarToDateAny(c.value), c.date) << c.value.toString().toStdString();
    // Null and empty values throw; unlike "0" they do not become 1900. So do seven digits and a
    // day that does not exist.
    for (const Variant& bad : {Variant(), Variant::null(), Variant(""), Variant("2021013"), Variant("abc"),
                               Variant("31.02.2021"), Variant("1/2/3/4")})
        EXPECT_THROW(VarToDateAny(bad), ConvertError) << bad.toString().toStdString();
}

TEST(ZelmLibDates, PeriodsOfMonthsAndYears) {
    const QDateTime feb15 = at(2024, 2, 15, 10, 20);
    struct Case {
        const char* kind;
        QDateTime start;
        QDateTime end;
    };
    // M or 2 is the month and Y or 1 the year, in either case. Both ends come back at midnight, so
    // the end is the start of the last day and not its last moment. An unknown kind returns the
    // date as it came, time included.
    const Case cases[] = {
        {"M", at(2024, 2, 1), at(2024, 2, 29)},
        {"m", at(2024, 2, 1), at(2024, 2, 29)},
        {"2", at(2024, 2, 1), at(2024, 2, 29)},
        {"Y", at(2024, 1, 1), at(2024, 12, 31)},
        {"y", at(2024, 1, 1), at(2024, 12, 31)},
        {"1", at(2024, 1, 1), at(2024, 12, 31)},
        {"Q", feb15, feb15},
        {"", feb15, feb15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PeriodStart(c.kind, feb15), c.start) << c.kind;
        EXPECT_EQ(PeriodEnd(c.kind, feb15), c.end) << c.kind;
    }
    EXPECT_EQ(PeriodEnd("M", at(2023, 2, 15)), at(2023, 2, 28));

    struct Period {
        const char* kind;
        QDateTime first;
        QDateTime last;
        bool whole;
    };
    // A month or year is whole only from its first day to its last within the same one: January 1
    // to February 28 starts and ends properly but spans two months. For a day only the dates are
    // compared, so 8:00 to 20:00 of one day passes. An unknown kind is never whole.
    const Period periods[] = {
        {"D", at(2023, 2, 1, 8), at(2023, 2, 1, 20), true}, {"d", at(2023, 2, 1), at(2023, 2, 2), false},
        {"M", at(2023, 2, 1), at(2023, 2, 28), true},       {"M", at(2023, 2, 1), at(2023, 2, 27), false},
        {"M", at(2023, 2, 2), at(2023, 2, 28), false},      {"M", at(2023, 1, 1), at(2023, 2, 28), false},
        {"m", at(2024, 2, 1), at(2024, 2, 29), true},       {"Y", at(2023, 1, 1), at(2023, 12, 31), true},
        {"Y", at(2023, 1, 1), at(2023, 12, 30), false},     {"Y", at(2022, 1, 1), at(2023, 12, 31), false},
        {"W", at(2023, 1, 1), at(2023, 1, 1), false},
    };
    for (const Period& p : periods)
        EXPECT_EQ(IsWholePeriod(p.kind, p.first, p.last), p.whole)
            << p.kind << " " << p.first.toString().toStdString() << " " << p.last.toString().toStdString();

    const QDateTime d = at(2021, 3, 7);
    // Parts finer than the period are zeros, so the number keeps eight digits: a month gives
    // 20210300. Both 0 and 1 mean the year, and an index past 3 gives 0.
    EXPECT_EQ(DateToPeriodInt(0, d), 20210000);
    EXPECT_EQ(DateToPeriodInt(1, d), 20210000);
    EXPECT_EQ(DateToPeriodInt(2, d), 20210300);
    EXPECT_EQ(DateToPeriodInt(3, d), 20210307);
    EXPECT_EQ(DateToPeriodInt(4, d), 0);
}

TEST(ZelmLibDates, DatesRelativeToNow) {
    // The moment is passed in and not read from the clock, so the results are the same on any day.
    const QDateTime now = at(2024, 3, 10, 14, 25, 7);
    const QTime last(23, 59, 59, 999);
    struct Case {
        Variant index;
        Variant flag;
        QDateTime date;
    };
    // Index 1 is a day back with the time kept, whatever the flag; 2 and 3 are this month and
    // last, 4 and 5 this year and last. For these four, flag 1 gives the start at midnight, and
    // any other flag, null included, the last millisecond of the end. Any other index returns the
    // moment unchanged.
    const Case cases[] = {
        {-1, 1, now},
        {0, 0, now},
        {1, 1, at(2024, 3, 9, 14, 25, 7)},
        {1, 0, at(2024, 3, 9, 14, 25, 7)},
        {2, 1, at(2024, 3, 1)},
        {2, 0, QDateTime(QDate(2024, 3, 31), last)},
        {3, 1, at(2024, 2, 1)},
        {3, 0, QDateTime(QDate(2024, 2, 29), last)},
        {3, Variant("1"), at(2024, 2, 1)},
        {3, Variant::null(), QDateTime(QDate(2024, 2, 29), last)},
        {4, 1, at(2024, 1, 1)},
        {4, 2, QDateTime(QDate(2024, 12, 31), last)},
        {5, 1, at(2023, 1, 1)},
        {5, 0, QDateTime(QDate(2023, 12, 31), last)},
        {6, 1, now},
        {Variant("x"), 1, now},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodDate(c.index, c.flag, now), c.date)
            << c.index.toString().toStdString() << "/" << c.flag.toString().toStdString();
    // January: last month is December of the year before.
    EXPECT_EQ(PeriodDate(3, 1, at(2024, 1, 20)), at(2023, 12, 1));
}

TEST(ZelmLibDates, MonthAndQuarterNames) {
    struct Case {
        Variant language;
        int month;
        const char* format;
        const char* title;
    };
    // Formats "s" and "m" give the short name and "md" the form used after a day, which differs
    // from the full name in Russian, Мая against Май, but not in Turkmen. Any other format gives
    // the full name, and capital "M" is one of these. The language is compared as a whole number
    // after trimming, so " 442 " is Turkmen and 4420 is not. A month outside 1 to 12 gives an
    // empty text.
    const Case cases[] = {
        {1, 1, "", "Ýanwar"},
        {1, 1, "s", "ýnw"},
        {1, 5, "md", "Maý"},
        {1, 11, "m", "nbr"},
        {2, 5, "md", "Мая"},
        {2, 3, "s", "мрт"},
        {2, 11, "m", "нов"},
        {2, 9, "M", "Сентябрь"},
        {419, 12, "x", "Декабрь"},
        {Variant(), 6, "", "Июнь"},
        {Variant("1"), 8, "", "Awgust"},
        // Turkmen is Turkmen by its language number 442 as by the older builds' 1.
        {442, 8, "", "Awgust"},
        {Variant("442"), 1, "s", "ýnw"},
        {Variant(" 442 "), 5, "md", "Maý"},
        {4420, 5, "md", "Мая"},
        {2, 0, "", ""},
        {2, 13, "", ""},
        {1, -1, "s", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMonthTitle(c.language, c.month, c.format), QString::fromUtf8(c.title))
            << c.month << " " << c.format;

    struct Quarter {
        Variant language;
        int month;
        const char* format;
        const char* title;
    };
    // The argument is a month, not a quarter: (month - 1) / 3 + 1 in whole numbers turns 9 into 3
    // and 10 into 4. Small "s" and "k" give the short form, other formats the full one.
    const Quarter quarters[] = {
        {2, 1, "s", "1 кв."},
        {419, 3, "k", "1 кв."},
        {2, 4, "K", "2 квартал"},
        {2, 9, "", "3 квартал"},
        {2, 10, "s", "4 кв."},
        {2, 12, "q", "4 квартал"},
        {442, 1, "s", "1-nji çär."},
        {442, 6, "K", "2-nji çärýek"},
        {1, 9, "", "3-nji çärýek"},
        {442, 12, "k", "4-nji çär."},
        {2, 0, "s", ""},
        {442, 13, "", ""},
    };
    for (const Quarter& q : quarters)
        EXPECT_EQ(GetQuarterTitle(q.language, q.month, q.format), QString::fromUtf8(q.title)) << q.month;
}

TEST(ZelmLibDates, TurkmenOrdinalSuffix) {
    struct Case {
        qint64 number;
        const char* suffix;
    };
    // The ending follows the last word of the number as spoken. 6 and 9 take njy, the other digits
    // from 1 to 8 nji. A round number goes by its tens, so 130 follows 30, and hundreds and
    // thousands take nji but millions njy. The sign is ignored. The smallest qint64 has no
    // positive counterpart in its type, so its last digit, 8, must be found without negating the
    // whole number.
    const Case cases[] = {
        {1, "nji"},    {2, "nji"},      {3, "nji"},
        {4, "nji"},    {5, "nji"},      {7, "nji"},
        {8, "nji"},    {6, "njy"},      {9, "njy"},
        {0, "njy"},    {10, "njy"},     {20, "nji"},
        {30, "njy"},   {40, "njy"},     {50, "nji"},
        {60, "njy"},   {70, "nji"},     {80, "nji"},
        {90, "njy"},   {100, "nji"},    {130, "njy"},
        {900, "nji"},  {1000, "nji"},   {2021, "nji"},
        {2026, "njy"}, {999000, "nji"}, {2000000, "njy"},
        {-6, "njy"},   {-20, "nji"},    {std::numeric_limits<qint64>::min(), "nji"}, // ...808
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrdinalSuffixTm(c.number), QString::fromLatin1(c.suffix)) << c.number;
}

TEST(ZelmLibDates, DateTextsByCode) {
    const Variant jan5 = Variant::fromDateTime(at(2021, 1, 5, 16, 45));
    struct Case {
        Variant language;
        const char* code;
        const char* text;
    };
    // The letters are parts joined by hyphens in the order written. A capital M or K gives the
    // full name and a small one the short, except in "ymd", which has the full month. "d" is the
    // day only beside other parts. One, two or three letters i give the year, the year and month,
    // or the whole date as digits. An unknown code answers as "My" does.
    const Case cases[] = {
        {2, "ds", "5-янв-2021"},
        {2, "i", "2021"},
        {2, "ii", "202101"},
        {2, "iii", "20210105"},
        {2, "s", "янв-2021"},
        {2, "dl", "5-Январь-2021"},
        {2, "my", "янв-2021"},
        {2, "ky", "1 кв.-2021"},
        {2, "Ky", "1 квартал-2021"},
        {2, "My", "Январь-2021"},
        {2, "MY", "Январь-2021"},
        {2, "ymd", "2021-Январь-5"},
        {2, "dMy", "5-Январь-2021"},
        {2, "dmy", "5-янв-2021"},
        {2, "M", "Январь"},
        {2, "m", "янв"},
        {2, "d", "1"},
        {2, "y", "2021"},
        {2, "zz", "Январь-2021"},
        {1, "M", "Ýanwar"},
        {1, "ds", "5-ýnw-2021"},
        {1, "ky", "1-nji çär.-2021"},
        {442, "Ky", "1-nji çärýek-2021"},
        {442, "M", "Ýanwar"},
        // A month of a year as a native writes it, in each language alone.
        {1, "ym", "2021-nji ýylyň ýanwar aýy"},
        {442, "ym", "2021-nji ýylyň ýanwar aýy"},
        {2, "ym", "январь 2021 года"},
        {419, "ym", "январь 2021 года"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateCode(c.language, jan5, c.code), Variant(QString::fromUtf8(c.text))) << c.code;

    // The day code gives the month number, not the day.
    EXPECT_EQ(FormatDateCode(2, Variant::fromDateTime(at(2021, 11, 5)), "d"), Variant("11"));
    // Dates also come as year-month-day numbers and texts.
    EXPECT_EQ(FormatDateCode(2, Variant(20210105), "dl"), Variant("5-Январь-2021"));
    EXPECT_EQ(FormatDateCode(2, Variant("20210105"), "iii"), Variant("20210105"));
    // A missing date gives an empty text here, although VarToDateAny throws for the same values.
    // Text that is present but unreadable still throws.
    for (const Variant& none : {Variant::null(), Variant(), Variant("")})
        EXPECT_EQ(FormatDateCode(2, none, "M"), Variant(""));
    EXPECT_THROW(FormatDateCode(2, Variant("abc"), "M"), ConvertError);
}

TEST(ZelmLibDates, DateTextsByFormat) {
    LocaleGuard locale(QLocale(QLocale::Russian, QLocale::Russia));
    const QDateTime jan5 = at(2021, 1, 5, 9, 7, 3);
    struct Case {
        const char* format;
        const char* text;
    };
    // The capital marks RU and TM stand for the month's name. Alone it starts with a capital,
    // beside other parts with a small letter, and after a day Russian takes the form января. A
    // mark also changes the day: DD then has no leading zero, and in Turkmen it gets its ending.
    // Without a mark, mm is the month in a date but minutes after hh, nn is always minutes, and
    // quoted text is copied as it is.
    const Case cases[] = {
        // A month inside a date in lower case, as a native writes it; a Turkmen day with its ending.
        {"DD RU YYYY", "5 января 2021"},
        {"RU YYYY", "январь 2021"},
        {"RU", "Январь"},
        {"dd ru yyyy", "05 ru 2021"}, // the marks are capitals; otherwise the platform's letters
        {"TM", "Ýanwar"},
        {"DD TM YYYY", "5-nji ýanwar 2021"},
        {"yyyy tm dd TM", "2021 ýanwar 5-nji ýanwar"},
        {"DD.MM.YYYY", "05.01.2021"},
        {"DD-MM-YYYY", "05-01-2021"},
        {"YYYYMMDD", "20210105"},
        {"YYMMDD", "210105"},
        {"d.m.yy", "5.1.21"},
        {"hh:mm:ss", "09:07:03"},
        {"dd.mm.yyyy hh:nn", "05.01.2021 09:07"},
        {"'DD' dd", "DD 05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateLang(jan5, c.format), QString::fromUtf8(c.text)) << c.format;
    // The ending is chosen for the number at hand: 9 takes njy where 5 took nji, and the year 2026
    // below takes it because of its last digit, 6.
    EXPECT_EQ(FormatDateLang(at(2026, 6, 9), "DD TM YYYY"), QStringLiteral("9-njy iýun 2026"));
    EXPECT_EQ(FormatDateCode(442, Variant::fromDateTime(at(2026, 6, 9)), "ym"),
              Variant(QStringLiteral("2026-njy ýylyň iýun aýy")));
    // An invalid date gives an empty text and no exception.
    EXPECT_EQ(FormatDateLang(QDateTime(), "DD.MM.YYYY"), QString());
}
