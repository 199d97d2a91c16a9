/*
 * Tests the TmBtn widget by grabbing it into an image and comparing single pixels, or counts of
 * them, with the expected colours. The tests write the button's public fields directly and grab
 * again, because a grab paints the current state; hovering is imitated by sending enter and leave
 * events. The fixture gives the face and its selected state different colours, so one pixel tells
 * which of them was drawn. The remaining tests cover the constructor's defaults, the form a button
 * belongs to, and a click.
 */
#include "controls/mBtn.h"
#include "controls/ShippedIcons.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// A TColor keeps red in its low byte and blue in its high one, the reverse of the usual RGB
// notation: 0xFF0000 is blue and 0x00FFFF yellow.
constexpr TColor green = 0x00FF00;
constexpr TColor blue = 0xFF0000;
constexpr TColor yellow = 0x00FFFF;

// A grab renders the widget without showing it and paints anew each time, so no update() is needed
// after a field changes. Image and widget coordinates agree at a device pixel ratio of 1.
QColor sample(TmBtn& b, int x, int y) {
    return b.grab().toImage().pixelColor(x, y);
}

// sendEvent delivers at once, so the button's state has changed when this returns; the real mouse
// pointer plays no part.
void hover(TmBtn& b, bool inside) {
    if (inside) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&b, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(&b, &e);
    }
}

// A square of colour `inner` on a white ground: the ground is the overlay's transparent colour.
QImage overlayImage(int size, QColor inner) {
    // The format has no alpha channel, so the ground can be told from the picture only by its
    // colour.
    QImage im(size, size, QImage::Format_RGB32);
    im.fill(Qt::white);
    QPainter p(&im);
    // The margin of 2 keeps the corner pixel white, which is where the tests look for the ground.
    p.fillRect(2, 2, size - 4, size - 4, inner);
    return im;
}

// A button of 80 x 30 without a parent; (40, 15) is the middle of its face.
class ToolButton : public ::testing::Test {
protected:
    ToolButton() {
        btn.Color = green;
        btn.SelBackColor = blue;
        btn.resize(80, 30);
    }
    TmBtn btn;
};

} // namespace

TEST(TmBtnDefaults, AreThoseOfTheConstructor) {
    QWidget form;
    TmBtn b(&form);
    EXPECT_EQ(b.size(), QSize(65, 22));
    EXPECT_TRUE(b.Active());
    EXPECT_FALSE(b.Selected());
    EXPECT_FALSE(b.Down);
    EXPECT_EQ(b.Color, clBtnFace);
    EXPECT_EQ(b.FontColor, clWindowText);
    EXPECT_EQ(b.SelBackColor, clHighlightText);
    EXPECT_EQ(b.SelFontColor, clHighlight);
    EXPECT_EQ(ColorToQColor(b.SelBorderColor), QColor(225, 169, 0));
    EXPECT_EQ(b.RightImageIndex, -1);
    EXPECT_FALSE(b.RightImageActive);
    EXPECT_EQ(b.Form(), &form);
    // System colours are resolved through the application's palette, so the test compares with the
    // palette and not with a fixed value.
    EXPECT_EQ(ColorToQColor(clBtnFace), QGuiApplication::palette().color(QPalette::Button));
}

TEST(TmBtnDefaults, AnOwnerThatIsNoFormLeavesTheButtonWithoutOne) {
    QWidget form;
    QWidget panel(&form);
    TmBtn b(&panel);
    // The owner's own parents are not searched: the panel lies in a form, yet the button has none
    // until SetForm names it.
    EXPECT_EQ(b.Form(), nullptr);
    QScrollArea area;
    TmBtn c(&area);
    EXPECT_EQ(c.Form(), &area);
    b.SetForm(&form);
    EXPECT_EQ(b.Form(), &form);
    EXPECT_TRUE(b.Active());
}

TEST_F(ToolButton, PaintsItsColourTheBorderAndTheSelectedColourWhileHovered) {
    EXPECT_EQ(sample(btn, 40, 15), ColorToQColor(green));
    EXPECT_EQ(sample(btn, 1, 15), QColor(225, 169, 0));  // the rounded border's left edge
    EXPECT_EQ(sample(btn, 78, 15), QColor(225, 169, 0)); // and its right edge, R - 2

    hover(btn, true);
    EXPECT_TRUE(btn.Selected());
    EXPECT_EQ(sample(btn, 40, 15), ColorToQColor(blue));
    hover(btn, false);
    EXPECT_FALSE(btn.Selected());
    EXPECT_EQ(sample(btn, 40, 15), ColorToQColor(green));

    // The leave event has already ended the hovering, so the selected colour can now come only
    // from Down.
    btn.Down = true;
    EXPECT_EQ(sample(btn, 40, 15), ColorToQColor(blue));
}

