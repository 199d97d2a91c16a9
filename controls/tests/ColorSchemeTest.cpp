// A colour scheme on tool buttons and tool panels: what the scheme sets, what it leaves as the form made
// it, and the panel coloured after its named button, checked on the painted pixels.
#include "controls/ColorScheme.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/tests/FDataSetFixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace zelm::test {
namespace {

// TColor holds red in its low byte and blue in its high one: 0x800000 is blue at 128, and 0x0080FF
// is red 255 with green 128.
constexpr TColor green = 0x00FF00;
constexpr TColor navy = 0x800000;
constexpr TColor orange = 0x0080FF;

// Renders the widget off screen, so the tests check what is painted without showing a window.
QColor sample(QWidget& w, int x, int y) {
    return w.grab().toImage().pixelColor(x, y);
}

// Delivers the enter event directly, so the hover look needs neither a real pointer nor a visible
// button.
void hover(TmBtn& b) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &e);
}

// Halfway to white, halves to the even value.
QColor halfway(const QColor& c) {
    // nearbyint rounds a half to the even number in the default rounding mode: 0 gives 127.5 and
    // so 128, while 2 gives 128.5 and also 128.
    auto h = [](int v) { return int(std::nearbyint(v + (255 - v) / 2.0)); };
    return QColor(h(c.red()), h(c.green()), h(c.blue()));
}

QImage glyph() {
    QImage im(12, 12, QImage::Format_RGB32);
    im.fill(Qt::white);
    // The painter is a temporary that ends with this statement, before the image is returned. The
    // red square covers the centre, where a later test samples it.
    QPainter(&im).fillRect(3, 3, 6, 6, Qt::red);
    return im;
}

// A scheme whose button fields are all set.
mColor buttonScheme() {
    mColor c;
    c.BtnColor = green;
    c.BtnSelColor = navy;
    c.BtnSelFontColor = orange;
    c.BtnBorderColor = 0x0000FF;
    c.BtnFontName = QStringLiteral("Cambria");
    c.BtnFontSize = 14;
    c.BtnFontColor = 0x00FFFF;
    // 2 is italic and 4 is underline, so bold and strikeout must come out off.
    c.BtnStyle = 2 | 4;
    return c;
}

TEST(ApplyBtnColor, DressesFaceHoverBorderAndFont) {
    TmBtn b;
    b.resize(80, 30);
    ApplyBtnColor(&b, buttonScheme());
    EXPECT_EQ(b.Color, green);
    EXPECT_EQ(b.FontColor, 0x00FFFF);
    EXPECT_EQ(b.SelBorderColor, 0x0000FF);
    EXPECT_EQ(b.font().family(), "Cambria");
    EXPECT_EQ(b.font().pointSize(), 14);
    EXPECT_FALSE(b.font().bold());
    EXPECT_TRUE(b.font().italic());
    EXPECT_TRUE(b.font().underline());
    EXPECT_FALSE(b.font().strikeOut());
    // With no caption or glyph, a point well inside the button shows the bare face; the one at x =
    // 1 falls on the border.
    EXPECT_EQ(sample(b, 10, 10), ColorToQColor(green));
    EXPECT_EQ(sample(b, 1, 15), ColorToQColor(0x0000FF)); // the border
    hover(b);
    EXPECT_EQ(sample(b, 10, 10), ColorToQColor(navy));
    // There is no caption to sample, so the hover font colour is asked for instead of being read
    // from pixels.
    EXPECT_EQ(b.FaceFontColor(), ColorToQColor(orange));
}

