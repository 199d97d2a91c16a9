// The rules of an order row one field change at a time, and the figures a user types.
#include "modules/cash/Yarvel/PrintCalc.h"
#include "modules/cash/Yarvel/PrintRowFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zelm;
using namespace zelm::yarvel;

namespace {

// Checks what follows from changing one field of an order row, the recount of the printing cost
// and the reading of typed figures. applyPrintRule is told which field changed and returns a new
// row plus flags for the caller, so the tests edit a row first and then name the edited field.
// attrs supplies the format, colour and device figures that the rules need besides the row. Money
// is a whole number of 1/10000 unit, so money(1.2) is 12000.
std::int64_t money(double units) {
    return std::llround(units * 10'000);
}

// A4 paper by weight at 80 g/m2, four colours on the face, a device of 1000 sheets an hour at 4000.
PrintRowInputs attrs() {
    PrintRowInputs a;
    a.DENSITY = 80;
    a.WIDTH = 210;
    a.HEIGHT = 297;
    a.WEIGHT = true;
    // Colours on the face alone select HOURCOUNT_1, so 250 sheets take 0.25 h and cost 1000.
    a.COLORFACE = 4;
    a.HOURCOUNT_1 = 1000;
    a.HOURCOUNT_2 = 500;
    a.HOURPRICE = 4000;
    a.PRICEROUND = 2;
    return a;
}

} // namespace

TEST(PrintRule, EachChangeRunsItsRuleAndWhatFollows) {
    // The stored figures agree with each other: 1000 / 4 = 250 sheets, 1000 / 1000 = 1 a piece,
    // 1.2 with 20 %, 1200 for the run. WeightPaper is left unset on purpose of the comparison: a
    // weight in an expected row can come only from the rule.
    PrintRow base;
    base.San = 1000;
    base.SanPaperIn = 4;
    base.SanPaper = 250;
    base.Density = 80;
    base.WorkTime = 0.25;
    base.WorkPul = money(1000);
    base.PressPul = money(1000);
    base.Price_1 = money(1);
    base.Prc = 20;
    base.Price = money(1.2);
    base.Pul = money(1200);
    base.SanPlastin = 2;
    base.SanFolgaSize = 0.5;

    // Both functions work on a copy of base; expect repeats the edit and adds what the rule must
    // change, so fields it does not mention must stay as they were.
    struct Case {
        const char* name;
        PrintField changed;
        void (*edit)(PrintRow&);
        void (*expect)(PrintRow&);
        bool dropMaterials;
    };
    // The format and colour cases first spoil Density and WorkTime, and the expected rows hold the
    // old 80 and 0.25, which proves that the rule sets them again. dropMaterials is expected when
    // the pieces per sheet or the run change, but not when the sheets are typed.
    const Case cases[] = {
        {"per sheet 3: 334 sheets, weight and time follow", PrintField::SanPaperIn,
         [](PrintRow& r) { r.SanPaperIn = 3; },
         [](PrintRow& r) {
             // 334 sheets take 0.334 h, stored as 0.33, so the work costs 1320 and not 1336. The
             // printing cost and the prices keep their old values.
             r.SanPaperIn = 3;
             r.SanPaper = 334;
             r.WeightPaper = 1.667;
             r.WorkTime = 0.33;
             r.WorkPul = money(1320);
         },
         true},
        {"per sheet 0: no sheets", PrintField::SanPaperIn, [](PrintRow& r) { r.SanPaperIn = 0; },
         [](PrintRow& r) {
             r.SanPaperIn = 0;
             r.SanPaper = 0;
             r.WeightPaper = 0;
             r.WorkTime = 0;
             r.WorkPul = 0;
         },
         true},
        {"typed sheets: weight and time, cost unchanged", PrintField::SanPaper,
         [](PrintRow& r) { r.SanPaper = 500; },
         [](PrintRow& r) {
             // The new work cost stops at WorkPul: 0.5 h x 4000 = 2000, while PressPul stays at
             // 1000.
             r.SanPaper = 500;
             r.WeightPaper = 2.495;
             r.WorkTime = 0.5;
             r.WorkPul = money(2000);
         },
         false},
        {"format: density and weight", PrintField::FormatID, [](PrintRow& r) { r.Density = 0; },
         [](PrintRow& r) { r.WeightPaper = 1.247; }, false},
        {"run: printing cost 0, prices and sum follow", PrintField::San, [](PrintRow& r) { r.San = 2000; },
         [](PrintRow& r) {
             // The sheets, time and work cost stay at their old values here; only the printing
             // cost and what is derived from it go to 0.
             r.San = 2000;
             r.PressPul = 0;
             r.Price_1 = 0;
             r.Price = 0;
             r.Pul = 0;
         },
         true},
        {"printing cost: prices and sum, markup kept in the sum", PrintField::PressPul,
         [](PrintRow& r) { r.PressPul = money(2000); },
         [](PrintRow& r) {
             r.PressPul = money(2000);
             r.Price_1 = money(2);
             r.Price = money(2.4);
             r.Pul = money(2400);
         },
         false},
        {"markup", PrintField::Prc, [](PrintRow& r) { r.Prc = 50; },
         [](PrintRow& r) {
             r.Prc = 50;
             r.Price = money(1.5);
             r.Pul = money(1500);
         },
         false},
        {"typed price: the sum", PrintField::Price, [](PrintRow& r) { r.Price = money(1.333); },
         [](PrintRow& r) {
             // A typed price keeps its third decimal; only the sum is rounded.
             r.Price = money(1.333);
             r.Pul = money(1333);
         },
         false},
        {"typed hours: their cost", PrintField::WorkTime, [](PrintRow& r) { r.WorkTime = 0.125; },
         [](PrintRow& r) {
             // Typed hours are priced as they stand: 0.125 x 4000 = 500, where 0.12 would give
             // 480.
             r.WorkTime = 0.125;
             r.WorkPul = money(500);
         },
         false},
        {"typed work cost changes nothing else", PrintField::WorkPul,
         [](PrintRow& r) { r.WorkPul = money(7); }, [](PrintRow& r) { r.WorkPul = money(7); }, false},
        {"colour scheme: time again", PrintField::ColorID, [](PrintRow& r) { r.WorkTime = 9; },
         [](PrintRow&) {}, false},
    };
    for (const Case& c : cases) {
        PrintRow row = base;
        c.edit(row);
        PrintRow expected = base;
        c.expect(expected);
        const PrintChange got = applyPrintRule(row, c.changed, attrs());
        // Comparing whole rows also catches a rule that changes a field it should leave alone.
        EXPECT_EQ(got.row, expected) << c.name;
        EXPECT_EQ(got.dropMaterials, c.dropMaterials) << c.name;
    }
}

TEST(PrintRule, DeviceOfPrintTypeOneTakesNoPlatesTypeTwoKeepsThem) {
    PrintRow row;
    row.SanPlastin = 2;
    row.SanFolga = 1;
    row.SanFolgaColor = 3;
    row.SanFolgaSize = 0.5;
    PrintRowInputs a = attrs();
    // Type 2 shows that the two effects are separate: it disables the plates like type 1 but keeps
    // their amounts. Type 0 does neither.
    for (int type : {0, 1, 2}) {
        a.TYPEPRINT = type;
        const PrintChange c = applyPrintRule(row, PrintField::DeviceID, a);
        EXPECT_EQ(c.platesDisabled, type != 0) << type;
        EXPECT_EQ(c.row.SanPlastin, type == 1 ? 0 : 2) << type;
        EXPECT_EQ(c.row.SanFolgaSize, type == 1 ? 0 : 0.5) << type;
    }
}

// The stored work cost of 1000 is used as it is, although no hours are set. With 500 of materials
// it makes 1500, then 1.5 a piece, 1.8 with 20 % and 1800 for the run.
TEST(PrintRule, PrintingCostIsWorkAndMaterials) {
    PrintRow row;
    row.San = 1000;
    row.WorkPul = money(1000);
    row.Prc = 20;
    const PrintRow r = recountPrintCost(row, money(500), attrs());
    EXPECT_EQ(r.PressPul, money(1500));
    EXPECT_EQ(r.Price_1, money(1.5));
    EXPECT_EQ(r.Price, money(1.8));
    EXPECT_EQ(r.Pul, money(1800));
}

TEST(PrintRule, NegativeRunCountsAsNone) {
    PrintRow row;
    row.San = -100;
    row.SanPaperIn = 2;
    row.PressPul = money(100);
    row.Price = money(5);
    // Both calls start from the same untouched row, since the rule returns its result in a copy.
    EXPECT_EQ(applyPrintRule(row, PrintField::SanPaperIn, attrs()).row.SanPaper, 0);
    const PrintRow r = applyPrintRule(row, PrintField::PressPul, attrs()).row;
    EXPECT_EQ(r.Price_1, 0);
    EXPECT_EQ(r.Pul, 0);
}

// Spaces are dropped, a comma works as the decimal point and an empty text means 0. The limits
// depend on the field: Prc may be negative, SanPaperIn and Price may not, and SanPaperIn must be
// whole and fit an integer. "nan" is refused although many number parsers accept it.
TEST(PrintInput, TypedFiguresAreCheckedPerField) {
    struct Case {
        const char* field;
        const char* text;
        Variant value;     // when accepted
        const char* error; // the start of the message when refused
    };
    const Case cases[] = {
        {"SanPaperIn", "3", Variant(3), nullptr},
        {"SanPaperIn", " 1 000 ", Variant(1000), nullptr},
        {"SanPaperIn", "", Variant(0), nullptr},
        {"San", "12,5", Variant(12.5), nullptr},
        {"Prc", "-10", Variant(-10.0), nullptr},
        {"Price", "1.2345", Variant::currency(12345), nullptr},
        {"SanPaperIn", "abc", Variant(), "Значение \"abc\" не является числом"},
        {"San", "1e", Variant(), "Значение \"1e\" не является числом"},
        {"San", "nan", Variant(), "Значение \"nan\" не является числом"},
        {"SanPaperIn", "-3", Variant(), "Значение не может быть отрицательным"},
        {"Price", "-1", Variant(), "Значение не может быть отрицательным"},
        {"SanPaperIn", "2.5", Variant(), "Значение должно быть целым числом"},
        {"SanPaperIn", "99999999999", Variant(), "Слишком большое значение"},
        {"WorkPul", "1e20", Variant(), "Слишком большое значение"},
    };
    for (const Case& c : cases) {
        const PrintInput in = parsePrintInput(QString::fromLatin1(c.field), QString::fromUtf8(c.text));
        if (c.error) {
            // Only the start of the message is compared, so its wording may continue after that.
            EXPECT_TRUE(in.error.startsWith(QString::fromUtf8(c.error)))
                << c.field << " " << c.text << ": " << in.error.toStdString();
        } else {
            EXPECT_TRUE(in.error.isEmpty()) << c.field << " " << c.text << ": " << in.error.toStdString();
            // The values are compared by their text, so an expected value must print the same way
            // as the parsed one.
            EXPECT_EQ(in.value.toString(), c.value.toString()) << c.field << " " << c.text;
        }
    }
}
