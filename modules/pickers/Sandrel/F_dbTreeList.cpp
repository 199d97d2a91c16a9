/*
 * Makes the visible columns of a tree fill its width while keeping their proportions, with the
 * arithmetic kept apart from the widget.
 */
#include "F_dbTreeList.h"

#include <QHeaderView>
#include <QTreeView>
#include <cmath>

namespace zelm::sandrel {

std::vector<int> fittedWidths(int treeWidth, const std::vector<int>& widths) {
    long long sum = 0;
    for (int w : widths)
        sum += w;
    if (sum <= 0)
        return widths;
    std::vector<int> out;
    out.reserve(widths.size());
    // A tree 630 wide with columns of 100 and 200 shares out 600 as 200 and 400; rounding can
    // leave the total a little off.
    for (int w : widths)
        out.push_back(int(std::nearbyint(double(treeWidth - 30) * w / double(sum))));
    return out;
}

void DbTreeFitColumns(QTreeView* Tree) {
    if (!Tree || !Tree->model())
        return;
    std::vector<int> columns, widths;
    for (int c = 0; c < Tree->header()->count(); ++c)
        if (!Tree->isColumnHidden(c)) {
            columns.push_back(c);
            widths.push_back(Tree->columnWidth(c));
        }
    const std::vector<int> fitted = fittedWidths(Tree->width(), widths);
    for (std::size_t i = 0; i < columns.size(); ++i)
        Tree->setColumnWidth(columns[i], fitted[i]);
}

} // namespace zelm::sandrel
