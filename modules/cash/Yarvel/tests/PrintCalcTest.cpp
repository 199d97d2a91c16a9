// Printing calculation of an order row, one table per rule; figures as a printer would check them.
#include "modules/cash/Yarvel/PrintCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

using namespace zelm;

namespace {

// Checks the calculation of one order row and of the order total against tables of inputs and
// expected figures. The row tests pass their cases to check, which calls calcPrintRow once per
// case and compares only the outputs listed there, read through value and labelled by name. A
// figure left out of a case is calculated from the others, while a given one, such as a typed
// sheet count, stands and feeds the later steps. Money is a whole number of 1/10000 unit on the
// way in and is divided back to units for comparison. OrderTotal has its own table, since
// calcPrintOrderTotal takes row sums instead of row inputs.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The largest amount money can hold, about 922 trillion units; doubling it no longer fits, which
// the "beyond money" cases need.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// Rounding to the nearest integer absorbs the binary error of the product, so 10.135 becomes
// 101350 even if the double lands slightly below it.
std::int64_t money(double units) {
    return std::llround(units * 10'000);
}

// Names one output, so a single table can mix doubles, money and the state. A new entry needs a
// branch in both name and value.
enum class Out {
    Density,
    SanPaper,
    WeightPaper,
    WorkTime,
    WorkPul,
    PressPul,
    Price_1,
    Price,
    Pul,
    SanPlastin,
    SanFolga,
    SanFolgaColor,
    SanFolgaSize,
    State
};

const char* name(Out o) {
    switch (o) {
    case Out::Density:
        return "Density";
    case Out::SanPaper:
        return "SanPaper";
    case Out::WeightPaper:
        return "WeightPaper";
    case Out::WorkTime:
        return "WorkTime";
    case Out::WorkPul:
        return "WorkPul";
    case Out::PressPul:
        return "PressPul";
    case Out::Price_1:
        return "Price_1";
    case Out::Price:
        return "Price";
    case Out::Pul:
        return "Pul";
    case Out::SanPlastin:
        return "SanPlastin";
    case Out::SanFolga:
        return "SanFolga";
    case Out::SanFolgaColor:
        return "SanFolgaColor";
    case Out::SanFolgaSize:
        return "SanFolgaSize";
    case Out::State:
        return "State";
    }
    return "";
}

// Money comes back in units.
double value(const PrintRowResults& r, Out o) {
    switch (o) {
    case Out::Density:
        return r.Density;
    case Out::SanPaper:
        return r.SanPaper;
    case Out::WeightPaper:
        return r.WeightPaper;
    case Out::WorkTime:
        return r.WorkTime;
    case Out::WorkPul:
        // The divisor is a double because integer division would drop the fraction: 150200 must
        // give 15.02, not 15.
        return r.WorkPul / 10'000.0;
    case Out::PressPul:
        return r.PressPul / 10'000.0;
    case Out::Price_1:
        return r.Price_1 / 10'000.0;
    case Out::Price:
        return r.Price / 10'000.0;
    case Out::Pul:
        return r.Pul / 10'000.0;
    case Out::SanPlastin:
        return r.SanPlastin;
    case Out::SanFolga:
        return r.SanFolga;
    case Out::SanFolgaColor:
        return r.SanFolgaColor;
    case Out::SanFolgaSize:
        return r.SanFolgaSize;
    case Out::State:
        return static_cast<int>(r.State);
    }
    // NaN equals nothing, so an output without a branch above fails its expectation instead of
    // passing by chance.
    return kNaN;
}

struct Expect {
    Out field;
    double value;
};

// The designated initializers of in must follow the declaration order of PrintRowInputs, or the
// table does not compile.
struct Case {
    const char* name;
    PrintRowInputs in;
    std::vector<Expect> expect;
};

void check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        const PrintRowResults r = calcPrintRow(c.in);
        // The comparison tolerates a few units in the last place, enough for the division by 10000
        // but far below one rounding step. A failed expectation does not stop the loop, so the
        // remaining cases still report.
        for (const Expect& e : c.expect)
            EXPECT_DOUBLE_EQ(value(r, e.field), e.value) << c.name << ": " << name(e.field);
    }
}

// Device printing 4000 sheets an hour on one side, 2000 on two.
constexpr double kOneSide = 4000;
// The two rates differ by half so that the time shows which one was used: 1000 sheets take 0.25 h
// at the first and 0.5 h at the second.
constexpr double kTwoSides = 2000;

} // namespace

