/*
 * Paints one of two states into an image kept by the label and shows that image as its pixmap.
 * Draw picks text, image and colour by the state, and PercentRect turns percentages into places on
 * the canvas. Resizing copies the old picture into a new canvas and does not draw the state again.
 */
#include "mCheck.h"

#include "TImageList.h"
#include "runtime/ZelmLibCanvas.h"

#include <QPainter>
#include <cmath>

namespace zelm {

namespace {
int roundEven(double v) {
    // In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}
} // namespace

TmCheck::TmCheck(QWidget* parent) : QLabel(parent) {
    // The size comes first because the canvas takes its size from the widget.
    resize(120, 27);
    canvas_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    canvas_.fill(Qt::transparent);
    Draw(false);
}

// Height comes before width in the arguments. On 120 x 27, (20, 2, 79, 65) gives left 24, top 1,
// right 102 and bottom 22. Right and bottom are held to the area.
QRect TmCheck::PercentRect(const QSize& size, int left, int top, int height, int width) {
    const int w = size.width();
    const int h = size.height();
    const int l = roundEven(left * w / 100.0);
    const int t = roundEven(top * h / 100.0);
    const int r = std::min(w, l + roundEven(width * w / 100.0));
    const int b = std::min(h, t + roundEven(height * h / 100.0));
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void TmCheck::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (canvas_.size() == size())
        return;
    // The canvas grows with the picture; what was drawn stays.
    QImage bigger(size(), QImage::Format_ARGB32_Premultiplied);
    bigger.fill(Qt::transparent);
    // The temporary painter ends with this statement, before the image is copied. A smaller canvas
    // cuts the picture at the right and bottom.
    QPainter(&bigger).drawImage(0, 0, canvas_);
    canvas_ = bigger;
    setPixmap(QPixmap::fromImage(canvas_));
}

void TmCheck::Draw(bool value) {
    Checked = value;
    const QString text = value ? TextTrue : TextFalse;
    const int image = value ? ImageTrue : ImageFalse;
    const bool hasText = !text.trimmed().isEmpty();
    QPainter p(&canvas_);
    const QSize area = canvas_.size();
    if (Images && image >= 0 && image < Images->Count()) {
        const QImage img = Images->image(image);
        QPoint at;
        if (hasText)
            at = PercentRect(area, 5, 20, 20, 5).topLeft();
        else
            at = QPoint(roundEven((area.width() - img.width()) / 2.0),
                        roundEven((area.height() - img.height()) / 2.0));
        p.drawImage(at, img);
    } else if (!value) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(PercentRect(area, 5, 20, 50, 10));
    }
    const QColor colour = value ? QColor(Qt::red) : QColor(0, 128, 0);
    if (hasText) {
        const QRect box = PercentRect(area, 20, 2, 79, 65);
        QFont f(QStringLiteral("Cambria"));
        p.setFont(f);
        textSize_ = FitFontSize(p, box, 10, text);
        p.setPen(colour);
        const int top = box.top() + roundEven((box.height() - p.fontMetrics().height()) / 2.0);
        p.setClipRect(box);
        // drawText takes the baseline, so the ascent is added to the top; the clip cuts text that
        // exceeds the box.
        p.drawText(QPoint(box.left(), top + p.fontMetrics().ascent()), text);
    }
    // Painting must end before the canvas is turned into a pixmap.
    p.end();
    setPixmap(QPixmap::fromImage(canvas_));
}

} // namespace zelm
