#include "ZelmLibCanvas.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace zelm {

namespace {

QFontMetrics metricsOf(const QPainter& canvas) {
    return canvas.device() ? QFontMetrics(canvas.font(), canvas.device()) : QFontMetrics(canvas.font());
}

bool fits(QPainter& canvas, const QRect& rect, int size, const QString& text) {
    QFont font = canvas.font();
    font.setPointSize(size);
    canvas.setFont(font);
    const QFontMetrics fm = metricsOf(canvas);
    return fm.horizontalAdvance(text) <= rect.width() && fm.height() <= rect.height();
}

int fit(QPainter& canvas, const QRect& rect, int fontSize, const QString& text, int floor) {
    int size = fontSize;
    while (!fits(canvas, rect, size, text) && size > floor)
        --size;
    return size;
}

// Windows system colour indexes and the palette colours that stand for them here.
QColor systemColour(int index) {
    const QPalette palette = QGuiApplication::palette();
    auto c = [&](QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
        return palette.color(group, role);
    };
    switch (index) {
    case 0:  // scroll bar
    case 15: // button face
        return c(QPalette::Button);
    case 1: // desktop
        return c(QPalette::Dark);
    case 2:  // active caption
    case 13: // highlight
    case 27: // active caption gradient
    case 29: // menu highlight
        return c(QPalette::Highlight);
    case 3: // inactive caption
    case 28:
        return c(QPalette::Highlight, QPalette::Inactive);
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
    case 30: // menu bar
        return c(QPalette::Window);
    case 5: // window
        return c(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return c(QPalette::Shadow);
    case 7: // menu text
        return c(QPalette::WindowText);
    case 8: // window text
        return c(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return c(QPalette::HighlightedText);
    case 12: // application workspace
    case 16: // button shadow
        return c(QPalette::Mid);
    case 17: // grey text
        return c(QPalette::Text, QPalette::Disabled);
    case 18: // button text
        return c(QPalette::ButtonText);
    case 19: // inactive caption text
        return c(QPalette::WindowText, QPalette::Disabled);
    case 20: // button highlight
        return c(QPalette::Light);
    case 22: // 3D light
        return c(QPalette::Midlight);
    case 23: // tooltip text
        return c(QPalette::ToolTipText);
    case 24: // tooltip background
        return c(QPalette::ToolTipBase);
    case 26: // hot-tracked item
        return c(QPalette::Link);
    default:
        return QColor(0, 0, 0);
    }
}

int roundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

double pixelsPerMm(const QPaintDevice& device, bool horizontal) {
    int dpi = horizontal ? device.physicalDpiX() : device.physicalDpiY();
    // A screen that reports no size (or a nonsense one) has no physical resolution worth the name.
    if (dpi < 20 || dpi > 20000)
        dpi = horizontal ? device.logicalDpiX() : device.logicalDpiY();
    if (dpi <= 0)
        dpi = 96;
    return dpi / 25.4;
}

} // namespace

QSize TextAverageCharSize(const QFontMetrics& canvas) {
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QSize(canvas.horizontalAdvance(letters) / 52, canvas.height());
}

int TextLeftInRect(const QFontMetrics& canvas, const QRect& rect, const QString& text, int alignment) {
    const int free = rect.width() - canvas.horizontalAdvance(text);
    switch (alignment) {
    case 1:
        return rect.left() + free;
    case 2:
        return rect.left() + static_cast<int>(std::nearbyint(free / 2.0));
    default:
        return rect.left();
    }
}

int FitFontSize(QPainter& canvas, const QRect& rect, int fontSize, const QString& text) {
    return fit(canvas, rect, fontSize, text, 2);
}

int FitFontSizeMin(QPainter& canvas, const QRect& rect, int fontSize, const QString& text, int minimum) {
    // A point size below 1 is no font at all.
    return fit(canvas, rect, fontSize, text, std::max(minimum + 1, 1));
}

QColor GetRGB(std::int32_t colour) {
    const auto bits = static_cast<std::uint32_t>(colour);
    // System colours come in both encodings: 0x800000nn and the schemes' 0xFF0000nn (clBtnFace = -16777201).
    if ((bits & 0xFF000000u) == 0x80000000u || (bits & 0xFF000000u) == 0xFF000000u)
        return systemColour(static_cast<int>(bits & 0xFFu));
    return QColor(bits & 0xFFu, (bits >> 8) & 0xFFu, (bits >> 16) & 0xFFu);
}

std::int32_t TintColor(std::int32_t colour, int percent) {
    const int p = std::clamp(percent, 0, 100);
    const QColor rgb = GetRGB(colour);
    auto tint = [p](int c) {
        // c + (255 - c) * p / 100 in hundredths, halves to the even value.
        const int n = c * 100 + (255 - c) * p;
        int q = n / 100;
        const int r = n % 100;
        if (r > 50 || (r == 50 && q % 2 == 1))
            ++q;
        return q;
    };
    return tint(rgb.red()) | (tint(rgb.green()) << 8) | (tint(rgb.blue()) << 16);
}

int PixelsToMmX(const QPaintDevice& device, int pixels) {
    return roundEven(pixels / pixelsPerMm(device, true));
}

int PixelsToMmY(const QPaintDevice& device, int pixels) {
    return roundEven(pixels / pixelsPerMm(device, false));
}

int MmToPixelsX(const QPaintDevice& device, double millimetres) {
    return roundEven(millimetres * pixelsPerMm(device, true));
}

int MmToPixelsY(const QPaintDevice& device, double millimetres) {
    return roundEven(millimetres * pixelsPerMm(device, false));
}

bool PointInRect(const QRect& rect, int x, int y) {
    return rect.left() <= x && x <= rect.right() && rect.top() <= y && y <= rect.bottom();
}

} // namespace zelm
