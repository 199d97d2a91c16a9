#pragma once
// Amounts in words for printed reports, in Turkmen or Russian by the language number (runtime/Language.h).
// Words are separated by single spaces; zero is "nol" or "ноль", a negative amount is "minus" or "минус"
// and the words of its absolute value.
#include <QString>

#include <cstdint>

namespace zelm {

// The whole part of a number in words, from its decimal text ("1234", "1234.5", "-1234,5"). A value
// between -1 and 1 other than zero comes back unchanged; 10^15 and above give ''.
// Text that is not a decimal number throws std::invalid_argument.
QString NumToStr(int lng, const QString& value);

// Money amounts are scaled by 10,000 (four decimal places).
// Cash 0: the cents alone; 2: words "." cents; 3: words and the currency word;
// 4: words, currency and cents, capitalised; any other: the words alone.
QString MonToStr(int lng, std::int64_t value, int cash);
// Russian words, then "." and the cents when there are any.
QString MoneyToStr(std::int64_t value);
// TextMoney 1: Russian words with the currency word and the cents in tenge; any other: as MoneyToStr.
QString MoneyToWord(std::int64_t value, int textMoney);

} // namespace zelm
