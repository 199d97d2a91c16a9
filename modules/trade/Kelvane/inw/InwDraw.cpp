/*
 * Chooses cell colours from the field, its value and the row's Doc flag; colourInwCells gives the
 * grid a delegate whose callback looks up both values and asks inwCellColours.
 */
#include "InwDraw.h"

#include "controls/mGrid.h"

#include <QApplication>
#include <QPalette>

namespace zelm::kelvane {

GridCellColours inwCellColours(const QString& field, const Variant& value, bool counted) {
    const QString f = field.toLower();
    // A blank amount counts as 0, so it turns neither red nor yellow.
    const double v = value.isBlank() ? 0.0 : value.toDouble();
    if ((f == u"san_i" || f == u"pul_i") && !counted)
        return {QApplication::palette().color(QPalette::Button), {}};
    if ((f == u"san_s" || f == u"pul_s") && v < 0)
        return {Qt::red, QApplication::palette().color(QPalette::Base)};
    if ((f == u"san_r_i" || f == u"pul_r_i" || f == u"san_r_n" || f == u"pul_r_n") && v != 0)
        return {Qt::yellow, Qt::black};
    return {};
}

void colourInwCells(TmGrid* grid) {
    new GridCellDelegate(grid, [grid](int row, const TmGridColumn* column) {
        return inwCellColours(column->fieldName(), grid->value(row, column->fieldName()),
                              grid->value(row, QStringLiteral("Doc")).toBool());
    });
}

} // namespace zelm::kelvane