TEST_F(ToolButton, WithoutBorderColourOnlyTheInnerFillIsDrawn) {
    btn.SelBorderColor = clNone;
    EXPECT_NE(sample(btn, 1, 15), QColor(225, 169, 0));
    // Column 1 shows neither the border colour nor the face colour: without a border the fill does
    // not reach that far out, though it covers column 3.
    EXPECT_NE(sample(btn, 1, 15), ColorToQColor(green));
    EXPECT_EQ(sample(btn, 3, 15), ColorToQColor(green));
    EXPECT_EQ(sample(btn, 40, 15), ColorToQColor(green));
}

TEST_F(ToolButton, DisabledShowsItsColourShadowTextAndAMonochromeGlyphEvenWhenHoveredOrDown) {
    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    // The temporary painter ends with this statement, before the image is handed on. The square
    // covers 4 to 11 both ways, so the glyph's centre is red and its corners white.
    QPainter(&glyph).fillRect(4, 4, 8, 8, Qt::red);
    btn.Glyph = glyph;
    btn.setText(QStringLiteral("Печать"));
    btn.setEnabled(false);
    btn.Down = true;
    hover(btn, true);
    // Being disabled outranks Down and hovering, both of which are set here.
    EXPECT_EQ(btn.FaceBrush(), ColorToQColor(green));
    EXPECT_EQ(btn.FaceFontColor(), ColorToQColor(clBtnShadow));

    const QImage im = btn.grab().toImage();
    const QRect g = btn.Face().glyphRect;
    ASSERT_FALSE(g.isEmpty());
    EXPECT_EQ(im.pixelColor(g.center()), QColor(Qt::black));     // the red square, now black
    EXPECT_EQ(im.pixelColor(g.topLeft()), ColorToQColor(green)); // the white ground takes the brush
    // Every pixel is checked, so a grey or reddish remainder of the original picture would fail
    // the test.
    for (int y = g.top(); y <= g.bottom(); ++y)
        for (int x = g.left(); x <= g.right(); ++x) {
            const QColor c = im.pixelColor(x, y);
            ASSERT_TRUE(c == QColor(Qt::black) || c == ColorToQColor(green)) << x << "," << y;
        }

    // The red returns without setting Glyph again, so painting the disabled look must leave the
    // stored picture unchanged.
    btn.setEnabled(true);
    EXPECT_EQ(btn.grab().toImage().pixelColor(g.center()), QColor(Qt::red));
}

TEST_F(ToolButton, TheGlyphsTransparentColourTakesTheBrush) {
    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    QPainter(&glyph).fillRect(4, 4, 8, 8, Qt::red);
    btn.Glyph = glyph;
    const QImage im = btn.grab().toImage();
    const QRect g = btn.Face().glyphRect;
    // (80 - 16) / 2 = 32 across and (30 - 16) / 2 = 7 down.
    EXPECT_EQ(g, edges(32, 7, 48, 23)); // an empty caption centres the glyph
    EXPECT_EQ(im.pixelColor(g.topLeft()), ColorToQColor(green));
    EXPECT_EQ(im.pixelColor(g.center()), QColor(Qt::red));
}

TEST_F(ToolButton, CaptionIsDrawnInTheFontColourOfTheState) {
    // Wide, heavy letters give enough pixels of the pure font colour. Antialiased edges are mixed
    // colours and are not counted, which is why the bound is low.
    btn.setText(QStringLiteral("ЖЖЖЖ"));
    btn.FontColor = yellow;
    auto count = [&](const QColor& c) {
        const QImage im = btn.grab().toImage();
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                n += im.pixelColor(x, y) == c;
        return n;
    };
    EXPECT_GT(count(ColorToQColor(yellow)), 10);
    btn.SelFontColor = 0x0000FF;
    hover(btn, true);
    EXPECT_EQ(count(ColorToQColor(yellow)), 0);
    EXPECT_GT(count(QColor(255, 0, 0)), 10);
}

