/*
 * Ties a dataset to a tree view with its own header, footer, bands, group panel and find box. Rows
 * pass from the dataset through a DatasetModel into the grid's model, and structural changes end
 * in a model reset, after which the column state is put back on the header. The current row runs
 * both ways between view and dataset, with following_ stopping the echo. In the same way applying_
 * keeps the grid's own header changes from being taken for the user's. Columns are held twice: by
 * logical section and by order on screen.
 */
#include "mGrid.h"

#include "DisplayFormat.h"
#include "mGridBands.h"
#include "mGridFind.h"
#include "mGridFooter.h"
#include "mGridGroupPanel.h"
#include "mGridHeader.h"
#include "mGridModel.h"
#include "mGridView.h"
#include "uTable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace zelm {

using db::FieldType;

namespace {

// The types for which zero can be shown as empty and a number format applies.
bool isNumber(FieldType t) {
    return t == FieldType::Int32 || t == FieldType::Int64 || t == FieldType::Numeric ||
           t == FieldType::Double;
}

} // namespace

TmGrid::TmGrid(QWidget* parent) : QWidget(parent) {
    model_ = new GridModel(this);
    // Columns, the dataset and its rows all reach the grid's model as a reset: the server's footers with it.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { serverFootersValid_ = false; });
    view_ = new GridView(this);
    view_->setHeader(new GridHeader(this));
    view_->setModel(model_);
    // Lets the view measure one row for all, so the rows must share one height.
    view_->setUniformRowHeights(true);
    view_->setRootIsDecorated(false);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->header()->setSectionsMovable(true);
    view_->header()->setSectionsClickable(true);
    view_->header()->setStretchLastSection(false);
    view_->header()->setDefaultAlignment(Qt::AlignCenter);
    footer_ = new GridFooter(this);
    footer_->hide();
    groupPanel_ = new GridGroupPanel(this);
    bandsBar_ = new GridBands(this);
    findBox_ = new GridFindBox(this);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(groupPanel_);
    box->addWidget(findBox_);
    box->addWidget(bandsBar_);
    box->addWidget(view_);
    box->addWidget(footer_);

    QHeaderView* h = view_->header();
    connect(h, &QHeaderView::sectionMoved, this, [this](int logical) {
        // Moves made by applyColumns are not the user's: they neither change order_ nor reach
        // columnMoved.
        if (applying_)
            return;
        sectionMoved();
        emit columnMoved(columns_[size_t(logical)]);
    });
    connect(h, &QHeaderView::sectionResized, this,
            [this](int logical, int, int newSize) { sectionResized(logical, newSize); });
    connect(h, &QHeaderView::geometriesChanged, footer_, qOverload<>(&QWidget::update));
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(h, &QHeaderView::geometriesChanged, bandsBar_, qOverload<>(&QWidget::update));
    connect(h, &QHeaderView::sectionMoved, bandsBar_, qOverload<>(&QWidget::update));
    connect(h, &QHeaderView::sectionResized, bandsBar_, qOverload<>(&QWidget::update));
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, bandsBar_,
            qOverload<>(&QWidget::update));
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) { titleClicked(logical); });
    connect(view_, &QTreeView::expanded, this, [this](const QModelIndex& index) { expanded(index); });
    // setModel created this selection model, so the connection has to come after it; giving the
    // view another model would lose it.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { viewCurrentChanged(current); });
    // Resetting the model resets the header's sections: the columns' own state is put back afterwards.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { applying_ = true; });
    // Slots run in the order they were connected, so this one runs after the view has handled the
    // reset itself. applyColumns also ends the applying_ state begun before the reset.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        // Group rows open; after a reset the view only notes them, and lays the rows out once, when shown
        // (expandAll would keep a persistent index of every row).
        if (model_->isGrouped()) {
            std::function<void(const QModelIndex&)> open = [&](const QModelIndex& parent) {
                for (int r = 0; r < model_->rowCount(parent); ++r) {
                    const QModelIndex i = model_->index(r, 0, parent);
                    // A level is left at its first row that is not a group, so plain rows are not
                    // walked through.
                    if (!model_->isGroup(i))
                        return;
                    view_->expand(i);
                    open(i);
                }
            };
            open({});
        }
        // The detail grids belonged to the rows of before.
        for (auto& [row, detail] : details_)
            delete detail.data();
        details_.clear();
        groupPanel_->update();
        // The reset cleared the view's current row; it is taken from the dataset again.
        followDataset(dataset() ? dataset()->currentRow() : -1, true);
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model_, signal, footer_, qOverload<>(&QWidget::update));
    connect(model_, &QAbstractItemModel::dataChanged, footer_, qOverload<>(&QWidget::update));
}

