/*
 * Paints a tool button in layers and tracks the mouse for its highlight. paintEvent first draws
 * the style's own button, then, when active_ is set, covers it with the coloured face of Style0,
 * and last puts the small corner and side images on top. Style0 gets its rectangles from Face and
 * its colours from FaceBrush and FaceFontColor, which depend on the enabled state, Down and
 * selected_; the enter and leave events set selected_ and ask for a repaint. The two functions at
 * the end create a button in a panel and give a button a drop-down arrow.
 */
#include "mBtn.h"

#include "runtime/TModuleForm.h"

#include <QEnterEvent>
#include <QLayout>
#include <QPainter>
#include <QPolygonF>
#include <QScrollArea>
#include <QStyleOptionToolButton>
#include <algorithm>
#include <cmath>

namespace zelm {

namespace {

// The outline of a rectangle given by its edges, as a one-pixel pen draws it.
QRect outline(int left, int top, int right, int bottom) {
    // QRect's corners are inclusive and the pen adds a pixel at right and bottom, hence 2 less.
    // Edges 1, 0, 64, 22 give corners (1, 0) and (62, 20), and the line ends at pixel column 63
    // and row 21.
    return QRect(QPoint(left, top), QPoint(right - 2, bottom - 2));
}

int roundEven(double v) {
    // Halves go to the even neighbour in the default rounding mode: 4.5 gives 4, 5.5 gives 6.
    return int(std::nearbyint(v));
}

// Copies the image into the rectangle with one colour of it replaced by the brush; an image with an alpha
// channel lets the background show through where it is transparent.
void brushCopy(QPainter& p, const QRect& target, QImage image, QRgb transparent, const QColor& brush) {
    if (image.isNull() || target.isEmpty())
        return;
    // One 32-bit format lets the pixels be compared and written as QRgb. The image came by value,
    // so the caller's copy keeps its pixels.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // With no valid brush the replaced pixels become transparent, and what was painted before
    // shows through.
    const QRgb fill = brush.isValid() ? brush.rgba() : qRgba(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == transparent)
                line[x] = fill;
    }
    p.drawImage(target, image);
}

QRgb pixelOf(const QImage& image, int x, int y) {
    if (image.isNull())
        return 0;
    // Clamping keeps a key point such as (1, 1) inside an image only one pixel wide or high.
    return image.convertToFormat(QImage::Format_ARGB32)
        .pixel(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1));
}

// The glyph's transparent colour is its bottom-left pixel, unless the glyph has an alpha channel.
QRgb glyphTransparent(const QImage& glyph) {
    return glyph.hasAlphaChannel() ? qRgba(0, 0, 0, 0) : pixelOf(glyph, 0, glyph.height() - 1);
}

// A disabled glyph: dark pixels black, everything else (light or transparent) taken by the brush.
QImage monochrome(const QImage& glyph, QRgb transparent) {
    QImage out = glyph.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            // A light grey of 200 is cleared, while pure blue, whose qGray is 39, turns black.
            const bool clear = c == transparent || qAlpha(c) < 128 || qGray(c) >= 128;
            line[x] = clear ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 0, 255);
        }
    }
    return out;
}

bool isForm(QWidget* owner) {
    return owner &&
           (owner->isWindow() || qobject_cast<TModuleForm*>(owner) || qobject_cast<QScrollArea*>(owner));
}

} // namespace

TmBtn::TmBtn(QWidget* owner) : QToolButton(owner) {
    setAutoRaise(true);
    resize(65, 22);
    // A form of another kind as owner leaves the button without one.
    if (isForm(owner))
        form_ = owner;
}

void TmBtn::SetForm(QWidget* form) {
    if (form == form_)
        return;
    // Switched off while form_ is still the old form and on again only under the new one, so each
    // SetActive call sees the form it concerns.
    const bool wasActive = active_;
    SetActive(false);
    form_ = form;
    if (wasActive)
        SetActive(true);
}

// No list, a switched-off image and an index outside the list all give a null image, so callers
// need to test only isNull.
QImage TmBtn::overlay(int index, bool active) const {
    if (!Images || !active || index < 0)
        return {};
    return Images->image(index);
}

