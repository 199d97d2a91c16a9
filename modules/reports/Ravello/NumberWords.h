#pragma once
// The words of a whole number, shared by the number and the money forms.
#include <QString>

#include <cstdint>

namespace zelm::amountwords {

inline constexpr std::uint64_t kLimit = 1'000'000'000'000'000ULL; // 10^15: no words from here on

// Words of a whole number below kLimit, one space between words: Turkmen or Russian by the language
// number. Zero is "nol" or "ноль"; 10^15 and above give ''.
QString wholeWords(int lng, std::uint64_t whole);
// "minus" or "минус".
QString minusWord(int lng);

// The Russian form of a counted noun: one (1, 21, 101), few (2 to 4, 22) or many (5 to 20, 25, 100).
enum class Count { One, Few, Many };
Count russianCount(std::uint64_t n);

} // namespace zelm::amountwords
