/*
 * Paints a few tool icons with vector strokes, so no picture files are needed. Every shape is laid
 * out in fractions of the side length, and the icon is built by drawing it afresh at four sizes;
 * the image version picks its pixmap from such an icon.
 */
#include "ShippedIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zelm {

namespace {

void draw(QPainter& p, ShippedIcon kind, int size) {
    const double s = size;
    // The stroke grows with the icon: 1.6 pixels at 16, 4.8 at 48.
    QPen pen(QColor(40, 70, 120), std::max(1.5, s / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (kind) {
    case ShippedIcon::Reload: {
        // An open circle with an arrow head at its end.
        const QRectF ring(s * 0.2, s * 0.2, s * 0.6, s * 0.6);
        // Angles count in sixteenths of a degree, counter-clockwise from three o'clock. The arc
        // leaves the first 60 degrees open, and the head sits around the 60-degree point, near
        // (0.65, 0.24) of the size.
        p.drawArc(ring, 60 * 16, 300 * 16);
        QPainterPath head;
        head.moveTo(s * 0.62, s * 0.08);
        head.lineTo(s * 0.8, s * 0.3);
        head.lineTo(s * 0.52, s * 0.36);
        head.closeSubpath();
        p.setBrush(pen.color());
        p.drawPath(head);
        break;
    }
    case ShippedIcon::Find:
        // A magnifying glass.
        p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.5, s * 0.5));
        p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.85, s * 0.85));
        break;
    case ShippedIcon::Close:
        pen.setColor(QColor(150, 40, 40));
        // The painter holds a copy of the pen, so the new colour has to be set again.
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
        break;
    case ShippedIcon::Key:
        // A ring with a bit: a key lying across the button.
        p.drawEllipse(QRectF(s * 0.1, s * 0.3, s * 0.36, s * 0.36));
        p.drawLine(QPointF(s * 0.46, s * 0.48), QPointF(s * 0.9, s * 0.48));
        p.drawLine(QPointF(s * 0.78, s * 0.48), QPointF(s * 0.78, s * 0.66));
        p.drawLine(QPointF(s * 0.66, s * 0.48), QPointF(s * 0.66, s * 0.62));
        break;
    }
}

} // namespace

QIcon shippedIcon(ShippedIcon kind) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, kind, size);
        // Painting must be finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QImage shippedGlyph(ShippedIcon kind, int size) {
    // An icon scales its pixmaps down but not up, so a request above 48 does not give a larger
    // drawing.
    return shippedIcon(kind).pixmap(size, size).toImage();
}

} // namespace zelm
