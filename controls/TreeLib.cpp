/*
 * Looks up tree items by the text held in column 0's user role, depth first: FindTreeNode takes
 * the top-level items in turn and FindChildNode recurses below each, an item being tested before
 * its descendants.
 */
#include "TreeLib.h"

#include "platform/Variant.h"

#include <QTreeWidget>

namespace zelm {

namespace {

bool carries(const QTreeWidgetItem* node, const QString& key) {
    const QVariant data = node->data(0, Qt::UserRole);
    if (data.metaType() == QMetaType::fromType<Variant>())
        return data.value<Variant>().toString() == key;
    // An invalid QVariant also turns into an empty text, so without isValid an empty key would
    // match nodes that carry nothing.
    return data.isValid() && data.toString() == key;
}

} // namespace

QTreeWidgetItem* FindChildNode(const QTreeWidgetItem* node, const QString& key) {
    if (!node)
        return nullptr;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        if (carries(child, key))
            return child;
        if (QTreeWidgetItem* found = FindChildNode(child, key))
            return found;
    }
    return nullptr;
}

QTreeWidgetItem* FindTreeNode(const QTreeWidget* tree, const QString& key) {
    if (!tree)
        return nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tree->topLevelItem(i);
        if (carries(node, key))
            return node;
        if (QTreeWidgetItem* found = FindChildNode(node, key))
            return found;
    }
    return nullptr;
}

} // namespace zelm
