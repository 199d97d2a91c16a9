/*
 * Checks the helpers behind a button's caption: breaking a text by a character count, estimating
 * how many characters fit a width, and shrinking a font until its lines fit a height. The pixel
 * sizes come from the font's metrics at run time, so the expectations hold at different screen
 * resolutions.
 */
#include "controls/mBtnText.h"

#include <QFont>
#include <gtest/gtest.h>

using namespace zelm;

// max counts characters, not pixels. A break character stays at the end of its line, so the lines
// put together give the text back.
struct WrapCase {
    const char* text;
    int max;
    QStringList lines;
};

class WrapText_ : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapText_, BreaksAfterTheLastBreakCharacterBeforeTheLimit) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(WrapTextLines(QString::fromUtf8(c.text), c.max), c.lines);
    EXPECT_EQ(WrapText(QString::fromUtf8(c.text), c.max), c.lines.join(u'\n'));
}

// At a limit of 5, "ab cdefghijk" first goes back to its space, giving "ab "; the rest has no
// break and is cut into "cdefg" and "hijk".
INSTANTIATE_TEST_SUITE_P(Cases, WrapText_,
                         ::testing::Values(WrapCase{"", 5, {}}, WrapCase{"Сохранить", 20, {"Сохранить"}},
                                           WrapCase{"Hello world again", 8, {"Hello ", "world ", "again"}},
                                           // A run without break characters is cut hard at the limit.
                                           WrapCase{"abcdefghij", 4, {"abcd", "efgh", "ij"}},
                                           WrapCase{"Итого,всего.конец", 8, {"Итого,", "всего.", "конец"}},
                                           WrapCase{"ab cdefghijk", 5, {"ab ", "cdefg", "hijk"}},
                                           // No count at all: nothing can reach it, the caption stays whole.
                                           WrapCase{"one two", 0, {"one two"}}));

TEST(CharsInWidth, CountsLettersOAndGivesOneLessAboveFive) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    const QFontMetrics fm(font);
    EXPECT_EQ(CharsInWidth(fm, 10, 10), 0);
    // A width above zero gives at least 1, even if no letter fits.
    EXPECT_EQ(CharsInWidth(fm, 0, 1), 1);
    const int three = fm.horizontalAdvance(QStringLiteral("ooo"));
    EXPECT_EQ(CharsInWidth(fm, 0, three), 3);
    const int ten = fm.horizontalAdvance(QStringLiteral("oooooooooo"));
    EXPECT_EQ(CharsInWidth(fm, 0, ten), 9);
}

TEST(FitLinesFontSize, KeepsAFittingSizeAndNeverGoesBelowFour) {
    QFont font(QStringLiteral("DejaVu Sans"));
    const int h12 = [&] {
        QFont f = font;
        f.setPointSize(12);
        return QFontMetrics(f).height();
    }();
    EXPECT_EQ(FitLinesFontSize(font, QRect(0, 0, 100, 2 * h12), 12, 2, 3), 12);
    EXPECT_EQ(font.pointSize(), 12);
    // Five lines cannot fit 3 pixels at any size, so the search stops at 4 and leaves the font
    // there.
    EXPECT_EQ(FitLinesFontSize(font, QRect(0, 0, 100, 3), 12, 5, 3), 4);
    EXPECT_EQ(font.pointSize(), 4);
    // One pixel short for two lines of 12 points.
    const int smaller = FitLinesFontSize(font, QRect(0, 0, 100, 2 * h12 - 1), 12, 2, 3);
    EXPECT_LT(smaller, 12);
    EXPECT_LE(QFontMetrics(font).height() * 2, 2 * h12 - 1);
}
