#pragma once

// How the trial balance shows its amounts: the money columns, their two-level titles, the colours of
// cells (negative balances, a goods balance that disagrees) and of footers whose debit and credit totals
// differ.

#include "controls/GridCellColours.h"
#include "platform/Variant.h"

#include <QColor>
#include <QList>

namespace zelm {
class TmGrid;
namespace db {
class Query;
}
} // namespace zelm

namespace zelm::gastrel {

struct TrialMoneyColumn {
    QString field;
    QString caption;
};
const QList<TrialMoneyColumn>& trialMoneyColumns();

// Two texts joined by "|" become a title of two lines, each translated through the section.
QString twoLevelCaption(db::Query& Q_Var, const QString& section, const QString& caption);

struct FooterPair {
    QString debit;
    QString credit;
    bool always; // the turnovers; the balances only when every account is on the balance sheet
};
const QList<FooterPair>& footerPairs();
// The totals differ once rounded to hundredths.
bool totalsDiffer(const Variant& debit, const Variant& credit);
QColor footerAlarmColor();

using CellColours = GridCellColours;
// A cell of the trial balance: the field, its amount, the row's goods-balance flag and account type.
CellColours trialCellColours(const QString& field, const Variant& amount, bool flg, int typeAccount);

// Puts those colours on the trial balance's grid.
void colourTrialCells(TmGrid* grid);

} // namespace zelm::gastrel
