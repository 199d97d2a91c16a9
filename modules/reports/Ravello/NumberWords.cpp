/*
 * Spells whole numbers below 10^15 in Turkmen or Russian. wholeWords deals with the limit and
 * zero, then words splits the number into groups of up to three digits, from trillions down, and
 * belowThousand spells each group. They all append to one list, which is joined with spaces at the
 * end. russianCount picks the noun form for the scale words here and for the currency word of the
 * money forms.
 */
#include "NumberWords.h"

#include "runtime/Language.h"

#include <QStringList>
#include <array>

namespace zelm::amountwords {

namespace {

using Words = std::array<const char*, 10>;

// Index 0 is never used: a zero digit adds nothing.
constexpr Words kDigitsTk = {"", "bir", "iki", "üç", "dört", "bäş", "alty", "ýedi", "sekiz", "dokuz"};
constexpr Words kDigitsRu = {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"};
// Thousands are feminine in Russian: одна, две.
constexpr Words kDigitsRuFem = {"",     "одна",  "две",  "три",    "четыре",
                                "пять", "шесть", "семь", "восемь", "девять"};
constexpr Words kTensTk = {"",     "on",     "ýigrimi", "otuz",   "kyrk",
                           "elli", "altmyş", "ýetmiş",  "segsen", "togsan"};
constexpr Words kTensRu = {"",          "десять",     "двадцать",  "тридцать",    "сорок",
                           "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
// Indexed by the units digit of 10 to 19, so "десять" comes from here and the entry at index 1 of
// kTensRu is not reached.
constexpr Words kTeensRu = {"десять",     "одиннадцать", "двенадцать", "тринадцать",   "четырнадцать",
                            "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
constexpr Words kHundredsRu = {"",        "сто",      "двести",  "триста",    "четыреста",
                               "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};

// A scale word in its three Russian forms and its one Turkmen form.
struct Scale {
    std::uint64_t unit;
    const char* one;
    const char* few;
    const char* many;
    const char* turkmen;
    // Makes the group before the scale word use одна and две instead of один and два.
    bool feminine;
};

// The order from largest to smallest matters: words takes the remainder after each scale, which
// keeps every count at 999 or less. With thousands first, 5,000,000 would give a count of 5,000
// and index past the digit tables.
constexpr std::array<Scale, 4> kScales = {{
    {1'000'000'000'000ULL, "триллион", "триллиона", "триллионов", "trillion", false},
    {1'000'000'000ULL, "миллиард", "миллиарда", "миллиардов", "milliard", false},
    {1'000'000ULL, "миллион", "миллиона", "миллионов", "million", false},
    {1'000ULL, "тысяча", "тысячи", "тысяч", "müň", true},
}};

// Empty table entries are skipped, so a zero digit does not leave a double space in the joined
// text: 105 gives "сто пять".
void put(QStringList& out, const char* word) {
    if (*word)
        out << QString::fromUtf8(word);
}

// Words of 1 to 999; feminine only changes the Russian 1 and 2.
void belowThousand(QStringList& out, bool turkmen, unsigned n, bool feminine) {
    const unsigned hundreds = n / 100;
    const unsigned tens = n % 100 / 10;
    const unsigned units = n % 10;
    if (turkmen) {
        // Turkmen builds hundreds from the digit and "ýüz", so 100 is "bir ýüz"; Russian has one
        // word for each hundred.
        if (hundreds > 0) {
            put(out, kDigitsTk[hundreds]);
            put(out, "ýüz");
        }
        put(out, kTensTk[tens]);
        put(out, kDigitsTk[units]);
        return;
    }
    put(out, kHundredsRu[hundreds]);
    // In Russian 10 to 19 are single words that already include the units, hence the early return.
    // Turkmen needs no such case: 15 is "on bäş".
    if (tens == 1) {
        put(out, kTeensRu[units]);
        return;
    }
    put(out, kTensRu[tens]);
    put(out, feminine ? kDigitsRuFem[units] : kDigitsRu[units]);
}

// For example 1,002,021 in Russian: a count of 1 gives "один миллион", the remaining 2,021 gives
// "две тысячи", and the final 21 gives "двадцать один". Adds nothing for zero, which wholeWords
// handles beforehand.
void words(QStringList& out, bool turkmen, std::uint64_t n) {
    for (const Scale& scale : kScales) {
        // A scale with no count is left out with its word: 1,000,005 gives "один миллион пять".
        if (n < scale.unit)
            continue;
        const std::uint64_t count = n / scale.unit;
        belowThousand(out, turkmen, static_cast<unsigned>(count), scale.feminine);
        if (turkmen)
            put(out, scale.turkmen);
        else
            switch (russianCount(count)) {
            case Count::One:
                put(out, scale.one);
                break;
            case Count::Few:
                put(out, scale.few);
                break;
            case Count::Many:
                put(out, scale.many);
                break;
            }
        n %= scale.unit;
    }
    if (n > 0)
        belowThousand(out, turkmen, static_cast<unsigned>(n), false);
}

} // namespace

// The last two digits are tested before the last one, because 11 to 14 take the many form despite
// their endings: 112 is Many, while 122 is Few and 121 is One.
Count russianCount(std::uint64_t n) {
    const auto lastTwo = n % 100;
    const auto last = n % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return Count::Many;
    if (last == 1)
        return Count::One;
    if (last >= 2 && last <= 4)
        return Count::Few;
    return Count::Many;
}

QString wholeWords(int lng, std::uint64_t whole) {
    // This bound keeps the trillions count within the three digits that belowThousand can index.
    if (whole >= kLimit)
        return {};
    const bool turkmen = IsTurkmen(lng);
    if (whole == 0)
        return turkmen ? QStringLiteral("nol") : QStringLiteral("ноль");
    QStringList out;
    words(out, turkmen, whole);
    return out.join(u' ');
}

QString minusWord(int lng) {
    return IsTurkmen(lng) ? QStringLiteral("minus") : QStringLiteral("минус");
}

} // namespace zelm::amountwords