TmGrid::~TmGrid() {
    // The view goes first: it must not ask a half-destroyed grid for its columns.
    delete view_;
    // applyColumns and followDataset test for this and return, should a late signal still reach
    // them.
    view_ = nullptr;
}

void TmGrid::setDataset(db::Dataset* dataset) {
    // The old source is kept until the grid's model has moved to the new one, then deleted; the
    // model would otherwise point at a deleted source.
    db::DatasetModel* old = source_;
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    source_ = dataset ? new db::DatasetModel(dataset, this) : nullptr;
    if (dataset) {
        // The view is moved before the grid's own signal goes out, so a listener finds both on the
        // same row.
        connect(dataset, &db::Dataset::currentRowChanged, this, [this](int row) {
            followDataset(row);
            emit currentRowChanged(row);
        });
        // Rows read on do not change the totals; a row added, removed or changed here may.
        const auto stale = [this] { serverFootersValid_ = false; };
        connect(dataset, &db::Dataset::rowInserted, this, stale);
        connect(dataset, &db::Dataset::rowRemoved, this, stale);
        connect(dataset, &db::Dataset::rowsChanged, this, stale);
    }
    model_->setSource(source_);
    delete old;
}

db::Dataset* TmGrid::dataset() const {
    return source_ ? source_->dataset() : nullptr;
}

void TmGrid::setTree(const QString& keyField, const QString& parentField) {
    // A tree needs both field names; with either empty the view loses its branch marks. The names
    // go only to the source present now, so the dataset has to be set first.
    tree_ = !keyField.isEmpty() && !parentField.isEmpty();
    view_->setRootIsDecorated(tree_);
    if (source_)
        source_->setTree(keyField, parentField);
    model_->rebuild();
}

TmGridColumn* TmGrid::addColumn(const QString& fieldName, const QString& caption, int width,
                                const QString& name) {
    auto* col = new TmGridColumn(this, fieldName, name);
    // The fields are written directly, so the new column causes a single rebuild.
    col->caption_ = caption;
    col->width_ = std::max(width, 0);
    // The index in columns_ is the header's logical section, while order_ holds the same columns
    // from left to right on screen. Both must hold the same set.
    columns_.push_back(col);
    order_.push_back(col);
    model_->rebuild();
    return col;
}

void TmGrid::removeColumn(TmGridColumn* column) {
    const auto at = std::find(columns_.begin(), columns_.end(), column);
    if (at == columns_.end())
        return;
    columns_.erase(at);
    order_.erase(std::find(order_.begin(), order_.end(), column));
    // The model drops the column before it is deleted, so nothing still reads it during the reset.
    // A column that is not in this grid is left alone and not deleted.
    model_->rebuild();
    delete column;
}

void TmGrid::clearColumns() {
    // The copy keeps the columns alive until the reset has finished with them.
    const std::vector<TmGridColumn*> old = columns_;
    columns_.clear();
    order_.clear();
    model_->rebuild();
    qDeleteAll(old);
}

TmGridColumn* TmGrid::column(int i) const {
    return i >= 0 && size_t(i) < columns_.size() ? columns_[size_t(i)] : nullptr;
}