// SanPaper is the run divided by the pieces per sheet, rounded up, because a started sheet is a
// used sheet: 1000 / 3 = 333.33 gives 334. The run is rounded before the division, which the
// 1000.5 case shows: 1000 / 2 = 500, whereas rounding up 500.25 would give 501. A divisor or run
// of zero or less gives 0 sheets.
TEST(PrintCalc, Sheets) {
    check({
        // whole sheets for the whole run
        {"1000 at 3 per sheet: 334, not 333", {.San = 1000, .SanPaperIn = 3}, {{Out::SanPaper, 334}}},
        {"1001 at 2 per sheet: 501, not 500", {.San = 1001, .SanPaperIn = 2}, {{Out::SanPaper, 501}}},
        {"1000 at 4 per sheet fit exactly", {.San = 1000, .SanPaperIn = 4}, {{Out::SanPaper, 250}}},
        // the run taken as a whole number, halves to even
        {"run 1000.5 counts 1000", {.San = 1000.5, .SanPaperIn = 2}, {{Out::SanPaper, 500}}},
        {"run 1001.5 counts 1002", {.San = 1001.5, .SanPaperIn = 2}, {{Out::SanPaper, 501}}},
        // nothing to divide
        {"0 per sheet", {.San = 1000, .SanPaperIn = 0}, {{Out::SanPaper, 0}}},
        {"negative per sheet", {.San = 1000, .SanPaperIn = -3}, {{Out::SanPaper, 0}}},
        {"run 0", {.San = 0, .SanPaperIn = 3}, {{Out::SanPaper, 0}}},
        {"negative run", {.San = -1000, .SanPaperIn = 3}, {{Out::SanPaper, 0}}},
        {"typed sheets stand", {.San = 1000, .SanPaperIn = 3, .SanPaper = 50}, {{Out::SanPaper, 50}}},
    });
}

// Weight is sheets times area times density, with the format in millimetres and the result in
// kilograms to three decimals. For A4 that is 0.21 x 0.297 x 80 = 4.9896 g a sheet, so 500 typed
// sheets weigh 2.4948, rounded to 2.495. The two half-gram cases differ only in the run, 0.5 g
// against 1.5 g, and show that ties go to the even gram. Without the WEIGHT flag the result is 0
// whatever the size.
TEST(PrintCalc, PaperWeight) {
    check({
        {"density comes from the format", {.DENSITY = 80}, {{Out::Density, 80}}},
        {"A4 at 80 g/m2, 1000 sheets: 4.9896 kg to 4.990",
         {.San = 1000, .SanPaperIn = 1, .DENSITY = 80, .WIDTH = 210, .HEIGHT = 297, .WEIGHT = true},
         {{Out::WeightPaper, 4.99}}},
        {"half a gram to even, down: 0.0005 kg is 0",
         {.San = 10, .SanPaperIn = 1, .DENSITY = 5, .WIDTH = 100, .HEIGHT = 100, .WEIGHT = true},
         {{Out::WeightPaper, 0}}},
        {"half a gram to even, up: 0.0015 kg is 0.002",
         {.San = 30, .SanPaperIn = 1, .DENSITY = 5, .WIDTH = 100, .HEIGHT = 100, .WEIGHT = true},
         {{Out::WeightPaper, 0.002}}},
        {"format not counted by weight",
         {.San = 1000, .SanPaperIn = 1, .DENSITY = 80, .WIDTH = 210, .HEIGHT = 297, .WEIGHT = false},
         {{Out::WeightPaper, 0}}},
        {"typed sheets are weighed",
         {.San = 1000,
          .SanPaperIn = 1,
          .DENSITY = 80,
          .WIDTH = 210,
          .HEIGHT = 297,
          .WEIGHT = true,
          .SanPaper = 500},
         {{Out::WeightPaper, 2.495}}},
        {"typed weight stands",
         {.San = 1000,
          .SanPaperIn = 1,
          .DENSITY = 80,
          .WIDTH = 210,
          .HEIGHT = 297,
          .WEIGHT = true,
          .WeightPaper = 7.5},
         {{Out::WeightPaper, 7.5}}},
    });
}

