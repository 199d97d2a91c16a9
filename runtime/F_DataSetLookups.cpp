/*
 * Answers questions about documents, goods, money and employees by calling routines in the
 * server's dbo schema. The functions mostly turn their arguments into typed parameters, run the
 * statement through openValue on the caller's query and map a Null answer to a plain default where
 * the return type has no Null. Since that query is reused, a caller must not keep a result in it
 * across a call. Failures are not turned into defaults, except for a missing routine in
 * GetGoodsAso.
 */
#include "F_DataSetLookups.h"

#include "F_DataSetObjects.h"
#include "F_DataSetSql.h"
#include "F_DataSetValues.h"

namespace zelm {

using fds::dateNumber;
using fds::idParam;
using fds::openValue;
using fds::textOf;

namespace {

// Merges Null with zero, so callers that return this number can't report whether the server had no
// value or a real 0.
double doubleOrZero(const Variant& v) {
    return v.isNull() ? 0 : v.toDouble();
}

// Shared body of the employee lookups. The function name becomes part of the SQL text, so it must
// be a fixed name from this code; the person and the date travel as parameters.
Variant personValue(db::Query& q, const char* function, const Variant& personId, const Variant& date) {
    if (personId.isBlank())
        return Variant::null();
    return openValue(
        q, QStringLiteral("select dbo.%1($1::uuid, dbo.inttodate($2::integer))").arg(QLatin1String(function)),
        {personId, dateNumber(date)});
}

// Shared body of GetVPul and GetPPul, whose server functions take the same eight arguments. The
// function name is put into the SQL text and must stay a constant. A blank first argument is sent
// as Null rather than as 0, so the server can tell the two apart.
Variant balance(db::Query& q, const char* function, const Variant& first, const Variant& id1,
                const Variant& id2, const Variant& id3, const Variant& id4, double amount,
                const Variant& date, int mode) {
    return openValue(
        q,
        QStringLiteral("select dbo.%1($1::integer, $2::uuid, $3::uuid, $4::uuid, $5::uuid, $6::numeric, "
                       "dbo.inttodate($7::integer), $8::integer)")
            .arg(QLatin1String(function)),
        {first.isBlank() ? Variant::null() : Variant(first.toInt()), idParam(id1), idParam(id2), idParam(id3),
         idParam(id4), Variant(amount), dateNumber(date), Variant(mode)});
}

} // namespace

// The result 0 stands both for a blank document and for a Null answer from the server.
int GetDocType(db::Query& Q_Var, const Variant& DocID) {
    if (DocID.isBlank())
        return 0;
    const Variant type = openValue(Q_Var, QStringLiteral("select dbo.TypeDoc($1::uuid)"), {DocID});
    return type.isNull() ? 0 : type.toInt();
}

Variant GetDocnum(db::Query& Q_Var, const Variant& VdcID, const Variant& N) {
    if (VdcID.isBlank())
        return Variant::null();
    // The cast gives the Null parameter a type, so the same statement serves with and without N.
    return openValue(Q_Var, QStringLiteral("select dbo.Docnum($1::uuid, $2::integer)"),
                     {VdcID, N.isBlank() ? Variant::null() : Variant(N.toInt())});
}

QString GetDocFileName(db::Query& Q_Var, const Variant& DocID) {
    if (DocID.isBlank())
        return QString();
    return openValue(Q_Var, QStringLiteral("select dbo.DocFileName($1::uuid)"), {DocID}).toString();
}

QString GetDocTitle(db::Query& Q_Var, const Variant& DocID) {
    if (DocID.isBlank())
        return QString();
    return openValue(Q_Var, QStringLiteral("select dbo.DocTitle($1::uuid)"), {DocID}).toString();
}

// The server function takes the type as text, so 12 is sent as "12". There is no blank check, as
// an int always has a value.
Variant GetVdcIDDft(db::Query& Q_Var, int TypeDoc) {
    return openValue(Q_Var, QStringLiteral("select dbo.VDCIDDFT($1::text)"),
                     {Variant(QString::number(TypeDoc))});
}

Variant GetVdcID(db::Query& Q_Var, const Variant& DocID) {
    if (DocID.isBlank())
        return Variant::null();
    return openValue(Q_Var, QStringLiteral("select dbo.VdcID($1::uuid)"), {DocID});
}

// Chains several lookups on the same query, each handing its value to the next. The fallback costs
// further statements and runs only when the kind itself names no library.
QString GetDocDllName(db::Query& Q_Var, const Variant& VdcID) {
    if (VdcID.isBlank())
        return QString();
    // Follows the DLLID reference of the owner to the library object and reads its DLL_NAME. It
    // works for a document kind and for a TYPEDOC object alike, which lets both steps below share
    // it.
    const auto libraryOf = [&](const Variant& owner) {
        return ReadMvl(Q_Var, ReadRvl(Q_Var, owner, "DLLID"), "DLL_NAME");
    };
    QString name = libraryOf(VdcID);
    if (name.isEmpty()) {
        // The kind holds its type as a code, not as a reference, so the code must first be
        // resolved to an object of class TYPEDOC.
        const Variant typeDoc = GetObjectID(Q_Var, "TYPEDOC", ReadMvl(Q_Var, VdcID, "TYPEDOC"));
        if (!typeDoc.isNull())
            name = libraryOf(typeDoc);
    }
    return name;
}

void LogEvent(db::Query& Q_Var, int EventType, const Variant& Text, const Variant& ObjectID) {
    // Asked before each event. Without the procedure the event is silently dropped, so logging
    // doesn't fail the caller's work on such a database.
    if (!SqlObjectExists(Q_Var, QStringLiteral("SetEvent"), QStringLiteral("P")))
        return;
    const bool text = !Text.isNull() && !Text.isEmpty();
    const bool object = !ObjectID.isBlank();
    // Four statement forms, because without an object the third argument is left out altogether
    // and a missing text is a literal null. The placeholders shift with it: type 5 with an object
    // but no text sends {5, ObjectID}, so the object is $2 there and $3 when a text is given.
    // Statement and parameter list must be changed together.
    if (!object)
        fds::execStatement(Q_Var,
                           text ? QStringLiteral("call dbo.SetEvent($1::integer, $2::text)")
                                : QStringLiteral("call dbo.SetEvent($1::integer, null)"),
                           text ? std::vector<Variant>{Variant(EventType), Variant(textOf(Text))}
                                : std::vector<Variant>{Variant(EventType)});
    else
        fds::execStatement(Q_Var,
                           text ? QStringLiteral("call dbo.SetEvent($1::integer, $2::text, $3::uuid)")
                                : QStringLiteral("call dbo.SetEvent($1::integer, null, $2::uuid)"),
                           text ? std::vector<Variant>{Variant(EventType), Variant(textOf(Text)), ObjectID}
                                : std::vector<Variant>{Variant(EventType), ObjectID});
}

// The server rounds to two decimals in the cast, so 12.346 arrives as 12.35. A result too large
// for numeric(18, 2) makes the statement fail.
double CalcFormula(db::Query& Q_Var, const Variant& Formula, const Variant& Argument) {
    if (Formula.isBlank())
        return 0;
    return doubleOrZero(
        openValue(Q_Var, QStringLiteral("select dbo.Formula_Calc($1::uuid, $2::uuid)::numeric(18, 2)"),
                  {Formula, idParam(Argument)}));
}

// BarCode, GoodsID and SeriesID are search keys on the way in and results on the way out. When
// nothing is found, they and RowID, Mode, Size and Color keep the caller's values, while Price,
// Count, Prc and Txt are reset. Callers should therefore set Mode and the others before the call.
void ExecGetGoods(db::Query& Q_Var, int TypeDoc, const Variant& VDCID, const Variant& Date,
                  const Variant& StockID, const Variant& HuxID, const Variant& TypePrice, Variant& BarCode,
                  Variant& GoodsID, Variant& SeriesID, Variant& RowID, double& Price, double& Count, int& Prc,
                  int& Mode, Variant& Size, Variant& Color, QString& Txt, bool ExtSearch) {
    // Reset before the statement runs, so old figures don't survive a search without a result or
    // one that throws.
    Price = 0;
    Count = 0;
    Prc = 0;
    Txt.clear();
    // The returned value is ignored; the call is made for the row it leaves open in Q_Var, which
    // is read by column name below.
    openValue(Q_Var,
              QStringLiteral(
                  "select g.BarCode, g.GoodsID, g.SeriesID, g.San, g.Price, g.Prc, g.RowID, g.Mode, g.Size, "
                  "g.Color, g.Txt from dbo.GetGoods($1::integer, $2::uuid, dbo.inttodate($3::integer), "
                  "$4::uuid, $5::uuid, $6::text, $7::text, $8::uuid, $9::uuid, $10::boolean) g"),
              {Variant(TypeDoc), idParam(VDCID), dateNumber(Date), idParam(StockID), idParam(HuxID),
               TypePrice.isBlank() ? Variant::null() : Variant(textOf(TypePrice)),
               BarCode.isNull() || BarCode.isEmpty() ? Variant::null() : Variant(textOf(BarCode)),
               idParam(GoodsID), idParam(SeriesID), Variant(ExtSearch)});
    if (Q_Var.rowCount() == 0)
        return;
    // From here a found row replaces the search keys too, so a code typed by the user gives way to
    // the one the server reports.
    BarCode = Q_Var.value(QStringLiteral("BarCode"));
    GoodsID = Q_Var.value(QStringLiteral("GoodsID"));
    SeriesID = Q_Var.value(QStringLiteral("SeriesID"));
    RowID = Q_Var.value(QStringLiteral("RowID"));
    Price = doubleOrZero(Q_Var.value(QStringLiteral("Price")));
    // The quantity comes from the column San.
    Count = doubleOrZero(Q_Var.value(QStringLiteral("San")));
    Prc = Q_Var.value(QStringLiteral("Prc")).toInt();
    Mode = Q_Var.value(QStringLiteral("Mode")).toInt();
    Size = Q_Var.value(QStringLiteral("Size"));
    Color = Q_Var.value(QStringLiteral("Color"));
    Txt = Q_Var.value(QStringLiteral("Txt")).toString();
}

// A Null price also comes back as 0, so a caller can't tell goods without a price from goods
// priced at zero. The price type is a number here but text for the server.
double GetGoodsPrice(db::Query& Q_Var, int TypePrice, const Variant& StockID, const Variant& Date,
                     const Variant& GoodsID, const Variant& SeriesID) {
    if (GoodsID.isBlank())
        return 0;
    return doubleOrZero(
        openValue(Q_Var,
                  QStringLiteral("select dbo.P_Price($1::text, dbo.inttodate($2::integer), $3::uuid, "
                                 "$4::uuid, $5::uuid)"),
                  {Variant(QString::number(TypePrice)), dateNumber(Date), idParam(StockID), GoodsID,
                   idParam(SeriesID)}));
}

Variant GetAsoID(db::Query& Q_Var, const Variant& GoodsID, const Variant& Lot, const Variant& BarCode,
                 const Variant& DateValid) {
    if (GoodsID.isBlank())
        return Variant::null();
    // Blank lot and barcode go as Null instead of empty text, which SQL treats as a different
    // value.
    return openValue(
        Q_Var, QStringLiteral("select dbo.AsoID($1::uuid, $2::text, $3::text, dbo.inttodate($4::integer))"),
        {GoodsID, Lot.isBlank() ? Variant::null() : Variant(textOf(Lot)),
         BarCode.isBlank() ? Variant::null() : Variant(textOf(BarCode)), dateNumber(DateValid)});
}

// The batch kind is optional in a database: SQLSTATE 42883 is PostgreSQL's code for an undefined
// function, and only that failure is answered with 0. The guard lives inside the try block, so it
// is already destroyed when the handler runs.
int GetGoodsAso(db::Query& Q_Var, const Variant& GoodsID) {
    if (GoodsID.isBlank())
        return 0;
    try {
        // On its own savepoint, so a missing routine leaves the caller's transaction usable.
        db::Transaction guard(Q_Var.connection());
        const Variant kind = openValue(Q_Var, QStringLiteral("select dbo.GoodsAso($1::uuid)"), {GoodsID});
        // commit reports failure by its result, which has to be turned into an error here or it
        // would pass unnoticed.
        if (!guard.commit())
            fds::raise(Q_Var.connection().lastError());
        return kind.isNull() ? 0 : kind.toInt();
    } catch (const db::DbException& e) {
        // A database without batch kinds has goods without batches; any other failure is the caller's.
        if (e.error().sqlstate == QLatin1String("42883"))
            return 0;
        // Rethrows the original exception, so the caller still sees its SQLSTATE.
        throw;
    }
}

// Only the goods are required; a blank unit is still passed on for the server to decide.
QString GetMsrTitle(db::Query& Q_Var, const Variant& GoodsID, const Variant& MsrID, int Kind) {
    if (GoodsID.isBlank())
        return QString();
    return openValue(Q_Var, QStringLiteral("select dbo.MsrTitle($1::uuid, $2::uuid, $3::integer)"),
                     {GoodsID, idParam(MsrID), Variant(Kind)})
        .toString();
}

// The fallback is 1 and not 0 because the result is a factor: 5 units at rate 1 stay 5, while 0
// would wipe out the quantity. A Null rate from the server is treated the same way.
double GetMsrRate(db::Query& Q_Var, const Variant& GoodsID, const Variant& MsrID) {
    if (GoodsID.isBlank() || MsrID.isBlank())
        return 1;
    const Variant rate =
        openValue(Q_Var, QStringLiteral("select dbo.MsrRate($1::uuid, $2::uuid)"), {GoodsID, MsrID});
    return rate.isNull() ? 1 : rate.toDouble();
}

Variant GetSizeTitle(db::Query& Q_Var, const Variant& ID) {
    if (ID.isBlank())
        return Variant::null();
    return openValue(Q_Var, QStringLiteral("select dbo.F_Size($1::uuid)"), {ID});
}

Variant GetColorTitle(db::Query& Q_Var, const Variant& ID) {
    if (ID.isBlank())
        return Variant::null();
    return openValue(Q_Var, QStringLiteral("select dbo.F_Color($1::uuid)"), {ID});
}

// The kind of result depends on TypeCount, so callers must know which form they asked for. A blank
// CodeID gives the number 0 in both forms.
Variant GetCount12(db::Query& Q_Var, const Variant& CodeID, int TypeCount, double San) {
    if (CodeID.isBlank())
        return Variant(0);
    if (TypeCount != 0) {
        const Variant count = openValue(
            Q_Var, QStringLiteral("select dbo.Count_12M($1::uuid, null::uuid, $2::numeric, $3::integer)"),
            {CodeID, Variant(San), Variant(TypeCount)});
        // Null becomes 0 only in this branch; the text form below passes a Null on to the caller.
        return count.isNull() ? Variant(0) : count;
    }
    // The argument order differs from Count_12M: here the quantity comes before the null
    // identifier.
    return openValue(Q_Var, QStringLiteral("select dbo.Count_12T($1::uuid, $2::numeric, null::uuid)"),
                     {CodeID, Variant(San)});
}

// The goods are given by a text code, not an identifier. Only a truly empty code is stopped here;
// one made of spaces still reaches the server.
double GetCount0M(db::Query& Q_Var, const QString& Code, double A, double B) {
    if (Code.isEmpty())
        return 0;
    return doubleOrZero(openValue(
        Q_Var, QStringLiteral("select dbo.Count_0M($1::text, null::uuid, $2::numeric, $3::numeric)"),
        {Variant(Code), Variant(A), Variant(B)}));
}

// The server function is called with either a bigint or a text argument, and the cast picks which.
// " 12 " is trimmed and sent as the number 12, "A1" as text. Digits beyond the 64-bit range fail
// to parse and so go as text as well.
int GetPriceValute(db::Query& Q_Var, const Variant& TypePrice) {
    const QString text = TypePrice.toString().trimmed();
    if (text.isEmpty())
        return 0;
    bool number = false;
    const qint64 code = text.toLongLong(&number);
    const Variant valute =
        number ? openValue(Q_Var, QStringLiteral("select dbo.PriceValute($1::bigint)"), {Variant(code)})
               : openValue(Q_Var, QStringLiteral("select dbo.PriceValute($1::text)"), {Variant(text)});
    return valute.isNull() ? 0 : valute.toInt();
}

// Currencies are integer codes, and neither is checked for blank. The date argument is always a
// null timestamp, so a caller can't ask for the rate of a particular day here; GetValuteRate takes
// a date. A Null answer becomes an amount of 0.
double ConvertCurrency(db::Query& Q_Var, const Variant& Valute_1, const Variant& Valute_2, double Val) {
    return doubleOrZero(openValue(
        Q_Var, QStringLiteral("select dbo.PulCur($1::integer, 0, $2::numeric, $3::integer, null::timestamp)"),
        {Variant(Valute_1.toInt()), Variant(Val), Variant(Valute_2.toInt())}));
}

// A missing rate comes back as 0, so check the result before dividing by it.
double GetValuteRate(db::Query& Q_Var, const Variant& Valute, const Variant& Date) {
    return doubleOrZero(
        openValue(Q_Var, QStringLiteral("select dbo.GetRate($1::integer, dbo.inttodate($2::integer))"),
                  {Variant(Valute.toInt()), dateNumber(Date)}));
}

// Differs from GetPPul only in the server function called; changes to the parameters belong in
// balance. The result stays a Variant, so a Null balance remains distinct from 0.
Variant GetVPul(db::Query& Q_Var, const Variant& First, const Variant& ID1, const Variant& ID2,
                const Variant& ID3, const Variant& ID4, double Amount, const Variant& Date, int Mode) {
    return balance(Q_Var, "V_Pul", First, ID1, ID2, ID3, ID4, Amount, Date, Mode);
}

Variant GetPPul(db::Query& Q_Var, const Variant& First, const Variant& ID1, const Variant& ID2,
                const Variant& ID3, const Variant& ID4, double Amount, const Variant& Date, int Mode) {
    return balance(Q_Var, "P_Pul", First, ID1, ID2, ID3, ID4, Amount, Date, Mode);
}

// Side is passed on as text without a check. GetAccountCode takes the same arguments but asks for
// the account's code instead of its identifier.
Variant GetAccountID(db::Query& Q_Var, const Variant& ReasonID, const Variant& Side) {
    if (ReasonID.isBlank())
        return Variant::null();
    return openValue(Q_Var, QStringLiteral("select dbo.AccountID($1::uuid, $2::text)"),
                     {ReasonID, Variant(textOf(Side))});
}

Variant GetAccountCode(db::Query& Q_Var, const Variant& ReasonID, const Variant& Side) {
    if (ReasonID.isBlank())
        return Variant::null();
    return openValue(Q_Var, QStringLiteral("select dbo.AccountCODE($1::uuid, $2::text)"),
                     {ReasonID, Variant(textOf(Side))});
}

// A blank card is answered with 0 locally, the same figure a Null sum from the server gives.
double GetKroSum(db::Query& Q_Var, const Variant& CardID, const Variant& Date) {
    if (CardID.isBlank())
        return 0;
    return doubleOrZero(openValue(Q_Var,
                                  QStringLiteral("select dbo.KroSum($1::uuid, dbo.inttodate($2::integer))"),
                                  {CardID, dateNumber(Date)}));
}

// Rounded by the server to two decimals, so 7.126 becomes 7.13. numeric(10, 2) leaves eight digits
// before the point, and a larger result makes the statement fail.
double GetKroPrc(db::Query& Q_Var, const Variant& CardID, double Amount, const Variant& Date) {
    if (CardID.isBlank())
        return 0;
    return doubleOrZero(
        openValue(Q_Var,
                  QStringLiteral(
                      "select dbo.KroPrc($1::uuid, $2::numeric, dbo.inttodate($3::integer))::numeric(10, 2)"),
                  {CardID, Variant(Amount), dateNumber(Date)}));
}

// Goes from login name to USERS object to its PERSONID reference in one statement. session_user
// stays the login that opened the connection even after SET ROLE, which current_user would not.
Variant GetUserPersonID(db::Query& Q_Var) {
    return openValue(
        Q_Var, QStringLiteral("select dbo.GetRvl(dbo.ObjectID('USERS', session_user::text), 'PERSONID')"));
}

Variant GetPersonTypeSalary(db::Query& Q_Var, const Variant& PersonID, const Variant& Date) {
    return personValue(Q_Var, "PersonTypeSalary", PersonID, Date);
}

Variant GetPersonOccupation(db::Query& Q_Var, const Variant& PersonID, const Variant& Date) {
    return personValue(Q_Var, "PersonOccupation", PersonID, Date);
}

Variant GetPersonGra(db::Query& Q_Var, const Variant& PersonID, const Variant& Date) {
    return personValue(Q_Var, "PersonGra", PersonID, Date);
}

Variant GetPersonPosition(db::Query& Q_Var, const Variant& PersonID, const Variant& Date) {
    return personValue(Q_Var, "PersonPosition", PersonID, Date);
}

// The check has to come before personValue, which would answer Null for a blank person; callers
// here get an empty text instead. Null is still possible when the server itself returns it.
Variant GetPersonDepartment(db::Query& Q_Var, const Variant& PersonID, const Variant& Date) {
    if (PersonID.isBlank())
        return Variant(QString());
    return personValue(Q_Var, "PersonDepartment", PersonID, Date);
}

// Finds the department and its title in one nested statement, saving the round trip of calling
// GetPersonDepartment first. Kind takes $1, so person and date move to $2 and $3, unlike in
// personValue.
QString GetPersonDepartmentTitle(db::Query& Q_Var, int Kind, const Variant& PersonID, const Variant& Date) {
    if (PersonID.isBlank())
        return QString();
    return openValue(Q_Var,
                     QStringLiteral("select dbo.ObjectTitle($1::integer, dbo.PersonDepartment($2::uuid, "
                                    "dbo.inttodate($3::integer)))"),
                     {Variant(Kind), PersonID, dateNumber(Date)})
        .toString();
}

} // namespace zelm
