/*
 * Presents a dataset's rows to the grid in one of three shapes: straight through from the source
 * model, as one sorted or filtered list, or as a tree of groups. buildGroups() picks the shape and
 * fills the row tables, from which index(), parent() and rowCount() answer. Signals of the source
 * are passed on in the first shape and mostly become resets in the other two. An index's internal
 * id says what it stands for: a dataset row plus one, a group from groupBase up, or a row's detail
 * from detailBase up.
 */
#include "mGridModel.h"

#include "DisplayFormat.h"
#include "mGrid.h"
#include "platform/BusyCursor.h"
#include "uTable.h"

#include <QHash>
#include <QSize>
#include <algorithm>
#include <functional>

namespace zelm {

using db::FieldType;

namespace {

// Decides which cells are set to the right when their column names no alignment.
bool isNumber(FieldType t) {
    return t == FieldType::Int32 || t == FieldType::Int64 || t == FieldType::Numeric ||
           t == FieldType::Double;
}

// Group order: empty values first, then by number, date or text.
bool lessValue(const Variant& a, const Variant& b) {
    // Two blanks are equal, neither less than the other, as std::stable_sort needs of its
    // comparison.
    if (a.isBlank() || b.isBlank())
        return a.isBlank() && !b.isBlank();
    // Numbers must not be compared as text, where 10 would come before 9. Values of different
    // kinds fall through to the text comparison.
    if (a.isNumeric() && b.isNumeric())
        return a.toDouble() < b.toDouble();
    if (a.kind() == Variant::Kind::Date && b.kind() == Variant::Kind::Date)
        return a.toDateDays() < b.toDateDays();
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

} // namespace

GridModel::GridModel(TmGrid* grid) : QAbstractItemModel(grid), grid_(grid) {}

db::Dataset* GridModel::dataset() const {
    return source_ ? source_->dataset() : nullptr;
}

void GridModel::setSource(db::DatasetModel* source) {
    // The old source is cut off first, so it can't reach the reset below or change the tables
    // afterwards.
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    beginResetModel();
    source_ = source;
    if (source) {
        // Rows the model's own order reads in come while it is being made again.
        auto begin = [this] {
            if (readingAll_)
                return;
            // Qt wants beginResetModel() and endResetModel() in pairs, so a second announcement
            // while a reset is open opens no other.
            if (!resetting_) {
                resetting_ = true;
                beginResetModel();
            }
        };
        auto end = [this] {
            if (readingAll_)
                return;
            // The tables are remade before the reset ends, because views read the model again as
            // soon as it does.
            buildGroups();
            if (resetting_) {
                resetting_ = false;
                endResetModel();
            }
        };
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
        connect(source, &QAbstractItemModel::modelReset, this, end);
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this, begin](const QModelIndex& parent, int first, int last) {
                    if (readingAll_)
                        return;
                    if (isOrdered()) {
                        // One row added here (not read from the server) is the one being typed in.
                        insertingRow_ = first == last ? first : -1;
                        begin();
                    } else {
                        // Unordered rows stand where the source has them, so its numbers pass on
                        // unchanged. This signal and the one after the insertion must take the
                        // same branch; ordered_ changes only in buildGroups(), which does not run
                        // between them.
                        beginInsertRows(mapFromSource(parent), first, last);
                    }
                });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this, end] {
            if (readingAll_)
                return;
            if (isOrdered()) {
                // insertingRow_ stays set while the order is made and is cleared only afterwards.
                end();
                insertingRow_ = -1;
            } else
                endInsertRows();
        });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this, begin](const QModelIndex& parent, int first, int last) {
                    if (readingAll_)
                        return;
                    if (isOrdered())
                        begin();
                    else
                        beginRemoveRows(mapFromSource(parent), first, last);
                });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this, end] {
            if (readingAll_)
                return;
            if (isOrdered())
                end();
            else
                endRemoveRows();
        });
        connect(source, &QAbstractItemModel::dataChanged, this, &GridModel::sourceDataChanged);
        // Source columns and grid columns are numbered apart, so all titles are announced as
        // changed.
        connect(source, &QAbstractItemModel::headerDataChanged, this, [this] {
            if (columnCount() > 0)
                emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        });
    }
    buildGroups();
    endResetModel();
}

// Makes the order and the groups again from the columns' present settings. Being a reset, it
// invalidates the indexes that views hold.
void GridModel::rebuild() {
    beginResetModel();
    buildGroups();
    endResetModel();
}