TmGridColumn* TmGrid::columnByName(const QString& name) const {
    for (TmGridColumn* c : columns_)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

TmGridColumn* TmGrid::columnByField(const QString& fieldName) const {
    for (TmGridColumn* c : columns_)
        if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// Follows the header's visual order and leaves out hidden sections, which include columns taken
// into grouping.
QList<TmGridColumn*> TmGrid::visibleColumns() const {
    QList<TmGridColumn*> shown;
    const QHeaderView* h = view_->header();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            shown << columns_[size_t(logical)];
    }
    return shown;
}

void TmGrid::beginUpdate() {
    // Calls nest; only the endUpdate matching the first beginUpdate applies the changes.
    ++updating_;
}

void TmGrid::endUpdate() {
    // An endUpdate without a beginUpdate does nothing.
    if (updating_ == 0 || --updating_ > 0)
        return;
    // A rebuild resets the model, and the reset slot applies the columns. Without a structural
    // change the column state is applied and the header and rows are repainted, with no reset.
    if (pendingRebuild_) {
        pendingRebuild_ = false;
        model_->rebuild();
    } else {
        applyColumns();
        emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(columnCount() - 1, 0));
        view_->viewport()->update();
    }
}

// A structural change needs a model rebuild; any other change only needs its state put on the
// header. Between beginUpdate and endUpdate it is just noted, and one structural change among many
// is enough for a rebuild.
void TmGrid::columnChanged(TmGridColumn* column, bool structure) {
    serverFootersValid_ = false;
    model_->flagsChanged();
    if (updating_ > 0) {
        pendingRebuild_ = pendingRebuild_ || structure;
        return;
    }
    if (structure) {
        model_->rebuild();
        return;
    }
    applyColumns();
    const auto at = std::find(columns_.begin(), columns_.end(), column);
    // For a column not in the list, every header section is announced as changed.
    if (at == columns_.end()) {
        if (columnCount() > 0)
            emit model_->headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    } else {
        const int logical = int(at - columns_.begin());
        emit model_->headerDataChanged(Qt::Horizontal, logical, logical);
    }
    view_->viewport()->update();
    footer_->update();
}

void TmGrid::applyColumns() {
    if (!view_)
        return;
    // Hiding a section reports a size of 0 and moving one reports a move. The flag keeps the first
    // out of the stored width and the second out of order_.
    applying_ = true;
    QHeaderView* h = view_->header();
    for (size_t i = 0; i < columns_.size() && int(i) < h->count(); ++i) {
        const TmGridColumn* c = columns_[i];
        // A column is hidden as grouped only when the model really groups and the column has a
        // source field; otherwise its own visibility decides.
        const bool grouped = model_->isGrouped() && c->groupIndex() >= 0 && model_->sourceColumn(c) >= 0;
        h->setSectionHidden(int(i), false);
        h->resizeSection(int(i), c->width());
        h->setSectionHidden(int(i), !columnShown(c) || grouped);
    }
    // Positions are filled from the left, so a move leaves those already set in place. With A B C
    // on screen and C A B wanted, C moves from 2 to 0 and the other two are then right.
    for (size_t pos = 0; pos < order_.size(); ++pos) {
        const int logical = int(std::find(columns_.begin(), columns_.end(), order_[pos]) - columns_.begin());
        const int visual = h->visualIndex(logical);
        if (visual >= 0 && visual != int(pos))
            h->moveSection(visual, int(pos));
    }
    applying_ = false;
    footer_->update();
    bandsBar_->refresh();
    groupPanel_->update();
}

void TmGrid::sectionMoved() {
    const QHeaderView* h = view_->header();
    // Rebuilt from the whole header, hidden sections included, so that order_ keeps every column.
    order_.clear();
    for (int v = 0; v < h->count(); ++v)
        order_.push_back(columns_[size_t(h->logicalIndex(v))]);
    footer_->update();
}

