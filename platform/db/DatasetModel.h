#pragma once

#include "Dataset.h"
#include "platform/Export.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <functional>
#include <vector>

namespace zelm::db {

// A model over a dataset for Qt views: one column per field, calculated fields included; a flat table for
// grids, or, after setTree(), a tree for tree lists.
// Display texts: dates dd.MM.yyyy (with hh:mm:ss when there is a time), numbers exactly as the field's
// asString(), booleans as check boxes. Editing goes through the dataset: setData moves to the row, puts it
// into edit state and sets the field; the row is posted by submit() (views call it when the editor is done
// with the row), by moving to another row, or by the caller's dataset.post(); revert() cancels it. A new
// row nothing was typed into is not posted by submit(); moving away drops it.
// The model resets when the dataset opens, closes or refreshes, and follows its rows as they change.
class ZELM_PLATFORM_EXPORT DatasetModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return dataset_; }
    // Header text of a field (by name, case-insensitive); the field name itself when none is set.
    void setCaption(const QString& fieldName, const QString& caption);
    // The captions set, by field name in lower case.
    const QHash<QString, QString>& captions() const { return captions_; }
    // Shows the rows as a tree: a row's parentField holds the keyField value of its parent row. A row whose
    // parent is Null, not among the rows, or one of its own descendants is a top-level row. Empty names give
    // the flat table again.
    void setTree(const QString& keyField, const QString& parentField);
    // Keeps the view's current row and the dataset's current row together, both ways.
    void bindSelection(QItemSelectionModel* selection);

    QModelIndex indexOfRow(int datasetRow, int column = 0) const;
    // -1 for an invalid index.
    static int datasetRow(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    // A paged dataset reads its next page when a view scrolls to the last row read; a failure is in
    // dataset()->lastError() and stops the reading.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // False when the dataset refuses (the row cannot be left, the value does not convert); the reason is in
    // dataset()->lastError().
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool submit() override;
    void revert() override;

private:
    bool isTree() const { return !keyField_.isEmpty(); }
    void rebuildTree();
    void resetTree();
    void rowsChanged(int first, int last);
    void followCurrent(int row);
    static bool guarded(const std::function<bool()>& action);

    QPointer<Dataset> dataset_;
    QPointer<QItemSelectionModel> selection_;
    QHash<QString, QString> captions_;
    QString keyField_, parentField_;
    // The tree: parent row of each dataset row (-1 top level), its place among its parent's children, the
    // children of each row (index row + 1; 0 holds the top level), and the texts it was built from.
    std::vector<int> parentOf_, position_;
    std::vector<std::vector<int>> children_;
    std::vector<QString> keyText_, parentText_;
};

} // namespace zelm::db
