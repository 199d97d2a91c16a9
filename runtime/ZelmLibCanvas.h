#pragma once

// Drawing helpers shared by the forms and controls: dialog units of a font, placing and fitting a text
// in a rectangle, colours moved towards white, pixels and millimetres of a device, point-in-rectangle.

#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

class QPainter;
class QPaintDevice;

namespace zelm {

// Width: the width of "A".."Z" followed by "a".."z" divided by 52 (integer division); height: its height.
QSize TextAverageCharSize(const QFontMetrics& canvas);
// Alignment 0 left, 1 right, 2 centre; the x at which to draw the text.
int TextLeftInRect(const QFontMetrics& canvas, const QRect& rect, const QString& text, int alignment);
// The largest point size, not above fontSize and not below 2, at which the text fits the rectangle; the
// painter's font is left at that size.
int FitFontSize(QPainter& canvas, const QRect& rect, int fontSize, const QString& text);
// As FitFontSize, but never below minimum + 1.
int FitFontSizeMin(QPainter& canvas, const QRect& rect, int fontSize, const QString& text, int minimum);

// Colours are numbers as the database keeps them: 0x00BBGGRR, or 0x800000nn for system colour nn, which
// is taken from the application's present palette.
QColor GetRGB(std::int32_t colour);
// Moved percent (0 to 100) of the way to white; halves round to the even value.
std::int32_t TintColor(std::int32_t colour, int percent);

// By the device's physical resolution (the screen's or the printer's); a device that reports none is
// taken at its logical resolution. Halves round to the even value.
int PixelsToMmX(const QPaintDevice& device, int pixels);
int PixelsToMmY(const QPaintDevice& device, int pixels);
int MmToPixelsX(const QPaintDevice& device, double millimetres);
int MmToPixelsY(const QPaintDevice& device, double millimetres);

// The edges belong to the rectangle.
bool PointInRect(const QRect& rect, int x, int y);

} // namespace zelm
