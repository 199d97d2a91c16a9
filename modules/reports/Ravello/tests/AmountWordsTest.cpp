// Amounts in words, one table per language and function.
#include "modules/reports/Ravello/AmountWords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>

using namespace zelm;

namespace {

// Language numbers passed as the first argument of NumToStr and MonToStr; this one selects the
// Turkmen words and the next one the Russian words.
constexpr int kTurkmen = 442;
constexpr int kRussian = 419;
// The fraction .5807 is above half a cent, so this amount ends in 58 tenge. It also reaches the
// trillions, the largest scale word these tables expect.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max(); // 922 337 203 685 477.5807

// An amount scaled by 10,000: whole units and ten-thousandths.
constexpr std::int64_t money(std::int64_t units, std::int64_t fraction = 0) {
    // The fraction has four digits: 12.34 is money(12, 3400), or 123 400, and five cents are 500.
    // Negate the whole result for a negative amount: -money(3, 5000) is -35 000, while money(-3,
    // 5000) would be -25 000, which is -2.5.
    return units * 10'000 + fraction;
}

// The value is text because NumToStr takes text, so a row can hold what a number type would lose:
// a leading plus, leading zeros, or a comma as the decimal separator.
struct NumberCase {
    const char* value;
    const char* words;
};

// The value is scaled by 10,000, as money() builds it, and not a count of whole units.
struct MoneyCase {
    std::int64_t value;
    const char* words;
};

// Both strings go through fromUtf8 because the tables hold Cyrillic and Turkmen letters in plain
// literals.
void checkNumbers(int lng, std::initializer_list<NumberCase> cases) {
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the streamed value tells which
    // row failed.
    for (const NumberCase& c : cases)
        EXPECT_EQ(NumToStr(lng, QString::fromUtf8(c.value)), QString::fromUtf8(c.words)) << c.value;
}

// The form takes the amount alone. MoneyToStr fits as it stands; MonToStr and MoneyToWord need a
// lambda that fixes their other arguments.
void checkMoney(std::initializer_list<MoneyCase> cases, const std::function<QString(std::int64_t)>& form) {
    for (const MoneyCase& c : cases)
        EXPECT_EQ(form(c.value), QString::fromUtf8(c.words)) << c.value;
}

} // namespace

// The amounts a native reader checks, in both languages: words, currency and cents as a payment order
// or an invoice states them.
TEST(MonToStr, AmountsAsANativeReadsThem) {
    // One amount with both expected texts, so a change to the shared splitting or rounding shows
    // up in the two languages side by side.
    struct Case {
        std::int64_t value;
        const char* russian;
        const char* turkmen;
    };
    // The amounts cover the Russian noun forms: 1, 21 and 101 take "манат", 2 and 22 "маната", 5,
    // 11 and 1000 "манатов". The end of the number decides, so 1001 returns to "манат". The
    // thousands are feminine ("одна", "две") and the millions masculine. Turkmen keeps "man." and
    // "ten." unchanged throughout.
    const Case cases[] = {
        {money(0), "Ноль манатов 00 тенге", "Nol man. 00 ten."},
        {money(0, 100), "Ноль манатов 01 тенге", "Nol man. 01 ten."},
        {money(1), "Один манат 00 тенге", "Bir man. 00 ten."},
        {money(2), "Два маната 00 тенге", "Iki man. 00 ten."},
        {money(5), "Пять манатов 00 тенге", "Bäş man. 00 ten."},
        {money(11), "Одиннадцать манатов 00 тенге", "On bir man. 00 ten."},
        {money(21), "Двадцать один манат 00 тенге", "Ýigrimi bir man. 00 ten."},
        {money(22), "Двадцать два маната 00 тенге", "Ýigrimi iki man. 00 ten."},
        {money(101), "Сто один манат 00 тенге", "Bir ýüz bir man. 00 ten."},
        {money(1000), "Одна тысяча манатов 00 тенге", "Bir müň man. 00 ten."},
        {money(1001), "Одна тысяча один манат 00 тенге", "Bir müň bir man. 00 ten."},
        {money(2000), "Две тысячи манатов 00 тенге", "Iki müň man. 00 ten."},
        {money(21000), "Двадцать одна тысяча манатов 00 тенге", "Ýigrimi bir müň man. 00 ten."},
        {money(1'000'000), "Один миллион манатов 00 тенге", "Bir million man. 00 ten."},
        {money(2'000'000), "Два миллиона манатов 00 тенге", "Iki million man. 00 ten."},
        {money(999'999'999, 9900),
         "Девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять "
         "манатов 99 тенге",
         "Dokuz ýüz togsan dokuz million dokuz ýüz togsan dokuz müň dokuz ýüz togsan dokuz man. 99 ten."},
        {-money(15, 5000), "Минус пятнадцать манатов 50 тенге", "Minus on bäş man. 50 ten."},
    };
    // Form 4 is the full text: capital first letter, words, currency, and two digits of cents even
    // when they are 00.
    for (const Case& c : cases) {
        EXPECT_EQ(MonToStr(kRussian, c.value, 4), QString::fromUtf8(c.russian)) << c.value;
        EXPECT_EQ(MonToStr(kTurkmen, c.value, 4), QString::fromUtf8(c.turkmen)) << c.value;
        // Turkmen by the older builds' number too; every other number is Russian.
        EXPECT_EQ(MonToStr(1, c.value, 4), QString::fromUtf8(c.turkmen)) << c.value;
        EXPECT_EQ(MonToStr(2, c.value, 4), QString::fromUtf8(c.russian)) << c.value;
        EXPECT_EQ(MonToStr(0, c.value, 4), QString::fromUtf8(c.russian)) << c.value;
    }
}