TEST_F(ToolButton, InactiveLooksLikeAPlainButtonButKeepsItsOverlays) {
    TImageList images;
    images.Add(overlayImage(10, Qt::red));
    // The button is given the list's address, so the list has to live through the grabs that
    // follow.
    btn.Images = &images;
    btn.RightTopImageIndex = 0;
    btn.RightTopImageActive = true;
    btn.SetActive(false);
    const QImage im = btn.grab().toImage();
    EXPECT_NE(im.pixelColor(40, 15), ColorToQColor(green));
    // A right top overlay starts 3 from both edges: 80 - 10 - 3 = 67 across and 3 down. Adding 5
    // reads its middle.
    EXPECT_EQ(im.pixelColor(80 - 10 - 3 + 5, 3 + 5), QColor(Qt::red));
}

TEST_F(ToolButton, OverlaysSitInTheirPlacesWithTheirGroundTakingTheBrush) {
    TImageList images;
    images.Add(overlayImage(10, Qt::red));
    images.Add(overlayImage(8, Qt::blue));
    btn.resize(80, 40);
    btn.Images = &images;
    btn.LeftTopImageIndex = 0;
    btn.LeftTopImageActive = true;
    btn.RightBottomImageIndex = 0;
    btn.RightBottomImageActive = true;
    btn.RightImageIndex = 1;
    btn.RightImageActive = true;
    btn.TopImageIndex = 0; // stored, never drawn
    btn.TopImageActive = true;
    const QImage im = btn.grab().toImage();

    EXPECT_EQ(im.pixelColor(3 + 5, 3 + 5), QColor(Qt::red));
    EXPECT_EQ(im.pixelColor(3, 3), ColorToQColor(green)); // the white ground
    EXPECT_EQ(im.pixelColor(80 - 10 - 3 + 5, 40 - 10 - 3 + 5), QColor(Qt::red));
    // Right: the image at (R - W - 2, round(B/2) - round(W/2)), a border-coloured line at R - W - 3.
    EXPECT_EQ(im.pixelColor(80 - 8 - 2 + 4, 20 - 4 + 4), QColor(Qt::blue));
    EXPECT_EQ(im.pixelColor(80 - 8 - 3, 10), QColor(225, 169, 0));
    EXPECT_EQ(im.pixelColor(80 - 8 - 3, 2), QColor(225, 169, 0));
    // This x is 69, one pixel before the image, which starts at 70.
    EXPECT_NE(im.pixelColor(80 - 8 - 3, 38), QColor(225, 169, 0)); // the line ends before B - 2
    // Nothing at the top middle.
    EXPECT_EQ(im.pixelColor(40, 8), ColorToQColor(green));
}

TEST_F(ToolButton, ABadOverlayIndexDrawsNothingAndTakesNoRoom) {
    TImageList images;
    images.Add(overlayImage(10, Qt::red));
    btn.Images = &images;
    btn.RightImageIndex = 5;
    btn.RightImageActive = true;
    btn.setText(QStringLiteral("Ок"));
    // Only index 0 exists. The text keeps its full width up to 78, so room is taken for an image
    // that is found, not for the Active flag alone.
    EXPECT_EQ(btn.Face().textRect, edges(2, 2, 78, 28));
    EXPECT_EQ(sample(btn, 75, 15), ColorToQColor(green));
    btn.Images = nullptr;
    EXPECT_EQ(sample(btn, 75, 15), ColorToQColor(green));
}

TEST_F(ToolButton, AClickIsAClick) {
    btn.show();
    // The spy counts only what is emitted after it was made, so it has to precede the click.
    QSignalSpy clicked(&btn, &QAbstractButton::clicked);
    QTest::mouseClick(&btn, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

// The button paints its Glyph, not a QIcon: the program's own pictures reach it as a glyph.
TEST_F(ToolButton, AShippedGlyphIsPainted) {
    btn.resize(50, 50);
    for (ShippedIcon kind : {ShippedIcon::Reload, ShippedIcon::Close}) {
        btn.Glyph = shippedGlyph(kind, 32);
        const QImage im = btn.grab().toImage();
        const QRect g = btn.Face().glyphRect;
        ASSERT_FALSE(g.isEmpty());
        // The caption is empty, so a pixel in the glyph's rectangle that is not green comes from
        // the picture. The count shows that something was painted, whatever its shape.
        int drawn = 0;
        for (int y = g.top(); y <= g.bottom(); ++y)
            for (int x = g.left(); x <= g.right(); ++x)
                drawn += im.pixelColor(x, y) != ColorToQColor(green);
        EXPECT_GT(drawn, 20);
    }
}
