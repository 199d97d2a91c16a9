/*
 * Works out where a tool button's glyph and caption go, without drawing: each layout function
 * turns the client rectangle, caption, glyph size and font into rectangles, caption lines and a
 * point size. The right edge is first pulled in for an overlay image, then the glyph is placed by
 * layout, and the caption gets the room that remains. The newer rules wrap first and then centre
 * or shrink the block. The older rules measure the caption and choose a branch by whether it fits
 * beside the glyph. Rectangles here are built with right and bottom outside.
 */
#include "mBtnFace.h"

#include "mBtnText.h"

#include "runtime/ZelmLibCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace zelm {

namespace {

// The line height that the caption is measured with: the button font's name and size only.
int lineHeight(const QFont& font, int size) {
    QFont work(font.family());
    // Qt rejects a point size of 0 or less, hence the floor of 1.
    work.setPointSize(std::max(size, 1));
    return QFontMetrics(work).height();
}

} // namespace

BtnFace LayoutBtnFace(const BtnFaceInput& in) {
    BtnFace face;
    face.fontSize = PointSizeOf(in.font);
    const int B = in.client.y() + in.client.height();
    const int C = in.client.x() + in.client.width();
    // R is the right limit for the caption and most glyph positions, C the true right edge. A 16
    // pixel overlay on a button 100 wide gives R = 100 - 18 = 82; an overlay width of -1 leaves R
    // equal to C.
    int R = C;
    if (in.rightOverlayWidth >= 0)
        R -= in.rightOverlayWidth + 2;

    const bool glyph = !in.glyph.isEmpty();
    const int gw = in.glyph.width();
    const int gh = in.glyph.height();
    int tl = 0, tt = 0, tr = 0, tb = 0;
    if (!glyph) {
        tl = 2, tt = 2, tr = R - 2, tb = B - 2;
    } else if (in.caption.isEmpty()) {
        // A glyph alone is centred in the room up to R. The early return leaves textRect null and
        // lines empty, which stands for no caption.
        const int x = (R - gw) / 2;
        const int y = (B - gh) / 2;
        face.glyphRect = edges(x, y, x + gw, y + gh);
        return face;
    } else {
        switch (in.layout) {
        case TButtonLayout::blGlyphLeft: {
            // The space above the glyph is also used to its left and between glyph and caption.
            // With B = 30 and a 16 x 16 glyph, m is 7: the glyph spans 7 to 23 and the caption
            // starts at 30.
            const int m = (B - gh) / 2;
            face.glyphRect = edges(m, m, m + gw, m + gh);
            tl = m + gw + m, tt = 1, tr = R - 2, tb = B - 1;
            face.centred = false;
            break;
        }
        case TButtonLayout::blGlyphRight: {
            const int m = (B - gh) / 2;
            face.glyphRect = edges(R - m - gw, m, R - m, m + gh);
            tl = 5, tt = 3, tr = R - m - 3, tb = B - 3;
            face.centred = false;
            break;
        }
        case TButtonLayout::blGlyphTop: {
            const int x = R / 2 - gw / 2;
            // This rectangle is two pixels smaller each way than the glyph: 16 x 16 gets 14 x 14,
            // from y = 3 to 17.
            face.glyphRect = edges(x, 3, x + gw - 2, gh + 1);
            tl = 2, tt = gh + 3, tr = R - 2, tb = B - 1;
            break;
        }
        case TButtonLayout::blGlyphBottom: {
            const int x = C / 2 - gw / 2;
            face.glyphRect = edges(x, B - 3 - gw, x + gw, B - 3);
            tl = 2, tt = 2, tr = R - 2, tb = B - 5 - gw;
            break;
        }
        }
    }

    // The breaks are chosen at the button font's own size and are not worked out again if the font
    // is reduced below. An empty caption gives no lines and counts as single.
    face.lines = WrapTextLines(in.caption, CharsInWidth(QFontMetrics(in.font), tl, tr));
    const int n = int(face.lines.size());
    face.singleLine = n <= 1;
    if (n == 1) {
        // One line is cut with an ellipsis where the rectangle ends.
        face.lines[0] = QFontMetrics(in.font).elidedText(face.lines[0], Qt::ElideRight, std::max(tr - tl, 0));
    } else if (n > 1) {
        const int total = lineHeight(in.font, face.fontSize) * n;
        if (total < tb - tt) {
            if (!glyph || in.layout == TButtonLayout::blGlyphBottom) {
                tt = tb / 2 - total / 2;
                tb = tt + total;
            } else if (in.layout == TButtonLayout::blGlyphTop) {
                // The block is centred on (B + gh) / 2 + 3, near the middle of the room under the
                // glyph; the bottom edge stays where it was.
                tt = (B - gh) / 2 + gh + 3 - total / 2;
            } else {
                tt = B / 2 - total / 2;
                tb = tt + total;
            }
        } else if (in.sizeFont) {
            // The fitting changes the font it is given, so it works on a copy; only the resulting
            // size is kept. Without sizeFont, lines too high for the room keep their size and
            // rectangle.
            QFont canvas = in.font;
            face.fontSize = FitLinesFontSize(canvas, edges(tl, tt, tr, tb), face.fontSize, n, 3);
        }
    }
    face.textRect = edges(tl, tt, tr, tb);
    return face;
}

