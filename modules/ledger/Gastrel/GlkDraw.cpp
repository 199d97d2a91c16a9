/*
 * Supplies the trial balance's fixed tables and its display rules. The tables are function-local
 * statics, built at the first call and returned by reference. colourTrialCells ties the rules to a
 * grid: for a cell it reads the amount and two more fields of the same row and hands them to
 * trialCellColours, which itself knows nothing of the grid.
 */
#include "GlkDraw.h"

#include "controls/mGrid.h"
#include "runtime/mLang.h"

#include <QPalette>
#include <cmath>

namespace zelm::gastrel {

const QList<TrialMoneyColumn>& trialMoneyColumns() {
    static const QList<TrialMoneyColumn> columns{
        {QStringLiteral("Pul_D_S"), QStringLiteral("Нач.остаток|Д-т")},
        {QStringLiteral("Pul_C_S"), QStringLiteral("Нач.остаток|К-т")},
        {QStringLiteral("Pul_D_A"), QStringLiteral("Обороты|Д-т")},
        {QStringLiteral("Pul_C_A"), QStringLiteral("Обороты|К-т")},
        {QStringLiteral("Pul_D_E"), QStringLiteral("Кон.остаток|Д-т")},
        {QStringLiteral("Pul_C_E"), QStringLiteral("Кон.остаток|К-т")},
    };
    return columns;
}

QString twoLevelCaption(db::Query& Q_Var, const QString& section, const QString& caption) {
    QStringList parts = caption.split(u'|');
    // A caption without a bar yields one part and stays on one line.
    for (QString& p : parts)
        p = Translate(Q_Var, section, p);
    return parts.join(u'\n');
}

const QList<FooterPair>& footerPairs() {
    static const QList<FooterPair> pairs{
        {QStringLiteral("Pul_D_S"), QStringLiteral("Pul_C_S"), false},
        {QStringLiteral("Pul_D_A"), QStringLiteral("Pul_C_A"), true},
        {QStringLiteral("Pul_D_E"), QStringLiteral("Pul_C_E"), false},
    };
    return pairs;
}

bool totalsDiffer(const Variant& debit, const Variant& credit) {
    // Whole hundredths are compared so that the noise of binary fractions does not count, and a
    // blank total is 0. For example, 10.004 and 10 both give 1000, while 10.006 gives 1001.
    auto cents = [](const Variant& v) { return v.isBlank() ? 0LL : std::llround(v.toDouble() * 100.0); };
    return cents(debit) != cents(credit);
}

QColor footerAlarmColor() {
    return QColor(128, 0, 0); // maroon
}

CellColours trialCellColours(const QString& field, const Variant& amount, bool flg, int typeAccount) {
    const QColor white(Qt::white);
    if (field == u"Unit")
        return typeAccount == 4 ? CellColours{QPalette().color(QPalette::Button), QColor()} : CellColours{};
    const bool negative = !amount.isBlank() && amount.toDouble() < 0;
    if (field == u"Pul_D_S" || field == u"Pul_C_S")
        return negative ? CellColours{QColor(Qt::red), white} : CellColours{};
    if (field == u"Pul_D_E" || field == u"Pul_C_E") {
        // The flag is tested before the sign, so a flagged closing balance is green even when it
        // is negative.
        if (flg)
            return {QColor(0, 128, 0), white};
        return negative ? CellColours{QColor(Qt::red), white} : CellColours{};
    }
    return {};
}

void colourTrialCells(TmGrid* grid) {
    new GridCellDelegate(grid, [grid](int row, const TmGridColumn* column) {
        return trialCellColours(column->fieldName(), grid->value(row, column->fieldName()),
                                grid->value(row, QStringLiteral("Flg")).toBool(),
                                grid->value(row, QStringLiteral("TypeAccount")).toInt());
    });
}

} // namespace zelm::gastrel
