#pragma once

// The grid's model: the grid's columns over the dataset model, with the rows grouped under group rows
// when columns group them.

#include "platform/Variant.h"
#include "platform/db/DatasetModel.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <vector>

namespace zelm {

class TmGrid;
class TmGridColumn;

class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int ValueRole = Qt::UserRole + 1;     // the cell's value, a Variant
    static constexpr int GroupTextRole = Qt::UserRole + 2; // "Caption : value" of a group row

    explicit GridModel(TmGrid* grid);

    void setSource(db::DatasetModel* source);
    // Columns or grouping changed.
    void rebuild();
    // The grid's or a column's read-only switch changed.
    void flagsChanged();
    bool isGrouped() const { return !groupColumns_.empty(); }
    // Rows sorted, filtered or grouped: the model keeps its own order of them.
    bool isOrdered() const { return ordered_; }
    // The dataset rows in the order shown (detail rows apart).
    std::vector<int> shownRows() const;
    // A master row's detail: one row under it, holding the detail grid.
    bool isDetail(const QModelIndex& index) const;
    int masterRow(const QModelIndex& detail) const;
    QModelIndex detailIndex(int datasetRow) const;

    QModelIndex indexOfRow(int datasetRow, int column = 0) const;
    // -1 for a group row or an invalid index.
    int datasetRow(const QModelIndex& index) const;
    bool isGroup(const QModelIndex& index) const;
    // The dataset rows under an index: its own row, or every row of a group.
    QList<int> rowsUnder(const QModelIndex& index) const;
    // The dataset column of a grid column, -1 when the dataset has no such field.
    int sourceColumn(const TmGridColumn* column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    // Paged datasets read on as the view scrolls; grouped rows are all read at once.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool submit() override;
    void revert() override;

private:
    struct Group {
        int parent = -1; // group node, -1 at the top
        int level = 0;
        int row = 0; // place among its siblings
        QString key;
        Variant value;
        std::vector<int> groups; // child groups, or
        std::vector<int> rows;   // the dataset rows of the last level
    };
    static constexpr quintptr groupBase = quintptr(1) << 40;
    static constexpr quintptr detailBase = quintptr(1) << 41;

    db::Dataset* dataset() const;
    QModelIndex mapFromSource(const QModelIndex& source) const;
    void buildGroups();
    bool hasDetail() const;
    // The rows that pass the columns' filters, in the columns' sort order (mGridOrder.cpp).
    std::vector<int> orderedRows();
    QString groupKey(int row, int level) const;
    void collect(int group, QList<int>& rows) const;
    QVariant groupData(int group, int column, int role) const;
    QVariant cellData(int row, int column, int role) const;
    // Group keys of changed rows that no longer match their group need the groups built again.
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    TmGrid* grid_;
    QPointer<db::DatasetModel> source_;
    std::vector<int> sourceColumns_; // per grid column
    std::vector<int> groupColumns_;  // grid columns by grouping level
    std::vector<Group> groups_;
    std::vector<int> top_;        // top-level groups
    std::vector<int> groupOfRow_; // per dataset row
    std::vector<int> placeOfRow_;
    bool resetting_ = false;
    bool readingAll_ = false; // the rows that grouping reads come in before the groups are built
    bool ordered_ = false;
    std::vector<int> flat_;                // shown rows when ordered and not grouped
    mutable std::vector<int> columnFlags_; // per grid column, -1 not yet asked
    int insertingRow_ = -1;                // the row being added while the rows are ordered again
};

} // namespace zelm
