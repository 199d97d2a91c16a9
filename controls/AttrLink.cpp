/*
 * Turns four dataset signals and a rebind into one path: changed() runs flush, then either
 * deactivated for a closed or absent dataset or dataChanged for an open one.
 */
#include "AttrLink.h"

namespace zelm {

AttrLink::AttrLink(QObject* parent) : QObject(parent) {}

void AttrLink::bind(db::Dataset* dataset, const QString& field) {
    for (auto& c : connections_)
        disconnect(c);
    dataset_ = dataset;
    field_ = field;
    if (dataset_) {
        connections_[0] = connect(dataset_, &db::Dataset::currentRowChanged, this, &AttrLink::changed);
        connections_[1] = connect(dataset_, &db::Dataset::resetDone, this, &AttrLink::changed);
        connections_[2] = connect(dataset_, &db::Dataset::rowsChanged, this, &AttrLink::changed);
        connections_[3] = connect(dataset_, &db::Dataset::rowRemoved, this, &AttrLink::changed);
    }
    // The new dataset and field are already in place when flush runs here, so an editor must write
    // with the owner it kept, not with ownerValue().
    changed();
}

Variant AttrLink::ownerValue() const {
    if (!isActive() || field_.isEmpty() || dataset_->fieldIndex(field_) < 0 || dataset_->currentRow() < 0)
        return Variant::null();
    const db::Field f = dataset_->field(field_);
    return f.isNull() ? Variant::null() : f.asVariant();
}

void AttrLink::changed() {
    if (flush)
        flush();
    if (!isActive()) {
        if (deactivated)
            deactivated();
        return;
    }
    if (dataChanged)
        dataChanged();
}

} // namespace zelm
