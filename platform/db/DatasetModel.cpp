/*
 * Presents a Dataset to Qt views as a flat table, or as a tree when a key field and a parent field
 * are set. An index carries its dataset row plus one as internal id, so both shapes lead back to
 * the same dataset row. Row signals from the dataset drive the model's begin and end calls; in
 * tree mode each becomes a full reset around rebuildTree(), which refills the parent, position and
 * child lists that index(), parent() and rowCount() read. The bound selection and the dataset's
 * current row follow each other, and edits from a view go to the dataset through guarded(), which
 * turns exceptions into false.
 */
#include "DatasetModel.h"

namespace zelm::db {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent)
    : QAbstractItemModel(parent), dataset_(dataset) {
    if (!dataset)
        return;
    // In a tree a new or removed row can move others, so the tree is built again instead.
    connect(dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    // The tree lists are refilled before endResetModel(), because views start asking for rows and
    // parents as soon as the reset ends.
    connect(dataset, &Dataset::resetDone, this, [this] {
        rebuildTree();
        endResetModel();
    });
    // The begin and end halves each ask isTree() for themselves, so the mode must not change
    // between a dataset's "about to" signal and the one that completes it; otherwise a reset would
    // be closed as an insert.
    const auto beginInsert = [this](int first, int last) {
        if (isTree())
            beginResetModel();
        else
            beginInsertRows({}, first, last);
    };
    const auto endInsert = [this] {
        if (isTree()) {
            rebuildTree();
            endResetModel();
        } else {
            endInsertRows();
        }
    };
    connect(dataset, &Dataset::rowAboutToBeInserted, this, [beginInsert](int row) { beginInsert(row, row); });
    connect(dataset, &Dataset::rowInserted, this, endInsert);
    connect(dataset, &Dataset::rowsAboutToBeAppended, this, beginInsert);
    connect(dataset, &Dataset::rowsAppended, this, endInsert);
    connect(dataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) {
        if (isTree())
            beginResetModel();
        else
            beginRemoveRows({}, row, row);
    });
    connect(dataset, &Dataset::rowRemoved, this, [this] {
        if (isTree()) {
            rebuildTree();
            endResetModel();
        } else {
            endRemoveRows();
        }
    });
    connect(dataset, &Dataset::rowsChanged, this, &DatasetModel::rowsChanged);
    connect(dataset, &Dataset::currentRowChanged, this, &DatasetModel::followCurrent);
    // A dataset destroyed first leaves an empty model behind.
    connect(dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        rebuildTree();
        endResetModel();
    });
}

