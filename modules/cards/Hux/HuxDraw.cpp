/*
 * Picks the marking colours of one grid cell from its field name and the figures of its row, and
 * returns a default GridCellColours where nothing is to be marked. Field names match in any letter
 * case.
 */
#include "HuxDraw.h"

#include <QApplication>
#include <QPalette>
#include <cmath>

namespace zelm::hux {

namespace {

QColor windowColour() {
    return QApplication::palette().color(QPalette::Base);
}

} // namespace

GridCellColours commissionCellColours(const QString& field, double san, double pul) {
    if (field.compare(QStringLiteral("San"), Qt::CaseInsensitive) == 0 && (san < 0 || pul < 0))
        return {Qt::red, windowColour()};
    return {};
}

GridCellColours saldoCellColours(int currency, const QString& field, double debitEnd, double creditEnd,
                                 double controlSum) {
    if (currency != 0)
        return {};
    if (field.compare(QStringLiteral("Pul_D_E"), Qt::CaseInsensitive) != 0 &&
        field.compare(QStringLiteral("Pul_C_E"), Qt::CaseInsensitive) != 0)
        return {};
    // The amounts come rounded to kopecks; anything below half a kopeck is the same sum.
    if (std::abs(debitEnd - creditEnd - controlSum) < 0.005)
        return {};
    // Closing debit 100.00, credit 30.00 and control sum 69.99 differ by 0.01, so the cell is
    // marked.
    return {QColor(0, 128, 0), windowColour()};
}

} // namespace zelm::hux
