#include "controls/TColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace zelm;

TEST(ColorToQColor, ReadsBlueGreenRedSystemColoursAndNoColour) {
    EXPECT_EQ(ColorToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(0xB3FFFF), QColor(255, 255, 0xB3));
    EXPECT_FALSE(ColorToQColor(clNone).isValid());
    EXPECT_FALSE(ColorToQColor(clDefault).isValid());
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    EXPECT_EQ(ColorToQColor(clBtnFace), face);
    EXPECT_EQ(ColorToQColor(-16777201), face); // clBtnFace as the schemes store it
    EXPECT_EQ(ColorToQColor(static_cast<TColor>(0x8000000F)), face);
    // Out of range: an unknown system colour is black, other high bytes are ignored.
    EXPECT_EQ(ColorToQColor(systemColor(0x7F)), QColor(0, 0, 0));
    EXPECT_EQ(ColorToQColor(0x12345678), QColor(0x78, 0x56, 0x34));
}
