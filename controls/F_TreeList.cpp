/*
 * Finds tree nodes by the text in one column, and adds, names and fits the columns of a tree.
 * Searches of a whole tree and of one node's subtree end in the same recursive walk over model
 * indexes. The item versions only turn an item into an index, search, and turn the result back. A
 * column's name is kept in the header item's data under a private role, written when the column is
 * added and read by the lookup.
 */
#include "F_TreeList.h"

#include "mGridModel.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <cmath>

namespace zelm {

namespace {

constexpr int nameRole = Qt::UserRole + 10;

// Asks for the grid model's own value first and falls back to the edit value where a model gives
// nothing for that role, which lets one search serve both kinds of tree.
QString nodeText(const QModelIndex& index) {
    QVariant v = index.data(GridModel::ValueRole);
    if (!v.isValid())
        v = index.data(Qt::EditRole);
    if (v.canConvert<Variant>() && v.metaType() == QMetaType::fromType<Variant>())
        return v.value<Variant>().toString();
    return v.toString();
}

QModelIndex findBelow(const QAbstractItemModel* model, const QModelIndex& parent, const QString& key,
                      int column) {
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex node = model->index(r, column, parent);
        if (nodeText(node) == key)
            return model->index(r, 0, parent);
        // Children hang from the index in column 0, so the descent goes through it whichever
        // column is compared.
        const QModelIndex found = findBelow(model, model->index(r, 0, parent), key, column);
        if (found.isValid())
            return found;
    }
    return {};
}

} // namespace

QModelIndex FindNodeByValue(const QAbstractItemModel* tree, const Variant& key, int column) {
    if (!tree)
        return {};
    return findBelow(tree, {}, key.toString(), std::max(column, 0));
}

QModelIndex FindChildByValue(const QModelIndex& node, const Variant& key, int column) {
    if (!node.isValid())
        return {};
    // The walk starts with the children of this index, so the node itself is never a match.
    const QModelIndex first = node.siblingAtColumn(0);
    return findBelow(node.model(), first, key.toString(), std::max(column, 0));
}

QTreeWidgetItem* FindNodeByValue(const QTreeWidget* tree, const Variant& key, int column) {
    if (!tree)
        return nullptr;
    return tree->itemFromIndex(FindNodeByValue(tree->model(), key, column));
}

QTreeWidgetItem* FindChildByValue(const QTreeWidgetItem* node, const Variant& key, int column) {
    if (!node || !node->treeWidget())
        return nullptr;
    const QTreeWidget* tree = node->treeWidget();
    return tree->itemFromIndex(FindChildByValue(tree->indexFromItem(node), key, column));
}

void TreeFitColumns(QTreeView* tree) {
    if (!tree)
        return;
    QHeaderView* h = tree->header();
    qint64 sum = 0;
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c))
            sum += h->sectionSize(c);
    if (sum <= 0)
        return;
    // The sum is complete before the first resize, as the shares depend on the old widths. With a
    // width of 330 and sections of 100 and 50, room is 300 and they become 200 and 100.
    const qint64 room = tree->width() - 30;
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c))
            h->resizeSection(c, int(std::nearbyint(double(room * h->sectionSize(c)) / double(sum))));
}

int TreeAddColumn(QTreeWidget* tree, const QString& name, int width, const QString& caption) {
    const int column = tree->columnCount();
    tree->setColumnCount(column + 1);
    QTreeWidgetItem* header = tree->headerItem();
    header->setText(column, caption);
    header->setTextAlignment(column, Qt::AlignCenter);
    header->setData(column, nameRole, name);
    tree->setColumnWidth(column, width);
    return column;
}

// The first match wins. A column without a stored name reads as empty text.
int TreeColumnByName(const QTreeWidget* tree, const QString& name) {
    const QTreeWidgetItem* header = tree->headerItem();
    for (int c = 0; c < tree->columnCount(); ++c)
        if (header->data(c, nameRole).toString().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

} // namespace zelm
