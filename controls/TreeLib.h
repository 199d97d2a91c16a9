#pragma once

// Searches of the plain tree views, whose nodes carry a Variant (for object trees the RowID of their
// TDn_Rec) in Qt::UserRole of their first column.

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace zelm {

// The first node, in the tree's order, whose Variant's text is the key; nodes without one are passed over.
QTreeWidgetItem* FindTreeNode(const QTreeWidget* tree, const QString& key);
QTreeWidgetItem* FindChildNode(const QTreeWidgetItem* node, const QString& key);

} // namespace zelm