// Places glyph and caption by measured width and height. Each branch sets the lines and
// rectangles, and with sizeFont the point size is fitted last. singleLine is false here even for
// one line, and centred keeps its default of true.
BtnFace LayoutBtnFaceOlder(const BtnFaceInput& in) {
    BtnFace face;
    face.fontSize = PointSizeOf(in.font);
    face.singleLine = false;
    const int L = in.client.x();
    const int B = in.client.y() + in.client.height();
    const int C = in.client.x() + in.client.width();
    int R = C;
    if (in.rightOverlayWidth >= 0)
        R -= in.rightOverlayWidth + 2;

    const QFontMetrics fm(in.font);
    const int tw = fm.horizontalAdvance(in.caption);
    const int th = fm.height();
    const bool glyph = !in.glyph.isEmpty();
    const int gw = in.glyph.width();
    const int gh = in.glyph.height();
    auto wrapped = [&](int a, int b) { return WrapTextLines(in.caption, CharsInWidth(fm, a, b)); };
    auto glyphAt = [&](int x, int y) { face.glyphRect = edges(x, y, x + gw, y + gh); };
    // An empty caption still counts as one line, so its rectangle keeps a height.
    auto linesHigh = [&] { return th * int(std::max<qsizetype>(face.lines.size(), 1)); };
    // The font is fitted in a work bitmap, as the caption's joined lines at the final rectangle.
    QImage work(1, 1, QImage::Format_RGB32);
    QPainter canvas(&work);
    QFont font = in.font;
    canvas.setFont(font);
    // Reads face.lines and starts from face.fontSize, so the lines must be set before the call,
    // and a second call goes on from the size the first one found.
    auto fitTo = [&](const QRect& rect) {
        face.fontSize = FitFontSizeMin(canvas, rect, face.fontSize, face.lines.join(u'\n'), 3);
    };
    const bool besideLeftOrRight =
        glyph && (in.layout == TButtonLayout::blGlyphLeft || in.layout == TButtonLayout::blGlyphRight);

    if (!glyph) {
        face.lines = in.sizeFont ? QStringList{in.caption} : wrapped(3, R);
        // The lines are centred on the button's height. When they are higher than the button the
        // top becomes negative, while the bottom stays at B - 3.
        const int t = std::min((B - linesHigh()) / 2, B - 3);
        face.textRect = edges(3, t, R, B - 3);
    } else if (besideLeftOrRight && in.caption.isEmpty()) {
        face.lines = QStringList{QString()};
        glyphAt((R - gw) / 2, (B - gh) / 2);
        // QRect::right() is the last pixel inside, so + 1 gives the outside edge that edges()
        // expects. The same holds for bottom() further down.
        face.textRect = edges(face.glyphRect.right() + 1, B / 2, R, B);
    } else if (in.layout == TButtonLayout::blGlyphLeft) {
        // When both fit with 6 to spare, glyph and caption are centred as one group. With L = 0, R
        // = 100, a caption 50 wide and a glyph 16 wide, 66 <= 94 holds: the glyph starts at 17 and
        // the caption at 33.
        if (tw + gw <= R - L - 6) {
            face.lines = QStringList{in.caption};
            glyphAt((R - tw - gw) / 2, (B - gh) / 2);
            face.textRect = edges(face.glyphRect.right() + 1, (B - th) / 2, R, B);
        } else {
            glyphAt(L + 5, (B - gh) / 2);
            const int gr = L + 5 + gw;
            if (!in.sizeFont) {
                face.lines = wrapped(gr + 3, R - 3);
                face.textRect = edges(gr + 3, (B - linesHigh()) / 2, R - 3, B - 3);
            } else if (gw < R - L) {
                face.lines = QStringList{in.caption};
                fitTo(edges(L + 5 + gw + 3, (B - th) / 2, R - 3, B - 3));
                face.textRect = edges(gr + 3, (B - th) / 2, R - 3, B - 3);
            } else {
                // The glyph is at least as wide as the room, so it goes to the corner and the
                // caption is dropped. textRect stays null, which also skips the fitting at the
                // end.
                face.lines = QStringList{QString()};
                face.glyphRect = edges(0, 0, gw, gh);
            }
        }
    } else if (in.layout == TButtonLayout::blGlyphRight) {
        if (tw + gw + 2 <= R - L - 6) {
            // The group includes a gap of 2 between caption and glyph: with R = 100, a caption of
            // 50 and a glyph of 16, the caption spans 16 to 66 and the glyph starts at 68.
            const int x = (R - gw - tw - 2) / 2;
            face.lines = wrapped(x, x + tw);
            face.textRect = edges(x, (B - th) / 2, x + tw, (B - th) / 2 + th);
            glyphAt(x + tw + 2, (B - gh) / 2);
        } else if (in.sizeFont) {
            if (gw < R - L) {
                face.lines = QStringList{in.caption};
                fitTo(edges(L + 5 + gw + 3, (B - th) / 2, R - 3, B - 3));
            }
            const int x = (R - gw - tw - 3) / 2;
            face.lines = wrapped(x, x + tw);
            const int t = (B - linesHigh()) / 2;
            face.textRect = edges(x, t, x + tw, t + linesHigh());
            glyphAt(x + tw, (B - gh) / 2);
        } else {
            // The mirror of the glyph on the left that does not fit: glyph 5 from the right edge, the
            // caption wrapped into the room before it.
            const int gl = R - 5 - gw;
            glyphAt(gl, (B - gh) / 2);
            face.lines = wrapped(L + 3, gl - 3);
            face.textRect = edges(L + 3, (B - linesHigh()) / 2, gl - 3, B - 3);
        }
    } else if (in.layout == TButtonLayout::blGlyphTop) {
        face.lines = wrapped(3, R - 3);
        // Glyph and one caption line are centred together. With B = 60, a glyph 16 high and a line
        // of 14, the glyph spans 15 to 31 and the caption starts at 33.
        glyphAt(C / 2 - gw / 2, B / 2 - (gh + th) / 2);
        const int top = face.glyphRect.bottom() + 1 + 2;
        int bottom = top + linesHigh();
        if (bottom > B - 2)
            bottom = B - 3;
        face.textRect = edges(3, top, R - 3, bottom);
    } else {
        face.lines = in.sizeFont ? QStringList{in.caption} : wrapped(R / 2 - tw / 2, R / 2 - tw / 2 + tw);
        const int x = R / 2 - tw / 2;
        const int y = B / 2 - (th + gh) / 2;
        face.textRect = edges(x, y, x + tw, y + th);
        const int top = y + th + 2;
        // The glyph sits 2 under the caption, and its rectangle is cut at B - 3 when the button is
        // too low for its full height.
        face.glyphRect = edges(C / 2 - gw / 2, top, C / 2 - gw / 2 + gw, std::min(top + gh, B - 3));
    }
    if (in.sizeFont && !face.textRect.isNull())
        fitTo(face.textRect);
    return face;
}

} // namespace zelm
