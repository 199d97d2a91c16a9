#pragma once

// Helpers of the tree lists: nodes found by a column's value, columns added and fitted.

#include "platform/Variant.h"

#include <QModelIndex>
#include <QString>

class QAbstractItemModel;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm {

// The first node, depth first (a node before its subtree, top-level nodes in order), whose value in the
// column is the key; values compare as their texts, exactly. A negative column counts as 0. Works on any
// tree model (a TmGrid's view, a QTreeWidget's model).
QModelIndex FindNodeByValue(const QAbstractItemModel* tree, const Variant& key, int column);
QModelIndex FindChildByValue(const QModelIndex& node, const Variant& key, int column);
// The same for the items of an unbound tree list.
QTreeWidgetItem* FindNodeByValue(const QTreeWidget* tree, const Variant& key, int column);
QTreeWidgetItem* FindChildByValue(const QTreeWidgetItem* node, const Variant& key, int column);

// The visible columns scaled to fill the control's width less 30 pixels.
void TreeFitColumns(QTreeView* tree);
// A new last column of an unbound tree list with that name, width and centred caption; its number.
int TreeAddColumn(QTreeWidget* tree, const QString& name, int width, const QString& caption);
// The number of the column added with that name (without regard to case), -1 when there is none.
int TreeColumnByName(const QTreeWidget* tree, const QString& name);

} // namespace zelm