// A negative result marks a column with no field behind it; such a column takes no part in
// grouping, sorting or filtering.
int GridModel::sourceColumn(const TmGridColumn* column) const {
    const db::Dataset* ds = dataset();
    return ds && column ? ds->fieldIndex(column->fieldName()) : -1;
}

// Decides the shape and fills all the tables from nothing. It has to run inside a model reset,
// since ids of existing indexes point into the tables it throws away. Everything is cleared first,
// so an early return leaves the unordered state, in which the source answers.
void GridModel::buildGroups() {
    columnFlags_.clear();
    sourceColumns_.clear();
    groupColumns_.clear();
    groups_.clear();
    top_.clear();
    groupOfRow_.clear();
    placeOfRow_.clear();
    flat_.clear();
    ordered_ = false;
    db::Dataset* ds = dataset();
    // Filled before the early returns, because cells and flags need the column mapping in the
    // unordered shape too.
    for (int c = 0; c < grid_->columnCount(); ++c)
        sourceColumns_.push_back(sourceColumn(grid_->column(c)));
    // A tree shows its own structure; grouping, sorting and filtering are for tables.
    if (!ds || !source_ || grid_->isTree())
        return;
    std::vector<std::pair<int, int>> levels; // (level, column)
    bool sorted = false;
    bool filtered = false;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        const TmGridColumn* col = grid_->column(c);
        if (sourceColumns_[size_t(c)] < 0)
            continue;
        if (col->groupIndex() >= 0)
            levels.emplace_back(col->groupIndex(), c);
        sorted = sorted || col->sortIndex() >= 0;
        filtered = filtered || col->isFiltered();
    }
    // Sorting the pairs puts the lowest group index outermost. Column 4 with index 0 and column 1
    // with index 1 give groupColumns_ as 4, 1.
    std::stable_sort(levels.begin(), levels.end());
    for (const auto& l : levels)
        groupColumns_.push_back(l.second);
    ordered_ = !groupColumns_.empty() || sorted || filtered;
    if (!ordered_)
        return;
    // A dataset that pages its rows reads the rest first, and holds them all: the order covers every row.
    if (!ds->hasAllRows()) {
        BusyCursor busy;
        // The source announces the rows it reads in. The handlers in setSource() must ignore them
        // here, as a reset is already open and the tables are being filled.
        readingAll_ = true;
        ds->fetchAll();
        readingAll_ = false;
    }

    // Counted after the fetch, so the tables have room for the rows just read.
    const int n = ds->recordCount();
    const std::vector<int> shown = orderedRows();
    // Both tables are indexed by dataset row, and -1 stays for a row that is not shown.
    groupOfRow_.assign(size_t(n), -1);
    placeOfRow_.assign(size_t(n), -1);
    if (groupColumns_.empty()) {
        // flat_ goes from place to row and placeOfRow_ back again. With rows 2 and 0 shown out of
        // three, flat_ is 2, 0 and placeOfRow_ is 1, -1, 0.
        flat_ = shown;
        for (size_t i = 0; i < flat_.size(); ++i)
            placeOfRow_[size_t(flat_[i])] = int(i);
        return;
    }
    const int depth = int(groupColumns_.size());
    // Per parent group (index + 1; 0 the top): its child groups by the value's text, and its Null group.
    std::vector<QHash<QString, int>> lookup(1);
    std::vector<int> nullGroup(1, -1);
    // Takes each shown row down the levels, finding or making a group at each. Grouped by city and
    // year, a first row of Rome, 2020 makes group 0 through slot 0 and group 1 below it through
    // slot 1. A second row of Rome, 2021 finds group 0 and makes group 2 beside group 1.
    for (int r : shown) {
        int parent = -1;
        for (int level = 0; level < depth; ++level) {
            const int src = sourceColumns_[size_t(groupColumns_[size_t(level)])];
            const db::Field f = ds->fieldAt(r, src);
            // Null reads as the empty text: only that one needs asking.
            const QString text = f.asString();
            const bool null = text.isEmpty() && f.isNull();
            const size_t slot = size_t(parent + 1);
            int id = null ? nullGroup[slot] : lookup[slot].value(text, -1);
            if (id < 0) {
                id = int(groups_.size());
                Group g;
                g.parent = parent;
                g.level = level;
                // Kept as it is now, so that sourceDataChanged() can tell later whether a changed
                // row still belongs here.
                g.key = groupKey(r, level);
                g.value = f.asVariant();
                groups_.push_back(std::move(g));
                // Both tables grow with groups_, so slot id + 1 exists once the group does.
                // Growing may move their elements, which is why the code holds a slot number and
                // no reference.
                lookup.emplace_back();
                nullGroup.push_back(-1);
                if (null)
                    nullGroup[slot] = id;
                else
                    lookup[slot].insert(text, id);
                (parent < 0 ? top_ : groups_[size_t(parent)].groups).push_back(id);
            }
            parent = id;
        }
        // parent is now the innermost group, and only innermost groups hold rows; the outer ones
        // hold groups. There is at least one level here, so it is not -1.
        groupOfRow_[size_t(r)] = parent;
        placeOfRow_[size_t(r)] = int(groups_[size_t(parent)].rows.size());
        groups_[size_t(parent)].rows.push_back(r);
    }
    // Groups in the order of their values; descending when their column sorts so.
    auto order = [this](std::vector<int>& ids) {
        if (ids.empty())
            return;
        const TmGridColumn* by = grid_->column(groupColumns_[size_t(groups_[size_t(ids.front())].level)]);
        const bool down = by->sortIndex() >= 0 && by->sortOrder() == Qt::DescendingOrder;
        // Descending swaps the operands instead of reversing the list, so equal values keep the
        // order in which their groups were made. Blank values then come last.
        std::stable_sort(ids.begin(), ids.end(), [this, down](int a, int b) {
            return down ? lessValue(groups_[size_t(b)].value, groups_[size_t(a)].value)
                        : lessValue(groups_[size_t(a)].value, groups_[size_t(b)].value);
        });
        // The place among the siblings is stored, so parent() need not search for it.
        for (size_t i = 0; i < ids.size(); ++i)
            groups_[size_t(ids[i])].row = int(i);
    };
    order(top_);
    for (Group& g : groups_)
        order(g.groups);
}