// Captions are kept by lower-case name and may be set before the field exists: the header signal
// is then left out, and headerData() finds the caption later.
void DatasetModel::setCaption(const QString& fieldName, const QString& caption) {
    captions_.insert(fieldName.toLower(), caption);
    const int column = dataset_ ? dataset_->fieldIndex(fieldName) : -1;
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setTree(const QString& keyField, const QString& parentField) {
    beginResetModel();
    // Tree mode needs both names. If either is empty both are cleared, so a key "id" with an empty
    // parent field gives the flat table.
    keyField_ = parentField.isEmpty() ? QString() : keyField;
    parentField_ = keyField_.isEmpty() ? QString() : parentField;
    rebuildTree();
    endResetModel();
    // A model reset clears the view's current index, so it is put back on the dataset's row.
    followCurrent(dataset_ ? dataset_->currentRow() : -1);
}

void DatasetModel::resetTree() {
    beginResetModel();
    rebuildTree();
    endResetModel();
    followCurrent(dataset_ ? dataset_->currentRow() : -1);
}

// Must run between beginResetModel() and endResetModel(), since it replaces everything that
// existing indexes rely on. In flat mode or without a dataset it only empties the lists.
void DatasetModel::rebuildTree() {
    parentOf_.clear();
    position_.clear();
    children_.clear();
    keyText_.clear();
    parentText_.clear();
    if (!isTree() || !dataset_)
        return;
    const int n = dataset_->recordCount();
    const int keyColumn = dataset_->fieldIndex(keyField_);
    const int parentColumn = dataset_->fieldIndex(parentField_);
    keyText_.resize(size_t(n));
    parentText_.resize(size_t(n));
    // Keys are matched as text, so the key and parent fields may differ in type as long as their
    // texts agree. Rows with a Null key are not entered and can't be found as a parent; of rows
    // with the same key, the last one gets the children.
    QHash<QString, int> byKey;
    byKey.reserve(n);
    for (int r = 0; r < n; ++r) {
        if (keyColumn >= 0 && !dataset_->fieldAt(r, keyColumn).isNull()) {
            keyText_[size_t(r)] = dataset_->fieldAt(r, keyColumn).asString();
            byKey.insert(keyText_[size_t(r)], r);
        }
        if (parentColumn >= 0 && !dataset_->fieldAt(r, parentColumn).isNull())
            parentText_[size_t(r)] = dataset_->fieldAt(r, parentColumn).asString();
    }
    parentOf_.assign(size_t(n), -1);
    // A row whose parent text is empty or matches no key stays at -1, which makes it top-level
    // rather than hidden.
    for (int r = 0; r < n; ++r) {
        if (!parentText_[size_t(r)].isEmpty())
            parentOf_[size_t(r)] = byKey.value(parentText_[size_t(r)], -1);
    }
    // Break cycles: walk up from each row; meeting the walk's own path makes that row top-level.
    std::vector<std::uint8_t> mark(size_t(n), 0); // 0 unseen, 1 on the current path, 2 done
    std::vector<int> path;
    // With parents 0 to 1, 1 to 2 and 2 to 0, the walk from row 0 marks 0, 1, 2 and meets 0 again;
    // row 0 becomes top-level, with 2 below it and 1 below 2. A row that is its own parent is cut
    // the same way. Without this the rows of a cycle could not be reached from the top.
    for (int r = 0; r < n; ++r) {
        path.clear();
        int at = r;
        while (at >= 0 && mark[size_t(at)] == 0) {
            mark[size_t(at)] = 1;
            path.push_back(at);
            at = parentOf_[size_t(at)];
        }
        if (at >= 0 && mark[size_t(at)] == 1)
            parentOf_[size_t(at)] = -1;
        // Finished rows get mark 2, so a later walk that runs into them stops without cutting a
        // valid link.
        for (int p : path)
            mark[size_t(p)] = 2;
    }
    // Slot 0 holds the top-level rows and slot r + 1 the children of row r. Parents -1, 0, 0 give
    // the slots {0}, {1, 2}, {}, {} and the positions 0, 0, 1. Siblings keep dataset order.
    children_.resize(size_t(n) + 1);
    position_.resize(size_t(n));
    for (int r = 0; r < n; ++r) {
        auto& siblings = children_[size_t(parentOf_[size_t(r)] + 1)];
        position_[size_t(r)] = int(siblings.size());
        siblings.push_back(r);
    }
}

void DatasetModel::rowsChanged(int first, int last) {
    if (!dataset_ || columnCount() == 0)
        return;
    if (isTree()) {
        const int keyColumn = dataset_->fieldIndex(keyField_);
        const int parentColumn = dataset_->fieldIndex(parentField_);
        auto text = [this](int row, int column) {
            return column < 0 ? QString() : dataset_->fieldAt(row, column).asString();
        };
        // A changed key or parent text can move rows to another branch, so the tree is built
        // again. The texts saved by rebuildTree() are what the new values are compared with.
        for (int r = first; r <= last; ++r) {
            if (size_t(r) >= keyText_.size() || text(r, keyColumn) != keyText_[size_t(r)] ||
                text(r, parentColumn) != parentText_[size_t(r)]) {
                resetTree();
                return;
            }
        }
        // Neighbouring dataset rows can have different parents, and dataChanged() takes a range
        // under one parent only, so each row is reported separately.
        for (int r = first; r <= last; ++r)
            emit dataChanged(indexOfRow(r, 0), indexOfRow(r, columnCount() - 1));
        return;
    }
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void DatasetModel::bindSelection(QItemSelectionModel* selection) {
    // One selection is followed at a time; the old one must be let go, or it would go on moving
    // the dataset.
    if (selection_)
        disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        const int row = datasetRow(current);
        // Ends the loop between the two sides: when followCurrent() moves the view, the signal
        // comes back here with the dataset's own row and nothing more happens.
        if (!dataset_ || row < 0 || row == dataset_->currentRow())
            return;
        // A refused move (the row being edited cannot be posted) puts the view back on the dataset's row.
        if (!guarded([&] { return dataset_->moveTo(row); }))
            followCurrent(dataset_->currentRow());
    });
    followCurrent(dataset_ ? dataset_->currentRow() : -1);
}

// Only the row is compared, so a view already on the right row keeps its column and selection.
// When it has to move it stays in its current column, or takes column 0 if it had none.
void DatasetModel::followCurrent(int row) {
    if (!selection_ || !dataset_ || row < 0 || row >= dataset_->recordCount())
        return;
    const QModelIndex now = selection_->currentIndex();
    if (datasetRow(now) == row)
        return;
    selection_->setCurrentIndex(indexOfRow(row, now.isValid() ? now.column() : 0),
                                QItemSelectionModel::ClearAndSelect);
}

// Row 0 has id 1, and an invalid index gives -1. Adding one to that result gives the slot in
// children_, with 0 for the root.
int DatasetModel::datasetRow(const QModelIndex& index) {
    return index.isValid() ? int(index.internalId()) - 1 : -1;
}