// NumToStr gives lower-case words without currency. The fraction is cut off and not rounded: "5,9"
// gives "пять", where rounding would give six. A point and a comma both separate it.
TEST(NumToStr, Russian) {
    // Fifteen digits are the most that get words; 1 000 000 000 000 000 answers an empty string,
    // with or without leading zeros. A zero whole part has two outcomes: "0.00" is "ноль", but
    // "0.5" comes back as the text it was given.
    checkNumbers(kRussian,
                 {
                     // units, teens, tens, hundreds
                     {"0", "ноль"},
                     {"1", "один"},
                     {"2", "два"},
                     {"5", "пять"},
                     {"11", "одиннадцать"},
                     {"21", "двадцать один"},
                     {"101", "сто один"},
                     {"102", "сто два"},
                     // thousands: feminine count, three forms of the scale word
                     {"1000", "одна тысяча"},
                     {"1001", "одна тысяча один"},
                     {"1100", "одна тысяча сто"},
                     {"2000", "две тысячи"},
                     {"5000", "пять тысяч"},
                     {"6045", "шесть тысяч сорок пять"},
                     {"8000", "восемь тысяч"},
                     {"11000", "одиннадцать тысяч"},
                     {"21000", "двадцать одна тысяча"},
                     {"22000", "двадцать две тысячи"},
                     {"102000", "сто две тысячи"},
                     // millions, milliards, trillions
                     {"1000000", "один миллион"},
                     {"2000000", "два миллиона"},
                     {"5000000", "пять миллионов"},
                     {"21000000", "двадцать один миллион"},
                     {"1000000000", "один миллиард"},
                     {"3000000000", "три миллиарда"},
                     {"2000000000000", "два триллиона"},
                     {"999999999999999", "девятьсот девяносто девять триллионов девятьсот девяносто девять "
                                         "миллиардов девятьсот девяносто девять миллионов девятьсот "
                                         "девяносто девять тысяч девятьсот девяносто девять"},
                     {"1000000000000000", ""},
                     {"0001000000000000000", ""},
                     // fractions and signs
                     {"1234.56", "одна тысяча двести тридцать четыре"},
                     {"5,9", "пять"},
                     {"+7", "семь"},
                     {"0.00", "ноль"},
                     {"0.5", "0.5"},
                     {"-3", "минус три"},
                     {"-21000.5", "минус двадцать одна тысяча"},
                 });
}

// Turkmen has no gender or plural forms here, so "müň" and "million" stay the same after any count
// in the table. A single hundred is still counted: 101 is "bir ýüz bir", where Russian says just
// "сто один".
TEST(NumToStr, Turkmen) {
    // The limits match the Russian table: fifteen digits get words, sixteen an empty string, and
    // the fraction is dropped unless the whole part is zero.
    checkNumbers(kTurkmen,
                 {
                     // units, tens, hundreds
                     {"0", "nol"},
                     {"1", "bir"},
                     {"2", "iki"},
                     {"5", "bäş"},
                     {"11", "on bir"},
                     {"21", "ýigrimi bir"},
                     {"101", "bir ýüz bir"},
                     {"102", "bir ýüz iki"},
                     // thousands
                     {"1000", "bir müň"},
                     {"1001", "bir müň bir"},
                     {"2000", "iki müň"},
                     {"5000", "bäş müň"},
                     {"21000", "ýigrimi bir müň"},
                     {"102000", "bir ýüz iki müň"},
                     // millions, milliards, trillions: Turkmen scale words
                     {"1000000", "bir million"},
                     {"2000000", "iki million"},
                     {"1000000000", "bir milliard"},
                     {"3000000000000", "üç trillion"},
                     {"999999999999999", "dokuz ýüz togsan dokuz trillion dokuz ýüz togsan dokuz milliard "
                                         "dokuz ýüz togsan dokuz million dokuz ýüz togsan dokuz müň "
                                         "dokuz ýüz togsan dokuz"},
                     {"1000000000000000", ""},
                     // fractions and signs
                     {"1234.56", "bir müň iki ýüz otuz dört"},
                     {"0.5", "0.5"},
                     {"-3", "minus üç"},
                 });
    // The table above runs with 442 only, so the other Turkmen number gets its own check.
    EXPECT_EQ(NumToStr(1, "21"), QStringLiteral("ýigrimi bir"));
}

