/*
 * Checks helpers that place and fit text, tint colours, convert between pixels and millimetres and
 * test points against a rectangle. The tests do not depend on each other. Expected positions and
 * sizes are measured with the font at hand, so they hold whatever its real widths are. Exact
 * halves go to the even neighbour throughout. Fonts and the palette need a QGuiApplication to
 * exist before the tests run.
 */
#include "runtime/ZelmLibCanvas.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

using namespace zelm;

TEST(ZelmLibCanvas, TextPlacedInARectangle) {
    const QFontMetrics fm{QFont("DejaVu Sans", 10)};
    const QString text = QStringLiteral("Итого");
    const int width = fm.horizontalAdvance(text);
    // Alignment 0 is left, 1 right and 2 centre. With 60 pixels free and a left edge at 10 they
    // give 10, 10 + 60 = 70 and 10 + 30 = 40.
    const QRect rect(10, 0, width + 60, 20); // 60 pixels free
    EXPECT_EQ(TextLeftInRect(fm, rect, text, 0), 10);
    EXPECT_EQ(TextLeftInRect(fm, rect, text, 1), 70);
    EXPECT_EQ(TextLeftInRect(fm, rect, text, 2), 40);
    EXPECT_EQ(TextLeftInRect(fm, QRect(0, 0, width + 5, 20), text, 2), 2); // 2.5, halves to even
    EXPECT_EQ(TextLeftInRect(fm, QRect(0, 0, width + 7, 20), text, 2), 4); // 3.5
}

