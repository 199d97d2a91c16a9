#pragma once

// Documents, goods, prices, money, discount cards and employees, as the server computes them. Each
// helper runs one statement on the caller's scratch query; dates reach the server as dbo.inttodate of
// their YYYYMMDD number (Null as null); an empty key answers without a statement.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>

namespace zelm {

// Documents.

// The document's type number; 0 for an empty DocID.
int GetDocType(db::Query& Q_Var, const Variant& DocID);
// The next document number of the kind (N: Null this year, a year, or YYYYMMDD); Null for an empty kind.
Variant GetDocnum(db::Query& Q_Var, const Variant& VdcID, const Variant& N);
QString GetDocFileName(db::Query& Q_Var, const Variant& DocID);
QString GetDocTitle(db::Query& Q_Var, const Variant& DocID);
// The default document kind of a type; Null when there is none.
Variant GetVdcIDDft(db::Query& Q_Var, int TypeDoc);
Variant GetVdcID(db::Query& Q_Var, const Variant& DocID);
// The library that serves the kind: DLL_NAME of its DLLID, else that of its TYPEDOC object.
QString GetDocDllName(db::Query& Q_Var, const Variant& VdcID);
// Writes an event through the server procedure SetEvent when the database has one.
void LogEvent(db::Query& Q_Var, int EventType, const Variant& Text, const Variant& ObjectID);
// The amount the formula gives for the argument; 0 for an empty formula.
double CalcFormula(db::Query& Q_Var, const Variant& Formula, const Variant& Argument);

// Goods and prices.

// Finds goods, batch, price and quantity for a scanned or typed code (server procedure GetGoods).
void ExecGetGoods(db::Query& Q_Var, int TypeDoc, const Variant& VDCID, const Variant& Date,
                  const Variant& StockID, const Variant& HuxID, const Variant& TypePrice, Variant& BarCode,
                  Variant& GoodsID, Variant& SeriesID, Variant& RowID, double& Price, double& Count, int& Prc,
                  int& Mode, Variant& Size, Variant& Color, QString& Txt, bool ExtSearch);
// 0 for empty goods.
double GetGoodsPrice(db::Query& Q_Var, int TypePrice, const Variant& StockID, const Variant& Date,
                     const Variant& GoodsID, const Variant& SeriesID);
Variant GetAsoID(db::Query& Q_Var, const Variant& GoodsID, const Variant& Lot, const Variant& BarCode,
                 const Variant& DateValid);
// The batch kind of the goods: 1 serial numbers, 2 barcodes, 3 validity dates, 0 none.
int GetGoodsAso(db::Query& Q_Var, const Variant& GoodsID);
QString GetMsrTitle(db::Query& Q_Var, const Variant& GoodsID, const Variant& MsrID, int Kind);
// 1 when either is empty.
double GetMsrRate(db::Query& Q_Var, const Variant& GoodsID, const Variant& MsrID);
Variant GetSizeTitle(db::Query& Q_Var, const Variant& ID);
Variant GetColorTitle(db::Query& Q_Var, const Variant& ID);
// TypeCount not 0: the quantity in that unit; 0: the quantity as text in both units.
Variant GetCount12(db::Query& Q_Var, const Variant& CodeID, int TypeCount, double San);
double GetCount0M(db::Query& Q_Var, const QString& Code, double A, double B);

// Money and accounts.

int GetPriceValute(db::Query& Q_Var, const Variant& TypePrice);
double ConvertCurrency(db::Query& Q_Var, const Variant& Valute_1, const Variant& Valute_2, double Val);
double GetValuteRate(db::Query& Q_Var, const Variant& Valute, const Variant& Date);
// Balances of an account and its analytics (an empty identifier is any).
Variant GetVPul(db::Query& Q_Var, const Variant& First, const Variant& ID1, const Variant& ID2,
                const Variant& ID3, const Variant& ID4, double Amount, const Variant& Date, int Mode);
Variant GetPPul(db::Query& Q_Var, const Variant& First, const Variant& ID1, const Variant& ID2,
                const Variant& ID3, const Variant& ID4, double Amount, const Variant& Date, int Mode);
// The debit ("DBT") or credit ("CRT") account of a payment reason.
Variant GetAccountID(db::Query& Q_Var, const Variant& ReasonID, const Variant& Side);
Variant GetAccountCode(db::Query& Q_Var, const Variant& ReasonID, const Variant& Side);
double GetKroSum(db::Query& Q_Var, const Variant& CardID, const Variant& Date);
double GetKroPrc(db::Query& Q_Var, const Variant& CardID, double Amount, const Variant& Date);

// Employees.

// The employee linked to the login of the connection.
Variant GetUserPersonID(db::Query& Q_Var);
Variant GetPersonTypeSalary(db::Query& Q_Var, const Variant& PersonID, const Variant& Date);
Variant GetPersonOccupation(db::Query& Q_Var, const Variant& PersonID, const Variant& Date);
Variant GetPersonGra(db::Query& Q_Var, const Variant& PersonID, const Variant& Date);
Variant GetPersonPosition(db::Query& Q_Var, const Variant& PersonID, const Variant& Date);
// The empty text for an empty PersonID.
Variant GetPersonDepartment(db::Query& Q_Var, const Variant& PersonID, const Variant& Date);
QString GetPersonDepartmentTitle(db::Query& Q_Var, int Kind, const Variant& PersonID, const Variant& Date);

} // namespace zelm