BtnFace TmBtn::Face() const {
    BtnFaceInput in;
    in.client = rect();
    in.caption = text();
    in.glyph = Glyph.size();
    in.layout = Layout;
    const QImage right = overlay(RightImageIndex, RightImageActive);
    // -1 marks the absence of a right image.
    in.rightOverlayWidth = right.isNull() ? -1 : right.width();
    in.font = font();
    in.sizeFont = SizeFont;
    return Kind == Generation::Older ? LayoutBtnFaceOlder(in) : LayoutBtnFace(in);
}

QColor TmBtn::FaceBrush() const {
    // The enabled test matters because selected_ can stay set while the mouse rests on a button
    // that has been disabled.
    if (isEnabled() && (selected_ || Down))
        return ColorToQColor(SelBackColor);
    return ColorToQColor(Color);
}

QColor TmBtn::FaceFontColor() const {
    if (!isEnabled())
        return ColorToQColor(clBtnShadow);
    if (selected_ || Down)
        return ColorToQColor(SelFontColor);
    return ColorToQColor(FontColor);
}

void TmBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintPlain(p);
    // An inactive button still gets its overlays, on the palette's button colour and with black
    // separator lines.
    QColor brush = palette().color(QPalette::Button);
    QColor pen = Qt::black;
    if (active_) {
        Style0(p);
        brush = FaceBrush();
        pen = ColorToQColor(SelBorderColor);
    }
    paintOverlays(p, brush, pen);
}

void TmBtn::paintPlain(QPainter& p) {
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The picture comes from Glyph, not from QToolButton's own icon, so the option is filled by
    // hand.
    opt.icon = Glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(Glyph));
    opt.iconSize = Glyph.size();
    // The style has only one stacked arrangement, so glyph-top and glyph-bottom both put the text
    // under the icon here.
    if (Glyph.isNull())
        opt.toolButtonStyle = Qt::ToolButtonTextOnly;
    else if (text().isEmpty())
        opt.toolButtonStyle = Qt::ToolButtonIconOnly;
    else if (Layout == TButtonLayout::blGlyphTop || Layout == TButtonLayout::blGlyphBottom)
        opt.toolButtonStyle = Qt::ToolButtonTextUnderIcon;
    else
        opt.toolButtonStyle = Qt::ToolButtonTextBesideIcon;
    // Down is this class's own flag, which initStyleOption does not read.
    if (Down)
        opt.state |= QStyle::State_On;
    style()->drawComplexControl(QStyle::CC_ToolButton, &opt, &p, this);
}

