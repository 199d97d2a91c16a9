#pragma once

// The states of one document: the states its kind allows, a tick each for whether it is set, with the
// login and time of its setting; ticks are written to DocStates at once.

#include "FennickTree.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace zelm::fennick {

class TDocState : public TickDialog {
    Q_OBJECT
public:
    explicit TDocState(db::Connection& connection);

    Variant DocID;

    void formShow() override;
    void ListLoad();

private:
    void TreeList_1PropertiesChange(QTreeWidgetItem* item, int column);
    void showSetting(QTreeWidgetItem* item);

    bool translate_ = false;
    QString section_;
};

} // namespace zelm::fennick
