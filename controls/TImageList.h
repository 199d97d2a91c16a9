#pragma once

// A form's list of small images, shared by the controls that show them by index.

#include <QImage>
#include <QList>
#include <QObject>

namespace zelm {

class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject* owner = nullptr) : QObject(owner) {}

    int Add(const QImage& image) {
        images_.append(image);
        return int(images_.size()) - 1;
    }
    int Count() const { return int(images_.size()); }
    // A null image for an index outside the list.
    QImage image(int index) const { return index >= 0 && index < Count() ? images_.at(index) : QImage(); }

private:
    QList<QImage> images_;
};

} // namespace zelm