void TmGrid::sectionResized(int logical, int newSize) {
    // A hidden section reports size 0; storing it would lose the width to use when the column is
    // shown again.
    if (applying_ || logical < 0 || size_t(logical) >= columns_.size() ||
        view_->header()->isSectionHidden(logical))
        return;
    columns_[size_t(logical)]->width_ = newSize;
    footer_->update();
    emit columnResized(columns_[size_t(logical)]);
}

void TmGrid::followDataset(int row, bool afterReset) {
    if (following_ || !view_)
        return;
    QItemSelectionModel* selection = view_->selectionModel();
    const QModelIndex now = selection->currentIndex();
    // Stops when the view is already there, which also ends the round trip after
    // viewCurrentChanged has moved the dataset.
    if (row < 0 || model_->datasetRow(now) == row)
        return;
    // The current column is kept, or the first one taken when there is none.
    const QModelIndex target = model_->indexOfRow(row, now.isValid() ? now.column() : 0);
    if (!target.isValid())
        return;
    following_ = true;
    if (afterReset) {
        // After a reset the whole view repaints anyway; told of the new current row, the view would lay out
        // every row at once to find where the old one was.
        const QSignalBlocker quiet(selection);
        // With the signals blocked the view does not hear of the change, so the repaint and the
        // scrolling are asked for here.
        selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view_->viewport()->update();
        if (view_->isVisible())
            view_->scrollTo(target);
    } else {
        selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    following_ = false;
}

void TmGrid::viewCurrentChanged(const QModelIndex& current) {
    db::Dataset* ds = dataset();
    const int row = model_->datasetRow(current);
    // A row with no dataset row behind it leaves the dataset where it is.
    if (following_ || !ds || row < 0 || row == ds->currentRow())
        return;
    bool moved = false;
    try {
        moved = ds->moveTo(row);
    } catch (const std::exception& e) {
        // The event loop must not see it; the dataset's own errors are in its lastError().
        qWarning("Moving the grid's row failed: %s", e.what());
    }
    // A refused or failed move puts the view back on the dataset's row, so the two do not drift
    // apart.
    if (!moved)
        followDataset(ds->currentRow());
}

void TmGrid::setReadOnly(bool on) {
    readOnly_ = on;
    model_->flagsChanged();
    view_->viewport()->update();
}

void TmGrid::setMultiSelect(bool on) {
    view_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TmGrid::setFooterVisible(bool on) {
    footer_->setVisible(on);
}

bool TmGrid::isFooterVisible() const {
    // isHidden tells whether the footer itself was hidden; isVisible would also be false while the
    // grid's window is not shown.
    return !footer_->isHidden();
}

// An invalid colour or a default font means no change, so passing an empty style does not bring
// back the earlier look.
void TmGrid::setContentStyle(const Style& style) {
    QPalette pal = view_->palette();
    if (style.color.isValid())
        pal.setColor(QPalette::Base, style.color);
    if (style.textColor.isValid())
        pal.setColor(QPalette::Text, style.textColor);
    view_->setPalette(pal);
    if (style.font != QFont())
        view_->setFont(style.font);
}

void TmGrid::setHeaderStyle(const Style& style) {
    QHeaderView* h = view_->header();
    QPalette pal = h->palette();
    if (style.color.isValid()) {
        // Both pairs of roles are set, because it depends on the widget style which of them a
        // header is painted with.
        pal.setColor(QPalette::Button, style.color);
        pal.setColor(QPalette::Window, style.color);
    }
    if (style.textColor.isValid()) {
        pal.setColor(QPalette::ButtonText, style.textColor);
        pal.setColor(QPalette::WindowText, style.textColor);
    }
    h->setPalette(pal);
    if (style.font != QFont())
        h->setFont(style.font);
}

void TmGrid::setGroupStyle(const Style& style) {
    groupStyle_ = style;
    view_->viewport()->update();
}

void TmGrid::setFooterStyle(const Style& style) {
    footerStyle_ = style;
    // A new font can change the footer's height, so the layout has to ask for its size again.
    footer_->updateGeometry();
    footer_->update();
}

void TmGrid::setSelectionStyle(const QColor& color, const QColor& textColor) {
    QPalette pal = view_->palette();
    // Setting the inactive group too keeps the selection's colours when the grid's window loses
    // activation; the disabled group is left alone.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        if (color.isValid())
            pal.setColor(group, QPalette::Highlight, color);
        if (textColor.isValid())
            pal.setColor(group, QPalette::HighlightedText, textColor);
    }
    view_->setPalette(pal);
}

int TmGrid::currentRow() const {
    return dataset() ? dataset()->currentRow() : -1;
}

QList<int> TmGrid::selectedRows() const {
    QList<int> rows;
    const QItemSelectionModel* selection = view_->selectionModel();
    // In the order shown: depth first through groups.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model_->rowCount(parent); ++r) {
            const QModelIndex i = model_->index(r, 0, parent);
            const int row = model_->datasetRow(i);
            // A row without a dataset row is not listed itself, but its children are still walked,
            // so selected rows inside a closed group count as well.
            if (row >= 0 && selection->isRowSelected(r, parent))
                rows << row;
            walk(i);
        }
    };
    walk({});
    // With nothing selected the current row stands in, so the list is empty only when there is no
    // current row either.
    if (rows.isEmpty() && currentRow() >= 0)
        rows << currentRow();
    return rows;
}