void TmBtn::Style0(QPainter& p) {
    const QColor brush = FaceBrush();
    const QColor border = ColorToQColor(SelBorderColor);
    const int R = width();
    const int B = height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // clNone drops the rounded frame altogether. clDefault also converts to an invalid colour but
    // passes this test: the shape is then filled without a border line.
    if (SelBorderColor != clNone) {
        p.setPen(border.isValid() ? QPen(border, 0) : QPen(Qt::NoPen));
        p.setBrush(brush.isValid() ? QBrush(brush) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(outline(1, 0, R - 1, B), 2.5, 2.5);
    }
    if (brush.isValid())
        p.fillRect(edges(3, 3, R - 3, B - 3), brush);

    const BtnFace face = Face();
    if (!face.lines.isEmpty() && !face.textRect.isEmpty()) {
        QFont f = font();
        // QFont accepts only point sizes above zero.
        f.setPointSize(std::max(face.fontSize, 1));
        p.setFont(f);
        p.setPen(FaceFontColor());
        const Qt::Alignment h = face.centred ? Qt::AlignHCenter : Qt::AlignLeft;
        if (face.singleLine) {
            const QString line =
                p.fontMetrics().elidedText(face.lines.value(0), Qt::ElideRight, face.textRect.width());
            p.drawText(face.textRect, h | Qt::AlignVCenter | Qt::TextSingleLine, line);
        } else {
            // Lines are placed one font height apart from the top of the text rectangle; the clip
            // cuts off those that run past its bottom.
            p.setClipRect(face.textRect);
            const int lh = p.fontMetrics().height();
            for (int k = 0; k < face.lines.size(); ++k) {
                const QRect lineRect(face.textRect.left(), face.textRect.top() + k * lh,
                                     face.textRect.width(), lh);
                p.drawText(lineRect, h | Qt::AlignTop | Qt::TextSingleLine, face.lines.at(k));
            }
            p.setClipping(false);
        }
    }
    if (!Glyph.isNull() && !face.glyphRect.isEmpty()) {
        const QRgb transparent = glyphTransparent(Glyph);
        // The disabled picture has only black and fully transparent pixels, so the face colour
        // already painted shows around it.
        brushCopy(p, face.glyphRect, isEnabled() ? Glyph : monochrome(Glyph, transparent), transparent,
                  brush);
    }
    p.restore();
}

void TmBtn::paintOverlays(QPainter& p, const QColor& brush, const QColor& pen) {
    const int R = width();
    const int B = height();
    auto line = [&](int x) {
        if (!pen.isValid())
            return;
        p.setPen(QPen(pen, 0));
        p.drawLine(x, 2, x, B - 3);
    };
    // The colour found at keyAt is treated as the image's background and replaced by the brush
    // wherever it occurs.
    auto draw = [&](const QImage& image, int x, int y, QPoint keyAt) {
        brushCopy(p, QRect(QPoint(x, y), image.size()), image, pixelOf(image, keyAt.x(), keyAt.y()), brush);
    };
    // For a height of 22 and an image of 9 this is 11 - 4 = 7.
    const auto middle = [&](int w) { return roundEven(B / 2.0) - roundEven(w / 2.0); };

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (QImage im = overlay(RightTopImageIndex, RightTopImageActive); !im.isNull())
        draw(im, R - im.width() - 3, 3, {1, 1});
    if (QImage im = overlay(LeftTopImageIndex, LeftTopImageActive); !im.isNull())
        draw(im, 3, 3, {1, 1});
    if (QImage im = overlay(LeftBottomImageIndex, LeftBottomImageActive); !im.isNull())
        draw(im, 3, B - im.width() - 3, {1, im.height() - 1});
    if (QImage im = overlay(RightBottomImageIndex, RightBottomImageActive); !im.isNull())
        draw(im, R - im.width() - 3, B - im.width() - 3, {1, 1});
    if (QImage im = overlay(LeftImageIndex, LeftImageActive); !im.isNull()) {
        line(im.width() + 2);
        draw(im, 1, middle(im.width()), {1, 1});
    }
    // In a button 65 wide an image of 9 covers columns 54 to 62, with the separator line at 53.
    if (QImage im = overlay(RightImageIndex, RightImageActive); !im.isNull()) {
        line(R - im.width() - 3);
        draw(im, R - im.width() - 2, middle(im.width()), {1, 1});
    }
    p.restore();
}

void TmBtn::enterEvent(QEnterEvent* event) {
    QToolButton::enterEvent(event);
    // Skips the repaint when the highlight is already on.
    if (!selected_) {
        selected_ = true;
        update();
    }
}

void TmBtn::leaveEvent(QEvent* event) {
    QToolButton::leaveEvent(event);
    selected_ = false;
    update();
}

TmBtn* addToolButton(QWidget* panel, const char* name, const QString& caption) {
    auto* btn = new TmBtn(panel);
    btn->setObjectName(QString::fromLatin1(name));
    btn->setText(caption);
    // The panel must already have a layout; the button is its child and is deleted with it.
    panel->layout()->addWidget(btn);
    return btn;
}

void showMenuArrow(TmBtn* button) {
    // The triangle starts below row 2, so pixel (1, 1), the key paintOverlays reads for a right
    // image, is transparent and the arrow's surroundings take the button's colour.
    QImage arrow(9, 9, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(Qt::transparent);
    QPainter p(&arrow);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    p.drawPolygon(QPolygonF({QPointF(0.5, 2.5), QPointF(8.5, 2.5), QPointF(4.5, 7)}));
    // Painting must end before the image is copied into the list.
    p.end();
    // The list is a child of the button and goes with it. It replaces whatever list Images pointed
    // to, so indexes set for other overlays now refer to this one, where the arrow is 0.
    auto* images = new TImageList(button);
    button->Images = images;
    button->RightImageIndex = images->Add(arrow);
    button->RightImageActive = true;
    button->update();
}

} // namespace zelm