// Time is sheets divided by the hourly rate, to two decimals with ties to even. Colours on one
// side, whichever it is, select HOURCOUNT_1, and colours on both select HOURCOUNT_2; with no
// colours or no rate the time is 0. The tie cases use a rate of 8 because 1 / 8 and 3 / 8 are
// exact in binary, so they are true ties and not values slightly to one side.
TEST(PrintCalc, WorkTime) {
    check({
        {"face only: one-sided rate",
         {.San = 1000, .SanPaperIn = 1, .COLORFACE = 4, .HOURCOUNT_1 = kOneSide, .HOURCOUNT_2 = kTwoSides},
         {{Out::WorkTime, 0.25}}},
        {"back only: one-sided rate",
         {.San = 1000, .SanPaperIn = 1, .COLORBACK = 1, .HOURCOUNT_1 = kOneSide, .HOURCOUNT_2 = kTwoSides},
         {{Out::WorkTime, 0.25}}},
        {"both sides: two-sided rate",
         {.San = 1000,
          .SanPaperIn = 1,
          .COLORFACE = 4,
          .COLORBACK = 1,
          .HOURCOUNT_1 = kOneSide,
          .HOURCOUNT_2 = kTwoSides},
         {{Out::WorkTime, 0.5}}},
        {"no colours",
         {.San = 1000, .SanPaperIn = 1, .HOURCOUNT_1 = kOneSide, .HOURCOUNT_2 = kTwoSides},
         {{Out::WorkTime, 0}}},
        {"device without rates", {.San = 1000, .SanPaperIn = 1, .COLORFACE = 4}, {{Out::WorkTime, 0}}},
        {"0.125 h to even, down",
         {.San = 1, .SanPaperIn = 1, .COLORFACE = 1, .HOURCOUNT_1 = 8},
         {{Out::WorkTime, 0.12}}},
        {"0.375 h to even, up",
         {.San = 3, .SanPaperIn = 1, .COLORFACE = 1, .HOURCOUNT_1 = 8},
         {{Out::WorkTime, 0.38}}},
        {"typed sheets are timed",
         {.San = 1000, .SanPaperIn = 1, .COLORFACE = 4, .HOURCOUNT_1 = kOneSide, .SanPaper = 2000},
         {{Out::WorkTime, 0.5}}},
    });
}

TEST(PrintCalc, WorkCost) {
    check({
        {"0.25 h at 1000 an hour",
         {.San = 1000, .SanPaperIn = 1, .COLORFACE = 4, .HOURCOUNT_1 = kOneSide, .HOURPRICE = 1000},
         {{Out::WorkPul, 250}}},
        {"the rounded time is priced: 0.12 h, not 0.125",
         {.San = 1, .SanPaperIn = 1, .COLORFACE = 1, .HOURCOUNT_1 = 8, .HOURPRICE = 100},
         {{Out::WorkPul, 12}}},
        {"typed 0.5 h at 10.01: 5.005 to 5.00", {.HOURPRICE = 10.01, .WorkTime = 0.5}, {{Out::WorkPul, 5}}},
        {"typed 1.5 h at 10.01: 15.015 to 15.02",
         {.HOURPRICE = 10.01, .WorkTime = 1.5},
         {{Out::WorkPul, 15.02}}},
        {"typed cost stands", {.HOURPRICE = 100, .WorkTime = 1, .WorkPul = money(80)}, {{Out::WorkPul, 80}}},
    });
}

// PressPul is WorkPul plus MaterialsPul, here 0.25 x 1000 + 750 = 1000. Materials of 0 and
// materials left out are different states: with 0 the work alone counts, but when they are absent
// the whole printing cost is 0, and so is the row sum. A default of 0 for MaterialsPul would merge
// the two.
TEST(PrintCalc, PrintingCost) {
    check({
        {"work and materials",
         {.HOURPRICE = 1000, .MaterialsPul = money(750), .WorkTime = 0.25},
         {{Out::PressPul, 1000}}},
        {"no materials: the work alone",
         {.HOURPRICE = 1000, .MaterialsPul = 0, .WorkTime = 0.25},
         {{Out::PressPul, 250}}},
        {"materials thrown away: 0",
         {.HOURPRICE = 1000, .WorkTime = 0.25},
         {{Out::PressPul, 0}, {Out::Pul, 0}}},
        {"typed cost counts", {.MaterialsPul = money(750), .WorkPul = money(80)}, {{Out::PressPul, 830}}},
    });
}

