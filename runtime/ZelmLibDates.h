#pragma once

// Dates as year-month-day numbers (year x 10000 + month x 100 + day), periods, and the Russian and
// Turkmen month and quarter names. Dates are local date-times; the conversions throw ConvertError for
// values that give no valid date.

#include "ZelmLibValues.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace zelm {

std::int32_t DateToYmd(const QDateTime& date);
QString DateToYmdStr(const QDateTime& date);
// 0 stands for 19000101.
QDateTime YmdToDate(std::int32_t ymd);
QDateTime DateOnly(const QDateTime& date);
QDateTime YmdPartsToDate(int year, int month, int day);
// A text without ".", "-", "/" or "\" is a year-month-day number; with one, a date text of the locale.
QDateTime VarToDateAny(const Variant& value);

// Kinds "M" or "2" (month), "Y" or "1" (year), in any case; other kinds give the date unchanged.
QDateTime PeriodStart(const QString& kind, const QDateTime& date);
QDateTime PeriodEnd(const QString& kind, const QDateTime& date);
// Kinds "D", "M", "Y" in any case.
bool IsWholePeriod(const QString& kind, const QDateTime& first, const QDateTime& last);
// Kinds 0 and 1 year, 2 month, 3 day.
std::int32_t DateToPeriodInt(int kind, const QDateTime& date);
// Index -1/0 now, 1 yesterday, 2 this month, 3 last month, 4 this year, 5 last year; end flag 1 the
// period's first moment, any other its last.
QDateTime PeriodDate(const Variant& index, const Variant& endFlag);
QDateTime PeriodDate(const Variant& index, const Variant& endFlag, const QDateTime& now);

// Language 1 is Turkmen, any other Russian.
QString GetMonthTitle(const Variant& language, const Variant& month, const Variant& format);
QString GetQuarterTitle(const Variant& language, const Variant& month, const Variant& format);
QString OrdinalSuffixTm(qint64 number);
Variant FormatDateCode(const Variant& language, const Variant& date, const Variant& code,
                       const Variant& unused = Variant());
QString FormatDateLang(const QDateTime& date, const QString& format);

// A date as the row editors take it typed: dd.MM.yyyy or ISO; invalid for any other text.
QDate TypedDate(const QString& text);

namespace detail {
// The locale's short date format with a four-digit year, and a reader of dates written in it (or ISO).
QString localeDateFormat();
std::optional<QDateTime> parseLocaleDate(const QString& text);
} // namespace detail

} // namespace zelm
