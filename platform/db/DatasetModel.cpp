#include "DatasetModel.h"

namespace zelm::db {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset) {
    if (!dataset)
        return;
    connect(dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(dataset, &Dataset::resetDone, this, [this] { endResetModel(); });
    connect(dataset, &Dataset::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(dataset, &Dataset::rowInserted, this, [this] { endInsertRows(); });
    connect(dataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataset, &Dataset::rowRemoved, this, [this] { endRemoveRows(); });
    connect(dataset, &Dataset::rowsChanged, this, [this](int first, int last) {
        if (columnCount() > 0)
            emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    });
    connect(dataset, &Dataset::currentRowChanged, this, &DatasetModel::followCurrent);
    // A dataset destroyed first leaves an empty model behind.
    connect(dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void DatasetModel::setCaption(const QString& fieldName, const QString& caption) {
    captions_.insert(fieldName.toLower(), caption);
    const int column = dataset_ ? dataset_->fieldIndex(fieldName) : -1;
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::bindSelection(QItemSelectionModel* selection) {
    if (selection_)
        disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!dataset_ || !current.isValid() || current.row() == dataset_->currentRow())
            return;
        // A refused move (the row being edited cannot be posted) puts the view back on the dataset's row.
        if (!guarded([&] { return dataset_->moveTo(current.row()); }))
            followCurrent(dataset_->currentRow());
    });
    followCurrent(dataset_ ? dataset_->currentRow() : -1);
}

void DatasetModel::followCurrent(int row) {
    if (!selection_ || row < 0 || row >= rowCount())
        return;
    const QModelIndex now = selection_->currentIndex();
    if (now.isValid() && now.row() == row)
        return;
    selection_->setCurrentIndex(index(row, now.isValid() ? now.column() : 0),
                                QItemSelectionModel::ClearAndSelect);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return dataset_ && !parent.isValid() ? dataset_->recordCount() : 0;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return dataset_ && !parent.isValid() ? dataset_->fieldCount() : 0;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!dataset_ || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Field f = dataset_->fieldAt(index.row(), index.column());
    const FieldType type = f.type();
    if (role == Qt::CheckStateRole) {
        if (type != FieldType::Bool)
            return {};
        return f.asBool() ? Qt::Checked : Qt::Unchecked;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (f.isNull() || type == FieldType::Bool || type == FieldType::Bytes)
        return {};
    switch (type) {
    case FieldType::Date:
        return role == Qt::EditRole ? QVariant(f.asDate()) : QVariant(f.asDate().toString(u"dd.MM.yyyy"));
    case FieldType::DateTime:
    case FieldType::DateTimeTz: {
        const QDateTime dt = f.asDateTime();
        if (role == Qt::EditRole)
            return dt;
        return dt.toString(dt.time() == QTime(0, 0) ? u"dd.MM.yyyy" : u"dd.MM.yyyy hh:mm:ss");
    }
    case FieldType::Int32:
        return role == Qt::EditRole ? QVariant(f.asInt()) : QVariant(f.asString());
    case FieldType::Int64:
        return role == Qt::EditRole ? QVariant(qlonglong(f.asInt64())) : QVariant(f.asString());
    case FieldType::Double:
        return role == Qt::EditRole ? QVariant(f.asDouble()) : QVariant(f.asString());
    default:
        // Numeric edits as its exact text: a spin box would round it.
        return f.asString();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !dataset_ || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = dataset_->field(section).name();
    return captions_.value(name.toLower(), name);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!dataset_ || !index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const Field field = dataset_->fieldAt(index.row(), index.column());
    if (field.isCalculated() || field.type() == FieldType::Bytes)
        return f;
    return f | (field.type() == FieldType::Bool ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!dataset_ || !index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    Variant v;
    if (role == Qt::CheckStateRole)
        v = Variant(value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
        v = Variant::fromQVariant(value);
    else
        return false;
    return guarded([&] {
        if (index.row() != dataset_->currentRow() && !dataset_->moveTo(index.row()))
            return false;
        const DatasetState state = dataset_->state();
        if (state != DatasetState::Edit && state != DatasetState::Insert && !dataset_->edit())
            return false;
        dataset_->field(index.column()).setValue(v);
        return true;
    });
}

bool DatasetModel::submit() {
    return dataset_ && guarded([&] { return dataset_->post(); });
}

void DatasetModel::revert() {
    if (dataset_)
        guarded([&] {
            dataset_->cancel();
            return true;
        });
}

bool DatasetModel::guarded(const std::function<bool()>& action) {
    // Views call in from the event loop, which an exception must not cross; the dataset's own errors are in
    // its lastError(), a handler's exception is only logged.
    try {
        return action();
    } catch (const DbException&) {
        return false;
    } catch (const std::exception& e) {
        qWarning("Dataset event handler failed: %s", e.what());
        return false;
    }
}

} // namespace zelm::db
