#pragma once
// Amounts in words for printed reports, in Turkmen (language code 1) and Russian (any other code).
#include <QString>

#include <cstdint>

namespace zelm {

// A number in words from its decimal text ("1234", "1234.5", "1234,5"). Zero gives ''; a value below 1
// (a fraction or a negative number) comes back unchanged; 10^15 and above give ''.
// Text that is not a decimal number throws std::invalid_argument.
QString NumToStr(int lng, const QString& value);

// Money amounts are scaled by 10,000 (four decimal places).
// Cash 0: the cents alone; 2: words "." cents; 3: words and the short currency word;
// 4: words, currency and cents, trimmed and capitalised; any other: the words alone.
QString MonToStr(int lng, std::int64_t value, int cash);
// Russian words, then "." and the cents when there are any.
QString MoneyToStr(std::int64_t value);
// TextMoney 1: Russian words with " manat " and the cents in " teňňe"; any other: as MoneyToStr.
QString MoneyToWord(std::int64_t value, int textMoney);

} // namespace zelm
