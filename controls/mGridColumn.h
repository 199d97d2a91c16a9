#pragma once

// A column of the grid: the field it shows and how, kept by the grid that owns it.

#include <QColor>
#include <QObject>
#include <QString>

namespace zelm {

class TmGrid;

// What a footer cell or a group row shows for a column.
enum class TSummaryKind { skNone, skSum, skCount };

class TmGridColumn : public QObject {
    Q_OBJECT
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
};

} // namespace zelm
