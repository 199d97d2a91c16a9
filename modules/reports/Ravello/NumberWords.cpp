#include "NumberWords.h"

#include <array>

namespace zelm::amountwords {

namespace {

using Words = std::array<const char*, 10>;

// Index 0 is never used: a zero digit adds nothing.
constexpr Words kDigitsTk = {"",     "bir ",  "iki ",  "üç ",    "dört ",
                             "bäş ", "alty ", "ýedi ", "sekiz ", "dokuz "};
constexpr Words kDigitsRu = {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"};
// Thousands are feminine in Russian: одна, две.
constexpr Words kDigitsRuFem = {"",     "одна",  "две",  "три",    "четыре",
                                "пять", "шесть", "семь", "восемь", "девять"};
constexpr Words kTensTk = {"",      "on ",     "ýigrimi ", "otuz ",   "kyrk ",
                           "elli ", "altmyş ", "ýetmiş ",  "segsen ", "togsan "};
constexpr Words kTensRu = {"",           "десять ",     "двадцать ",  "тридцать ",    "сорок ",
                           "пятьдесят ", "шестьдесят ", "семьдесят ", "восемьдесят ", "девяносто "};
constexpr Words kTeensRu = {"десять ",     "одиннадцать ", "двенадцать ", "тринадцать ",   "четырнадцать ",
                            "пятнадцать ", "шестнадцать ", "семнадцать ", "восемнадцать ", "девятнадцать "};
constexpr Words kHundredsRu = {"",          " сто ",      " двести ",  " триста ",    " четыреста ",
                               " пятьсот ", " шестьсот ", " семьсот ", " восемьсот ", " девятьсот "};
// 1000 to 9999 keep their own table, spaces as they have always printed.
constexpr Words kThousandsRu = {"",
                                " одна тысяча ",
                                " две тысячи ",
                                " три тысячи ",
                                " четыре тысячи ",
                                " пять тысяч ",
                                " шесть тысяч ",
                                " семь тысяч ",
                                " восемь  тысяч ",
                                " девять  тысяч "};
constexpr const char* kHundredTk = "ýüz ";

// A scale word in its three Russian forms (1, 2 to 4, 5 and more) and its one Turkmen form.
struct Scale {
    std::uint64_t unit;
    const char* one;
    const char* few;
    const char* many;
    const char* turkmen;
    bool feminine;
};

constexpr std::array<Scale, 4> kScales = {{
    {1'000'000'000'000ULL, " триллион ", " триллиона ", " триллионов ", " trillion ", false},
    {1'000'000'000ULL, " миллиард ", " миллиарда ", " миллиардов ", " milliard ", false},
    {1'000'000ULL, " миллион ", " миллиона ", " миллионов ", " million ", false},
    {1'000ULL, " тысяча ", " тысячи ", " тысяч ", " müň ", true},
}};

QString word(const char* text) {
    return QString::fromUtf8(text);
}

const char* russianForm(const Scale& scale, std::uint64_t count) {
    const auto lastTwo = count % 100;
    const auto last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return scale.many;
    if (last == 1)
        return scale.one;
    if (last >= 2 && last <= 4)
        return scale.few;
    return scale.many;
}

// Words of 0 to 999; feminine only changes the Russian 1 and 2.
QString belowThousand(bool turkmen, unsigned n, bool feminine) {
    const unsigned hundreds = n / 100;
    const unsigned tens = n % 100 / 10;
    const unsigned units = n % 10;
    QString text;
    if (hundreds > 0)
        text = turkmen ? word(kDigitsTk[hundreds]) + word(kHundredTk) : word(kHundredsRu[hundreds]);
    if (turkmen)
        return text + word(kTensTk[tens]) + word(kDigitsTk[units]);
    if (tens == 1)
        return text + word(kTeensRu[units]);
    return text + word(kTensRu[tens]) + word(feminine ? kDigitsRuFem[units] : kDigitsRu[units]);
}

QString words(bool turkmen, std::uint64_t n) {
    if (n < 1000)
        return belowThousand(turkmen, static_cast<unsigned>(n), false);
    if (n < 10'000 && !turkmen)
        return word(kThousandsRu[n / 1000]) + words(turkmen, n % 1000);
    for (const Scale& scale : kScales) {
        if (n < scale.unit)
            continue;
        const std::uint64_t count = n / scale.unit;
        const QString name = word(turkmen ? scale.turkmen : russianForm(scale, count));
        return belowThousand(turkmen, static_cast<unsigned>(count), scale.feminine) + name +
               words(turkmen, n % scale.unit);
    }
    return {};
}

} // namespace

QString wholeWords(int lng, std::uint64_t whole) {
    if (whole >= kLimit)
        return {};
    return words(lng == 1, whole);
}

} // namespace zelm::amountwords
