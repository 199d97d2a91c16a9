#include "modules/cash/Yarvel/PrintCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelm {

namespace {

// Wide enough for a product of two scaled values.
using Wide = __int128;

constexpr Wide kMoney = 10'000;
// Float inputs are taken as decimals with six places, so that rounding sees the typed value.
constexpr Wide kFine = 1'000'000;
constexpr double kFineLimit = 9e12; // keeps x * kFine inside 64 bits
constexpr int kMoneyDecimals = 4;

Wide pow10(int n) {
    Wide r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// num / den to the nearest integer, halves to the even one.
Wide divRound(Wide num, Wide den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide q = num / den;
    const Wide r = num % den;
    const Wide twice = 2 * (r < 0 ? -r : r);
    if (twice > den || (twice == den && q % 2 != 0))
        q += num < 0 ? -1 : 1;
    return q;
}

Wide fine(double x) {
    if (!std::isfinite(x) || std::fabs(x) >= kFineLimit)
        return 0;
    return std::llround(x * static_cast<double>(kFine));
}

template <typename T> T fit(Wide v) {
    if (v > std::numeric_limits<T>::max() || v < std::numeric_limits<T>::min())
        return 0;
    return static_cast<T>(v);
}

// Enough sheets for the whole run: a part-filled sheet is still printed.
int sheets(Wide run, int perSheet) {
    if (perSheet <= 0 || run <= 0)
        return 0;
    return fit<int>((run + perSheet - 1) / perSheet);
}

// Kilograms to 3 decimals: mm × mm / 10^6 × g/m² × sheets / 1000.
double paperWeight(const PrintRowInputs& in, int density, int sanPaper) {
    if (!in.WEIGHT)
        return 0;
    const Wide grams6 = Wide(in.WIDTH) * in.HEIGHT * density * sanPaper;
    return static_cast<double>(fit<std::int64_t>(divRound(grams6, 1'000'000))) / 1000;
}

// Sheets per hour for the sides the colour scheme prints.
double hourRate(const PrintRowInputs& in) {
    const int sides = (in.COLORFACE > 0 ? 1 : 0) + (in.COLORBACK > 0 ? 1 : 0);
    if (sides == 1)
        return in.HOURCOUNT_1;
    if (sides == 2)
        return in.HOURCOUNT_2;
    return 0;
}

// Hours to 2 decimals, as hundredths.
Wide workHundredths(int sanPaper, double rate) {
    const Wide rateFine = fine(rate);
    if (rateFine == 0)
        return 0;
    return divRound(Wide(sanPaper) * 100 * kFine, rateFine);
}

// Digits of the row sum; Pul is money and keeps no more than four.
int sumDigits(int priceRound) {
    if (priceRound < 0)
        return 2;
    return std::min(priceRound, kMoneyDecimals);
}

PrintRowState rowState(int state) {
    if (state < 0 || state > 3)
        return PrintRowState::Calculated;
    return static_cast<PrintRowState>(state);
}

} // namespace

PrintRowResults calcPrintRow(const PrintRowInputs& in) {
    PrintRowResults r;
    const Wide runFine = fine(in.San);
    const Wide wholeRun = divRound(runFine, kFine);

    r.Density = in.DENSITY;
    r.SanPaper = in.SanPaper ? *in.SanPaper : sheets(wholeRun, in.SanPaperIn);
    r.WeightPaper = in.WeightPaper ? *in.WeightPaper : paperWeight(in, r.Density, r.SanPaper);

    Wide workFine;
    if (in.WorkTime) {
        r.WorkTime = *in.WorkTime;
        workFine = fine(*in.WorkTime);
    } else {
        workFine = fit<std::int64_t>(workHundredths(r.SanPaper, hourRate(in)) * (kFine / 100));
        r.WorkTime = static_cast<double>(workFine / (kFine / 100)) / 100;
    }
    // Hours × price of an hour, to 2 decimals.
    r.WorkPul = in.WorkPul
                    ? *in.WorkPul
                    : fit<std::int64_t>(divRound(workFine * fine(in.HOURPRICE), kFine * kFine / 100) * 100);

    r.PressPul = in.MaterialsPul ? fit<std::int64_t>(Wide(r.WorkPul) + *in.MaterialsPul) : 0;

    // Printing cost per piece of the whole run, to 4 decimals.
    r.Price_1 =
        in.Price_1 ? *in.Price_1 : (wholeRun == 0 ? 0 : fit<std::int64_t>(divRound(r.PressPul, wholeRun)));

    // Price_1 raised by the markup, to 2 decimals.
    const Wide hundred = 100 * kFine;
    r.Price = in.Price
                  ? *in.Price
                  : fit<std::int64_t>(divRound(r.Price_1 * (hundred + fine(in.Prc)), hundred * 100) * 100);

    // The run at the sale price: the markup is already in Price.
    const int d = sumDigits(in.PRICEROUND);
    const Wide units = divRound(runFine * r.Price, kFine * kMoney / pow10(d));
    r.Pul = fit<std::int64_t>(units * pow10(kMoneyDecimals - d));

    // Print type 1 takes no plates or foils.
    const bool noPlates = in.TYPEPRINT == 1;
    r.SanPlastin = noPlates ? 0 : in.SanPlastin;
    r.SanFolga = noPlates ? 0 : in.SanFolga;
    r.SanFolgaColor = noPlates ? 0 : in.SanFolgaColor;
    r.SanFolgaSize = noPlates ? 0 : in.SanFolgaSize;

    r.State = rowState(in.STATE);
    return r;
}

PrintOrderTotal calcPrintOrderTotal(std::span<const std::int64_t> rowPul, std::int64_t Sum_N,
                                    std::int64_t Sum_S, std::int64_t Sum_D, std::int64_t Sum_P) {
    Wide rows = 0;
    for (std::int64_t pul : rowPul)
        rows += pul;
    PrintOrderTotal t;
    t.Sum_4 = fit<std::int64_t>(rows);
    t.DocSum = fit<std::int64_t>(rows + Sum_N - Sum_S + Sum_D + Sum_P);
    return t;
}

} // namespace zelm
