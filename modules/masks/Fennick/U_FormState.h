#pragma once

// The bit-set editor: the objects of a class (their codes the bit numbers) or the lines of a list (their
// positions the bit numbers), a tick each; State holds the bits of the ticked items.

#include "FennickTree.h"

#include <QStringList>
#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;

namespace zelm::fennick {

class TFormState : public TickDialog {
    Q_OBJECT
public:
    explicit TFormState(db::Connection& connection);

    QStringList* Lst = nullptr;
    Variant Domain;
    std::int32_t State = 0;

    void formShow() override;

private:
    void TreeList_1PropertiesChange(QTreeWidgetItem* item, int column);
};

} // namespace zelm::fennick