// Lists dataset rows from top to bottom as the model arranges them, whether or not a view has the
// groups open. Without an order it is every record, 0 to the count less one.
std::vector<int> GridModel::shownRows() const {
    std::vector<int> rows;
    const db::Dataset* ds = dataset();
    if (!ds)
        return rows;
    if (!ordered_) {
        rows.resize(size_t(ds->recordCount()));
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        return rows;
    }
    if (groupColumns_.empty())
        return flat_;
    // Goes depth first, as a fully opened tree reads. A group has either rows or groups, so the
    // order of the two steps inside does not matter.
    std::function<void(int)> walk = [&](int g) {
        const Group& group = groups_[size_t(g)];
        rows.insert(rows.end(), group.rows.begin(), group.rows.end());
        for (int child : group.groups)
            walk(child);
    };
    for (int g : top_)
        walk(g);
    return rows;
}

// A detail is the single child of its row. In groups and trees the levels below are already in
// use, so there are no details there.
bool GridModel::hasDetail() const {
    return grid_->hasRowDetail() && !isGrouped() && !grid_->isTree();
}

// Detail ids are the topmost range, so one lower bound is enough; isGroup() needs both bounds.
bool GridModel::isDetail(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.internalId() >= detailBase;
}

int GridModel::masterRow(const QModelIndex& detail) const {
    return isDetail(detail) ? int(detail.internalId() - detailBase) : -1;
}

// A row that is filtered out has no detail either. Row 5 gets the id detailBase + 5, from which
// masterRow() gets 5 back.
QModelIndex GridModel::detailIndex(int datasetRow) const {
    if (!hasDetail() || !indexOfRow(datasetRow).isValid())
        return {};
    return createIndex(0, 0, detailBase + quintptr(datasetRow));
}

// The two leading characters differ, so a Null and an empty text give different keys. Callable
// only while grouped, when the dataset and the level's source column are there.
QString GridModel::groupKey(int row, int level) const {
    const db::Field f = dataset()->fieldAt(row, sourceColumns_[size_t(groupColumns_[size_t(level)])]);
    // Null apart from every text, the empty one included.
    return f.isNull() ? QStringLiteral("\x01") : u'\x02' + f.asString();
}

// For the unordered shape, where the source's ids are taken over as they are. datasetRow() reads
// them as row plus one, so the source must number its rows that way.
QModelIndex GridModel::mapFromSource(const QModelIndex& source) const {
    if (!source.isValid())
        return {};
    return createIndex(source.row(), 0, source.internalId());
}

