#pragma once

// The object tree reads its next page only when it is scrolled to its last row: Qt's tree view asks its
// model for more at every layout (each reset, each resize), which would read a page more each time.

#include "platform/db/DatasetModel.h"

#include <QTreeView>

namespace zelm::sandrel {

class ObjectTreeModel : public db::DatasetModel {
public:
    using DatasetModel::DatasetModel;
    bool canFetchMore(const QModelIndex& parent) const override;
    // Reads the rest of the rows.
    void readAll();

private:
    friend class ObjectTreeView;
    bool reading_ = false;
};

class ObjectTreeView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void verticalScrollbarValueChanged(int value) override;
};

} // namespace zelm::sandrel
