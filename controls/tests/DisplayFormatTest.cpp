/*
 * Checks how display patterns turn decimal text, floating-point numbers and dates into text, and
 * how the same patterns are rewritten for a spreadsheet. The formatting tests depend on the
 * process-wide default locale, so a fixture pins it to the C locale, and the Russian test sets and
 * restores it by hand. Number patterns run as a table of cases, the rest as single tests.
 */
#include "controls/DisplayFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// Separators of the C locale, so the cases read the same everywhere.
class Formats : public ::testing::Test {
protected:
    // saved_ is initialised before the body runs, so it holds the default that was in force before
    // the C locale replaced it.
    Formats() : saved_(QLocale()) { QLocale::setDefault(QLocale::c()); }
    ~Formats() override { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

struct NumberCase {
    const char* format;
    const char* decimal;
    const char* text;
};

class NumberFormats : public Formats, public ::testing::WithParamInterface<NumberCase> {};

} // namespace

TEST_P(NumberFormats, ShowTheDecimalText) {
    const NumberCase& c = GetParam();
    // The value travels as text, so 12.345 is an exact half at two places and must give 12.35; as
    // a double it could already lie to one side.
    EXPECT_EQ(FormatDecimalText(QString::fromUtf8(c.format), QString::fromUtf8(c.decimal)),
              QString::fromUtf8(c.text))
        << c.format << " " << c.decimal;
}

// Sections stand for positive, negative and zero. A value that rounds to zero takes the zero
// section, so 0.001 gives the quoted empty text, while a section left bare, as in "0.00;;", falls
// back to the first. Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormats,
    ::testing::Values(NumberCase{"0.00", "12.5", "12.50"}, NumberCase{"0.00", "12.345", "12.35"},
                      NumberCase{"0.00", "-12.345", "-12.35"}, NumberCase{"0.00##", "3.14159", "3.1416"},
                      NumberCase{"0.00##", "3.1", "3.10"}, NumberCase{"0.00##", "3", "3.00"},
                      NumberCase{"########0.00", "1234567.891", "1234567.89"},
                      NumberCase{"#######0.00##", "0.5", "0.50"}, NumberCase{"#.00", "0.5", ".50"},
                      NumberCase{",0.00", "1234567.5", "1,234,567.50"}, NumberCase{"#,##0", "999.5", "1,000"},
                      NumberCase{",0.00##;-,0.00##", "-1234.5", "-1,234.50"},
                      NumberCase{"0.00;(0.00)", "-7", "(7.00)"}, NumberCase{"0.00;(0.00);' '", "0", " "},
                      NumberCase{"0.00;(0.00);''", "0.001", ""}, NumberCase{"0.00;;", "0", "0.00"},
                      NumberCase{"0", "2.5", "3"}, NumberCase{"0", "-2.5", "-3"},
                      NumberCase{"#######", "0", ""}, NumberCase{"0 'сом'", "15", "15 сом"},
                      NumberCase{"00000", "42", "00042"},
                      NumberCase{"0.00", "99999999999999.995", "100000000000000.00"}));

TEST_F(Formats, FloatsRoundAsTheyWereMeant) {
    // The double nearest 2.675 lies just below it, so rounding the binary value would give 2.67;
    // the expected 2.68 needs the short decimal form rounded instead.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 2.675), QStringLiteral("2.68"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1.005), QStringLiteral("1.01"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.####"), 0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1e-7), QStringLiteral("0.00"));
    EXPECT_EQ(FormatFloat(QStringLiteral(",0"), 1e12), QStringLiteral("1,000,000,000,000"));
}

TEST(FormatsInRussian, TakeTheLocalesSeparators) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The group separator is asked of the locale because the Russian one is a kind of no-break
    // space, easily mistaken for a plain one in a literal.
    EXPECT_EQ(FormatDecimalText(QStringLiteral(",0.00"), QStringLiteral("1234.5")),
              QStringLiteral("1") + QLocale().groupSeparator() + QStringLiteral("234,50"));
    QLocale::setDefault(saved);
}

TEST_F(Formats, DatesFollowTheirPattern) {
    const QDateTime t(QDate(2024, 3, 7), QTime(9, 5, 30));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy"), t), QStringLiteral("07.03.2024"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yy hh:nn"), t), QStringLiteral("07.03.24 09:05"));
    // After hh the letters mm mean minutes: 05 here, where the month would give 03.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:mm:ss"), t), QStringLiteral("09:05:30"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("d.m.yyyy 'г.'"), t), QStringLiteral("7.3.2024 г."));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy"), QDateTime()), QString());
}

TEST(SpreadsheetFormats, SayTheSameAsThePatterns) {
    EXPECT_EQ(SpreadsheetNumberFormat(""), QStringLiteral("General"));
    // A single section is written out as three, with the minus put into the negative one.
    EXPECT_EQ(SpreadsheetNumberFormat("0.00"), QStringLiteral("0.00;-0.00;0.00"));
    EXPECT_EQ(SpreadsheetNumberFormat("########0.00##"), QStringLiteral("0.00##;-0.00##;0.00##"));
    EXPECT_EQ(SpreadsheetNumberFormat(",0.00##;-,0.00##"),
              QStringLiteral("#,##0.00##;-#,##0.00##;#,##0.00##"));
    EXPECT_EQ(SpreadsheetNumberFormat("#,###"), QStringLiteral("#,###;-#,###;#,###"));
    EXPECT_EQ(SpreadsheetNumberFormat("0.00;(0.00);' '"), QStringLiteral("0.00;(0.00); "));
    EXPECT_EQ(SpreadsheetNumberFormat("0 'сом'"), QStringLiteral("0\" сом\";-0\" сом\";0\" сом\""));
    EXPECT_EQ(SpreadsheetNumberFormat("0.00", true), QStringLiteral("0.00;-0.00;"));
    EXPECT_EQ(SpreadsheetDateFormat(""), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(SpreadsheetDateFormat("dd/mm/yy hh:nn"), QStringLiteral("dd.mm.yy hh:mm"));
    // Letters inside quotes are kept, so this n stays n, while the nn above becomes mm.
    EXPECT_EQ(SpreadsheetDateFormat("d.m.yyyy 'г. n'"), QStringLiteral("d.m.yyyy \"г. n\""));
}
