/*
 * Answers questions about membership lists and account themes by running one parameterised
 * statement on the caller's query and turning the result into a flag, number, text or Variant. The
 * exported functions test their key first and return a neutral answer before touching the query,
 * so it then keeps whatever it held. Single values come through openValue; the two listing
 * functions run execStatement and let joinRows walk the rows. Since the query is the caller's own,
 * rows still being read from it must not be expected to survive a call.
 */
#include "F_DataSetMasks.h"

#include "F_DataSetSql.h"

namespace zelm {

using fds::openValue;
using fds::textOf;

namespace {

// A blank position stays null for the server instead of being turned into a number; any other
// value goes as an integer, matching the $3::integer cast in the statements.
Variant ordParam(const Variant& ord) {
    return ord.isBlank() ? Variant::null() : Variant(ord.toInt());
}

// The codes of the query's rows from the first to the last, joined with ",".
QString joinRows(db::Query& q) {
    QString out;
    for (q.first(); !q.eof(); q.next()) {
        // The separator depends on the row number, which counts from 0: rows A, B, C give "A,B,C".
        // An empty code still gets its comma, so A, empty, C gives "A,,C".
        if (q.row() > 0)
            out += QLatin1Char(',');
        out += q.value(0).toString();
    }
    return out;
}

} // namespace

bool CheckMskPart(db::Query& Q_Var, const Variant& MasterCode, const Variant& Code, const Variant& CodeMsk) {
    // Only owner and member are tested; a blank MasterCode is still sent to the server.
    if (Code.isBlank() || CodeMsk.isBlank())
        return false;
    return openValue(Q_Var, QStringLiteral("select dbo.MskPart($1::text, $2::uuid, $3::text)"),
                     {Variant(textOf(MasterCode)), Variant(textOf(Code)), Variant(textOf(CodeMsk))})
               .toInt() == 1;
}

bool CheckMskPartByCode(db::Query& Q_Var, const Variant& MasterCode, const Variant& ClassID,
                        const Variant& Code, const Variant& CodeMsk) {
    if (Code.isBlank() || CodeMsk.isBlank())
        return false;
    // The nested dbo.ObjectID resolves the owner inside the same statement, which saves a separate
    // lookup. ClassID is not tested beforehand.
    return openValue(
               Q_Var,
               QStringLiteral("select dbo.MskPart($1::text, dbo.ObjectID($2::text, $3::text), $4::text)"),
               {Variant(textOf(MasterCode)), Variant(textOf(ClassID)), Variant(textOf(Code)),
                Variant(textOf(CodeMsk))})
               .toInt() == 1;
}

bool GetMskPartRvl(db::Query& Q_Var, const Variant& A, const Variant& B, const Variant& C) {
    if (B.isBlank() || C.isBlank())
        return false;
    return openValue(Q_Var, QStringLiteral("select dbo.MskPartRvl($1::text, $2::uuid, $3::uuid)"),
                     {Variant(textOf(A)), B, C})
               .toInt() == 1;
}

Variant GetMskID(db::Query& Q_Var, const Variant& MasterCode, const Variant& CodeID, const Variant& Ord) {
    // A blank mask name ends here without a statement, whereas GetMskCode below tests only the
    // owner.
    if (MasterCode.isBlank() || CodeID.isBlank())
        return Variant::null();
    return openValue(Q_Var, QStringLiteral("select dbo.MskID($1::text, $2::uuid, $3::integer)"),
                     {Variant(textOf(MasterCode)), CodeID, ordParam(Ord)});
}

QString GetMskCode(db::Query& Q_Var, const Variant& MasterCode, const Variant& CodeID, const Variant& Ord) {
    if (CodeID.isBlank())
        return QString();
    return openValue(Q_Var, QStringLiteral("select dbo.MskCode($1::text, $2::uuid, $3::integer)"),
                     {Variant(textOf(MasterCode)), CodeID, ordParam(Ord)})
        .toString();
}

int GetMskCount(db::Query& Q_Var, const Variant& MasterCode, const Variant& Code) {
    if (Code.isBlank())
        return 0;
    return openValue(Q_Var, QStringLiteral("select dbo.MskCount($1::text, $2::uuid)"),
                     {Variant(textOf(MasterCode)), Variant(textOf(Code))})
        .toInt();
}

QString GetMskComment(db::Query& Q_Var, const Variant& A, const Variant& B, const Variant& C) {
    if (B.isBlank())
        return QString();
    // The text is taken out before the query is closed, because closing gives up the result.
    const QString comment =
        openValue(Q_Var, QStringLiteral("select dbo.MskComment($1::text, $2::uuid, $3::text)"),
                  {Variant(textOf(A)), Variant(textOf(B)), Variant(textOf(C))})
            .toString();
    Q_Var.close();
    return comment;
}

QString MskMembers(db::Query& Q_Var, const Variant& MasterID, const Variant& CodeID) {
    if (CodeID.isBlank())
        return QString();
    // CodeMsk breaks ties between equal Ord values, so the joined text has a stable order. The
    // mask name is cast to citext, the case-insensitive text type.
    fds::execStatement(
        Q_Var,
        QStringLiteral("select m.CodeMsk from dbo.Object_Msk m where m.MasterID = $1::text::citext "
                       "and m.CodeID = $2::uuid order by m.Ord, m.CodeMsk"),
        {Variant(textOf(MasterID)), CodeID});
    return joinRows(Q_Var);
}

QString MskOwners(db::Query& Q_Var, const Variant& MasterID, const Variant& MskID) {
    if (MskID.isBlank())
        return QString();
    // The reverse of MskMembers: it filters on the member and lists owners.
    fds::execStatement(
        Q_Var,
        QStringLiteral("select m.Code from dbo.Object_Msk m where m.MasterID = $1::text::citext "
                       "and m.MskID = $2::uuid order by m.Code"),
        {Variant(textOf(MasterID)), MskID});
    return joinRows(Q_Var);
}

Variant GetTemaUnitID(db::Query& Q_Var, const QString& Theme) {
    if (Theme.isEmpty())
        return Variant::null();
    return openValue(Q_Var, QStringLiteral("select dbo.TemaUnitID($1::text)"), {Variant(Theme)});
}

bool GetTemaMskID(db::Query& Q_Var, const Variant& Theme, const Variant& Account) {
    if (Theme.isBlank() || Account.isBlank())
        return false;
    // The server's answer is read as a flag, where 1 means yes, not as an identifier.
    return openValue(Q_Var, QStringLiteral("select dbo.TemaMskID($1::text, $2::uuid)"),
                     {Variant(textOf(Theme)), Account})
               .toInt() == 1;
}

Variant GetTemaListID(db::Query& Q_Var, const QString& Theme, int N) {
    if (Theme.isEmpty())
        return Variant::null();
    // N is passed on without a range check, so the server function decides what a position outside
    // the list yields.
    return openValue(Q_Var, QStringLiteral("select dbo.TemaListID($1::text, $2::integer)"),
                     {Variant(Theme), Variant(N)});
}

bool GetTemaGoods(db::Query& Q_Var, const Variant& ID) {
    if (ID.isBlank())
        return false;
    return openValue(Q_Var, QStringLiteral("select dbo.TemaGoods($1::uuid)"), {ID}).toInt() == 1;
}

} // namespace zelm
