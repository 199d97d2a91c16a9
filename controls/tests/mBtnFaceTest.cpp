/*
 * Checks the geometry of a button face as LayoutBtnFace and LayoutBtnFaceOlder compute it: where
 * glyph and caption go, how the caption breaks into lines and what font size is left. Each test
 * fills a BtnFaceInput through one helper and compares the returned BtnFace, so no widget is
 * painted. Expected rectangles are written with edges(left, top, right, bottom), right and bottom
 * exclusive, while QRect::bottom() is inclusive; hence the "+ 1" in some checks. Where a result
 * depends on the font, the expectation is worked out from QFontMetrics.
 */
#include "controls/mBtnFace.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// The same font serves the layouts and the expected metrics, so both measure alike. Its 9 points
// are also the size the shrinking tests compare with.
QFont buttonFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(9);
    return f;
}

// The client area starts at (0, 0), so expected edges are plain button coordinates. A rightOverlay
// of -1 means there is no overlay on the right.
BtnFaceInput input(QSize button, const QString& caption, QSize glyph, TButtonLayout layout,
                   int rightOverlay = -1) {
    BtnFaceInput in;
    in.client = QRect(QPoint(0, 0), button);
    in.caption = caption;
    in.glyph = glyph;
    in.layout = layout;
    in.rightOverlayWidth = rightOverlay;
    in.font = buttonFont();
    return in;
}

// One row of the placement table; the name goes into the failure message and, adapted, into the
// test's name.
struct PlaceCase {
    const char* name;
    TButtonLayout layout;
    bool glyph;
    QString caption;
    int rightOverlay;
    QRect glyphRect; // edges(...) of the rule
    QRect textRect;
    // False in the rows where a caption stands beside a left or right glyph, true in the others.
    bool centred;
};

} // namespace

class NewerPlacement : public ::testing::TestWithParam<PlaceCase> {};

// A 100 x 40 button with a 16 x 16 glyph: every case of the placement table.
TEST_P(NewerPlacement, FollowsTheTable) {
    const PlaceCase& c = GetParam();
    // A row without a glyph passes QSize(), which is -1 x -1 and not 0 x 0; the layout has to
    // treat it as no glyph.
    const BtnFace face = LayoutBtnFace(
        input(QSize(100, 40), c.caption, c.glyph ? QSize(16, 16) : QSize(), c.layout, c.rightOverlay));
    EXPECT_EQ(face.glyphRect, c.glyphRect) << c.name;
    // A null textRect in the row means that no caption is expected: then the lines must be empty,
    // and the text rectangle is not compared.
    if (!c.textRect.isNull())
        EXPECT_EQ(face.textRect, c.textRect) << c.name;
    else
        EXPECT_TRUE(face.lines.isEmpty()) << c.name;
    EXPECT_EQ(face.centred, c.centred) << c.name;
}

// A lone 16 pixel glyph starts at (100 - 16) / 2 = 42 and (40 - 16) / 2 = 12. An overlay of 10
// leaves 100 - 12 = 88, so the glyph moves to (88 - 16) / 2 = 36. A left glyph keeps the same 12
// from the left edge as from the top, and its caption begins 12 after it: 12 + 16 + 12 = 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewerPlacement,
    ::testing::Values(PlaceCase{"no glyph", TButtonLayout::blGlyphLeft, false, "Ок", -1, QRect(),
                                edges(2, 2, 98, 38), true},
                      PlaceCase{"empty caption", TButtonLayout::blGlyphRight, true, "", -1,
                                edges(42, 12, 58, 28), QRect(), true},
                      PlaceCase{"left", TButtonLayout::blGlyphLeft, true, "Ок", -1, edges(12, 12, 28, 28),
                                edges(40, 1, 98, 39), false},
                      PlaceCase{"right", TButtonLayout::blGlyphRight, true, "Ок", -1, edges(72, 12, 88, 28),
                                edges(5, 3, 85, 37), false},
                      // The top glyph is drawn 2 pixels narrower and lower than its size.
                      PlaceCase{"top", TButtonLayout::blGlyphTop, true, "Ок", -1, edges(42, 3, 56, 17),
                                edges(2, 19, 98, 39), true},
                      // The bottom glyph's top is the bottom less its width.
                      PlaceCase{"bottom", TButtonLayout::blGlyphBottom, true, "Ок", -1, edges(42, 21, 58, 37),
                                edges(2, 2, 98, 19), true},
                      // The right overlay (10 wide) takes its width plus 2 from the room.
                      PlaceCase{"left, overlay", TButtonLayout::blGlyphLeft, true, "Ок", 10,
                                edges(12, 12, 28, 28), edges(40, 1, 86, 39), false},
                      PlaceCase{"no glyph, overlay", TButtonLayout::blGlyphLeft, false, "Ок", 10, QRect(),
                                edges(2, 2, 86, 38), true},
                      PlaceCase{"empty caption, overlay", TButtonLayout::blGlyphLeft, true, "", 10,
                                edges(36, 12, 52, 28), QRect(), true},
                      // ... except for the bottom glyph, centred on the whole button.
                      PlaceCase{"bottom, overlay", TButtonLayout::blGlyphBottom, true, "Ок", 10,
                                edges(42, 21, 58, 37), edges(2, 2, 86, 19), true}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores here, and the results must differ
        // from each other: "left, overlay" becomes "left__overlay".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(NewerFace, OneLineIsSingleLineOutputInTheWholeRectangle) {
    const BtnFace face =
        LayoutBtnFace(input(QSize(100, 40), "Сохранить", QSize(), TButtonLayout::blGlyphLeft));
    EXPECT_EQ(face.lines, QStringList{"Сохранить"});
    // A single line keeps the whole rectangle, 2 in from each edge; several lines that fit get one
    // of their own height, as the next test shows.
    EXPECT_TRUE(face.singleLine);
    EXPECT_EQ(face.textRect, edges(2, 2, 98, 38));
}