// Malformed text throws, which keeps it apart from a number that is too large and answers an empty
// string. Exponents, grouping spaces, a second point and a lone sign are refused. The last text is
// 12 in Arabic-Indic digits: a parser that accepts any Unicode digit would let it through.
TEST(NumToStr, TextThatIsNoNumber) {
    for (const char* text : {"", "abc", "1e3", "12 000", "1.2.3", "-", "١٢"})
        EXPECT_THROW(NumToStr(kRussian, QString::fromUtf8(text)), std::invalid_argument) << text;
}

TEST(MonToStr, Russian) {
    // Fixes the language and form 4, leaving the one-argument function that checkMoney expects.
    const auto full = [](std::int64_t value) { return MonToStr(kRussian, value, 4); };
    // Rounding comes before the words are chosen. 0.6250 is 62.5 cents, a tie that goes to the
    // even 62, while 0.6251 goes to 63. 1.9950 is 99.5 cents, which ties up to 100 and carries,
    // giving "Два маната 00 тенге". The minus is also decided afterwards: -0.0040 rounds to
    // nothing and loses it, -0.0500 keeps it. The smallest int64 has no positive counterpart in
    // that type, so its absolute value can't be taken by plain negation.
    checkMoney(
        {
            {money(5000), "Пять тысяч манатов 00 тенге"},
            {money(1'000'000'000), "Один миллиард манатов 00 тенге"},
            {kLargest, "Девятьсот двадцать два триллиона триста тридцать семь миллиардов двести три миллиона "
                       "шестьсот восемьдесят пять тысяч четыреста семьдесят семь манатов 58 тенге"},
            // tenge: ties to the even cent, 100 cents carry into the manats
            {money(1234, 5600), "Одна тысяча двести тридцать четыре маната 56 тенге"},
            {money(0, 5000), "Ноль манатов 50 тенге"},
            {money(0, 1250), "Ноль манатов 12 тенге"},
            {money(0, 6250), "Ноль манатов 62 тенге"},
            {money(0, 6251), "Ноль манатов 63 тенге"},
            {money(1, 9950), "Два маната 00 тенге"},
            {money(12), "Двенадцать манатов 00 тенге"},
            {money(111), "Сто одиннадцать манатов 00 тенге"},
            // a negative amount: minus and the words of its absolute value; nothing left is no minus
            {-money(3, 5000), "Минус три маната 50 тенге"},
            {-money(0, 500), "Минус ноль манатов 05 тенге"},
            {-money(0, 40), "Ноль манатов 00 тенге"},
            {std::numeric_limits<std::int64_t>::min(),
             "Минус девятьсот двадцать два триллиона триста тридцать семь миллиардов двести три миллиона "
             "шестьсот восемьдесят пять тысяч четыреста семьдесят семь манатов 58 тенге"},
        },
        full);

    // The last argument picks the parts of the text. Form 0 is the cents alone, as two digits.
    EXPECT_EQ(MonToStr(kRussian, money(12, 3400), 0), QStringLiteral("34"));
    // Form 1 is the whole units in words, with no cents, no currency and no capital letter.
    EXPECT_EQ(MonToStr(kRussian, money(12, 3400), 1), QStringLiteral("двенадцать"));
    // Form 2 joins the words and the cents digits with a point.
    EXPECT_EQ(MonToStr(kRussian, money(12, 3400), 2), QStringLiteral("двенадцать.34"));
    // Form 3 adds the currency and leaves out the cents, so 12.34 loses its 34 here.
    EXPECT_EQ(MonToStr(kRussian, money(12, 3400), 3), QStringLiteral("двенадцать манатов"));
    // The currency noun is inflected in form 3 as well: 22 takes "маната" where 12 took "манатов".
    EXPECT_EQ(MonToStr(kRussian, money(22), 3), QStringLiteral("двадцать два маната"));
    // A form number past 4 gives the same text as form 1.
    EXPECT_EQ(MonToStr(kRussian, money(12, 3400), 5), QStringLiteral("двенадцать"));
    // The minus word belongs to the short forms too, in lower case because only form 4
    // capitalises.
    EXPECT_EQ(MonToStr(kRussian, -money(7), 1), QStringLiteral("минус семь"));
    // A language number with no constant here is accepted; the cents come out as plain digits.
    EXPECT_EQ(MonToStr(7, money(12, 3400), 0), QStringLiteral("34"));
}

TEST(MonToStr, Turkmen) {
    const auto full = [](std::int64_t value) { return MonToStr(kTurkmen, value, 4); };
    checkMoney(
        {
            {money(3), "Üç man. 00 ten."},
            {money(5000), "Bäş müň man. 00 ten."},
            {money(1'000'000'000), "Bir milliard man. 00 ten."},
            {kLargest, "Dokuz ýüz ýigrimi iki trillion üç ýüz otuz ýedi milliard iki ýüz üç million "
                       "alty ýüz segsen bäş müň dört ýüz ýetmiş ýedi man. 58 ten."},
            // teňňe
            {money(1234, 5600), "Bir müň iki ýüz otuz dört man. 56 ten."},
            {money(0, 5000), "Nol man. 50 ten."},
            {money(0, 1250), "Nol man. 12 ten."},
            {money(1, 9950), "Iki man. 00 ten."},
            {-money(3, 5000), "Minus üç man. 50 ten."},
        },
        full);

    // The form numbers mean the same as in Russian; only the words and the currency abbreviation
    // differ.
    EXPECT_EQ(MonToStr(kTurkmen, money(12, 3400), 0), QStringLiteral("34"));
    EXPECT_EQ(MonToStr(kTurkmen, money(12, 3400), 2), QStringLiteral("on iki.34"));
    // Form 3 ends with the abbreviation's own full stop, which is part of the currency text.
    EXPECT_EQ(MonToStr(kTurkmen, money(12, 3400), 3), QStringLiteral("on iki man."));
    EXPECT_EQ(MonToStr(kTurkmen, money(12, 3400), 1), QStringLiteral("on iki"));
}

// MoneyToStr takes no language and answers in Russian. It resembles form 2 of MonToStr, but the
// point and cents appear only when the rounded cents are not zero: 12.34 is "двенадцать.34", and
// 1.9950 is just "два" because the carry leaves none.
TEST(MoneyToStr, Russian) {
    checkMoney(
        {
            {money(0), "ноль"},
            {money(1), "один"},
            {money(2), "два"},
            {money(5), "пять"},
            {money(11), "одиннадцать"},
            {money(21), "двадцать один"},
            {money(101), "сто один"},
            {money(1000), "одна тысяча"},
            {money(1001), "одна тысяча один"},
            {money(2000), "две тысячи"},
            {money(21000), "двадцать одна тысяча"},
            {money(1'000'000), "один миллион"},
            {money(2'000'000), "два миллиона"},
            {kLargest, "девятьсот двадцать два триллиона триста тридцать семь миллиардов двести три миллиона "
                       "шестьсот восемьдесят пять тысяч четыреста семьдесят семь.58"},
            // tenge only when there are any
            {money(12, 3400), "двенадцать.34"},
            {money(0, 5000), "ноль.50"},
            {money(0, 6250), "ноль.62"},
            {money(1, 9950), "два"},
            {-money(3, 5000), "минус три.50"},
        },
        MoneyToStr);
}

// MoneyToWord differs from form 4 of MonToStr in two ways: it stays in lower case, and it omits
// "00 тенге" when there are no cents. Five cents still print as two digits, "05".
TEST(MoneyToWord, RussianWordsAndRussianCurrency) {
    // The second argument 1 asks for the currency words.
    const auto manat = [](std::int64_t value) { return MoneyToWord(value, 1); };
    checkMoney(
        {
            {money(0), "ноль манатов"},
            {money(1), "один манат"},
            {money(2), "два маната"},
            {money(21000), "двадцать одна тысяча манатов"},
            {money(22'000, 500), "двадцать две тысячи манатов 05 тенге"},
            {money(2'000'000), "два миллиона манатов"},
            {money(12, 3400), "двенадцать манатов 34 тенге"},
            {money(0, 500), "ноль манатов 05 тенге"},
            {-money(15, 5000), "минус пятнадцать манатов 50 тенге"},
        },
        manat);
    // With 0 the currency is left out, and the text has the same shape as that of MoneyToStr.
    const auto plain = [](std::int64_t value) { return MoneyToWord(value, 0); };
    checkMoney({{money(12, 3400), "двенадцать.34"}, {money(5), "пять"}}, plain);
}
