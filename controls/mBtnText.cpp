/*
 * Breaks a caption into lines by character count, estimates that count from a pixel width, and
 * lowers a font's size until a number of lines fits a height.
 */
#include "mBtnText.h"

#include <QFontInfo>

namespace zelm {

namespace {

bool isBreak(QChar c) {
    return c == u' ' || c == u',' || c == u'.';
}

} // namespace

QStringList WrapTextLines(const QString& text, int max) {
    // Positions are 1-based as the rule is written; position n + 1 is the end, which counts as a break.
    QStringList lines;
    const int n = int(text.size());
    // s is the start of the current line and p the position after its last break; p == s means no
    // break yet.
    int s = 1;
    int p = 1;
    for (int i = 1; i <= n + 1; ++i) {
        if (i == n + 1 || isBreak(text.at(i - 1))) {
            p = i + 1;
            if (i == n + 1)
                break;
        }
        // "ab cd ef" with max 5 gives "ab ", "cd " and "ef". The length here is at least 1, so a
        // max of 0 leaves the text in one line.
        if ((i + 1) - s == max) {
            if (p == s)
                p = i + 1;
            lines << text.mid(s - 1, p - s);
            s = p;
        }
    }
    if (s <= n)
        lines << text.mid(s - 1);
    return lines;
}

QString WrapText(const QString& text, int max) {
    return WrapTextLines(text, max).join(u'\n');
}

int CharsInWidth(const QFontMetrics& canvas, int a, int b) {
    QString probe;
    int n = 0;
    // The letter that reaches the width is counted too. With "o" 7 wide, a width of 60 counts 9
    // and returns 8; no width gives 0.
    while (canvas.horizontalAdvance(probe) < b - a) {
        probe += u'o';
        ++n;
    }
    return n > 5 ? n - 1 : n;
}

int FitLinesFontSize(QFont& canvas, const QRect& rect, int size, int lines, int min) {
    // Iterative form of "fit again with size - 1".
    for (;; --size) {
        canvas.setPointSize(std::max(size, 1));
        // With min = 3 the search stops at 4; a smaller starting size comes back unchanged.
        if (size <= min + 1)
            return size;
        if (QFontMetrics(canvas).height() * lines <= rect.height())
            return size;
    }
}

int PointSizeOf(const QFont& font) {
    // pointSize() is -1 for a font set in pixels; QFontInfo gives the size in use.
    if (font.pointSize() > 0)
        return font.pointSize();
    return QFontInfo(font).pointSize();
}

} // namespace zelm