TEST(NewerFace, SeveralLinesThatFitAreCentredAsABlock) {
    const QFont f = buttonFont();
    QFont work(f.family());
    work.setPointSize(f.pointSize());
    const int lh = QFontMetrics(work).height();
    const QString caption = QStringLiteral("Новая карточка товара");

    // No glyph: the block is centred on half the text bottom.
    BtnFace face = LayoutBtnFace(input(QSize(60, 120), caption, QSize(), TButtonLayout::blGlyphLeft));
    // The rules for a block hold from two lines on, so the test stops here if the caption did not
    // wrap.
    ASSERT_GE(face.lines.size(), 2);
    EXPECT_FALSE(face.singleLine);
    int total = lh * int(face.lines.size());
    // The text bottom is 120 - 2 = 118. Three lines of 15 make 45, and the top is 59 - 22 = 37.
    // The two halves are rounded down separately; (118 - 45) / 2 would give 36.
    EXPECT_EQ(face.textRect.top(), 118 / 2 - total / 2);
    EXPECT_EQ(face.textRect.bottom() + 1, 118 / 2 - total / 2 + total);

    // Glyph on the left (its margin is as wide as it is high): centred on the button.
    face = LayoutBtnFace(input(QSize(200, 120), caption, QSize(16, 16), TButtonLayout::blGlyphLeft));
    ASSERT_GE(face.lines.size(), 2);
    total = lh * int(face.lines.size());
    EXPECT_EQ(face.textRect.top(), 120 / 2 - total / 2);
    EXPECT_EQ(face.textRect.bottom() + 1, 120 / 2 - total / 2 + total);

    // Glyph on top: only the top moves.
    face = LayoutBtnFace(input(QSize(60, 120), caption, QSize(16, 16), TButtonLayout::blGlyphTop));
    ASSERT_GE(face.lines.size(), 2);
    total = lh * int(face.lines.size());
    // The middle of the block is 52 + 16 + 3 = 71, so three lines of 15 start at 71 - 22 = 49. The
    // bottom does not follow the lines but stays 1 above the button's edge.
    EXPECT_EQ(face.textRect.top(), (120 - 16) / 2 + 16 + 3 - total / 2);
    EXPECT_EQ(face.textRect.bottom() + 1, 120 - 1);
}

TEST(NewerFace, LinesTooTallShrinkTheFontOnlyWithSizeFont) {
    BtnFaceInput in = input(QSize(40, 22), QStringLiteral("Очень длинная надпись кнопки"), QSize(),
                            TButtonLayout::blGlyphLeft);
    BtnFace face = LayoutBtnFace(in);
    ASSERT_GE(face.lines.size(), 2);
    EXPECT_EQ(face.fontSize, 9);
    // The lines are higher than the 18 pixels from 2 to 20, so the text keeps the full rectangle
    // and is not centred as a block.
    EXPECT_EQ(face.textRect, edges(2, 2, 38, 20));

    in.sizeFont = true;
    face = LayoutBtnFace(in);
    // The exact size depends on the font's metrics, so only its limits are checked: below the
    // starting 9, not below 4.
    EXPECT_LT(face.fontSize, 9);
    EXPECT_GE(face.fontSize, 4);
}

