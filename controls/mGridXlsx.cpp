/*
 * Writes the grid to a one-sheet workbook: a title row, the rows in the order and grouping of the
 * model, and a footer when a column has one. The rest of the dataset is read first, then the
 * model's tree is walked from top to bottom, filling sheet rows one after another. Values go in
 * typed and formats are laid over them afterwards, by column, then by group row. The workbook is
 * built in memory and touches the path only when it is saved at the end.
 */
#include "DisplayFormat.h"
#include "mGrid.h"
#include "mGridModel.h"
#include "platform/Xlsx.h"
#include "uTable.h"

#include <algorithm>
#include <functional>

namespace zelm {

using db::FieldType;

namespace {

// An unset style colour becomes light grey, so group and footer rows still stand out.
QColor orGrey(const QColor& c) {
    return c.isValid() ? c : QColor(0xEB, 0xEB, 0xEB);
}

} // namespace

// On failure returns false and puts the reason in error, which may be null.
bool TmGrid::exportXlsx(const QString& path, QString* error) const {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QList<TmGridColumn*> shown = visibleColumns();
    db::Dataset* ds = dataset();
    // The sheet holds every row, also those a paged dataset has not read yet.
    if (ds && !ds->hasAllRows() && !ds->fetchAll())
        return fail(ds->lastError().message);
    xlsx::Workbook book;
    xlsx::Sheet& sheet = book.addSheet();
    try {
        xlsx::Style title;
        title.bold = true;
        title.border = xlsx::Border::Thin;
        title.horizontal = xlsx::HAlign::Center;
        title.vertical = xlsx::VAlign::Center;
        title.wrap = true;
        for (int c = 0; c < shown.size(); ++c) {
            // headerData counts all grid columns, while c counts visible ones only, so the
            // column's place in columns_ is looked up. With the first column hidden, c = 0 asks
            // for section 1. The width below turns 105 pixels into 15 characters.
            sheet.setText(0, c,
                          model_
                              ->headerData(int(std::find(columns_.begin(), columns_.end(), shown[c]) -
                                               columns_.begin()),
                                           Qt::Horizontal)
                              .toString());
            // Pixels to characters of the default font.
            sheet.setColumnWidth(c, std::clamp(shown[c]->width() / 7.0, 0.0, 255.0));
        }
        // Without visible columns the range would end at column -1.
        if (!shown.isEmpty())
            sheet.setStyle(xlsx::CellRange{0, 0, 0, int(shown.size()) - 1}, title);

        // A value the sheet does not take (a date before 1900, an overlong text) goes as its text.
        auto put = [&](int r, int c, const xlsx::Value& v, const QString& text) {
            try {
                sheet.setValue(r, c, v);
            } catch (const xlsx::XlsxError&) {
                // A cell holds at most 32767 characters.
                sheet.setText(r, c, text.left(32767));
            }
        };
        // A column without a dataset field and a null value both leave the cell empty.
        auto cellOf = [&](int r, int c, int datasetRow, const TmGridColumn* col) {
            const int src = model_->sourceColumn(col);
            if (!ds || src < 0)
                return;
            const db::Field f = ds->fieldAt(datasetRow, src);
            if (f.isNull())
                return;
            // Made for numbers and dates too, because put falls back to it when the sheet refuses
            // the typed value.
            const QString text = displayText(datasetRow, col);
            switch (f.type()) {
            case FieldType::Int32:
            case FieldType::Int64:
            case FieldType::Numeric:
            case FieldType::Double:
                put(r, c, f.asDouble(), text);
                break;
            case FieldType::Date:
                // The sheet takes a date as a date and time, so the day goes in as its first
                // moment.
                put(r, c, f.asDate().startOfDay(), text);
                break;
            case FieldType::DateTime:
            case FieldType::DateTimeTz:
                put(r, c, f.asDateTime(), text);
                break;
            case FieldType::Bool:
                put(r, c, f.asBool(), text);
                break;
            case FieldType::Bytes:
                break;
            default:
                put(r, c, text, text);
                break;
            }
        };

        // The next free sheet row, counted from 0 below the titles. The walk moves it on, and the
        // footer then uses the row it stopped at.
        int row = 1;
        // Remembered because the looks of group rows can be set only after the column formats.
        std::vector<int> groupRows;
        // Goes depth first, so a group's row comes before the rows under it. False means the sheet
        // is full and is passed up through all levels, ending the whole walk.
        std::function<bool(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < model_->rowCount(parent); ++r) {
                // Tested before a row is written. The titles take one row, which is why the
                // message names maxRows - 1.
                if (row >= xlsx::maxRows)
                    return false;
                const QModelIndex at = model_->index(r, 0, parent);
                if (model_->isGroup(at)) {
                    groupRows.push_back(row);
                    // The caption takes the first cell, so the sums below start from the second
                    // visible column.
                    if (!shown.isEmpty())
                        sheet.setText(row, 0, at.data(GridModel::GroupTextRole).toString());
                    // Each level adds up its own dataset rows, so an outer group does not depend
                    // on the sums of the groups inside it.
                    const QList<int> rows = model_->rowsUnder(at);
                    for (int c = 1; c < shown.size(); ++c) {
                        const Variant sum = summaryValue(shown[c], shown[c]->groupSummaryKind(), rows);
                        // A null sum leaves the cell empty instead of writing a zero.
                        if (sum.isNumeric())
                            sheet.setNumber(row, c, sum.toDouble());
                    }
                } else {
                    for (int c = 0; c < shown.size(); ++c)
                        cellOf(row, c, model_->datasetRow(at), shown[c]);
                }
                ++row;
                if (!walk(at))
                    return false;
            }
            return true;
        };
        if (!walk({}))
            return fail(QStringLiteral("Строк больше, чем вмещает лист (%1)").arg(xlsx::maxRows - 1));
        // Is 0 when no row was written; the loop below then sets no formats, as its range would
        // end above its start.
        const int lastData = row - 1;

        // Formats by column, then the looks of group rows and of the footer over them.
        for (int c = 0; c < shown.size() && lastData >= 1; ++c) {
            // The column's own format wins over the one belonging to the field.
            QString format = shown[c]->displayFormat();
            if (format.isEmpty() && ds)
                format = FieldDisplayFormat(*ds, shown[c]->fieldName());
            const int src = model_->sourceColumn(shown[c]);
            const FieldType type =
                ds && src >= 0 && ds->recordCount() > 0 ? ds->field(src).type() : FieldType::Text;
            // Stays empty when a column other than a date has neither a format nor the zero rule,
            // and its cells then keep their style. Date columns are converted even without a
            // format of their own.
            QString number;
            if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::DateTimeTz)
                number = SpreadsheetDateFormat(format);
            else if (!format.isEmpty() || shown[c]->zeroAsEmpty())
                number = SpreadsheetNumberFormat(format, shown[c]->zeroAsEmpty());
            if (!number.isEmpty())
                sheet.changeStyle(xlsx::CellRange{1, c, lastData, c},
                                  [&](xlsx::Style& s) { s.numberFormat = number; });
        }
        for (int r : groupRows)
            sheet.changeStyle(xlsx::CellRange{r, 0, r, std::max(int(shown.size()) - 1, 0)},
                              [&](xlsx::Style& s) {
                                  // Changes only weight and fill, so the sums in the row keep the
                                  // number format of their column.
                                  s.bold = true;
                                  s.fill = orGrey(groupStyle_.color);
                              });
        const bool footer = std::any_of(shown.begin(), shown.end(), [](const TmGridColumn* c) {
            return c->footerKind() != TSummaryKind::skNone;
        });
        if (footer && !shown.isEmpty()) {
            for (int c = 0; c < shown.size(); ++c) {
                // Written as a number rather than as footerText gives it; the footer's format goes
                // into the cell style instead.
                const Variant v = footerValue(shown[c]);
                if (v.isNumeric())
                    sheet.setNumber(row, c, v.toDouble());
                const QString format = shown[c]->footerFormat();
                // Applied to columns without a footer value as well, so the footer forms one
                // unbroken band.
                sheet.changeStyle(xlsx::CellRange::cell(row, c), [&](xlsx::Style& s) {
                    s.bold = true;
                    s.border = xlsx::Border::Thin;
                    s.fill = orGrey(footerStyle_.color);
                    if (!format.isEmpty())
                        s.numberFormat = SpreadsheetNumberFormat(format);
                });
            }
        }
    } catch (const xlsx::XlsxError& e) {
        // Gathers what the sheet refuses during the build, apart from single values, which put has
        // already replaced by their text.
        return fail(e.text());
    }
    if (!book.save(path))
        return fail(book.errorText());
    return true;
}

} // namespace zelm
