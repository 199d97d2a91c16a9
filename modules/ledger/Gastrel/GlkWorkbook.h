#pragma once

// The ledger's workbooks, filled cell by cell: the turnover sheet of an account's analytics, the
// journal-order, the correspondence and the trial balance. Each fills the first sheet of a workbook the
// caller then shows; texts come translated from the caller.

#include "platform/Xlsx.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zelm {
class TmGrid;
}

namespace zelm::gastrel {

// The header of a turnover sheet: its title lines (title, period, account, object when one is chosen);
// the column titles come from the grid, split at "|" (or at line breaks) into up to four levels.
struct TurnoverHead {
    QStringList lines;
};
// Writes the grid's rows (numbers as numbers, 0 left empty, other values as text) and its footer sums.
// stop is asked before every row; true ends the output without the rows. False when stopped.
bool FillTurnoverSheet(xlsx::Sheet& sheet, const TmGrid& grid, const TurnoverHead& head,
                       const std::function<bool()>& stop);

// A grid written under its title lines: a header of two rows from the column titles ("upper|lower"), the
// rows bordered and a totals row of the footer sums from the second column on.
void FillGridSheet(xlsx::Sheet& sheet, const TmGrid& grid, const QStringList& lines);

struct TrialTexts {
    QString title, account, name, opening, turnover, closing, debit, credit;
};
void FillTrialBalanceSheet(xlsx::Sheet& sheet, const TmGrid& grid, const TrialTexts& t);

struct CorTexts {
    QString title, period, account, cor, operation, debit, credit, total;
};
void FillCorrespondenceSheet(xlsx::Sheet& sheet, const TmGrid& grid, const CorTexts& t);

} // namespace zelm::gastrel
