// Amounts in words, one table per language and function.
#include "modules/reports/Ravello/AmountWords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

using namespace zelm;

namespace {

constexpr int kTurkmen = 1;
constexpr int kRussian = 2;
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max(); // 922 337 203 685 477.5807

// An amount scaled by 10,000: whole units and ten-thousandths.
constexpr std::int64_t money(std::int64_t units, std::int64_t fraction = 0) {
    return units * 10'000 + fraction;
}

struct NumberCase {
    const char* value;
    const char* words;
};

struct MoneyCase {
    std::int64_t value;
    const char* words;
};

void checkNumbers(int lng, std::initializer_list<NumberCase> cases) {
    for (const NumberCase& c : cases)
        EXPECT_EQ(NumToStr(lng, QString::fromUtf8(c.value)), QString::fromUtf8(c.words)) << c.value;
}

void checkMoney(std::initializer_list<MoneyCase> cases, QString (*form)(std::int64_t)) {
    for (const MoneyCase& c : cases)
        EXPECT_EQ(form(c.value), QString::fromUtf8(c.words)) << c.value;
}

} // namespace

TEST(NumToStr, Russian) {
    checkNumbers(kRussian,
                 {
                     // units, teens, tens, hundreds
                     {"0", ""},
                     {"1", "один"},
                     {"2", "два"},
                     {"5", "пять"},
                     {"11", "одиннадцать "},
                     {"21", "двадцать один"},
                     {"101", " сто один"},
                     {"102", " сто два"},
                     // thousands: feminine count, three forms of the scale word
                     {"1000", " одна тысяча "},
                     {"1001", " одна тысяча один"},
                     {"1100", " одна тысяча  сто "},
                     {"2000", " две тысячи "},
                     {"5000", " пять тысяч "},
                     {"6045", " шесть тысяч сорок пять"},
                     {"8000", " восемь  тысяч "},
                     {"11000", "одиннадцать  тысяч "},
                     {"21000", "двадцать одна тысяча "},
                     {"22000", "двадцать две тысячи "},
                     {"102000", " сто две тысячи "},
                     // millions, milliards, trillions
                     {"1000000", "один миллион "},
                     {"2000000", "два миллиона "},
                     {"5000000", "пять миллионов "},
                     {"21000000", "двадцать один миллион "},
                     {"1000000000", "один миллиард "},
                     {"3000000000", "три миллиарда "},
                     {"2000000000000", "два триллиона "},
                     {"999999999999999", " девятьсот девяносто девять триллионов  девятьсот девяносто "
                                         "девять миллиардов  девятьсот девяносто девять миллионов  "
                                         "девятьсот девяносто девять тысяч  девятьсот девяносто девять"},
                     {"1000000000000000", ""},
                     {"0001000000000000000", ""},
                     // fractions and signs
                     {"1234.56", " одна тысяча  двести тридцать четыре"},
                     {"5,9", "пять"},
                     {"+7", "семь"},
                     {"0.00", ""},
                     {"0.5", "0.5"},
                     {"-3", "-3"},
                     {"-21000.5", "-21000.5"},
                 });
}

TEST(NumToStr, Turkmen) {
    checkNumbers(kTurkmen,
                 {
                     // units, tens, hundreds
                     {"0", ""},
                     {"1", "bir "},
                     {"2", "iki "},
                     {"5", "bäş "},
                     {"11", "on bir "},
                     {"21", "ýigrimi bir "},
                     {"101", "bir ýüz bir "},
                     {"102", "bir ýüz iki "},
                     // thousands
                     {"1000", "bir  müň "},
                     {"1001", "bir  müň bir "},
                     {"2000", "iki  müň "},
                     {"5000", "bäş  müň "},
                     {"21000", "ýigrimi bir  müň "},
                     {"102000", "bir ýüz iki  müň "},
                     // millions, milliards, trillions: Turkmen scale words
                     {"1000000", "bir  million "},
                     {"2000000", "iki  million "},
                     {"1000000000", "bir  milliard "},
                     {"3000000000000", "üç  trillion "},
                     {"999999999999999", "dokuz ýüz togsan dokuz  trillion dokuz ýüz togsan dokuz  milliard "
                                         "dokuz ýüz togsan dokuz  million dokuz ýüz togsan dokuz  müň "
                                         "dokuz ýüz togsan dokuz "},
                     {"1000000000000000", ""},
                     // fractions and signs
                     {"1234.56", "bir  müň iki ýüz otuz dört "},
                     {"0.5", "0.5"},
                     {"-3", "-3"},
                 });
}

