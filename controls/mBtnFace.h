#pragma once

// Where the tool button puts its glyph and caption: computed apart from the painting so that the rules can
// be checked without drawing.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace zelm {

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

struct BtnFaceInput {
    QRect client; // the button's client rectangle
    QString caption;
    QSize glyph; // empty when the button has no glyph
    TButtonLayout layout = TButtonLayout::blGlyphLeft;
    int rightOverlayWidth = -1; // width of the right overlay image when it is drawn, else -1
    QFont font;                 // the button font
    bool sizeFont = false;
};

struct BtnFace {
    QRect glyphRect;   // null: no glyph drawn
    QRect textRect;    // null: no caption drawn
    QStringList lines; // the caption's lines
    bool singleLine = true;
    bool centred = true; // lines centred, else left
    int fontSize = 0;    // point size of the caption
};

// Rectangles of the rules are written as left, top, right, bottom with right and bottom outside.
inline QRect edges(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The face of the newer button (the one with GlyphSize, WordWrap and Alignment).
BtnFace LayoutBtnFace(const BtnFaceInput& in);
// The face of the older button, which places glyph and text by their measured sizes.
BtnFace LayoutBtnFaceOlder(const BtnFaceInput& in);

} // namespace zelm