TEST(ZelmLibCanvas, FontFittedToARectangle) {
    QImage image(400, 200, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setFont(QFont("DejaVu Sans", 20));
    const QString text = QStringLiteral("Счёт-фактура № 15");
    // Measures for the image, as the painter does, so that both use the same resolution.
    auto widthAt = [&](int size) {
        QFont f("DejaVu Sans");
        f.setPointSize(size);
        return QFontMetrics(f, &image).horizontalAdvance(text);
    };
    // If sizes 8 and 9 were equally wide, a rectangle as wide as size 8 would not single out 8
    // below.
    ASSERT_LT(widthAt(8), widthAt(9));

    // The search starts from the size passed in, 12, not from the painter's 20, and leaves the
    // size it found in the painter's font.
    EXPECT_EQ(FitFontSize(painter, QRect(0, 0, 1000, 1000), 12, text), 12);
    EXPECT_EQ(painter.font().pointSize(), 12);
    // An exact fit is enough: the size goes down from 12 and stops at 8, whose width equals the
    // rectangle's.
    EXPECT_EQ(FitFontSize(painter, QRect(0, 0, widthAt(8), 1000), 12, text), 8);
    EXPECT_EQ(painter.font().pointSize(), 8);
    EXPECT_EQ(FitFontSize(painter, QRect(0, 0, 1, 1), 12, text), 2);
    EXPECT_EQ(FitFontSize(painter, QRect(0, 0, 1000, 1), 12, text), 2); // too low only
    EXPECT_EQ(FitFontSize(painter, QRect(0, 0, 1, 1), 1, text), 1);     // stops at once at 2 or less

    // When nothing fits, the search ends one above the minimum: 3 gives 4. A start already at the
    // minimum is kept, and a negative minimum still ends at 1, because a font's point size has to
    // be positive.
    EXPECT_EQ(FitFontSizeMin(painter, QRect(0, 0, 1, 1), 12, text, 3), 4);
    EXPECT_EQ(painter.font().pointSize(), 4);
    EXPECT_EQ(FitFontSizeMin(painter, QRect(0, 0, widthAt(8), 1000), 12, text, 3), 8);
    EXPECT_EQ(FitFontSizeMin(painter, QRect(0, 0, 1, 1), 3, text, 3), 3);
    EXPECT_EQ(FitFontSizeMin(painter, QRect(0, 0, 1, 1), 12, text, -5), 1);
}

TEST(ZelmLibCanvas, ColoursTintedTowardsWhite) {
    struct Case {
        std::int32_t colour;
        int percent;
        std::int32_t tinted;
    };
    // Each byte moves by the percentage of its distance to 255. For 0x02 at 50 that is 2 + 126.5 =
    // 128.5, rounded to 128, or 0x80. Percentages below 0 act as 0 and those above 100 as 100.
    const Case cases[] = {
        {0x000000, 50, 0x808080}, // 127.5 halves to 128
        {0x020202, 50, 0x808080}, // 128.5 halves to 128
        {0x030303, 50, 0x818181}, // 129
        {0x0000FF, 50, 0x8080FF}, // red stays the low byte
        {0x123456, 0, 0x123456},   {0x123456, 100, 0xFFFFFF}, {0xFFFFFF, 37, 0xFFFFFF},
        {0x123456, -10, 0x123456}, {0x123456, 150, 0xFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TintColor(c.colour, c.percent), c.tinted)
            << std::hex << c.colour << " " << std::dec << c.percent;

    // A colour number holds blue, green and red from the high byte down, so 0x563412 has red 0x12
    // and blue 0x56.
    EXPECT_EQ(GetRGB(0x00563412), QColor(0x12, 0x34, 0x56));

    // System colours follow the palette in force at the call.
    const QPalette saved = QGuiApplication::palette();
    // The palette belongs to the whole application, so the saved one has to be put back at the
    // end, or later tests would see these colours.
    QPalette palette = saved;
    palette.setColor(QPalette::Button, QColor(200, 100, 50));
    QGuiApplication::setPalette(palette);
    // Both encodings name the same system colour and have to be resolved before tinting. 200, 100,
    // 50 is C8, 64, 32 in hexadecimal, hence 0x3264C8 with red in the low byte.
    for (const std::uint32_t encoded : {0x8000000Fu, 0xFF00000Fu}) {
        const auto clBtnFace = static_cast<std::int32_t>(encoded);
        EXPECT_EQ(GetRGB(clBtnFace), QColor(200, 100, 50));
        EXPECT_EQ(TintColor(clBtnFace, 0), 0x3264C8);
        EXPECT_EQ(TintColor(clBtnFace, 100), 0xFFFFFF);
    }
    QGuiApplication::setPalette(saved);
}

TEST(ZelmLibCanvas, PixelsAndMillimetres) {
    QImage image(10, 10, QImage::Format_ARGB32);
    image.setDotsPerMeterX(5000);  // 127 dpi: 5 pixels a millimetre
    image.setDotsPerMeterY(10000); // 254 dpi: 10
    EXPECT_EQ(PixelsToMmX(image, 50), 10);
    EXPECT_EQ(PixelsToMmX(image, 12), 2);
    EXPECT_EQ(PixelsToMmY(image, 25), 2);   // 2.5 halves to 2
    EXPECT_EQ(PixelsToMmY(image, 35), 4);   // 3.5 to 4
    EXPECT_EQ(MmToPixelsX(image, 2.5), 12); // 12.5 to 12
    EXPECT_EQ(MmToPixelsX(image, 2.7), 14); // 13.5 to 14
    EXPECT_EQ(MmToPixelsY(image, 1.5), 15);
}

TEST(ZelmLibCanvas, PointsOnTheEdgesAreInside) {
    const QRect rect(10, 20, 100, 50); // x 10..109, y 20..69
    for (const QPoint p : {QPoint(10, 20), QPoint(109, 20), QPoint(10, 69), QPoint(109, 69), QPoint(50, 40)})
        EXPECT_TRUE(PointInRect(rect, p.x(), p.y())) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(9, 20), QPoint(110, 20), QPoint(10, 19), QPoint(10, 70)})
        EXPECT_FALSE(PointInRect(rect, p.x(), p.y())) << p.x() << "," << p.y();
}
