#pragma once

// "Передача остатов другим базам": the goods balances of chosen stocks written into one goods-balance
// file per chosen database, in the folder through which that database receives exchange files.

#include "runtime/GoodsBalanceFile.h"
#include "runtime/ZelmVar.h"

#include <QDate>
#include <QStringList>

class QWidget;

namespace zelm::db {
class Query;
}

namespace zelm::kelvane {

// The file of the stocks (RowGuids) as this database (its BASEID) sends it today, the receiver not yet
// set. A failure of the statement throws DbException.
goodsfile::GoodsBalanceFile goodsBalanceFile(db::Query& Q_Var, const QStringList& stocks, const QDate& today);

// Writes the file once per database code (the receiver set to each), each whole or not at all. Stops at
// the first database whose folder is missing or cannot be written and answers why; files written before
// it stay. Empty when every file was written.
QString writeGoodsBalanceFiles(db::Query& Q_Var, goodsfile::GoodsBalanceFile file, const QStringList& bases);

// The whole run with its pickers and messages.
void sendGoodsBalances(db::Query& Q_Var, VarSrm* Srm, QWidget* form);

} // namespace zelm::kelvane