QModelIndex DatasetModel::indexOfRow(int datasetRow, int column) const {
    if (!dataset_ || datasetRow < 0 || datasetRow >= dataset_->recordCount() || column < 0 ||
        column >= columnCount())
        return {};
    if (!isTree())
        return createIndex(datasetRow, column, quintptr(datasetRow) + 1);
    if (size_t(datasetRow) >= position_.size())
        return {};
    // In a tree the index row is the place among siblings, not the dataset row: dataset row 2 as
    // second child gets row 1 and id 3.
    return createIndex(position_[size_t(datasetRow)], column, quintptr(datasetRow) + 1);
}

QModelIndex DatasetModel::index(int row, int column, const QModelIndex& parent) const {
    if (!dataset_ || row < 0 || column < 0 || column >= columnCount())
        return {};
    if (!isTree()) {
        if (parent.isValid() || row >= dataset_->recordCount())
            return {};
        return createIndex(row, column, quintptr(row) + 1);
    }
    // Only column 0 has children; rowCount() and parent() keep to the same rule.
    if (parent.isValid() && parent.column() != 0)
        return {};
    const size_t list = size_t(datasetRow(parent) + 1);
    if (list >= children_.size() || size_t(row) >= children_[list].size())
        return {};
    return createIndex(row, column, quintptr(children_[list][size_t(row)]) + 1);
}

QModelIndex DatasetModel::parent(const QModelIndex& child) const {
    const int row = datasetRow(child);
    if (!isTree() || row < 0 || size_t(row) >= parentOf_.size())
        return {};
    // For a top-level row the stored parent is -1, which indexOfRow() turns into the invalid
    // index, the root.
    return indexOfRow(parentOf_[size_t(row)], 0);
}

// Only the root can grow, in tree mode too: a new page may hold rows for any branch.
bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && dataset_ && dataset_->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        dataset_->fetchMore();
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (!dataset_)
        return 0;
    if (!isTree())
        return parent.isValid() ? 0 : dataset_->recordCount();
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const size_t list = size_t(datasetRow(parent) + 1);
    return list < children_.size() ? int(children_[list].size()) : 0;
}

int DatasetModel::columnCount(const QModelIndex&) const {
    return dataset_ ? dataset_->fieldCount() : 0;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    const int row = datasetRow(index);
    if (!dataset_ || row < 0 || row >= dataset_->recordCount() || index.column() >= columnCount())
        return {};
    const Field f = dataset_->fieldAt(row, index.column());
    const FieldType type = f.type();
    if (role == Qt::CheckStateRole) {
        if (type != FieldType::Bool)
            return {};
        // A Null Bool reads as false and so appears unchecked.
        return f.asBool() ? Qt::Checked : Qt::Unchecked;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Null is left blank instead of showing the 0 or invalid date the typed getters would return.
    // Bool has only its check box, and bytes are not shown.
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
        // The time is left out only at exact midnight; half a second past it is already shown with
        // 00:00:00.
        return dt.toString(dt.time() == QTime(0, 0) ? u"dd.MM.yyyy" : u"dd.MM.yyyy hh:mm:ss");
    }
    case FieldType::Int32:
        // The edit role keeps the number's own type, by which a delegate picks its editor; the
        // display role gives text.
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
        return QAbstractItemModel::headerData(section, orientation, role);
    const QString name = dataset_->field(section).name();
    return captions_.value(name.toLower(), name);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    const int row = datasetRow(index);
    if (!dataset_ || row < 0 || row >= dataset_->recordCount() || index.column() >= columnCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const Field field = dataset_->fieldAt(row, index.column());
    if (field.isCalculated() || field.type() == FieldType::Bytes)
        return f;
    // A Bool is toggled by its check box and never opens an editor.
    return f | (field.type() == FieldType::Bool ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    Variant v;
    if (role == Qt::CheckStateRole)
        v = Variant(value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
        v = Variant::fromQVariant(value);
    else
        return false;
    const int row = datasetRow(index);
    return guarded([&] {
        // Moving comes before edit(), as edit() works on the current row. The move posts a changed
        // row left in edit state, and if that is refused the value is not set. A row already
        // current is not moved to, so several cells can be changed before one post.
        if (row != dataset_->currentRow() && !dataset_->moveTo(row))
            return false;
        const DatasetState state = dataset_->state();
        if (state != DatasetState::Edit && state != DatasetState::Insert && !dataset_->edit())
            return false;
        dataset_->field(index.column()).setValue(v);
        return true;
    });
}

// The untouched new row is still in insert state on return; the dataset cancels it when it next
// moves.
bool DatasetModel::submit() {
    // Views submit whenever their current row changes, a new row the user has not filled in yet included;
    // that row is not written: leaving it unchanged drops it.
    if (dataset_ && dataset_->state() == DatasetState::Insert && !dataset_->isModified())
        return true;
    return dataset_ && guarded([&] { return dataset_->post(); });
}

void DatasetModel::revert() {
    if (dataset_)
        guarded([&] {
            dataset_->cancel();
            return true;
        });
}

// A refusal and an exception both come back as false, so callers have one result to check.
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
