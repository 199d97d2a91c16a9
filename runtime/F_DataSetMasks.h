#pragma once

// Masks (named membership lists of an owner, rows of Object_Msk) and account themes. An empty key
// answers without a statement.

#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>

namespace zelm {

// Whether the owner's mask MasterCode holds the member code CodeMsk. False for an empty owner or
// member and for a Null answer.
bool CheckMskPart(db::Query& Q_Var, const Variant& MasterCode, const Variant& Code, const Variant& CodeMsk);
// The same with the owner named by class and code.
bool CheckMskPartByCode(db::Query& Q_Var, const Variant& MasterCode, const Variant& ClassID,
                        const Variant& Code, const Variant& CodeMsk);
// Whether mask A of owner B holds the member object C.
bool GetMskPartRvl(db::Query& Q_Var, const Variant& A, const Variant& B, const Variant& C);
// The member at position Ord (from 1, in the list's order): its identifier (Null when there is no
// mask name or owner) or its code (the empty text when there is no owner).
Variant GetMskID(db::Query& Q_Var, const Variant& MasterCode, const Variant& CodeID, const Variant& Ord);
QString GetMskCode(db::Query& Q_Var, const Variant& MasterCode, const Variant& CodeID, const Variant& Ord);
// The number of members; 0 when there is no owner.
int GetMskCount(db::Query& Q_Var, const Variant& MasterCode, const Variant& Code);
// The comment of member C in mask A of owner B. Closes the query afterwards.
QString GetMskComment(db::Query& Q_Var, const Variant& A, const Variant& B, const Variant& C);
// The member codes of the owner's mask in list order, joined with ",".
QString MskMembers(db::Query& Q_Var, const Variant& MasterID, const Variant& CodeID);
// The codes of the owners whose mask MasterID holds the member object MskID, by code, joined with ",".
QString MskOwners(db::Query& Q_Var, const Variant& MasterID, const Variant& MskID);

// Account themes (objects of class ACCOUNTTEMA, codes such as A_62_B).

// The account the theme names.
Variant GetTemaUnitID(db::Query& Q_Var, const QString& Theme);
// Whether the account belongs to the theme; false when either is empty.
bool GetTemaMskID(db::Query& Q_Var, const Variant& Theme, const Variant& Account);
// The N-th account of the theme's list.
Variant GetTemaListID(db::Query& Q_Var, const QString& Theme, int N);
// Whether the account is a goods account.
bool GetTemaGoods(db::Query& Q_Var, const Variant& ID);

} // namespace zelm
