#pragma once

// Display formats of memos and number patterns of the template language.

#include "platform/Variant.h"

#include <QString>

namespace zelm::report {

// The value as a memo with this display format shows it (DisplayFormat.Kind and DisplayFormat.FormatStr).
QString formatValue(const QString& kind, const QString& spec, const Variant& value);
// A number in a "#,##0.00" pattern; money and integers exactly.
QString formatNumber(const QString& pattern, const Variant& value);
// The exact decimal text of a number.
QString decimalText(const Variant& value);
// The number pattern a spreadsheet cell takes for the display format; empty for none.
QString spreadsheetPattern(const QString& kind, const QString& spec);

} // namespace zelm::report