QModelIndex GridModel::indexOfRow(int datasetRow, int column) const {
    if (!source_ || column < 0 || column >= columnCount())
        return {};
    if (!isOrdered()) {
        const QModelIndex si = source_->indexOfRow(datasetRow);
        return si.isValid() ? createIndex(si.row(), column, si.internalId()) : QModelIndex();
    }
    // Rows past the tables and rows left out by the filter have no index; callers must check
    // isValid().
    if (datasetRow < 0 || size_t(datasetRow) >= placeOfRow_.size() || placeOfRow_[size_t(datasetRow)] < 0)
        return {};
    // The id names the dataset row and not the place, so datasetRow() works without the tables.
    // One is added to keep 0 free: row 0 has id 1.
    return createIndex(placeOfRow_[size_t(datasetRow)], column, quintptr(datasetRow) + 1);
}

// Gives -1 for groups, details, and indexes that are invalid or of another model.
int GridModel::datasetRow(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.internalId() >= groupBase ||
        index.internalId() == 0)
        return -1;
    return int(index.internalId()) - 1;
}

bool GridModel::isGroup(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.internalId() >= groupBase &&
           index.internalId() < detailBase;
}

void GridModel::collect(int group, QList<int>& rows) const {
    const Group& g = groups_[size_t(group)];
    for (int r : g.rows)
        rows << r;
    for (int child : g.groups)
        collect(child, rows);
}

// For a group, the rows of all groups inside it too; for a row, itself. A detail gives an empty
// list.
QList<int> GridModel::rowsUnder(const QModelIndex& index) const {
    QList<int> rows;
    if (isGroup(index))
        collect(int(index.internalId() - groupBase), rows);
    else if (datasetRow(index) >= 0)
        rows << datasetRow(index);
    return rows;
}

// The cases must follow the same order and limits as rowCount() and parent(), or views would find
// children whose parent disagrees. Children hang on column 0 alone.
QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
    if (!source_ || row < 0 || column < 0 || column >= columnCount())
        return {};
    if (parent.isValid() && parent.column() != 0)
        return {};
    // With details on, a data row has one child, at row 0. A detail as parent gives master -1 and
    // so has none.
    if (hasDetail() && parent.isValid()) {
        const int master = datasetRow(parent);
        return master >= 0 && row == 0 ? createIndex(0, column, detailBase + quintptr(master))
                                       : QModelIndex();
    }
    if (isOrdered() && !isGrouped()) {
        if (parent.isValid() || size_t(row) >= flat_.size())
            return {};
        return createIndex(row, column, quintptr(flat_[size_t(row)]) + 1);
    }
    if (!isGrouped()) {
        QModelIndex sp;
        if (parent.isValid()) {
            // Through the dataset row, since the source accepts only indexes of its own.
            sp = source_->indexOfRow(datasetRow(parent));
            if (!sp.isValid())
                return {};
        }
        const QModelIndex si = source_->index(row, 0, sp);
        return si.isValid() ? createIndex(row, column, si.internalId()) : QModelIndex();
    }
    if (!parent.isValid())
        return size_t(row) < top_.size() ? createIndex(row, column, groupBase + quintptr(top_[size_t(row)]))
                                         : QModelIndex();
    if (!isGroup(parent))
        return {};
    const Group& g = groups_[size_t(parent.internalId() - groupBase)];
    // Groups inside come before rows: a group that has any shows those, and an innermost one shows
    // its rows.
    if (!g.groups.empty())
        return size_t(row) < g.groups.size()
                   ? createIndex(row, column, groupBase + quintptr(g.groups[size_t(row)]))
                   : QModelIndex();
    return size_t(row) < g.rows.size() ? createIndex(row, column, quintptr(g.rows[size_t(row)]) + 1)
                                       : QModelIndex();
}

// The result is in column 0 whatever the child's column, matching index(), which refuses other
// parents.
QModelIndex GridModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || !source_)
        return {};
    if (isDetail(child))
        return indexOfRow(masterRow(child));
    if (isOrdered() && !isGrouped())
        return {};
    if (!isGrouped()) {
        // The source knows the tree; for a table it gives no parent, and the row is at the top.
        const QModelIndex sp = source_->indexOfRow(datasetRow(child)).parent();
        return sp.isValid() ? createIndex(sp.row(), 0, sp.internalId()) : QModelIndex();
    }
    int group = -1;
    if (isGroup(child)) {
        group = groups_[size_t(child.internalId() - groupBase)].parent;
    } else {
        const int r = datasetRow(child);
        group = r >= 0 && size_t(r) < groupOfRow_.size() ? groupOfRow_[size_t(r)] : -1;
    }
    if (group < 0)
        return {};
    return createIndex(groups_[size_t(group)].row, 0, groupBase + quintptr(group));
}