TEST(OlderFace, CaptionBesideALeftGlyphWhenBothFit) {
    const QFontMetrics fm(buttonFont());
    const int tw = fm.horizontalAdvance(QStringLiteral("Ок"));
    const int th = fm.height();
    const BtnFace face =
        LayoutBtnFaceOlder(input(QSize(100, 40), "Ок", QSize(16, 16), TButtonLayout::blGlyphLeft));
    // Glyph and caption are centred together. For a caption 14 wide the glyph starts at (100 - 14
    // - 16) / 2 = 35 and the text directly after it at 51, with a rectangle that runs on to the
    // button's right and bottom edges.
    const int gl = (100 - tw - 16) / 2;
    EXPECT_EQ(face.glyphRect, edges(gl, 12, gl + 16, 28));
    EXPECT_EQ(face.textRect, edges(gl + 16, (40 - th) / 2, 100, 40));
    EXPECT_EQ(face.lines, QStringList{"Ок"});
    EXPECT_TRUE(face.centred);
    // Unlike the newer layout, this one does not report a lone line as single-line.
    EXPECT_FALSE(face.singleLine);
}

TEST(OlderFace, ALeftGlyphThatLeavesNoRoomGoesFiveFromTheEdgeAndTheCaptionWraps) {
    const QString caption = QStringLiteral("Готовая продукция");
    const QFontMetrics fm(buttonFont());
    const BtnFace face =
        LayoutBtnFaceOlder(input(QSize(70, 60), caption, QSize(16, 16), TButtonLayout::blGlyphLeft));
    EXPECT_EQ(face.glyphRect, edges(5, 22, 21, 38));
    ASSERT_GE(face.lines.size(), 2);
    // The caption starts 3 after the glyph, 5 + 16 + 3 = 24, and ends 3 before the right and
    // bottom edges. Only its top depends on the number of lines.
    EXPECT_EQ(face.textRect, edges(24, (60 - fm.height() * int(face.lines.size())) / 2, 67, 57));
}

TEST(OlderFace, GlyphOnTopWithTheCaptionBelowIt) {
    const QFontMetrics fm(buttonFont());
    const int th = fm.height();
    const BtnFace face =
        LayoutBtnFaceOlder(input(QSize(100, 60), "Ок", QSize(16, 16), TButtonLayout::blGlyphTop));
    // Glyph and text are centred as one column without counting the gap of 2 between them. For a
    // text 15 high the top is 30 - 31 / 2 = 15, and the text starts at 15 + 16 + 2 = 33.
    const int top = 60 / 2 - (16 + th) / 2;
    EXPECT_EQ(face.glyphRect, edges(42, top, 58, top + 16));
    EXPECT_EQ(face.textRect, edges(3, top + 16 + 2, 97, top + 16 + 2 + th));
}

TEST(OlderFace, SizeFontFitsTheCaptionIntoTheFinalRectangle) {
    BtnFaceInput in =
        input(QSize(50, 22), QStringLiteral("Расходная накладная"), QSize(), TButtonLayout::blGlyphLeft);
    in.sizeFont = true;
    const BtnFace face = LayoutBtnFaceOlder(in);
    // The caption comes back as one unbroken entry; it is the font that gives way.
    EXPECT_EQ(face.lines, QStringList{in.caption});
    EXPECT_LT(face.fontSize, 9);
    EXPECT_GE(face.fontSize, 4);
}

TEST(NewerFace, OneLineTooLongForItsRectangleEndsInAnEllipsis) {
    // Wide letters: the character count measured in "o" lets them through as one line.
    const BtnFace face =
        LayoutBtnFace(input(QSize(60, 22), QStringLiteral("ЖЖЖЖЖЖЖ"), QSize(), TButtonLayout::blGlyphLeft));
    ASSERT_EQ(face.lines.size(), 1);
    EXPECT_TRUE(face.lines.first().endsWith(QChar(0x2026))) << face.lines.first().toStdString();
    // sizeFont is off, so the font is still buttonFont() and its metrics can measure the shortened
    // line.
    EXPECT_LE(QFontMetrics(buttonFont()).horizontalAdvance(face.lines.first()), face.textRect.width());
}
