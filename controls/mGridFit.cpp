// Column widths that fit what the columns show.
#include "mGrid.h"
#include "mGridColumn.h"
#include "platform/db/Dataset.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

namespace zelm {

namespace {
// Room around a cell's text, and in a title for the sort arrow and the filter button.
constexpr int cellMargin = 12;
constexpr int titleMargin = 28;
} // namespace

void TmGrid::fitToContent(int rows) {
    const QFontMetrics cells(view()->font());
    const QFontMetrics titles(view()->header()->font());
    db::Dataset* ds = dataset();
    const int count = ds ? std::min(ds->recordCount(), rows) : 0;
    beginUpdate();
    for (TmGridColumn* c : visibleColumns()) {
        int need = 0;
        for (const QString& line : c->caption().split(u'\n'))
            need = std::max(need, titles.horizontalAdvance(line) + titleMargin);
        for (int row = 0; row < count; ++row)
            need = std::max(need, cells.horizontalAdvance(displayText(row, c)) + cellMargin);
        if (isFooterVisible())
            need = std::max(need, cells.horizontalAdvance(footerText(c)) + cellMargin);
        if (need > c->width())
            c->setWidth(need);
    }
    endUpdate();
}

} // namespace zelm
