#pragma once

// Display formats as the forms write them: number patterns of "0", "#", ".", "," with up to three sections
// (positive;negative;zero) and quoted literals, and date patterns of d, m, y, h, n, s.

#include <QDateTime>
#include <QString>

namespace zelm {

// A number in a pattern, with the locale's decimal and group separators. The number is given as its
// decimal text ("-1234.5"), so that exact values stay exact; halves round away from zero.
QString FormatDecimalText(const QString& format, const QString& decimal);
QString FormatFloat(const QString& format, double value);

// A date and time in a pattern ("dd.mm.yyyy", "dd.mm.yy hh:nn"); "/" is the date separator ".".
QString FormatDateTime(const QString& format, const QDateTime& value);

// The same patterns as a spreadsheet's number formats ("General" for an empty one). With zeroAsEmpty a
// zero shows nothing.
QString SpreadsheetNumberFormat(const QString& format, bool zeroAsEmpty = false);
// "dd.mm.yyyy" for an empty pattern.
QString SpreadsheetDateFormat(const QString& format);

} // namespace zelm
