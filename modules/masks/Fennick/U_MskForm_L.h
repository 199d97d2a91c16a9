#pragma once

// The mask list editor: the candidate objects of a class with a tick each; a tick says whether the
// object belongs to the owner's mask, and every change of a tick is written to Object_Msk at once.

#include "FennickTree.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace zelm::fennick {

class TMskForm_L : public TickDialog {
    Q_OBJECT
public:
    explicit TMskForm_L(db::Connection& connection);

    Variant ClassMsk, DomainName, CodeID;

    void formShow() override;
    void ListLoad();
    // Sets or clears the membership of the object of a row, as a tick in the row does.
    void setMember(QTreeWidgetItem* item, bool member);

private:
    void TreeList_1PropertiesChange(QTreeWidgetItem* item, int column);
    QString candidates() const;

    bool translate_ = false;
    QString classTitle_;
};

} // namespace zelm::fennick
