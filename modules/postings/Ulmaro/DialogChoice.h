#pragma once

// Which dialog each export of the module opens, and the opening of the chosen one.

#include "runtime/ZelmVar.h"

#include <QString>

namespace zelm::db {
class Dataset;
}

namespace zelm::ulmaro {

enum class RowDialog { Accounting, Doc02, Form, GoodsINW, Inw, S41, A01 };

// The class name of the dialog and the title the user knows it by.
QString dialogClass(RowDialog dialog);
QString dialogTitle(RowDialog dialog);

// The opening-balance row dialog for the record's account: the fixed-asset form when the account is of
// theme A_01, else the stock form. The theme is asked on the caller's own dataset, which afterwards holds
// that query (closed, with no statement, when the account is Null).
RowDialog chooseOpeningBalanceDialog(db::Dataset* DS, const RECDOC* PD);

// Opens the dialog modally on the caller's record and returns when it closes.
void openRowDialog(RowDialog dialog, db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm);

} // namespace zelm::ulmaro
