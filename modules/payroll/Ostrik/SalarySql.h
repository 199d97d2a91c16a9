#pragma once

// The statements of the employees window: the tree of departments (positions, categories, statuses)
// and the payroll sheet of a month. Every value goes as a parameter.

#include "platform/Variant.h"

#include <QDate>
#include <QString>
#include <vector>

namespace zelm::ostrik {

struct Statement {
    QString sql;
    std::vector<Variant> params;
};

// A date as the YYYYMMDD number that dbo.inttodate reads.
int ymd(const QDate& date);

// Tree types by the tag of the type button: 0 departments, 1 positions, 2 categories, 3 statuses.
QString treeClass(int tag);

// The objects of the tree's class valid at the date (YYYYMMDD); departments only those the user may see
// unless everyone sees all of them.
Statement treeStatement(int tag, int dateYmd, bool multiUser);

// What narrows the sheet: the department-user filter and the focused tree node with its class.
struct SheetFilter {
    bool departmentUser = false;
    QString nodeId;    // RowGuid text of the focused node, empty for none
    QString nodeClass; // its class in upper case
};

// The pay cards of the month (YYYYMMDD of its first day) with the employee's title, the month's balances
// of the settlements account and what was paid in cash within the payout window, ordered by code.
Statement sheetStatement(int monthYmd, const SheetFilter& filter);

// The reports of the window's role entry: active BALANSREPORT objects of the ROLESREPORT mask.
Statement reportsStatement(int roleId);

} // namespace zelm::ostrik