TEST(ApplyBtnColor, ZeroFieldsKeepTheFormsValuesButTheStyleIsAlwaysSet) {
    TmBtn b;
    // Every value set from here on differs from what a scheme would bring, so an overwritten one
    // shows up.
    QFont designed(QStringLiteral("DejaVu Serif"), 9);
    designed.setBold(true);
    designed.setStrikeOut(true);
    b.setFont(designed);
    b.Color = orange;
    b.FontColor = navy;
    b.SelBorderColor = clNone;
    const TColor selBack = b.SelBackColor, selFont = b.SelFontColor;
    mColor none;
    // An empty name counts as unset, as zero does for the numbers.
    none.BtnFontName.clear();
    ApplyBtnColor(&b, none);
    EXPECT_EQ(b.Color, orange);
    EXPECT_EQ(b.FontColor, navy);
    EXPECT_EQ(b.SelBorderColor, clNone);
    EXPECT_EQ(b.SelBackColor, selBack);
    EXPECT_EQ(b.SelFontColor, selFont);
    EXPECT_EQ(b.font().family(), "DejaVu Serif");
    EXPECT_EQ(b.font().pointSize(), 9);
    EXPECT_FALSE(b.font().bold()) << "style 0 removes the designer's bold";
    EXPECT_FALSE(b.font().strikeOut());

    // Only the low byte is the style; a size below 1 is no size.
    none.BtnStyle = 0x100 | 1 | 8;
    none.BtnFontSize = -12;
    ApplyBtnColor(&b, none);
    // 1 is bold and 8 is strikeout; the 0x100 bit must not reach the font.
    EXPECT_TRUE(b.font().bold());
    EXPECT_TRUE(b.font().strikeOut());
    EXPECT_FALSE(b.font().italic());
    EXPECT_EQ(b.font().pointSize(), 9);
    // A null button must be accepted and do nothing.
    ApplyBtnColor(nullptr, none);
}

TEST(ApplyBtnColor, IconLayoutPlacesTheGlyphOrLeavesItAsDesigned) {
    struct Case {
        int layout;
        TButtonLayout expected;
    };
    // The button is designed with its glyph on the right. 0, 5 and -1 are no layout and must leave
    // it there, while 1, 3 and 4 move it to the top, bottom and left.
    const Case cases[] = {
        {0, TButtonLayout::blGlyphRight}, {5, TButtonLayout::blGlyphRight}, {-1, TButtonLayout::blGlyphRight},
        {1, TButtonLayout::blGlyphTop},   {2, TButtonLayout::blGlyphRight}, {3, TButtonLayout::blGlyphBottom},
        {4, TButtonLayout::blGlyphLeft},
    };
    for (const Case& c : cases) {
        TmBtn b;
        b.resize(90, 50);
        b.setText(QStringLiteral("Печать"));
        b.Glyph = glyph();
        b.Layout = TButtonLayout::blGlyphRight;
        mColor scheme;
        scheme.IconLayout = c.layout;
        ApplyBtnColor(&b, scheme);
        EXPECT_EQ(b.Layout, c.expected) << c.layout;
    }
    // 1: the glyph above the caption, as painted.
    TmBtn b;
    b.resize(90, 50);
    b.setText(QStringLiteral("Печать"));
    b.Glyph = glyph();
    mColor top;
    top.IconLayout = 1;
    ApplyBtnColor(&b, top);
    const BtnFace face = b.Face();
    // Strictly less: the glyph and the caption may not share a row of pixels.
    EXPECT_LT(face.glyphRect.bottom(), face.textRect.top());
    EXPECT_EQ(b.grab().toImage().pixelColor(face.glyphRect.center()), QColor(Qt::red));
}

TEST(ApplyBtnColor, ColourNumbersOutOfRangePaintWithoutFailing) {
    // A negative number, the largest int, a system colour with a high index and the two special
    // values. The test asks for a painted image, not for a particular colour.
    for (TColor odd : {TColor(-5), TColor(0x7FFFFFFF), systemColor(0xFF), clNone, clDefault}) {
        TmBtn b;
        b.resize(60, 24);
        mColor scheme;
        scheme.BtnColor = odd;
        scheme.BtnSelColor = odd;
        scheme.BtnFontColor = odd;
        ApplyBtnColor(&b, scheme);
        EXPECT_FALSE(b.grab().toImage().isNull()) << odd;
    }
}

