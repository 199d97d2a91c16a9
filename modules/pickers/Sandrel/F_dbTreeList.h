#pragma once

// Fitting the columns of a data-bound tree list to its width.

#include <vector>

class QTreeView;

namespace zelm::sandrel {

// Each width scaled to (treeWidth - 30) in proportion to the sum, rounded half to even; unchanged when
// the sum is 0.
std::vector<int> fittedWidths(int treeWidth, const std::vector<int>& widths);
// Fits the visible columns of the tree; hidden ones keep their widths.
void DbTreeFitColumns(QTreeView* Tree);

} // namespace zelm::sandrel
