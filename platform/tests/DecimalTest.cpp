/*
 * Checks decimal arithmetic from text to text: numbers are read, multiplied, rounded and printed,
 * and the printed form is compared. Two ways of rounding a half are covered, away from zero by
 * default and to the even neighbour on request. Reading and converting give an empty result for
 * input that does not fit, which the tests check as a condition. Printed numbers carry no trailing
 * zeros.
 */
#include "platform/Decimal.h"

#include <gtest/gtest.h>

namespace zelm {
namespace {

// Rounding happens once, on the full product. Returns none if either text cannot be read.
std::string product(const char* a, const char* b, int places) {
    const auto x = Decimal::fromText(QString::fromLatin1(a));
    const auto y = Decimal::fromText(QString::fromLatin1(b));
    if (!x || !y)
        return "none";
    return ((*x) * (*y)).rounded(places).toString().toStdString();
}

TEST(DecimalTest, ProductsRoundHalfAwayFromZeroExactly) {
    struct Case {
        const char* price;
        const char* quantity;
        int places;
        const char* expected;
    };
    // 1125.0743 x 34.5 is exactly 38815.06335, a half at the fourth place, so it goes up to .0634.
    // The row with the longest numbers has a 30-digit product before rounding, beyond 64-bit
    // arithmetic.
    const Case cases[] = {
        {"1125.0743", "34.5", 4, "38815.0634"}, // a double gives ...0633
        {"0.3333", "1000", 2, "333.3"},
        {"-1125.0743", "34.5", 4, "-38815.0634"},
        {"0.00005", "1", 4, "0.0001"},
        {"-0.00005", "1", 4, "-0.0001"},
        {"0.00004999", "1", 4, "0"},
        {"999999999999999.9999", "9999.9999999", 4, "9999999999899999999"},
        {"12", "0", 4, "0"},
        {"+7.50", ".2", 4, "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " x " + c.quantity);
        EXPECT_EQ(product(c.price, c.quantity, c.places), c.expected);
    }
}

TEST(DecimalTest, HalfToEvenRoundsAnExactHalfToTheEvenNeighbour) {
    // 0.125 lies halfway and goes to 0.12, 0.135 to 0.14. 0.1251 is past the half, so it goes up
    // as usual.
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"0.125", "0.12"}, {"0.135", "0.14"}, {"-0.125", "-0.12"}, {"0.1251", "0.13"}, {"7.5", "7.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Decimal::fromText(QString::fromLatin1(c.value))->rounded(2, true).toString().toStdString(),
                  c.expected);
    }
}

TEST(DecimalTest, OnlyPlainNumbersAreRead) {
    // Exponents are refused as well, and so is a number of 20 significant digits.
    for (const char* bad : {"", "-", ".", "1.2.3", "1e5", "12a", "12345678901234567890", "nan"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Decimal::fromText(QString::fromLatin1(bad)));
    }
    // Leading and trailing zeros are not significant digits.
    EXPECT_EQ(Decimal::fromText(u"000000000000000000001.100000000000000000")->toString(), u"1.1");
}

TEST(DecimalTest, VariantsOfEveryNumericKindConvertExactly) {
    EXPECT_EQ(Decimal::fromVariant(Variant(1125.0743))->toString(), u"1125.0743");
    EXPECT_EQ(Decimal::fromVariant(Variant::currency(-15500))->toString(), u"-1.55");
    EXPECT_EQ(Decimal::fromVariant(Variant(42))->toString(), u"42");
    EXPECT_EQ(Decimal::fromVariant(Variant(QStringLiteral("34.5000000")))->toString(), u"34.5");
    EXPECT_FALSE(Decimal::fromVariant(Variant::null()));
    // Currency counts ten-thousandths, so 38815.06335 is 388150633.5 units and becomes 388150634.
    EXPECT_EQ(Decimal::fromText(u"38815.06335")->toCurrency()->toCurrency(), 388150634);
    // This 19-digit number can be read, but it is already above the signed 64-bit range before
    // scaling to ten-thousandths, so the conversion gives nothing.
    EXPECT_FALSE(Decimal::fromText(u"9999999999999999999")->toCurrency());
}

} // namespace
} // namespace zelm
