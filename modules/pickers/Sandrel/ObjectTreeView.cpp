/*
 * Lets the base model fetch only while a flag is up, which scrolling and readAll raise for one
 * call.
 */
#include "ObjectTreeView.h"

#include <QScopedValueRollback>

namespace zelm::sandrel {

bool ObjectTreeModel::canFetchMore(const QModelIndex& parent) const {
    return reading_ && DatasetModel::canFetchMore(parent);
}

void ObjectTreeModel::readAll() {
    const QScopedValueRollback reading(reading_, true);
    while (canFetchMore({}))
        fetchMore({});
}

void ObjectTreeView::verticalScrollbarValueChanged(int value) {
    auto* objects = dynamic_cast<ObjectTreeModel*>(model());
    if (!objects) {
        QTreeView::verticalScrollbarValueChanged(value);
        return;
    }
    // The guard restores the old value on return, so later layouts find fetching refused again.
    const QScopedValueRollback reading(objects->reading_, true);
    QTreeView::verticalScrollbarValueChanged(value);
}

} // namespace zelm::sandrel
