#pragma once

// The grid of every list form: a view over a dataset with its own columns (field, caption, width,
// position, visibility, format, alignment), rows grouped by columns, a footer with sums and counts,
// the selection kept with the dataset's current row, copying to the clipboard and export to .xlsx.

#include "mGridColumn.h"
#include "platform/Variant.h"
#include "platform/db/DatasetModel.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

class QLineEdit;
class QTreeView;

namespace zelm {

class GridModel;
class GridView;
class GridFooter;
class GridBands;
class GridGroupPanel;
class GridFindBox;

// What a view lets its user do; each view switches on what it uses.
enum class TGridOption {
    goSorting = 0x1,    // a title click sorts, Shift+click adds the column to the sort
    goFiltering = 0x2,  // a filter button in every title: a list of the column's values and a condition
    goFind = 0x4,       // Ctrl+F opens a find box that moves to the next row holding the text
    goGroupPanel = 0x8, // a panel above the titles that titles are dragged into to group by them
    goCopy = 0x10,      // Ctrl+C copies the selected rows
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

class TmGrid : public QWidget {
    Q_OBJECT
public:
    struct Style {
        QColor color;
        QColor textColor;
        QFont font;
    };

    explicit TmGrid(QWidget* parent = nullptr);
    ~TmGrid() override;

    // The dataset shown; the grid makes its model over it.
    void setDataset(db::Dataset* dataset);
    db::Dataset* dataset() const;
    db::DatasetModel* datasetModel() const { return source_; }
    // Shows the rows as a tree (a tree list over the dataset); empty names give the table again. Grouping
    // does not apply to a tree.
    void setTree(const QString& keyField, const QString& parentField);
    bool isTree() const { return tree_; }

    // Columns, in the order they were added; name defaults to the field name.
    TmGridColumn* addColumn(const QString& fieldName, const QString& caption = {}, int width = 64,
                            const QString& name = {});
    void removeColumn(TmGridColumn* column);
    void clearColumns();
    int columnCount() const { return int(columns_.size()); }
    TmGridColumn* column(int i) const;
    // Case-insensitive; none when there is no such column.
    TmGridColumn* columnByName(const QString& name) const;
    TmGridColumn* columnByField(const QString& fieldName) const;
    // Shown columns, left to right.
    QList<TmGridColumn*> visibleColumns() const;

    // Changes to columns between these two are applied once, at the end.
    void beginUpdate();
    void endUpdate();

    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    void setMultiSelect(bool on);
    void setFooterVisible(bool on);
    bool isFooterVisible() const;

    void setContentStyle(const Style& style);
    void setHeaderStyle(const Style& style);
    void setGroupStyle(const Style& style);
    void setFooterStyle(const Style& style);
    void setSelectionStyle(const QColor& color, const QColor& textColor);
    const Style& groupStyle() const { return groupStyle_; }
    const Style& footerStyle() const { return footerStyle_; }

    // Rows are the dataset's rows; group rows have none.
    int currentRow() const;
    // Selected rows in the order they are shown; the current row when none is selected.
    QList<int> selectedRows() const;
    Variant value(int datasetRow, const QString& fieldName) const;
    // The text a cell shows.
    QString displayText(int datasetRow, const TmGridColumn* column) const;
    // Widens the shown columns whose title, first rows (up to rows) or footer need more room than they
    // have, so that dates, amounts and titles read whole; no column narrows. Forms call it after a load,
    // before the user's saved layout is applied.
    void fitToContent(int rows = 100);

    // A column's footer: the sum (exact for integer and money fields) or the count of its non-empty values
    // over all rows; empty for a column without one. While a paged dataset has rows left to read, the server
    // counts over all of them (once for every footer, until the rows change).
    Variant footerValue(const TmGridColumn* column) const;
    QString footerText(const TmGridColumn* column) const;
    // The same over some rows, for group rows.
    Variant summaryValue(const TmGridColumn* column, TSummaryKind kind, const QList<int>& rows) const;

    // The width of the area the rows are shown in.
    int clientWidth() const;

    // The shown columns' captions and the selected rows' texts, tab-separated, one line per row.
    QString selectionText() const;
    void copyToClipboard() const;
    // The shown columns and rows (group rows and the footer included) as the first sheet of an .xlsx
    // file: numbers and dates as such, in the columns' formats. False with the reason when it cannot be
    // written.
    bool exportXlsx(const QString& path, QString* error = nullptr) const;

    QTreeView* view() const;

    TGridOptions options() const { return options_; }
    void setOptions(TGridOptions options);

