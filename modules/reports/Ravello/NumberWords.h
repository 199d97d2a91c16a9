#pragma once
// The words of a whole number, shared by the number and the money forms.
#include <QString>

#include <cstdint>

namespace zelm::amountwords {

inline constexpr std::uint64_t kLimit = 1'000'000'000'000'000ULL; // 10^15: no words from here on

// Words of a whole number below kLimit (10^15 and above give ''), Turkmen for lng 1, else Russian.
QString wholeWords(int lng, std::uint64_t whole);

} // namespace zelm::amountwords
