#pragma once

// The owner link of the attribute editors: the bound field of a card's dataset gives the owner whose
// attribute an editor shows. The link tells its editor when the owner changes and when the dataset
// closes; the editor writes a pending edit for the previous owner first.

#include "platform/Variant.h"
#include "platform/db/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace zelm {

class AttrLink : public QObject {
    Q_OBJECT
public:
    explicit AttrLink(QObject* parent = nullptr);

    // The dataset and the field holding the owner's identifier (as a rule RowGuid).
    void bind(db::Dataset* dataset, const QString& field);
    db::Dataset* dataset() const { return dataset_; }
    bool isActive() const { return dataset_ && dataset_->isActive(); }
    // The bound field's value on the current row; Null when there is none.
    Variant ownerValue() const;

    // Called before anything moves: write what is pending.
    std::function<void()> flush;
    // The owner may have changed (the row moved, the dataset opened or the field changed).
    std::function<void()> dataChanged;
    // The dataset closed.
    std::function<void()> deactivated;

private:
    void changed();

    QPointer<db::Dataset> dataset_;
    QString field_;
    QMetaObject::Connection connections_[4];
};

} // namespace zelm