// Paging goes on only in the unordered shape; an ordered one has read all the rows in
// buildGroups().
bool GridModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !isOrdered() && source_ && source_->canFetchMore({});
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        source_->fetchMore({});
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (!source_ || (parent.isValid() && parent.column() != 0))
        return 0;
    if (isDetail(parent))
        return 0;
    // Has to match index(): one detail under a data row, nothing under anything else.
    if (hasDetail() && parent.isValid())
        return datasetRow(parent) >= 0 ? 1 : 0;
    if (isOrdered() && !isGrouped())
        return parent.isValid() ? 0 : int(flat_.size());
    if (!isGrouped()) {
        if (!parent.isValid())
            return source_->rowCount();
        const QModelIndex sp = source_->indexOfRow(datasetRow(parent));
        return sp.isValid() ? source_->rowCount(sp) : 0;
    }
    if (!parent.isValid())
        return int(top_.size());
    if (!isGroup(parent))
        return 0;
    const Group& g = groups_[size_t(parent.internalId() - groupBase)];
    return int(g.groups.empty() ? g.rows.size() : g.groups.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() && parent.column() != 0 ? 0 : grid_->columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columnCount() || !dataset())
        return {};
    if (isDetail(index)) {
        if (role == Qt::SizeHintRole)
            return QSize(10, grid_->rowDetailHeight());
        return {};
    }
    if (isGroup(index))
        return groupData(int(index.internalId() - groupBase), index.column(), role);
    const int row = datasetRow(index);
    // An index may name a row the dataset no longer has; it reads as empty.
    if (row < 0 || row >= dataset()->recordCount())
        return {};
    return cellData(row, index.column(), role);
}

QVariant GridModel::cellData(int row, int column, int role) const {
    const TmGridColumn* col = grid_->column(column);
    // The grid can have more columns than were mapped at the last build. Such a column reads as
    // one with no field.
    const int src = size_t(column) < sourceColumns_.size() ? sourceColumns_[size_t(column)] : -1;
    switch (role) {
    // Shown text comes from the grid, which knows the column's format. The value to edit and the
    // check state come from the source.
    case Qt::DisplayRole:
        return grid_->displayText(row, col);
    case Qt::EditRole:
    case Qt::CheckStateRole:
        return src < 0 ? QVariant() : source_->data(source_->indexOfRow(row, src), role);
    case Qt::TextAlignmentRole: {
        // An alignment set on the column wins; otherwise numbers go right and the rest left.
        if (col->alignment() != Qt::Alignment())
            return QVariant::fromValue(col->alignment() | Qt::AlignVCenter);
        const FieldType t = src < 0 ? FieldType::Text : dataset()->fieldAt(row, src).type();
        return QVariant::fromValue(Qt::AlignVCenter | (isNumber(t) ? Qt::AlignRight : Qt::AlignLeft));
    }
    case ValueRole:
        return src < 0 ? QVariant::fromValue(Variant::null())
                       : QVariant::fromValue(dataset()->fieldAt(row, src).asVariant());
    default:
        return {};
    }
}

