#pragma once

// How the tool button breaks and fits its caption.

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStringList>

namespace zelm {

// When a line reaches max characters it ends after its last space, comma or full stop, or, without one, is
// cut there. Break characters stay at the end of their line. An empty text gives no lines.
QStringList WrapTextLines(const QString& text, int max);
// The same lines joined with line breaks.
QString WrapText(const QString& text, int max);

// How many characters of the font fit between a and b, counted in letters "o", less one when more than 5.
int CharsInWidth(const QFontMetrics& canvas, int a, int b);

// The point size, from size down, at which the given number of lines fits the rectangle's height; never
// below min + 1. The font is left at that size.
int FitLinesFontSize(QFont& canvas, const QRect& rect, int size, int lines, int min);

// The font's size in points, also for a font set in pixels.
int PointSizeOf(const QFont& font);

} // namespace zelm
