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

class QTreeView;

namespace zelm {

class GridModel;
class GridView;
class GridFooter;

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

signals:
    // The user moved or resized a column.
    void columnMoved(TmGridColumn* column);
    void columnResized(TmGridColumn* column);
    // The dataset row under the grid's cursor changed.
    void currentRowChanged(int datasetRow);

private:
    friend class TmGridColumn;
    friend class GridModel;
    void columnChanged(TmGridColumn* column, bool structure);
    void applyColumns();
    void followDataset(int row);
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
};

} // namespace zelm