QVariant GridModel::groupData(int group, int column, int role) const {
    const Group& g = groups_[size_t(group)];
    QList<int> rows;
    switch (role) {
    case GroupTextRole: {
        const TmGridColumn* by = grid_->column(groupColumns_[size_t(g.level)]);
        // The caption takes the group's value from its first row, so it is formatted like the
        // cells, as in "City : Rome".
        collect(group, rows);
        const QString caption = by->caption().isEmpty() ? grid_->sourceCaption(by) : by->caption();
        return caption + QStringLiteral(" : ") +
               (rows.isEmpty() ? QString() : grid_->displayText(rows.first(), by));
    }
    case Qt::DisplayRole: {
        const TmGridColumn* col = grid_->column(column);
        if (col->groupSummaryKind() == TSummaryKind::skNone)
            return {};
        // Summed up over all the rows below, inner groups included, so an outer group's figure
        // does not depend on how its rows are split. Numeric results go through the column's
        // format; others appear as plain text.
        collect(group, rows);
        const Variant v = grid_->summaryValue(col, col->groupSummaryKind(), rows);
        return v.isNumeric() ? FormatDecimalText(col->groupSummaryFormat(), v.toString()) : v.toString();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractItemModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        // The upper parts of "upper|lower" stand over the title, in the bands.
        return grid_->titlePath(grid_->column(section)).last();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isDetail(index))
        return Qt::ItemIsEnabled;
    if (isGroup(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = datasetRow(index);
    const int column = index.column();
    // A column not yet mapped can be selected but not edited, and stays out of the cache.
    if (row < 0 || size_t(column) >= sourceColumns_.size() || !source_)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A column's flags are the same in every row: made once per column (views ask for every row as they
    // lay them out).
    if (columnFlags_.size() != sourceColumns_.size())
        columnFlags_.assign(sourceColumns_.size(), -1);
    // -1 stands for not worked out yet. The first row asked for settles the flags of its whole
    // column.
    int& known = columnFlags_[size_t(column)];
    if (known < 0) {
        const int src = sourceColumns_[size_t(column)];
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (src >= 0)
            f = source_->flags(source_->indexOfRow(row, src));
        // Rows of a table have nothing under them: the view need not ask each one.
        if (!hasDetail() && !grid_->isTree())
            f |= Qt::ItemNeverHasChildren;
        // Applied last, so a read-only grid or column overrides what the source allows.
        if (grid_->isReadOnly() || grid_->column(column)->readOnly())
            f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        known = int(f);
    }
    return Qt::ItemFlags::fromInt(known);
}

// To be called when something flags() depends on changes without a rebuild, such as the read-only
// state; the cached flags would otherwise stay in force.
void GridModel::flagsChanged() {
    columnFlags_.clear();
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // This test also guards the lines below. Groups, details, unmapped columns and columns with no
    // field are not editable, so past it the source, the row and the column are there.
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int src = sourceColumns_[size_t(index.column())];
    return source_->setData(source_->indexOfRow(datasetRow(index), src), value, role);
}

bool GridModel::submit() {
    // With no source there is nothing to write, and false tells the view so.
    return source_ ? source_->submit() : false;
}

void GridModel::revert() {
    if (source_)
        source_->revert();
}

// Passes on changed cells of the source, whose rows first to last are dataset rows in the ordered
// shapes. Whole grid rows are announced, as the source's column numbers do not match the grid's.
void GridModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    // During a reset the tables are out of date, and views read everything again at its end.
    if (resetting_ || columnCount() == 0 || !topLeft.isValid())
        return;
    const int first = topLeft.row();
    const int last = bottomRight.row();
    if (!isOrdered()) {
        const QModelIndex parent = mapFromSource(topLeft.parent());
        emit dataChanged(index(first, 0, parent), index(last, columnCount() - 1, parent));
        return;
    }
    if (!isGrouped()) {
        // A changed row keeps its place until the order is made again.
        for (int r = first; r <= last; ++r)
            if (const QModelIndex i = indexOfRow(r, 0); i.isValid())
                emit dataChanged(i, indexOfRow(r, columnCount() - 1));
        return;
    }
    // All the rows are checked before anything is announced. If one needs a rebuild, the reset
    // covers the others as well.
    std::vector<int> touched;
    for (int r = first; r <= last; ++r) {
        // A row the tables do not know yet can't be placed without a new build.
        if (size_t(r) >= groupOfRow_.size())
            return rebuild();
        // A row whose grouping values changed belongs to another group now.
        for (int g = groupOfRow_[size_t(r)]; g >= 0; g = groups_[size_t(g)].parent)
            if (groupKey(r, groups_[size_t(g)].level) != groups_[size_t(g)].key)
                return rebuild();
        touched.push_back(r);
    }
    for (int r : touched) {
        if (!indexOfRow(r, 0).isValid())
            continue;
        // A new value in a sorting column does not move the row; only a changed grouping value
        // leads to a rebuild.
        emit dataChanged(indexOfRow(r, 0), indexOfRow(r, columnCount() - 1));
        // The groups above show summaries that include this row, so each one up to the top is
        // announced too.
        QModelIndex p = parent(indexOfRow(r, 0));
        while (p.isValid()) {
            emit dataChanged(p, index(p.row(), columnCount() - 1, p.parent()));
            p = p.parent();
        }
    }
}

} // namespace zelm
