/*
 * Fits grid columns to the client width, keeps their layout in an ini file and reads cell values
 * by column or field name. ViewKeepLayout joins the layout half together: it loads once through
 * ViewLoadColumns, then lets the grid's signals call the save functions. Loading and saving build
 * their keys from the same suffixes, so both sides must change together. The plain functions key a
 * column by its field name and include sorting and bands; the Named ones key it by component name
 * and keep its position instead.
 */
#include "U_cxGrid.h"

#include "mGridModel.h"
#include "platform/IniFile.h"
#include "platform/ModuleLoader.h"

#include <algorithm>
#include <cmath>

namespace zelm {

namespace {

const QString groupKey = QStringLiteral("_GroupIndex");
const QString visibleKey = QStringLiteral("_Visible");
const QString widthKey = QStringLiteral("_Width");
const QString sortKey = QStringLiteral("_SortIndex");
const QString orderKey = QStringLiteral("_SortOrder");
const QString indexKey = QStringLiteral("_Index");

// Gives null for an invalid index or a foreign model, which the callers turn into "not found". The
// parent call is qualified because the item model's parent(index) hides QObject's.
const TmGrid* gridOf(const QModelIndex& record) {
    const auto* model = qobject_cast<const GridModel*>(record.model());
    return model ? qobject_cast<const TmGrid*>(model->QObject::parent()) : nullptr;
}

} // namespace

QString GridLayoutFile(const VarSrm& srm) {
    QString folder = srm.ExePath.toString();
    if (folder.isEmpty())
        folder = Module::programFolder();
    // Either separator counts as an ending, so a path that already closes with one does not get a
    // second.
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder + QStringLiteral("Zelm.ini");
}

void ViewFitColumns(TmGrid& view) {
    const QList<TmGridColumn*> shown = view.visibleColumns();
    // The sum is complete before any width changes, so each column is divided by the same total.
    qint64 sum = 0;
    for (const TmGridColumn* c : shown)
        sum += c->width();
    if (sum <= 0)
        return;
    const qint64 room = view.clientWidth() - 50;
    view.beginUpdate();
    // With a client width of 650 and widths adding up to 300, the room is 600 and a column of 70
    // becomes 140. Each column is rounded by itself, so the new total can miss the room by a few
    // pixels.
    for (TmGridColumn* c : shown)
        c->setWidth(int(std::nearbyint(double(room * c->width()) / double(sum))));
    view.endUpdate();
}

void ViewFitColumnsWhole(TmGrid& view) {
    // Adds the widths afresh at each call, because they change between the two tests below.
    auto total = [&view] {
        qint64 sum = 0;
        for (const TmGridColumn* c : view.visibleColumns())
            sum += c->width();
        return sum;
    };
    ViewFitColumns(view);
    view.fitToContent();
    // The proportional widths, widened where a text needed it, still fit, so they stand.
    if (total() <= view.clientWidth() - 50)
        return;
    // Width 1 discards the proportional shares, so that the next fitToContent starts from the
    // texts alone. Only if that leaves room over are the columns stretched again; otherwise they
    // keep their text widths, even beyond the room.
    view.beginUpdate();
    for (TmGridColumn* c : view.visibleColumns())
        c->setWidth(1);
    view.endUpdate();
    view.fitToContent();
    if (total() < view.clientWidth() - 50)
        ViewFitColumns(view);
}

// Each read passes the present value as its default, which is how a missing key changes nothing.
// Columns are finished before bands, and band widths come last, after endUpdate; a band width that
// is missing, zero or negative is ignored.
void ViewLoadColumns(TmGrid& view, const QString& iniFile, const QString& section) {
    const IniFile ini(iniFile);
    view.beginUpdate();
    for (int i = 0; i < view.columnCount(); ++i) {
        TmGridColumn* c = view.column(i);
        const QString item = c->fieldName();
        c->setGroupIndex(ini.readInteger(section, item + groupKey, c->groupIndex()));
        c->setVisible(ini.readBool(section, item + visibleKey, c->visible()));
        // A negative width is no width the grid ever wrote.
        const int width = ini.readInteger(section, item + widthKey, c->width());
        c->setWidth(width >= 0 ? width : c->width());
        const int sort = ini.readInteger(section, item + sortKey, c->sortIndex());
        // The default is a bool read as 0 or 1. Only a stored 1 means descending; other numbers
        // count as ascending.
        const int order = ini.readInteger(section, item + orderKey, c->sortOrder() == Qt::DescendingOrder);
        // setSort is called only when the place or the direction differs from what the column
        // already has.
        if (sort != c->sortIndex() || (order == 1) != (c->sortOrder() == Qt::DescendingOrder))
            c->setSort(sort, order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    // Levels and places may have gaps where columns went: they close up in their order.
    QList<TmGridColumn*> sorted = view.sortColumns();
    // Stored places 0, 2 and 5 become 0, 1 and 2, each column keeping its direction.
    for (int i = 0; i < sorted.size(); ++i)
        if (sorted[i]->sortIndex() != i)
            sorted[i]->setSort(i, sorted[i]->sortOrder());
    for (TmGridBand* b : view.bands())
        b->setVisible(ini.readBool(section, b->name() + visibleKey, b->visible()));
    view.endUpdate();
    // Band widths scale the columns as they now stand.
    for (TmGridBand* b : view.bands())
        if (const int w = ini.readInteger(section, b->name() + widthKey, -1); w > 0)
            b->setWidth(w);
}

bool ViewSaveColumnState(TmGrid&, const QString& iniFile, const QString& section,
                         const TmGridColumn* column) {
    if (!column)
        return false;
    IniFile ini(iniFile);
    // The chain stops at the first write that fails, so the keys after it keep their old values.
    return ini.writeInteger(section, column->fieldName() + groupKey, column->groupIndex()) &&
           ini.writeBool(section, column->fieldName() + visibleKey, column->visible()) &&
           ini.writeInteger(section, column->fieldName() + sortKey, column->sortIndex()) &&
           ini.writeInteger(section, column->fieldName() + orderKey,
                            column->sortOrder() == Qt::DescendingOrder ? 1 : 0);
}

bool ViewSaveBand(TmGrid&, const QString& iniFile, const QString& section, const TmGridBand* band) {
    // A band without a name would write under the bare suffixes, which all such bands would share.
    if (!band || band->name().isEmpty())
        return false;
    IniFile ini(iniFile);
    // A width of zero or less is not written and still counts as success; the loader would ignore
    // such a value anyway.
    return ini.writeBool(section, band->name() + visibleKey, band->visible()) &&
           (band->width() <= 0 || ini.writeInteger(section, band->name() + widthKey, band->width()));
}

bool ViewSaveLayout(TmGrid& view, const QString& iniFile, const QString& section) {
    bool ok = true;
    // ok stands last in the chain so that an earlier failure does not stop later columns from
    // being written. Within one column, a failed state does skip the width.
    for (int i = 0; i < view.columnCount(); ++i)
        ok = ViewSaveColumnState(view, iniFile, section, view.column(i)) &&
             ViewSaveColumnWidth(view, iniFile, section, view.column(i)) && ok;
    for (const TmGridBand* b : view.bands())
        ok = ViewSaveBand(view, iniFile, section, b) && ok;
    return ok;
}

void ViewKeepLayout(TmGrid& view, const QString& iniFile, const QString& section) {
    // Loading comes before the connections, so the changes it makes to the grid do not write
    // themselves back.
    ViewLoadColumns(view, iniFile, section);
    // Saves all columns, since sorting or grouping by one can change the places of others. The
    // file and section are captured by value because the handlers outlive this call; the view may
    // be captured by reference because it is the connections' context object, and they end with
    // it.
    auto states = [&view, iniFile, section] {
        for (int i = 0; i < view.columnCount(); ++i)
            ViewSaveColumnState(view, iniFile, section, view.column(i));
    };
    QObject::connect(&view, &TmGrid::sortingChanged, &view, states);
    QObject::connect(&view, &TmGrid::groupingChanged, &view, states);
    QObject::connect(&view, &TmGrid::columnMoved, &view, [&view, iniFile, section](TmGridColumn* c) {
        ViewSaveColumnState(view, iniFile, section, c);
    });
    QObject::connect(&view, &TmGrid::columnResized, &view, [&view, iniFile, section](TmGridColumn* c) {
        ViewSaveColumnWidth(view, iniFile, section, c);
        // Writes the bands from the column's own up to the outermost. Loading applies band widths
        // after column widths, so an outdated band width would rescale the column just saved.
        for (const TmGridBand* b = c->band(); b; b = b->parentBand())
            ViewSaveBand(view, iniFile, section, b);
    });
}

bool ViewSaveColumnWidth(TmGrid&, const QString& iniFile, const QString& section,
                         const TmGridColumn* column) {
    if (!column)
        return false;
    IniFile ini(iniFile);
    return ini.writeInteger(section, column->fieldName() + widthKey, column->width());
}

void ViewLoadNamedColumns(TmGrid& view, const QString& iniFile, const QString& section) {
    const IniFile ini(iniFile);
    view.beginUpdate();
    // Positions are only collected in this loop: moving a column here would shift the ones that
    // column(i) has yet to reach.
    QList<std::pair<int, TmGridColumn*>> places;
    for (int i = 0; i < view.columnCount(); ++i) {
        TmGridColumn* c = view.column(i);
        const QString item = c->name();
        c->setGroupIndex(ini.readInteger(section, item + groupKey, c->groupIndex()));
        c->setVisible(ini.readBool(section, item + visibleKey, c->visible()));
        const int width = ini.readInteger(section, item + widthKey, c->width());
        c->setWidth(width >= 0 ? width : c->width());
        places.append({ini.readInteger(section, item + indexKey, c->index()), c});
    }
    // Lowest position first, so that each column lands where its key says.
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [position, column] : places)
        column->setIndex(position);
    view.endUpdate();
}

bool ViewSaveNamedColumnState(const QString& iniFile, const QString& section, const TmGridColumn* column) {
    if (!column)
        return false;
    IniFile ini(iniFile);
    return ini.writeInteger(section, column->name() + groupKey, column->groupIndex()) &&
           ini.writeBool(section, column->name() + visibleKey, column->visible()) &&
           ini.writeInteger(section, column->name() + indexKey, column->index());
}

bool ViewSaveNamedColumnWidth(const QString& iniFile, const QString& section, const TmGridColumn* column) {
    if (!column)
        return false;
    IniFile ini(iniFile);
    return ini.writeInteger(section, column->name() + widthKey, column->width());
}

int ItemIDByName(const QModelIndex& record, const QString& itemName) {
    const TmGrid* grid = gridOf(record);
    const TmGridColumn* c = grid ? grid->columnByName(itemName) : nullptr;
    if (!c)
        return -1;
    // The number returned is the place in the grid's column(i) order, which RecordValueByName uses
    // as the model's column.
    for (int i = 0; i < grid->columnCount(); ++i)
        if (grid->column(i) == c)
            return i;
    return -1;
}

Variant RecordValueByName(const QModelIndex& record, const QString& itemName) {
    // An invalid record or one of another model also ends here with -1, so record.model() is not
    // null below.
    const int id = ItemIDByName(record, itemName);
    if (id < 0)
        return Variant::null();
    // Row and parent are taken from the record and only the column is replaced, so the record may
    // point at any cell of its row.
    const QVariant v = record.model()->index(record.row(), id, record.parent()).data(GridModel::ValueRole);
    return v.canConvert<Variant>() ? v.value<Variant>() : Variant::null();
}

Variant ViewSelectedValue(const TmGrid& view, const QString& fieldName, int n) {
    const QList<int> rows = view.selectedRows();
    // Covers an empty selection as well, where no n is in range.
    if (n < 0 || n >= rows.size())
        return Variant::null();
    return view.value(rows.at(n), fieldName);
}

} // namespace zelm
