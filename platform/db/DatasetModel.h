#pragma once

#include "Dataset.h"
#include "platform/Export.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>

namespace zelm::db {

// A flat table model over a dataset for Qt views: one column per field, calculated fields included.
// Display texts: dates dd.MM.yyyy (with hh:mm:ss when there is a time), numbers exactly as the field's
// asString(), booleans as check boxes. Editing goes through the dataset: setData moves to the row, puts it
// into edit state and sets the field; the row is posted by submit() (views call it when the editor is done
// with the row), by moving to another row, or by the caller's dataset.post(); revert() cancels it.
// The model resets when the dataset opens, closes or refreshes, and follows its rows as they change.
class ZELM_PLATFORM_EXPORT DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return dataset_; }
    // Header text of a field (by name, case-insensitive); the field name itself when none is set.
    void setCaption(const QString& fieldName, const QString& caption);
    // Keeps the view's current row and the dataset's current row together, both ways.
    void bindSelection(QItemSelectionModel* selection);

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
    void followCurrent(int row);
    static bool guarded(const std::function<bool()>& action);

    QPointer<Dataset> dataset_;
    QPointer<QItemSelectionModel> selection_;
    QHash<QString, QString> captions_;
};

} // namespace zelm::db
