#pragma once
// Printing calculation of a printing-house order row: sheets, paper weight, work time and cost, printing
// cost, unit prices and row sum, and the order total over the rows.
// Money is scaled by 10,000 (four decimal places). Rounding sends halves to the even value and is done on
// the decimal values, so 2.675 rounds to 2.68 whatever its binary form.
#include <cstdint>
#include <optional>
#include <span>

namespace zelm {

// The row's STATE attribute.
enum class PrintRowState { Calculated = 0, Printing = 1, Done = 2, Cancelled = 3 };

struct PrintRowInputs {
    // The row.
    double San = 0;     // run, pieces
    int SanPaperIn = 0; // pieces per sheet
    int SanPlastin = 0;
    int SanFolga = 0;
    int SanFolgaColor = 0;
    double SanFolgaSize = 0;
    double Prc = 0; // markup, percent
    int STATE = 0;

    // The paper format: g/m², millimetres, and whether its paper is counted by weight.
    int DENSITY = 0;
    int WIDTH = 0;
    int HEIGHT = 0;
    bool WEIGHT = false;

    // The colour scheme: colours on the face and on the back.
    int COLORFACE = 0;
    int COLORBACK = 0;

    // The device: sheets per hour on one and on two sides, price of an hour, print type.
    double HOURCOUNT_1 = 0;
    double HOURCOUNT_2 = 0;
    double HOURPRICE = 0;
    int TYPEPRINT = 0;

    // The header's price type: decimals of the row sum.
    int PRICEROUND = 0;

    // Sum of the materials' Pul (money). Empty once the materials were thrown away: the printing cost is 0
    // until it is counted again.
    std::optional<std::int64_t> MaterialsPul = std::nullopt;

    // Values the user typed (or another rule wrote); each stands in for the one computed here, and what
    // follows from it is computed from it.
    std::optional<int> SanPaper = std::nullopt;
    std::optional<double> WeightPaper = std::nullopt;
    std::optional<double> WorkTime = std::nullopt;
    std::optional<std::int64_t> WorkPul = std::nullopt; // money
    std::optional<std::int64_t> Price_1 = std::nullopt; // money
    std::optional<std::int64_t> Price = std::nullopt;   // money
};

struct PrintRowResults {
    int Density = 0;
    int SanPaper = 0;
    double WeightPaper = 0; // kg
    double WorkTime = 0;    // device hours
    int SanPlastin = 0;
    int SanFolga = 0;
    int SanFolgaColor = 0;
    double SanFolgaSize = 0;
    std::int64_t WorkPul = 0;  // money
    std::int64_t PressPul = 0; // money
    std::int64_t Price_1 = 0;  // money
    std::int64_t Price = 0;    // money
    std::int64_t Pul = 0;      // money
    PrintRowState State = PrintRowState::Calculated;
};

// Never divides by zero: what has nothing to divide by is 0. Numbers too large for the row's fields
// (or not finite) count as 0.
PrintRowResults calcPrintRow(const PrintRowInputs& in);

struct PrintOrderTotal {
    std::int64_t DocSum = 0; // money
    std::int64_t Sum_4 = 0;  // money: the rows alone
};

// All money. A total too large for money is 0.
PrintOrderTotal calcPrintOrderTotal(std::span<const std::int64_t> rowPul, std::int64_t Sum_N,
                                    std::int64_t Sum_S, std::int64_t Sum_D, std::int64_t Sum_P);

// The stored figures of a row, as the order form edits them one field at a time.
struct PrintRow {
    double San = 0;
    int SanPaperIn = 0;
    int SanPaper = 0;
    int Density = 0;
    double WeightPaper = 0;
    int SanPlastin = 0;
    int SanFolga = 0;
    int SanFolgaColor = 0;
    double SanFolgaSize = 0;
    double WorkTime = 0;
    std::int64_t WorkPul = 0;  // money
    std::int64_t PressPul = 0; // money
    std::int64_t Price_1 = 0;  // money
    double Prc = 0;
    std::int64_t Price = 0; // money
    std::int64_t Pul = 0;   // money
    bool operator==(const PrintRow&) const = default;
};

// The row's fields whose change sets off a rule.
enum class PrintField {
    FormatID,
    SanPaperIn,
    SanPaper,
    ColorID,
    San,
    WorkTime,
    DeviceID,
    PressPul,
    Prc,
    Price,
    WorkPul,
};

struct PrintChange {
    PrintRow row;
    bool dropMaterials = false;  // the row's materials must be counted again
    bool platesDisabled = false; // the device prints without plates and foils (when the device changed)
};

// What follows in the row when `changed` was just written (its new value is in `row`): each rule writes
// its field and the rule of that field follows. The attributes are those of the row's format, colour
// scheme and device and of the header's price type (only these fields of `in` are read).
PrintChange applyPrintRule(const PrintRow& row, PrintField changed, const PrintRowInputs& attrs);

// The printing cost counted from the work and the materials, then the prices and the row sum again.
PrintRow recountPrintCost(const PrintRow& row, std::int64_t materialsPul, const PrintRowInputs& attrs);

} // namespace zelm