// Price_1 is the printing cost divided by the run rounded to a whole number, kept to four
// decimals; Price adds the markup and keeps two. With 1000 over 100 pieces and 20 %, that is 10
// and then 12. MaterialsPul of 1 and 3 are raw 1/10000 units, so halving them gives 0.5 and 1.5 of
// the smallest step, which go to 0 and 2. A run that rounds to 0 gives a price of 0 instead of a
// division by zero.
TEST(PrintCalc, Prices) {
    check({
        // cost per piece, then the markup
        {"1000 over 100 pieces, 20 %",
         {.San = 100, .Prc = 20, .MaterialsPul = money(1000)},
         {{Out::Price_1, 10}, {Out::Price, 12}}},
        {"1000 over 3: 4 decimals, sale 2",
         {.San = 3, .MaterialsPul = money(1000)},
         {{Out::Price_1, 333.3333}, {Out::Price, 333.33}}},
        {"0.0001 over 2 to even: 0", {.San = 2, .MaterialsPul = 1}, {{Out::Price_1, 0}}},
        {"0.0003 over 2 to even: 0.0002", {.San = 2, .MaterialsPul = 3}, {{Out::Price_1, 0.0002}}},
        {"run 2.5 counts 2", {.San = 2.5, .MaterialsPul = money(5)}, {{Out::Price_1, 2.5}}},
        {"run 3.5 counts 4", {.San = 3.5, .MaterialsPul = money(5)}, {{Out::Price_1, 1.25}}},
        {"run 0", {.San = 0, .MaterialsPul = money(1000)}, {{Out::Price_1, 0}, {Out::Price, 0}}},
        {"run 0.4 counts 0", {.San = 0.4, .MaterialsPul = money(1000)}, {{Out::Price_1, 0}}},
        // the sale price
        {"markup 12.5 %", {.Prc = 12.5, .Price_1 = money(10)}, {{Out::Price, 11.25}}},
        {"10.125 to even, down", {.Price_1 = money(10.125)}, {{Out::Price, 10.12}}},
        {"10.135 to even, up", {.Price_1 = money(10.135)}, {{Out::Price, 10.14}}},
        {"markup -100 %", {.Prc = -100, .Price_1 = money(10)}, {{Out::Price, 0}}},
        {"typed price stands", {.Prc = 20, .Price_1 = money(10), .Price = money(15)}, {{Out::Price, 15}}},
    });
}

TEST(PrintCalc, RowSum) {
    check({
        // the markup is in the price and stays in the sum
        {"cost 10, 20 %, run 100: 1200, not 960",
         {.San = 100, .Prc = 20, .PRICEROUND = -1, .MaterialsPul = money(1000)},
         {{Out::Price, 12}, {Out::Pul, 1200}}},
        {"markup 100 %: 2000, not 0",
         {.San = 100, .Prc = 100, .PRICEROUND = -1, .Price_1 = money(10)},
         {{Out::Pul, 2000}}},
        {"markup 101 %: 2010, not 0",
         {.San = 100, .Prc = 101, .PRICEROUND = -1, .Price_1 = money(10)},
         {{Out::Pul, 2010}}},
        {"the run at full precision: 2.5 x 3.33 = 8.325 to 8.32",
         {.San = 2.5, .PRICEROUND = -1, .Price = money(3.33)},
         {{Out::Pul, 8.32}}},
        {"run 0", {.San = 0, .PRICEROUND = -1, .Price = money(3.33)}, {{Out::Pul, 0}}},
        // digits of the price type
        {"negative digits: 2 decimals",
         {.San = 1, .PRICEROUND = -1, .Price = money(10.135)},
         {{Out::Pul, 10.14}}},
        {"0 digits, 10.5 to even: 10", {.San = 1, .PRICEROUND = 0, .Price = money(10.5)}, {{Out::Pul, 10}}},
        {"0 digits, 11.5 to even: 12", {.San = 1, .PRICEROUND = 0, .Price = money(11.5)}, {{Out::Pul, 12}}},
        {"3 digits", {.San = 1, .PRICEROUND = 3, .Price = money(10.1255)}, {{Out::Pul, 10.126}}},
        {"6 digits: money keeps 4",
         {.San = 1, .PRICEROUND = 6, .Price = money(10.1255)},
         {{Out::Pul, 10.1255}}},
    });
}

// Type 1 alone clears the four amounts. Types 0 and 2 are both checked because a test for "not
// zero" would wrongly clear type 2 as well.
TEST(PrintCalc, PlatesAndFoils) {
    check({
        {"print type 1 takes none",
         {.SanPlastin = 2, .SanFolga = 1, .SanFolgaColor = 3, .SanFolgaSize = 0.5, .TYPEPRINT = 1},
         {{Out::SanPlastin, 0}, {Out::SanFolga, 0}, {Out::SanFolgaColor, 0}, {Out::SanFolgaSize, 0}}},
        {"print type 2 keeps them",
         {.SanPlastin = 2, .SanFolga = 1, .SanFolgaColor = 3, .SanFolgaSize = 0.5, .TYPEPRINT = 2},
         {{Out::SanPlastin, 2}, {Out::SanFolga, 1}, {Out::SanFolgaColor, 3}, {Out::SanFolgaSize, 0.5}}},
        {"print type 0 keeps them",
         {.SanPlastin = 2, .SanFolga = 1, .SanFolgaColor = 3, .SanFolgaSize = 0.5, .TYPEPRINT = 0},
         {{Out::SanPlastin, 2}, {Out::SanFolga, 1}, {Out::SanFolgaColor, 3}, {Out::SanFolgaSize, 0.5}}},
    });
}

