#pragma once

// A picture of one of two states (closed or open, say), each with an optional image and a text, drawn
// into the picture's own canvas.

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>

namespace zelm {

class TImageList;

class TmCheck : public QLabel {
    Q_OBJECT
public:
    explicit TmCheck(QWidget* parent = nullptr);

    QString TextTrue = QStringLiteral("Закрытый");
    QString TextFalse = QStringLiteral("Открытый");
    // The state last drawn; setting it does not redraw.
    bool Checked = false;
    QPointer<TImageList> Images;
    int ImageTrue = -1;
    int ImageFalse = -1;

    // Draws the state over what the canvas holds.
    void Draw(bool value);
    const QImage& canvas() const { return canvas_; }
    // The font size the last text was drawn with.
    int textSize() const { return textSize_; }

    // A rectangle in percent of a width x height area.
    static QRect PercentRect(const QSize& size, int left, int top, int height, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage canvas_;
    int textSize_ = 0;
};

} // namespace zelm
