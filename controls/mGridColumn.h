#pragma once

// A column of the grid: the field it shows and how, kept by the grid that owns it.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace zelm {

class TmGrid;
class TmGridBand;

// What a footer cell or a group row shows for a column.
enum class TSummaryKind { skNone, skSum, skCount };

class TmGridColumn : public QObject {
    Q_OBJECT
    // The header text is a text of the form: the form's translation finds it by this name.
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
    TmGrid* grid() const { return grid_; }
    // The component name; the field name when none was given.
    QString name() const { return objectName(); }

    QString fieldName() const { return fieldName_; }
    void setFieldName(const QString& fieldName);
    // The header text; the dataset model's caption of the field when empty.
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    int width() const { return width_; }
    void setWidth(int width);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // The grouping level, -1 when the column does not group. A grouping column is not shown among the
    // row's cells.
    int groupIndex() const { return groupIndex_; }
    void setGroupIndex(int level);
    // The position among the grid's columns.
    int index() const;
    void setIndex(int position);
    // Zero: by the field's kind (numbers right, the rest left).
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    // Number or date pattern (DisplayFormat.h); empty takes the field's own display format, if any.
    QString displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format);
    // A value of 0 shows an empty cell; footers and group sums still count it.
    bool zeroAsEmpty() const { return zeroAsEmpty_; }
    void setZeroAsEmpty(bool on);
    TSummaryKind footerKind() const { return footerKind_; }
    QString footerFormat() const { return footerFormat_; }
    void setFooter(TSummaryKind kind, const QString& format = {});
    // Colours of this column's footer cell over the footer's own; invalid colours keep the footer's.
    QColor footerColor() const { return footerColor_; }
    QColor footerTextColor() const { return footerTextColor_; }
    void setFooterColors(const QColor& color, const QColor& textColor);

    TSummaryKind groupSummaryKind() const { return groupKind_; }
    QString groupSummaryFormat() const { return groupFormat_; }
    void setGroupSummary(TSummaryKind kind, const QString& format = {});
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on);

    // Place among the columns the rows are sorted by, -1 when the column does not sort.
    int sortIndex() const { return sortIndex_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    void setSort(int index, Qt::SortOrder order = Qt::AscendingOrder);
    // The title's filter: the shown texts a row may have (none: any), and a condition on the shown text:
    // "=x", "<>x", ">x", "<x", ">=x", "<=x" (numbers and dates by value) or else a part of it.
    QStringList filterValues() const { return filterValues_; }
    QString filterText() const { return filterText_; }
    void setFilter(const QStringList& values, const QString& text = {});
    bool isFiltered() const { return !filterValues_.isEmpty() || !filterText_.trimmed().isEmpty(); }
    // The band the column stands under, if any.
    TmGridBand* band() const { return band_; }
    void setBand(TmGridBand* band);
    // Free for the form (the data grid helpers keep the width's share of the grid in it).
    int tag = 0;

private:
    friend class TmGrid;
    TmGridColumn(TmGrid* grid, const QString& fieldName, const QString& name);
    void changed(bool structure);

    TmGrid* grid_;
    QString fieldName_;
    QString caption_;
    int width_ = 64;
    bool visible_ = true;
    int groupIndex_ = -1;
    Qt::Alignment alignment_;
    QString displayFormat_;
    bool zeroAsEmpty_ = false;
    TSummaryKind footerKind_ = TSummaryKind::skNone;
    QString footerFormat_;
    QColor footerColor_;
    QColor footerTextColor_;
    TSummaryKind groupKind_ = TSummaryKind::skNone;
    QString groupFormat_;
    bool readOnly_ = false;
    int sortIndex_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QStringList filterValues_;
    QString filterText_;
    QPointer<TmGridBand> band_;
};

// A title over several columns; bands may stand under bands (three title levels). Hiding a band hides
// its columns.
class TmGridBand : public QObject {
    Q_OBJECT
public:
    TmGrid* grid() const { return grid_; }
    QString name() const { return objectName(); }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    TmGridBand* parentBand() const { return parent_; }
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // Shown when it and the bands over it are.
    bool isShown() const;
    // The sum of its shown columns' widths; setting it scales them.
    int width() const;
    void setWidth(int width);

private:
    friend class TmGrid;
    TmGridBand(TmGrid* grid, const QString& name, const QString& caption, TmGridBand* parent);

    TmGrid* grid_;
    QString caption_;
    QPointer<TmGridBand> parent_;
    bool visible_ = true;
};

} // namespace zelm