// Only 0 to 3 are states; a value beyond either end, or none at all, falls back to 0 instead of
// being passed on.
TEST(PrintCalc, RowState) {
    check({
        {"missing", {}, {{Out::State, 0}}},
        {"printing", {.STATE = 1}, {{Out::State, 1}}},
        {"done", {.STATE = 2}, {{Out::State, 2}}},
        {"cancelled", {.STATE = 3}, {{Out::State, 3}}},
        {"unknown 7 reads as calculated", {.STATE = 7}, {{Out::State, 0}}},
        {"unknown -1 reads as calculated", {.STATE = -1}, {{Out::State, 0}}},
    });
}

// An input that cannot be used must end in a plain figure and not spread as NaN or a wrapped
// integer. A run of 1e20 does not fit a 64-bit integer, so it counts as 0 and the division by it
// is skipped. The tiny rate would give 1e10 hours, and 0 is expected instead. A NaN markup counts
// as no markup, leaving 10 at 10, and a sum too large for money becomes 0.
TEST(PrintCalc, UnusableNumbers) {
    check({
        {"run not a number",
         {.San = kNaN, .SanPaperIn = 3, .MaterialsPul = money(1000)},
         {{Out::SanPaper, 0}, {Out::Price_1, 0}, {Out::Pul, 0}}},
        {"run too large",
         {.San = 1e20, .SanPaperIn = 3, .MaterialsPul = money(1000)},
         {{Out::SanPaper, 0}, {Out::Price_1, 0}}},
        {"endless rate",
         {.San = 1000, .SanPaperIn = 1, .COLORFACE = 1, .HOURCOUNT_1 = kInf},
         {{Out::WorkTime, 0}}},
        {"tiny rate",
         {.San = 1000, .SanPaperIn = 1, .COLORFACE = 1, .HOURCOUNT_1 = 1e-7},
         {{Out::WorkTime, 0}}},
        {"markup not a number", {.Prc = kNaN, .Price_1 = money(10)}, {{Out::Price, 10}}},
        {"sum beyond money", {.San = 1e12, .Price = kLargest}, {{Out::Pul, 0}}},
    });
}

// DocSum is the rows plus Sum_N, Sum_D and Sum_P, less Sum_S, while Sum_4 is the rows alone. In
// the first case the rows give 1533.33 and the header adds 10 - 5 + 2 + 1 = 8, hence 1541.33. With
// 10, 5, 2 and 1 each choice of signs gives a different total, so a swapped sign cannot go
// unnoticed.
TEST(PrintCalc, OrderTotal) {
    // The inputs are in 1/10000 unit, but the two expected totals are in units.
    struct TotalCase {
        const char* name;
        std::vector<std::int64_t> rows;
        std::int64_t Sum_N, Sum_S, Sum_D, Sum_P;
        double DocSum, Sum_4;
    };
    const TotalCase cases[] = {
        {"rows and the header's sums",
         {money(1200), money(333.33)},
         money(10),
         money(5),
         money(2),
         money(1),
         1541.33,
         1533.33},
        {"no rows", {}, money(10), money(5), money(2), money(1), 8, 0},
        {"rows alone", {money(0.01), money(0.02)}, 0, 0, 0, 0, 0.03, 0.03},
        {"beyond money", {kLargest, kLargest}, 0, 0, 0, 0, 0, 0},
    };
    for (const TotalCase& c : cases) {
        // The four header sums share one type, so the compiler will not notice a changed order of
        // arguments.
        const PrintOrderTotal t = calcPrintOrderTotal(c.rows, c.Sum_N, c.Sum_S, c.Sum_D, c.Sum_P);
        EXPECT_DOUBLE_EQ(t.DocSum / 10'000.0, c.DocSum) << c.name;
        EXPECT_DOUBLE_EQ(t.Sum_4 / 10'000.0, c.Sum_4) << c.name;
    }
}
