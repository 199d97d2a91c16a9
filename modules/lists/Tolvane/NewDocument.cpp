/*
 * Creates a document row with the defaults of its kind and, when a contract is given, copies that
 * contract's lines to it. CreateDocument checks the table, opens a transaction, lets
 * headerDocument or doc01Document insert the row, copies the lines and commits. Both inserters
 * take the date from NewDocumentDate and derive the month fields from it.
 */
#include "NewDocument.h"

#include "ListSql.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"

#include "runtime/SqlParams.h"
#include <QUuid>

namespace zelm::tolvane {

namespace {

constexpr auto in = isOneOf;

QDate monthStart(QDate d) {
    return QDate(d.year(), d.month(), 1);
}

// The key is made here and not by the server, so it is known before the insert and can serve the
// copied lines and the caller without reading the row back.
Variant newGuid() {
    return Variant(QUuid::createUuid().toString(QUuid::WithBraces));
}

Variant headerDocument(db::Query& q, const NewDocument& d) {
    const Variant kind(d.kindId);
    const QDate date = NewDocumentDate(d);
    const Variant typePay = ReadIvl(q, kind, Variant("TYPEPAY"));
    QString typePrice = ReadMvl(q, kind, Variant("PRICETYPE"));
    // The price type is also the code by which the currency is looked up next, so an empty one
    // becomes "0" first.
    if (typePrice.isEmpty())
        typePrice = QStringLiteral("0");
    const Variant valute = ReadIvlC(q, Variant("PRICETYPE"), Variant(typePrice), Variant("VALUTE"));
    const int rate = valute.isBlank() ? 0 : valute.toInt();
    const double curs = GetValuteRate(q, Variant(rate), Variant::fromDate(date));
    // The default warehouse goes into ContragentID. It stays Null, and so does the field, for
    // other types or without settings.
    Variant stock;
    if (in(d.type, {310, 330, 313, 333, 312, 323, 325, 393}) && !d.settingsId.isBlank())
        stock = ReadRvl(q, d.settingsId, Variant("DEFSTOCK"));
    const Variant id = newGuid();
    fds::execStatement(
        q,
        QStringLiteral(
            "insert into dbo.DocHeader (Rowguid, VDCID, TypeDoc, DocDate, Date_Up, Flg, TypePay, "
            "TypePrice, Rate, Curs, AgentID, ContragentID, DocID) values ($1::uuid, $2::uuid, $3, $4::date, "
            "$5::date, false, $6, $7, $8, $9, $10::uuid, $11::uuid, $12::uuid)"),
        {id, kind, Variant(d.type), Variant::fromDate(date), Variant::fromDate(monthStart(date)),
         typePay.isBlank() ? Variant(0) : typePay, Variant(typePrice), Variant(rate), Variant(curs),
         fds::idParam(d.agentId), fds::idParam(stock), fds::idParam(d.docId)});
    return id;
}

Variant doc01Document(db::Query& q, const NewDocument& d) {
    const Variant kind(d.kindId);
    const QDate date = NewDocumentDate(d);
    const Variant reason = GetMskID(q, Variant("VDCREASON"), kind, Variant(1));
    Variant typePay;
    if (in(d.type, {13, 14, 23, 54}))
        typePay = ReadIvl(q, kind, Variant("TYPEPAY"));
    Variant person;
    if (d.type == 15)
        person = GetUserPersonID(q);
    Variant debit, credit;
    // Without a reason both accounts stay Null and the document is still created.
    if (!reason.isBlank()) {
        debit = GetAccountID(q, reason, Variant("DBT"));
        credit = GetAccountID(q, reason, Variant("CRT"));
        // The reason's money type overrides the kind's payment type unless it is blank or 0:
        // TYPEPAY 2 with TYPEMONEY 3 stores 3, with TYPEMONEY 0 it stores 2. The list reads
        // TypePay of types 13 and 23 as a TYPEMONEY code too.
        if (in(d.type, {13, 23})) {
            const Variant money = ReadIvl(q, reason, Variant("TYPEMONEY"));
            if (!money.isBlank() && money.toInt() != 0)
                typePay = money;
        }
    }
    // These types also store the first day of the month in Date_Rp; for others it is null.
    const bool payroll = in(d.type, {51, 52, 53, 54});
    const Variant id = newGuid();
    fds::execStatement(
        q,
        QStringLiteral(
            "insert into dbo.Doc01 (Rowguid, VDCID, TYPEDOC, DocDate, Date_Up, Date_Rp, Closed, ReasonID, "
            "TypePay, Un_1_ID, UnitID, CorID) values ($1::uuid, $2::uuid, $3, $4::date, $5::date, "
            "$6::date, false, $7::uuid, $8, $9::uuid, $10::uuid, $11::uuid)"),
        {id, kind, Variant(d.type), Variant::fromDate(date), Variant::fromDate(monthStart(date)),
         payroll ? Variant::fromDate(monthStart(date)) : Variant::null(), fds::idParam(reason),
         typePay.isBlank() ? Variant(0) : typePay, fds::idParam(person), fds::idParam(debit),
         fds::idParam(credit)});
    return id;
}

} // namespace

QDate NewDocumentDate(const NewDocument& d) {
    const QDate work = d.workDate.isValid() ? d.workDate : d.today;
    if (TableOf(d.docTable) == ListTable::Doc01) {
        // The last day of the working month, found by stepping to the next month and back a day,
        // which suits any month length: 10 April gives 1 April, 1 May, then 30 April.
        if (in(d.type, {99, 52}))
            return QDate(work.year(), work.month(), 1).addMonths(1).addDays(-1);
        if (d.type == 51)
            return work;
    }
    // The working date matters for Doc01 types 99, 52 and 51; other documents are dated today.
    return d.today;
}

Variant CreateDocument(db::Query& q, const NewDocument& d) {
    const ListTable table = TableOf(d.docTable);
    // Other tables are turned down before anything is read or written, and the caller must expect
    // Null.
    if (table != ListTable::Doc01 && table != ListTable::DocHeader)
        return Variant::null();
    // Opened before the first insert so that the document and its lines are committed together.
    db::Transaction work(q.connection());
    const Variant id = table == ListTable::DocHeader ? headerDocument(q, d) : doc01Document(q, d);
    // Copies the lines on the server with their order numbers kept and MasterID replaced by the
    // new key. A contract without lines adds no rows.
    if (!d.contractId.isBlank())
        fds::execStatement(
            q,
            QStringLiteral(
                "insert into dbo.DocAction (MasterID, Ord, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, CorID, "
                "Cor_1_ID, Cor_2_ID, Cor_3_ID, Price, Price_1, Price_2, CountAction, SumAction, "
                "DateValid) select $1::uuid, Ord, UnitID, Un_1_ID, Un_2_ID, Un_3_ID, CorID, Cor_1_ID, "
                "Cor_2_ID, Cor_3_ID, Price, Price_1, Price_2, CountAction, SumAction, DateValid "
                "from dbo.DocAction where MasterID = $2::uuid order by Ord"),
            {id, d.contractId});
    // A failed commit throws, so a returned key belongs to a stored document.
    if (!work.commit())
        throw db::DbException(q.connection().lastError());
    return id;
}

} // namespace zelm::tolvane
