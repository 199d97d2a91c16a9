// What the views switch on: sorting by titles, finding, bands, grouping by the panel, row detail.

#include "mGrid.h"
#include "mGridBands.h"
#include "mGridFind.h"
#include "mGridGroupPanel.h"
#include "mGridModel.h"
#include "mGridView.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <algorithm>

namespace zelm {

// Taking goFind away closes an open find box, while granting it opens nothing: showFindBox() does
// that.
void TmGrid::setOptions(TGridOptions options) {
    options_ = options;
    groupPanel_->setVisible(options.testFlag(TGridOption::goGroupPanel));
    if (!options.testFlag(TGridOption::goFind))
        findBox_->hide();
    view_->header()->viewport()->update();
}

// A column's own flag is not enough: hiding any band above it hides it too, without touching that
// flag.
bool TmGrid::columnShown(const TmGridColumn* c) const {
    return c->visible() && (!c->band() || c->band()->isShown());
}

QList<TmGridColumn*> TmGrid::sortColumns() const {
    QList<TmGridColumn*> sorted;
    for (TmGridColumn* c : columns_)
        if (c->sortIndex() >= 0)
            sorted << c;
    // Stable, so columns that share a sort index keep their order in the grid.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TmGridColumn* a, const TmGridColumn* b) {
        return a->sortIndex() < b->sortIndex();
    });
    return sorted;
}

// A column that already sorts ascending turns to descending; in every other case it starts
// ascending. Repeated calls therefore swap the two orders and never end the sort, which is left to
// clearSort(). Without add the column becomes the only sort key.
void TmGrid::sortBy(TmGridColumn* column, bool add) {
    if (!column)
        return;
    QList<TmGridColumn*> sorted = sortColumns();
    const bool was = sorted.contains(column);
    const Qt::SortOrder order =
        was && column->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    beginUpdate();
    if (!add) {
        for (TmGridColumn* c : sorted)
            if (c != column)
                c->setSort(-1);
        column->setSort(0, order);
    } else {
        // With A at 0 and B at 1, adding C puts it at 2, while adding B again keeps it at 1 and
        // only turns its order. The count is the next free index as long as the indexes run from 0
        // without gaps.
        column->setSort(was ? column->sortIndex() : int(sorted.size()), order);
    }
    endUpdate();
    emit sortingChanged();
}

void TmGrid::clearSort() {
    beginUpdate();
    // sortColumns() returns a list of its own, so resetting the indexes does not disturb the loop.
    for (TmGridColumn* c : sortColumns())
        c->setSort(-1);
    endUpdate();
    emit sortingChanged();
}