Variant TmGrid::value(int datasetRow, const QString& fieldName) const {
    db::Dataset* ds = dataset();
    // Without a dataset the index is -1, and the test below returns before the dataset is used.
    const int c = ds ? ds->fieldIndex(fieldName) : -1;
    if (c < 0 || datasetRow < 0 || datasetRow >= ds->recordCount())
        return Variant::null();
    return ds->fieldAt(datasetRow, c).asVariant();
}

QString TmGrid::sourceCaption(const TmGridColumn* column) const {
    const int src = model_->sourceColumn(column);
    // A column without a matching source field shows its field name instead.
    if (src < 0 || !source_)
        return column->fieldName();
    return source_->headerData(src, Qt::Horizontal).toString();
}

QString TmGrid::displayText(int datasetRow, const TmGridColumn* column) const {
    db::Dataset* ds = dataset();
    const int src = model_->sourceColumn(column);
    if (!ds || src < 0 || datasetRow < 0 || datasetRow >= ds->recordCount())
        return {};
    try {
        const db::Field f = ds->fieldAt(datasetRow, src);
        if (f.isNull())
            return {};
        const FieldType type = f.type();
        // The zero test comes before any format, so a format that would print 0,00 has no effect
        // on such a column.
        if (column->zeroAsEmpty() && isNumber(type) && f.asDouble() == 0)
            return {};
        // The column's own format wins; the one kept for the dataset's field is used only when it
        // is empty.
        QString format = column->displayFormat();
        if (format.isEmpty())
            format = FieldDisplayFormat(*ds, column->fieldName());
        if (!format.isEmpty()) {
            // Double is tested first because isNumber accepts it too. The other numbers are
            // formatted from their text, so a long decimal keeps digits that a double could not
            // hold.
            if (type == FieldType::Double)
                return FormatFloat(format, f.asDouble());
            if (isNumber(type))
                return FormatDecimalText(format, f.asString());
            // The formatter is given a date with a time, so a plain date goes in as the start of
            // its day.
            if (type == FieldType::Date)
                return FormatDateTime(format, f.asDate().startOfDay());
            if (type == FieldType::DateTime || type == FieldType::DateTimeTz)
                return FormatDateTime(format, f.asDateTime());
        }
        // Reached without a format, or for a type that has none here, such as text: the source
        // model's own wording is used.
        return source_->data(source_->indexOfRow(datasetRow, src)).toString();
    } catch (const db::DbException&) {
        return {};
    }
}

int TmGrid::clientWidth() const {
    // The viewport's width leaves out the frame and a vertical scroll bar that takes up room.
    return view_->viewport()->width();
}

QTreeView* TmGrid::view() const {
    return view_;
}

} // namespace zelm