TEST(ApplyPanelColor, DressesTheButtonsOnThePanelAndTintsThePanelAfterTheNamedOne) {
    QFrame panel;
    panel.resize(300, 40);
    TmBtn first(&panel), second(&panel);
    second.move(100, 0);
    QFrame inner(&panel);
    inner.setGeometry(200, 0, 100, 40);
    // A grandchild of the panel, which the panel's pass over its buttons must leave out.
    TmBtn nested(&inner);
    mColor scheme = buttonScheme();
    ApplyPanelColor(&panel, scheme, &second);
    EXPECT_EQ(first.Color, green);
    EXPECT_EQ(second.Color, green);
    EXPECT_EQ(nested.Color, clBtnFace) << "only buttons placed directly on the panel";
    // The tint is half way to white from the named button's new colour: green (0, 255, 0) gives
    // (128, 255, 128). The point lies below the buttons, on the panel's own surface.
    EXPECT_EQ(sample(panel, 80, 35), QColor(128, 255, 128));
    // The panel's text takes the scheme's button font colour.
    EXPECT_EQ(panel.palette().color(QPalette::WindowText), ColorToQColor(0x00FFFF));

    // The system colour of the button face, taken at its present value.
    QFrame plain;
    plain.resize(100, 40);
    TmBtn face(&plain);
    // An empty scheme leaves the button at its default colour, so the tint starts from the
    // palette's button colour, not from a fixed number.
    ApplyPanelColor(&plain, mColor{}, &face);
    EXPECT_EQ(sample(plain, 90, 35), halfway(QGuiApplication::palette().color(QPalette::Button)));

    // Without a named button the panel keeps its colours.
    QFrame kept;
    const QColor before = kept.palette().color(QPalette::Window);
    ApplyPanelColor(&kept, scheme, nullptr);
    EXPECT_EQ(kept.palette().color(QPalette::Window), before);
    // A null panel is accepted as well, even with a named button.
    ApplyPanelColor(nullptr, scheme, &second);
}

TEST(TintQColor, SystemColoursAndNone) {
    // The second argument is the percentage of the way to white: 0 keeps the colour, 50 takes
    // black to 128, and 100 gives white.
    EXPECT_EQ(TintQColor(0x000000, 50), QColor(128, 128, 128));
    EXPECT_EQ(TintQColor(0x0000FF, 0), QColor(255, 0, 0));
    EXPECT_EQ(TintQColor(clBtnFace, 100), QColor(255, 255, 255));
    EXPECT_EQ(TintQColor(clBtnFace, 50), halfway(QGuiApplication::palette().color(QPalette::Button)));
    // No colour has no tint, so callers get an invalid QColor and can test for it.
    EXPECT_FALSE(TintQColor(clNone, 50).isValid());
}

class ColorSchemeOnAForm : public FDataSetTest {};

TEST_F(ColorSchemeOnAForm, TheSchemeOfTheSettingsObjectDressesTheToolPanel) {
    // The scheme is found from the settings object: its COLORQIV reference leads to the COLOR
    // object, whose attributes hold the numbers.
    const QString settings = value("select dbo.VarID()").toString();
    const QString scheme = object("COLOR", "BLUE");
    // In TColor order this is red 128, green 128, blue 255, so the tinted panel below becomes
    // (192, 192, 255).
    WriteIvl(Q_Var, scheme, "BTN_M_COLOR", 0xFF8080);
    WriteIvl(Q_Var, scheme, "ICONLAYOUT", 3);
    WriteIvl(Q_Var, scheme, "FONFONTSIZE", 12);
    WriteRvl(Q_Var, settings, "COLORQIV", scheme);
    VarSrm srm;
    srm.VarID = settings;

    QFrame Panel_TOOL;
    Panel_TOOL.resize(200, 40);
    TmBtn Btn_Save(&Panel_TOOL);
    // The kind Qiv selects the COLORQIV reference written above; the panel is tinted after
    // Btn_Save.
    const mColor color = ApplyColorScheme(Q_Var, &srm, TColorSchemeKind::Qiv, &Panel_TOOL, &Btn_Save);
    EXPECT_EQ(Btn_Save.Color, 0xFF8080);
    EXPECT_EQ(Btn_Save.Layout, TButtonLayout::blGlyphBottom);
    EXPECT_EQ(sample(Panel_TOOL, 150, 35), halfway(ColorToQColor(0xFF8080)));
    EXPECT_EQ(color.FonFontSize, 12);
    // No font name was written to the scheme, so the default one remains.
    EXPECT_EQ(color.BtnFontName, "Cambria");

    // The form modules' reference is unset: the values without a scheme.
    QFrame other;
    TmBtn Btn_Close(&other);
    // Without a reference the defaults apply: the size is 11, not the 12 stored in the other
    // kind's scheme, and the button keeps its own colour.
    EXPECT_EQ(ApplyColorScheme(Q_Var, &srm, TColorSchemeKind::Form, &other, &Btn_Close).FonFontSize, 11);
    EXPECT_EQ(Btn_Close.Color, clBtnFace);
}

} // namespace
} // namespace zelm::test
