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

// The run taken as a whole number; a negative run counts as none.
Wide wholeRun(double San) {
    const Wide run = divRound(fine(San), kFine);
    return run < 0 ? 0 : run;
}

int sheetsFor(double San, int perSheet) {
    return sheets(wholeRun(San), perSheet);
}

// Hours to 2 decimals for the sheets at the rate of the sides printed.
double workTimeFor(int sanPaper, const PrintRowInputs& in) {
    const Wide hundredths = fit<std::int64_t>(workHundredths(sanPaper, hourRate(in)));
    return static_cast<double>(hundredths) / 100;
}

// Hours × price of an hour, to 2 decimals.
std::int64_t workPulFor(double workTime, double hourPrice) {
    return fit<std::int64_t>(divRound(fine(workTime) * fine(hourPrice), kFine * kFine / 100) * 100);
}

// Printing cost per piece of the whole run, to 4 decimals.
std::int64_t price1For(std::int64_t pressPul, double San) {
    const Wide run = wholeRun(San);
    return run == 0 ? 0 : fit<std::int64_t>(divRound(pressPul, run));
}

// Price_1 raised by the markup, to 2 decimals.
std::int64_t priceFor(std::int64_t price1, double Prc) {
    const Wide hundred = 100 * kFine;
    return fit<std::int64_t>(divRound(price1 * (hundred + fine(Prc)), hundred * 100) * 100);
}

// The run at the sale price, to the price type's digits: the markup is already in Price.
std::int64_t sumFor(double San, std::int64_t price, int priceRound) {
    const Wide runFine = fine(San);
    if (runFine <= 0)
        return 0;
    const int d = sumDigits(priceRound);
    const Wide units = divRound(runFine * price, kFine * kMoney / pow10(d));
    return fit<std::int64_t>(units * pow10(kMoneyDecimals - d));
}

} // namespace

PrintRowResults calcPrintRow(const PrintRowInputs& in) {
    PrintRowResults r;
    r.Density = in.DENSITY;
    r.SanPaper = in.SanPaper ? *in.SanPaper : sheetsFor(in.San, in.SanPaperIn);
    r.WeightPaper = in.WeightPaper ? *in.WeightPaper : paperWeight(in, r.Density, r.SanPaper);
    r.WorkTime = in.WorkTime ? *in.WorkTime : workTimeFor(r.SanPaper, in);
    r.WorkPul = in.WorkPul ? *in.WorkPul : workPulFor(r.WorkTime, in.HOURPRICE);
    r.PressPul = in.MaterialsPul ? fit<std::int64_t>(Wide(r.WorkPul) + *in.MaterialsPul) : 0;
    r.Price_1 = in.Price_1 ? *in.Price_1 : price1For(r.PressPul, in.San);
    r.Price = in.Price ? *in.Price : priceFor(r.Price_1, in.Prc);
    r.Pul = sumFor(in.San, r.Price, in.PRICEROUND);

    // Print type 1 takes no plates or foils.
    const bool noPlates = in.TYPEPRINT == 1;
    r.SanPlastin = noPlates ? 0 : in.SanPlastin;
    r.SanFolga = noPlates ? 0 : in.SanFolga;
    r.SanFolgaColor = noPlates ? 0 : in.SanFolgaColor;
    r.SanFolgaSize = noPlates ? 0 : in.SanFolgaSize;

    r.State = rowState(in.STATE);
    return r;
}

PrintChange applyPrintRule(const PrintRow& row, PrintField changed, const PrintRowInputs& attrs) {
    PrintChange c{row};
    PrintRow& r = c.row;
    // Each step is the rule of the field named; writing a field runs that field's rule next.
    const auto sum = [&] { r.Pul = sumFor(r.San, r.Price, attrs.PRICEROUND); };
    const auto price = [&] {
        r.Price = priceFor(r.Price_1, r.Prc);
        sum();
    };
    const auto prices = [&] {
        r.Price_1 = price1For(r.PressPul, r.San);
        price();
    };
    const auto workTime = [&] {
        r.WorkTime = workTimeFor(r.SanPaper, attrs);
        r.WorkPul = workPulFor(r.WorkTime, attrs.HOURPRICE);
    };
    const auto weight = [&] { r.WeightPaper = paperWeight(attrs, r.Density, r.SanPaper); };
    switch (changed) {
    case PrintField::FormatID:
        r.Density = attrs.DENSITY;
        weight();
        break;
    case PrintField::SanPaperIn:
        c.dropMaterials = true;
        r.SanPaper = sheetsFor(r.San, r.SanPaperIn);
        weight();
        workTime();
        break;
    case PrintField::SanPaper:
        weight();
        workTime();
        break;
    case PrintField::ColorID:
        workTime();
        break;
    case PrintField::San:
        c.dropMaterials = true;
        r.PressPul = 0;
        prices();
        break;
    case PrintField::WorkTime:
        r.WorkPul = workPulFor(r.WorkTime, attrs.HOURPRICE);
        break;
    case PrintField::DeviceID:
        c.platesDisabled = attrs.TYPEPRINT != 0;
        if (attrs.TYPEPRINT == 1) {
            r.SanPlastin = r.SanFolga = r.SanFolgaColor = 0;
            r.SanFolgaSize = 0;
        }
        break;
    case PrintField::PressPul:
        prices();
        break;
    case PrintField::Prc:
        price();
        break;
    case PrintField::Price:
        sum();
        break;
    case PrintField::WorkPul:
        break;
    }
    return c;
}

PrintRow recountPrintCost(const PrintRow& row, std::int64_t materialsPul, const PrintRowInputs& attrs) {
    PrintRow r = row;
    r.PressPul = fit<std::int64_t>(Wide(r.WorkPul) + materialsPul);
    return applyPrintRule(r, PrintField::PressPul, attrs).row;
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
