/*
 * Creates new journal rows in five tables, filling them with defaults read from the kind, the
 * settings, the contract or the person. Each creating function gathers its defaults through the
 * shared query, makes the row's GUID on the client, runs one insert and returns that GUID, so the
 * id is known without reading the row back. No transaction is opened here. Date_Up, where a table
 * has it, holds the first day of the month.
 */
#include "NewDocuments.h"

#include "platform/db/Query.h"
#include "runtime/F_DataSetLookups.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/SqlParams.h"

#include <QUuid>

namespace zelm::tavrel {

namespace {

constexpr auto in = isOneOf;

QDate monthStart(QDate d) {
    return QDate(d.year(), d.month(), 1);
}

// Steps to the next month's first day and back one, which handles every month length: 10 February
// 2024 gives 1 February, 1 March, then 29 February.
QDate monthEnd(QDate d) {
    return monthStart(d).addMonths(1).addDays(-1);
}

Variant newGuid() {
    return Variant(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
}

Variant intOr0(const Variant& v) {
    return v.isBlank() ? Variant(0) : Variant(v.toInt());
}

QDate work(const NewDocContext& cx) {
    return cx.workDate.isValid() ? cx.workDate : cx.today;
}

QString baseId(db::Query& q, const NewDocContext& cx) {
    return cx.settingsId.isBlank() ? QString() : ReadMvl(q, cx.settingsId, Variant("BASEID"));
}

} // namespace

// With a working date of 10 February 2024, types 99 and 52 get 29 February and types 51 and 100
// get 10 February. The other types take today's date even when the working date lies in another
// month.
QDate NewDoc01Date(const NewDocContext& cx) {
    if (in(cx.type, {99, 52}))
        return monthEnd(work(cx));
    if (in(cx.type, {51, 100}))
        return work(cx);
    return cx.today;
}

// Defaults are applied in layers, a later one replacing an earlier one: first the kind's values,
// then those of its reason, then the opening balance if one is passed. balance may be null.
Variant CreateDoc01(db::Query& q, const NewDocContext& cx, const OpeningBalance* balance) {
    const Variant kind(cx.kindId);
    const QDate date = NewDoc01Date(cx);
    // Type 17 has no reason, so its debit and credit stay null unless a balance supplies the debit
    // account.
    const Variant reason =
        cx.type == 17 ? Variant::null() : GetMskID(q, Variant("VDCREASON"), kind, Variant(1));
    Variant typePay(0);
    Variant un1;
    if (in(cx.type, {13, 23, 16, 54}))
        typePay = intOr0(ReadIvl(q, kind, Variant("TYPEPAY")));
    else if (cx.type == 15)
        un1 = GetUserPersonID(q);
    Variant debit, credit;
    if (!reason.isBlank()) {
        debit = GetAccountID(q, reason, Variant("DBT"));
        credit = GetAccountID(q, reason, Variant("CRT"));
        // A nonzero TYPEMONEY of the reason outranks the kind's TYPEPAY, but only for types 13 and
        // 23; types 16 and 54 keep the kind's value.
        if (in(cx.type, {13, 23})) {
            const Variant money = ReadIvl(q, reason, Variant("TYPEMONEY"));
            if (!money.isBlank() && money.toInt() != 0)
                typePay = Variant(money.toInt());
        }
    }
    // The balance type replaces typePay unconditionally, while a blank account or analytic leaves
    // the earlier value. The account goes to the debit side only.
    if (balance) {
        typePay = Variant(balance->balanceType);
        if (!balance->accountId.isBlank())
            debit = balance->accountId;
        if (!balance->analyticId.isBlank())
            un1 = balance->analyticId;
    }
    // Only these types get a Date_Rp, the first day of the document's month; for the others it is
    // null.
    const bool payroll = in(cx.type, {51, 52, 53, 54});
    const Variant id = newGuid();
    fds::execStatement(
        q,
        QStringLiteral(
            "insert into dbo.Doc01 (Rowguid, BaseName, VDCID, TYPEDOC, ReasonID, DocDate, Date_Up, "
            "Date_Rp, Closed, TypePay, Un_1_ID, UnitID, CorID) values ($1::uuid, $2, $3::uuid, $4, "
            "$5::uuid, $6::date, $7::date, $8::date, false, $9, $10::uuid, $11::uuid, $12::uuid)"),
        {id, Variant(baseId(q, cx)), kind, Variant(cx.type), fds::idParam(reason), Variant::fromDate(date),
         Variant::fromDate(monthStart(date)), payroll ? Variant::fromDate(monthStart(date)) : Variant::null(),
         typePay, fds::idParam(un1), fds::idParam(debit), fds::idParam(credit)});
    return id;
}

// Dated today, not by the working date. The price type determines the currency, and the currency
// and date determine the exchange rate, so these reads must keep their order.
Variant CreateDocHeader(db::Query& q, const NewDocContext& cx, const Variant& contractId) {
    const Variant kind(cx.kindId);
    const QDate date = cx.today;
    const Variant typePay = intOr0(ReadIvl(q, kind, Variant("TYPEPAY")));
    QString typePrice = ReadMvl(q, kind, Variant("PRICETYPE")).trimmed();
    // The text is also the code looked up in PRICETYPE below, so a kind without a price type uses
    // the entry coded 0. A blank VALUTE there reads as currency 0.
    if (typePrice.isEmpty())
        typePrice = QStringLiteral("0");
    const int rate = intOr0(ReadIvlC(q, Variant("PRICETYPE"), Variant(typePrice), Variant("VALUTE"))).toInt();
    const double curs = GetValuteRate(q, Variant(rate), Variant::fromDate(date));
    const bool detail = !cx.settingsId.isBlank() && ReadLvl(q, cx.settingsId, Variant("DOCDETAIL"));
    const Variant stock =
        cx.settingsId.isBlank() ? Variant::null() : ReadRvl(q, cx.settingsId, Variant("DEFSTOCK"));
    Variant agent, contragent;
    // The two type lists do not overlap, so the default stock fills at most one side of the
    // document.
    if (in(cx.type, {60, 310, 313, 330, 333, 334, 335, 394}))
        contragent = stock;
    if (in(cx.type, {312, 316, 323, 324, 326, 393}))
        agent = stock;
    // Runs after the stock defaults so that the contract's CONTRAGENTID wins: a type 312 document
    // with a contract loses the stock as its agent, while a type 310 one keeps the stock as
    // contragent.
    if (!contractId.isBlank())
        agent = ReadRvl(q, contractId, Variant("CONTRAGENTID"));
    const Variant id = newGuid();
    fds::execStatement(
        q,
        QStringLiteral("insert into dbo.DocHeader (Rowguid, BaseName, DocDate, Date_Up, VDCID, TypeDoc, Flg, "
                       "TypePay, TypePrice, Rate, Curs, AgentID, ContragentID, ContractID, Sum_D) values "
                       "($1::uuid, $2, $3::date, $4::date, $5::uuid, $6, $7, $8, $9, $10, $11, $12::uuid, "
                       "$13::uuid, $14::uuid, $15)"),
        {id, Variant(baseId(q, cx)), Variant::fromDate(date), Variant::fromDate(monthStart(date)), kind,
         Variant(cx.type), Variant(detail && in(cx.type, {310, 312})), typePay, Variant(typePrice),
         Variant(rate), Variant(curs), fds::idParam(agent), fds::idParam(contragent),
         fds::idParam(contractId),
         in(cx.type, {330, 331}) ? Variant(ReadFvl(q, kind, Variant("DOSTAWKA"))) : Variant::null()});
    // The contract is kept twice, in the ContractID column and as a CONTRACTID value of the new
    // document.
    if (!contractId.isBlank())
        WriteRvl(q, id, Variant("CONTRACTID"), contractId);
    // Uses the kind's reason number 2, where CreateDoc01 takes number 1. Without such a reason
    // neither account is written.
    if (cx.type == 316) {
        const Variant reason = GetMskID(q, Variant("VDCREASON"), kind, Variant(2));
        if (!reason.isBlank()) {
            WriteRvl(q, id, Variant("DBTID"), GetAccountID(q, reason, Variant("DBT")));
            WriteRvl(q, id, Variant("CRTID"), GetAccountID(q, reason, Variant("CRT")));
        }
    }
    return id;
}

// One date fills DocDate, DateDoc, DateStart and DateEnd, so the new document spans a single day;
// Date_Up and Date_Rp share the first day of its month.
Variant CreateHdp03(db::Query& q, const NewDocContext& cx) {
    const Variant kind(cx.kindId);
    const QDate date = work(cx);
    const Variant id = newGuid();
    fds::execStatement(
        q,
        QStringLiteral(
            "insert into dbo.HDP03 (RowGuid, BaseName, VDCID, KnuID, KwrID, GraID, DocDate, Date_Up, "
            "DateDoc, Date_Rp, DateStart, DateEnd, Closed, Prc, Snu, DayPrice) values ($1::uuid, $2, "
            "$3::uuid, $4::uuid, $5::uuid, $6::uuid, $7::date, $8::date, $7::date, $8::date, "
            "$7::date, $7::date, false, 100, 0, 0)"),
        {id, Variant(baseId(q, cx)), kind, fds::idParam(ReadRvl(q, kind, Variant("KNU"))),
         fds::idParam(ReadRvl(q, kind, Variant("KWR"))), fds::idParam(ReadRvl(q, kind, Variant("GRA"))),
         Variant::fromDate(date), Variant::fromDate(monthStart(date))});
    return id;
}

// Matches the month start that CreatePayCard stores, so any day of the month finds the card.
// workDate is used as given, without the fallback to today.
bool PayCardExists(db::Query& q, const Variant& personId, const QDate& workDate) {
    return fds::openValue(q,
                          QStringLiteral("select count(*) from dbo.RLS01 where Date_Up = $1::date and "
                                         "PersonID = $2::uuid"),
                          {Variant::fromDate(monthStart(workDate)), personId})
               .toInt() > 0;
}

// Does not check for an existing card; PayCardExists answers that. The department is requested for
// the month's last day although the card is dated the first: for 10 February 2024, 29 and 1
// February.
Variant CreatePayCard(db::Query& q, const NewDocContext& cx, const Variant& personId) {
    const QDate date = work(cx);
    const Variant department = GetPersonDepartment(q, personId, Variant::fromDate(monthEnd(date)));
    const Variant id = newGuid();
    fds::execStatement(
        q,
        QStringLiteral("insert into dbo.RLS01 (RowGuid, VdcID, PersonID, Date_Up, DepartmentID) "
                       "values ($1::uuid, $2::uuid, $3::uuid, $4::date, $5::uuid)"),
        {id, fds::idParam(Variant(cx.kindId)), personId, Variant::fromDate(monthStart(date)),
         fds::idParam(department)});
    return id;
}

// Overwrites five ids of the row from the person's data and leaves the move type, start date and
// category alone. Where a lookup returns blank the field receives a newly made GUID.
void FillPresentData(db::Query& q, PersonMoveRow& row) {
    const auto orNew = [](const Variant& v) { return v.isBlank() ? newGuid() : v; };
    const Variant code = GetPersonOccupation(q, row.personId, Variant::null());
    // The occupation arrives as a code and has to be resolved to an object id, unlike the other
    // four. A blank code skips that lookup.
    row.occupationId = orNew(code.isBlank() ? code : GetObjectID(q, Variant("TYPEOCCUPATION"), code));
    row.graId = orNew(GetPersonGra(q, row.personId, Variant::null()));
    row.positionId = orNew(GetPersonPosition(q, row.personId, Variant::null()));
    row.departmentId = orNew(GetPersonDepartment(q, row.personId, Variant::null()));
    row.typeSalaryId = orNew(GetPersonTypeSalary(q, row.personId, Variant::null()));
}

// Stores the row as given, with Stawka fixed at 1; it does not call FillPresentData itself, so any
// present data must be filled in beforehand.
Variant CreatePersonMove(db::Query& q, const PersonMoveRow& row) {
    const Variant id = newGuid();
    fds::execStatement(
        q,
        QStringLiteral(
            "insert into dbo.PersonMove (RowGuid, Stawka, TypeMoveId, DateStart, PersonID, "
            "TypeSalaryID, GraID, DepartmentId, CodePositionID, CategoryID, TypeOccupationID) values "
            "($1::uuid, 1, $2::uuid, $3::date, $4::uuid, $5::uuid, $6::uuid, $7::uuid, $8::uuid, "
            "$9::uuid, $10::uuid)"),
        {id, fds::idParam(row.moveTypeId), Variant::fromDate(row.dateStart), row.personId,
         fds::idParam(row.typeSalaryId), fds::idParam(row.graId), fds::idParam(row.departmentId),
         fds::idParam(row.positionId), fds::idParam(row.categoryId), fds::idParam(row.occupationId)});
    return id;
}

} // namespace zelm::tavrel