// The header's section number is used as the position in columns_. Shift adds the column to the
// sort instead of replacing it.
void TmGrid::titleClicked(int logical) {
    if (!options_.testFlag(TGridOption::goSorting) || logical < 0 || size_t(logical) >= columns_.size())
        return;
    sortBy(columns_[size_t(logical)], QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
}

QList<int> TmGrid::shownRows() const {
    const std::vector<int> rows = model_->shownRows();
    return QList<int>(rows.begin(), rows.end());
}

// Searches the shown texts, ignoring case, from the current row to the end and then from the top.
// With five rows and the current one at position 2, includeCurrent tries 2, 3, 4, 0, 1; without it
// the order is 3, 4, 0, 1, 2, so a sole match in the current row is still found, last. Returns
// false without a dataset or with an empty text.
bool TmGrid::findFrom(const QString& text, bool includeCurrent) {
    db::Dataset* ds = dataset();
    if (!ds || text.isEmpty())
        return false;
    const QList<TmGridColumn*> shown = visibleColumns();
    auto holds = [&](int row) {
        for (const TmGridColumn* c : shown)
            if (displayText(row, c).contains(text, Qt::CaseInsensitive))
                return true;
        return false;
    };
    // Keeps the current column, or takes column 0 when there is no current cell. Returns true so
    // that the search can end with this call.
    auto moveTo = [&](int row) {
        const QModelIndex target = model_->indexOfRow(
            row, view_->currentIndex().isValid() ? std::max(view_->currentIndex().column(), 0) : 0);
        view_->setCurrentIndex(target);
        view_->scrollTo(target);
        return true;
    };
    std::vector<int> rows = model_->shownRows();
    const int current = model_->datasetRow(view_->currentIndex());
    // Stays 0 when there is no current data row or it is not among the shown ones; the first loop
    // then covers all the shown rows and the last has nothing left.
    size_t start = 0;
    if (current >= 0) {
        const auto at = std::find(rows.begin(), rows.end(), current);
        if (at != rows.end())
            start = size_t(at - rows.begin()) + (includeCurrent ? 0 : 1);
    }
    for (size_t i = start; i < rows.size(); ++i)
        if (holds(rows[i]))
            return moveTo(rows[i]);
    // Rows a paged dataset has not read yet come after the ones shown.
    if (!model_->isOrdered() && ds->canFetchMore()) {
        const int read = ds->recordCount();
        // Reads on only until a match turns up, so a large dataset need not be read to its end.
        while (ds->canFetchMore() && ds->fetchMore()) {
            for (int r = read; r < ds->recordCount(); ++r)
                if (holds(r))
                    return moveTo(r);
        }
    }
    for (size_t i = 0; i < std::min(start, rows.size()); ++i)
        if (holds(rows[i]))
            return moveTo(rows[i]);
    return false;
}

void TmGrid::showFindBox() {
    if (options_.testFlag(TGridOption::goFind))
        findBox_->open();
}

QLineEdit* TmGrid::findBox() const {
    return findBox_->edit();
}

TmGridBand* TmGrid::addBand(const QString& name, const QString& caption, TmGridBand* parent) {
    auto* band = new TmGridBand(this, name, caption, parent);
    bands_ << band;
    columnChanged(nullptr, false);
    return band;
}

TmGridBand* TmGrid::bandByName(const QString& name) const {
    for (TmGridBand* b : bands_)
        if (b->name().compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

// The list and the columns let go of the bands before these are deleted, so nothing reached
// through either meets a deleted band.
void TmGrid::clearBands() {
    const QList<TmGridBand*> old = bands_;
    bands_.clear();
    for (TmGridColumn* c : columns_)
        c->band_ = nullptr;
    qDeleteAll(old);
    columnChanged(nullptr, false);
}

// The titles over a column from the outermost band down. A caption may add levels itself with "|":
// under a band "Sales", the caption "Year|Sum" gives Sales, Year, Sum. Splitting yields at least
// one part, so the path is never empty and callers may take its last().
QStringList TmGrid::titlePath(const TmGridColumn* column) const {
    QStringList path;
    for (const TmGridBand* b = column->band(); b; b = b->parentBand())
        path.prepend(b->caption());
    const QString caption = column->caption().isEmpty() ? sourceCaption(column) : column->caption();
    path << caption.split(u'|');
    return path;
}

// At least 1, even with no column shown, and at most 4: a path of five parts still counts as 4.
int TmGrid::titleLevels() const {
    int levels = 1;
    for (const TmGridColumn* c : columns_)
        if (columnShown(c))
            levels = std::max(levels, int(titlePath(c).size()));
    return std::min(levels, 4);
}

// A column without a source column in the model is left out, though it keeps its group index.
QList<TmGridColumn*> TmGrid::groupColumns() const {
    QList<TmGridColumn*> grouped;
    for (TmGridColumn* c : columns_)
        if (c->groupIndex() >= 0 && model_->sourceColumn(c) >= 0)
            grouped << c;
    std::stable_sort(grouped.begin(), grouped.end(), [](const TmGridColumn* a, const TmGridColumn* b) {
        return a->groupIndex() < b->groupIndex();
    });
    return grouped;
}

// Puts the column at the given level, or last when the level is negative or too large, and numbers
// all levels anew from 0.
void TmGrid::groupBy(TmGridColumn* column, int level) {
    if (!column)
        return;
    QList<TmGridColumn*> grouped = groupColumns();
    // Removed first so that a column already grouping moves instead of standing twice; the level
    // counts among the others. From A, B, C, moving C to level 0 gives C, A, B.
    grouped.removeAll(column);
    grouped.insert(level < 0 || level > grouped.size() ? grouped.size() : level, column);
    beginUpdate();
    for (int i = 0; i < grouped.size(); ++i)
        grouped[i]->setGroupIndex(i);
    endUpdate();
    emit groupingChanged();
}

// The remaining levels close up: with A, B, C at 0, 1, 2, taking out B leaves A at 0 and C at 1.
void TmGrid::ungroup(TmGridColumn* column) {
    if (!column || column->groupIndex() < 0)
        return;
    QList<TmGridColumn*> grouped = groupColumns();
    grouped.removeAll(column);
    beginUpdate();
    column->setGroupIndex(-1);
    for (int i = 0; i < grouped.size(); ++i)
        grouped[i]->setGroupIndex(i);
    endUpdate();
    emit groupingChanged();
}

QWidget* TmGrid::groupPanel() const {
    return groupPanel_;
}

// An empty loader switches the detail off again. Uniform row heights must go while there is a
// detail, because the view would otherwise give the detail row the height of the others; the root
// decoration gives top rows something to expand with.
void TmGrid::setRowDetail(RowDetailLoader load, int height) {
    detailLoader_ = std::move(load);
    detailHeight_ = height;
    view_->setUniformRowHeights(!detailLoader_);
    view_->setRootIsDecorated(tree_ || bool(detailLoader_));
    model_->rebuild();
}

// Builds the detail grid the first time a data row is expanded. One that still exists is kept and
// the loader is not called again; an entry whose grid is gone is built anew.
void TmGrid::expanded(const QModelIndex& index) {
    const int row = model_->datasetRow(index);
    if (!detailLoader_ || row < 0 || !model_->detailIndex(row).isValid())
        return;
    if (auto at = details_.find(row); at != details_.end() && at->second)
        return;
    auto* detail = new TmGrid(view_->viewport());
    detail->setObjectName(QStringLiteral("RowDetail"));
    detail->setOptions({});
    // Stored before the loader runs, so a rowDetail() call for this row from inside the loader
    // finds this grid.
    details_[row] = detail;
    detailLoader_(row, *detail);
    view_->setFirstColumnSpanned(0, index, true);
    // The view takes ownership of the widget set here. The detail is the master's child row 0,
    // spanned over all columns by the line above.
    view_->setIndexWidget(model_->detailIndex(row), detail);
}

// Returns the detail that exists; otherwise, if asked to, expands the master row and looks again,
// relying on expanded() having filled details_ by then. Null when there is no loader or no such
// row.
TmGrid* TmGrid::rowDetail(int masterRow, bool expand) {
    if (auto at = details_.find(masterRow); at != details_.end() && at->second)
        return at->second;
    const QModelIndex master = model_->indexOfRow(masterRow);
    if (!expand || !master.isValid() || !detailLoader_)
        return nullptr;
    view_->expand(master);
    const auto at = details_.find(masterRow);
    return at == details_.end() ? nullptr : at->second.data();
}

} // namespace zelm