TEST(NumToStr, TextThatIsNoNumber) {
    for (const char* text : {"", "abc", "1e3", "12 000", "1.2.3", "-", "١٢"})
        EXPECT_THROW(NumToStr(kRussian, QString::fromUtf8(text)), std::invalid_argument) << text;
}

TEST(MonToStr, Russian) {
    const auto full = [](std::int64_t value) { return MonToStr(kRussian, value, 4); };
    checkMoney(
        {
            // the currency word agrees with 1, with 2 to 4, and with the rest
            {money(0), "Манат  00  тенге"},
            {money(1), "Один  манат  00  тенге"},
            {money(2), "Два   маната  00  тенге"},
            {money(5), "Пять  манат  00  тенге"},
            {money(11), "Одиннадцать   манат  00  тенге"},
            {money(21), "Двадцать один  манат  00  тенге"},
            {money(101), "Сто один  манат  00  тенге"},
            {money(1000), "Одна тысяча   манат  00  тенге"},
            {money(1001), "Одна тысяча один  манат  00  тенге"},
            {money(2000), "Две тысячи   манат  00  тенге"},
            {money(5000), "Пять тысяч   манат  00  тенге"},
            {money(21000), "Двадцать одна тысяча   манат  00  тенге"},
            {money(1'000'000), "Один миллион   манат  00  тенге"},
            {money(2'000'000), "Два миллиона   манат  00  тенге"},
            {money(1'000'000'000), "Один миллиард   манат  00  тенге"},
            {kLargest,
             "Девятьсот двадцать два триллиона  триста тридцать семь миллиардов  двести три миллиона  "
             "шестьсот восемьдесят пять тысяч  четыреста семьдесят семь  манат  58  тенге"},
            // tenge: ties to the even cent, 100 cents carry into the manats
            {money(1234, 5600), "Одна тысяча  двести тридцать четыре   маната  56  тенге"},
            {money(0, 5000), "Манат  50  тенге"},
            {money(0, 1250), "Манат  12  тенге"},
            {money(0, 6250), "Манат  62  тенге"},
            {money(0, 6251), "Манат  63  тенге"},
            {money(1, 9950), "Два   маната  00  тенге"},
            // a negative amount keeps its own text
            {-money(3, 5000), "-3.5  манат  -50  тенге"},
            {-money(0, 500), "-0.05  манат  -5  тенге"},
        },
        full);

    const QString twelve = QStringLiteral("двенадцать ");
    EXPECT_EQ(MonToStr(kRussian, money(12, 3400), 0), QStringLiteral("34"));
    EXPECT_EQ(MonToStr(kRussian, money(12, 3400), 1), twelve);
    EXPECT_EQ(MonToStr(kRussian, money(12, 3400), 2), QStringLiteral("двенадцать .34"));
    EXPECT_EQ(MonToStr(kRussian, money(12, 3400), 3), QStringLiteral("двенадцать   манат"));
    EXPECT_EQ(MonToStr(kRussian, money(12, 3400), 5), twelve);
    // Russian words under another language code keep their lower-case first letter.
    EXPECT_EQ(MonToStr(0, money(102), 4), QStringLiteral("сто два   маната  00  тенге"));
    EXPECT_EQ(MonToStr(7, money(12, 3400), 0), QStringLiteral("34"));
}

TEST(MonToStr, Turkmen) {
    const auto full = [](std::int64_t value) { return MonToStr(kTurkmen, value, 4); };
    checkMoney(
        {
            {money(0), "Man.  00  ten."},
            {money(1), "Bir  man.  00  ten."},
            {money(2), "Iki  man.  00  ten."},
            {money(3), "Üç  man.  00  ten."},
            {money(5), "Bäş  man.  00  ten."},
            {money(11), "On bir  man.  00  ten."},
            {money(21), "Ýigrimi bir  man.  00  ten."},
            {money(101), "Bir ýüz bir  man.  00  ten."},
            {money(1000), "Bir  müň  man.  00  ten."},
            {money(1001), "Bir  müň bir  man.  00  ten."},
            {money(2000), "Iki  müň  man.  00  ten."},
            {money(5000), "Bäş  müň  man.  00  ten."},
            {money(21000), "Ýigrimi bir  müň  man.  00  ten."},
            {money(1'000'000), "Bir  million  man.  00  ten."},
            {money(2'000'000), "Iki  million  man.  00  ten."},
            {money(1'000'000'000), "Bir  milliard  man.  00  ten."},
            {kLargest, "Dokuz ýüz ýigrimi iki  trillion üç ýüz otuz ýedi  milliard iki ýüz üç  million "
                       "alty ýüz segsen bäş  müň dört ýüz ýetmiş ýedi  man.  58  ten."},
            // teňňe
            {money(1234, 5600), "Bir  müň iki ýüz otuz dört  man.  56  ten."},
            {money(0, 5000), "Man.  50  ten."},
            {money(0, 1250), "Man.  12  ten."},
            {money(1, 9950), "Iki  man.  00  ten."},
            {-money(3, 5000), "-3.5 man.  -50  ten."},
        },
        full);

    EXPECT_EQ(MonToStr(kTurkmen, money(12, 3400), 0), QStringLiteral("34"));
    EXPECT_EQ(MonToStr(kTurkmen, money(12, 3400), 2), QStringLiteral("on iki .34"));
    EXPECT_EQ(MonToStr(kTurkmen, money(12, 3400), 3), QStringLiteral("on iki   man. "));
    EXPECT_EQ(MonToStr(kTurkmen, money(12, 3400), 1), QStringLiteral("on iki "));
}

TEST(MoneyToStr, Russian) {
    checkMoney(
        {
            {money(0), ""},
            {money(1), "один"},
            {money(2), "два"},
            {money(5), "пять"},
            {money(11), "одиннадцать "},
            {money(21), "двадцать один"},
            {money(101), " сто один"},
            {money(1000), " одна тысяча "},
            {money(1001), " одна тысяча один"},
            {money(2000), " две тысячи "},
            {money(5000), " пять тысяч "},
            {money(21000), "двадцать одна тысяча "},
            {money(1'000'000), "один миллион "},
            {money(2'000'000), "два миллиона "},
            {money(1'000'000'000), "один миллиард "},
            {kLargest,
             " девятьсот двадцать два триллиона  триста тридцать семь миллиардов  двести три миллиона  "
             "шестьсот восемьдесят пять тысяч  четыреста семьдесят семь.58"},
            // tenge only when there are any
            {money(12, 3400), "двенадцать .34"},
            {money(0, 5000), ".50"},
            {money(0, 6250), ".62"},
            {money(1, 9950), "два"},
            {-money(3, 5000), "-3.5"},
        },
        MoneyToStr);
}

TEST(MoneyToWord, Russian) {
    const auto manat = [](std::int64_t value) { return MoneyToWord(value, 1); };
    checkMoney(
        {
            {money(0), " manat "},
            {money(1), "один manat "},
            {money(2), "два manat "},
            {money(21000), "двадцать одна тысяча  manat "},
            {money(2'000'000), "два миллиона  manat "},
            {money(12, 3400), "двенадцать  manat 34 teňňe"},
            {money(0, 500), " manat 05 teňňe"},
        },
        manat);
    const auto plain = [](std::int64_t value) { return MoneyToWord(value, 0); };
    checkMoney({{money(12, 3400), "двенадцать .34"}, {money(5), "пять"}}, plain);
}
