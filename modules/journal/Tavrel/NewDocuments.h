#pragma once

// New documents of the journal's kind with their defaults, one insert each; the server gives the number
// and refuses a kind the user may not create. Database errors throw DbException.

#include "platform/Variant.h"

#include <QDate>
#include <QString>

namespace zelm::db {
class Query;
}

namespace zelm::tavrel {

struct NewDocContext {
    QString kindId;
    int type = 0;
    QDate today;
    QDate workDate;     // the host's working date
    Variant settingsId; // VarID of the host: BASEID, DOCDETAIL, DEFSTOCK
};

// What an opening balance is given besides the defaults: the balance type and what was picked for it.
struct OpeningBalance {
    int balanceType = 0;
    Variant accountId;
    Variant analyticId;
};

// The date a new document of an accounting or cash kind gets.
QDate NewDoc01Date(const NewDocContext& cx);

// A header of Doc01; the opening balance of type 100 with the balance given.
Variant CreateDoc01(db::Query& q, const NewDocContext& cx, const OpeningBalance* balance = nullptr);
// A goods or trade header; contractId numbers it by that contract (Null: the kind's own numbering).
Variant CreateDocHeader(db::Query& q, const NewDocContext& cx, const Variant& contractId);
// A payroll document header.
Variant CreateHdp03(db::Query& q, const NewDocContext& cx);
// Whether the employee's pay card of the working month exists already.
bool PayCardExists(db::Query& q, const Variant& personId, const QDate& workDate);
// The employee's pay card of the working month, in the department the employee has at its end.
Variant CreatePayCard(db::Query& q, const NewDocContext& cx, const Variant& personId);

// A personnel move: what the employee gets from the date on.
struct PersonMoveRow {
    Variant moveTypeId; // the focused move kind
    Variant personId;
    QDate dateStart;
    Variant typeSalaryId, graId, departmentId, positionId, categoryId, occupationId;
};
// The employee's present data for a move; what the employee lacks is a fresh identifier naming nothing.
void FillPresentData(db::Query& q, PersonMoveRow& row);
Variant CreatePersonMove(db::Query& q, const PersonMoveRow& row);

} // namespace zelm::tavrel