    // Sorting: a title click sorts by the column alone, or, with add (Shift), appends it to the sort; a
    // second click turns its order round. Rows of a dataset that pages are read to the end first.
    void sortBy(TmGridColumn* column, bool add);
    void clearSort();
    QList<TmGridColumn*> sortColumns() const;
    // The distinct texts the column shows over all rows, in order, for its title's value list.
    QStringList filterList(const TmGridColumn* column) const;
    void clearFilters();
    // Opens the column's filter pop-up under its title.
    void showFilter(TmGridColumn* column);

    // Moves to the next row (after the current one, from the top again after the last) a shown cell of
    // which holds the text; false when none does. The model is left as it is.
    bool findNext(const QString& text) { return findFrom(text, false); }
    // The same from the current row itself (as the text is typed).
    bool findFrom(const QString& text, bool includeCurrent);
    void showFindBox();
    QLineEdit* findBox() const;

    // Bands: titles over columns, in up to three levels with the columns' own. A caption written
    // "upper|lower" (or "upper|middle|lower") gives the same levels without bands.
    TmGridBand* addBand(const QString& name, const QString& caption, TmGridBand* parent = nullptr);
    QList<TmGridBand*> bands() const { return bands_; }
    TmGridBand* bandByName(const QString& name) const;
    void clearBands();
    // The texts over a column from the top level down, its own last.
    QStringList titlePath(const TmGridColumn* column) const;
    int titleLevels() const;

    // Grouping by a column at a level (-1: after the others), or no more.
    void groupBy(TmGridColumn* column, int level = -1);
    void ungroup(TmGridColumn* column);
    QList<TmGridColumn*> groupColumns() const;
    QWidget* groupPanel() const;

    // Row detail: a second level under every row, a grid of its own that load fills for the master row
    // when the row is first expanded.
    using RowDetailLoader = std::function<void(int masterRow, TmGrid& detail)>;
    void setRowDetail(RowDetailLoader load, int height = 160);
    bool hasRowDetail() const { return bool(detailLoader_); }
    int rowDetailHeight() const { return detailHeight_; }
    // The detail grid of a master row, loaded (the row expanded) or not.
    TmGrid* rowDetail(int masterRow, bool expand = true);

    // Colours a footer cell by its value: true with the colours to use.
    std::function<bool(const TmGridColumn* column, const Variant& value, QColor& color, QColor& textColor)>
        OnFooterColor;

    // The dataset rows in the order shown.
    QList<int> shownRows() const;

signals:
    // The user sorted, grouped or filtered.
    void sortingChanged();
    void groupingChanged();
    void filterChanged();
    // The user moved or resized a column.
    void columnMoved(TmGridColumn* column);
    void columnResized(TmGridColumn* column);
    // The dataset row under the grid's cursor changed.
    void currentRowChanged(int datasetRow);

private:
    friend class TmGridColumn;
    friend class GridModel;
    friend class TmGridBand;
    friend class GridView;
    void columnChanged(TmGridColumn* column, bool structure);
    void titleClicked(int logical);
    void expanded(const QModelIndex& index);
    bool columnShown(const TmGridColumn* c) const;
    void applyColumns();
    void followDataset(int row, bool afterReset = false);
    void viewCurrentChanged(const QModelIndex& current);
    void sectionMoved();
    void sectionResized(int logical, int newSize);
    QString sourceCaption(const TmGridColumn* column) const;
    Variant serverFooter(const TmGridColumn* column) const;

    QPointer<db::DatasetModel> source_;
    QPointer<db::Dataset> dataset_;
    GridModel* model_;
    GridView* view_;
    GridFooter* footer_;
    std::vector<TmGridColumn*> columns_; // logical order; positions are the header's
    std::vector<TmGridColumn*> order_;   // left to right
    bool readOnly_ = false;
    bool tree_ = false;
    bool applying_ = false;
    bool following_ = false;
    int updating_ = 0;
    bool pendingRebuild_ = false;
    Style groupStyle_;
    Style footerStyle_;
    // Footers of the rows not yet read, per column, from the server.
    mutable std::vector<Variant> serverFooters_;
    mutable bool serverFootersValid_ = false;
    TGridOptions options_ = TGridOption::goSorting | TGridOption::goFind | TGridOption::goCopy;
    QList<TmGridBand*> bands_;
    GridBands* bandsBar_;
    GridGroupPanel* groupPanel_;
    GridFindBox* findBox_;
    RowDetailLoader detailLoader_;
    int detailHeight_ = 160;
    std::map<int, QPointer<TmGrid>> details_;
};

} // namespace zelm
