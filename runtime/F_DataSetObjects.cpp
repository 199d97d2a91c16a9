/*
 * Turns questions about objects, classes and codes into parameterised SQL on the caller's query,
 * leaving most title rules, identifier lookup and code numbering to the server's dbo functions.
 * Single answers come through openValue, while the list fillers run selectClass, or take over a
 * query the caller has already opened, and walk its rows. NewObject is the only function here that
 * catches a database error; elsewhere it reaches the caller. Results stay open on the shared query
 * unless the function closes it, so each call should be finished with before the next one uses the
 * same query.
 */
#include "F_DataSetObjects.h"

#include "F_DataSetSql.h"
#include "platform/Dialogs.h"
#include "platform/db/FieldType.h"

#include <QComboBox>
#include <QDate>
#include <QUuid>

namespace zelm {

using fds::idParam;
using fds::openValue;
using fds::textOf;

Variant GetObjectID(db::Query& Q_Var, const Variant& ClassID, const Variant& Code) {
    // There is no test for blank keys here, so the statement runs for them too.
    return openValue(Q_Var, QStringLiteral("select dbo.ObjectID($1::text, $2::text)"),
                     {Variant(textOf(ClassID)), Variant(textOf(Code))});
}

QString GetClassID(db::Query& Q_Var, const Variant& RowGuid) {
    if (RowGuid.isBlank())
        return QString();
    // Upper case lets callers compare the result with upper-case literals, as OpenObjectCard does
    // with a case-sensitive ==.
    return openValue(Q_Var, QStringLiteral("select dbo.ClassID($1::uuid)"), {RowGuid}).toString().toUpper();
}

QString GetObjectClassID(db::Query& Q_Var, const Variant& RowGuid) {
    if (RowGuid.isBlank())
        return QString();
    return openValue(Q_Var, QStringLiteral("select dbo.ObjectClassID($1::uuid)"), {RowGuid})
        .toString()
        .toUpper();
}

QString GetObjectTitle(db::Query& Q_Var, const Variant& Kind, const Variant& RowGuid) {
    // This test is narrower than isBlank: an identifier written without braces also gets the empty
    // text.
    if (!fds::isBraced(RowGuid))
        return QString();
    return openValue(Q_Var, QStringLiteral("select dbo.ObjectTitle($1::integer, $2::uuid)"),
                     {Variant(fds::titleKind(Kind)), RowGuid})
        .toString();
}

QString GetTitleByID(db::Query& Q_Var, const Variant& RowGuid) {
    if (RowGuid.isBlank())
        return QString();
    return openValue(Q_Var, QStringLiteral("select dbo.ObjectTitle(1, $1::uuid)"), {RowGuid}).toString();
}

QString GetTitleByCode(db::Query& Q_Var, const Variant& ClassID, const Variant& Code) {
    if (Code.isBlank())
        return QString();
    return openValue(Q_Var, QStringLiteral("select dbo.ObjectTitle(1, dbo.ObjectID($1::text, $2::text))"),
                     {Variant(textOf(ClassID)), Variant(textOf(Code))})
        .toString();
}

QString DomainItemTitle(db::Query& Q_Var, const Variant& Kind, const Variant& Code, const Variant& ClassID) {
    if (Code.isBlank())
        return QString();
    // ClassID and Code change places on the way: Code comes before ClassID in the C++ arguments,
    // but dbo.ObjectID takes the class first. Only Code is tested for blank.
    return openValue(Q_Var,
                     QStringLiteral("select dbo.ObjectTitle($1::integer, dbo.ObjectID($2::text, $3::text))"),
                     {Variant(fds::titleKind(Kind)), Variant(textOf(ClassID)), Variant(textOf(Code))})
        .toString();
}

QString GetTitleByClassCode(db::Query& Q_Var, const Variant& Kind, const Variant& ClassID,
                            const Variant& Code) {
    if (Code.isBlank())
        return QString();
    // Reads the table directly instead of calling dbo.ObjectTitle, so the short titles are out of
    // reach: kind 3 gives TitleAlt here, not ShortTitle.
    return openValue(
               Q_Var,
               QStringLiteral(
                   "select case when $1::integer <> 1 then o.TitleAlt else o.Title end "
                   "from dbo.Object o where o.ClassID = $2::text::citext and o.Code = $3::text::citext"),
               {Variant(fds::titleKind(Kind)), Variant(textOf(ClassID)), Variant(textOf(Code))})
        .toString();
}

QString GetTitle(db::Query& Q_Var, int Kind, const Variant& RowID, const Variant& ClassID,
                 const Variant& Code) {
    // RowID takes precedence, and ClassID and Code are then not sent at all. The unused arguments
    // are typed nulls, so the server can match the function's signature. In the second branch a
    // blank Code is still sent.
    if (!RowID.isBlank())
        return openValue(Q_Var,
                         QStringLiteral("select dbo.Title($1::integer, $2::uuid, null::text, null::text)"),
                         {Variant(Kind), RowID})
            .toString();
    if (!ClassID.isBlank())
        return openValue(Q_Var,
                         QStringLiteral("select dbo.Title($1::integer, null::uuid, $2::text, $3::text)"),
                         {Variant(Kind), Variant(textOf(ClassID)), Variant(textOf(Code))})
            .toString();
    return QString();
}

QString GetShortTitle(db::Query& Q_Var, const Variant& RowGuid) {
    if (RowGuid.isBlank())
        return QString();
    return openValue(Q_Var, QStringLiteral("select dbo.ObjectTitle(3, $1::uuid)"), {RowGuid}).toString();
}

QString GetClassTitle(db::Query& Q_Var, int Kind, const QString& ClassID) {
    if (ClassID.isEmpty())
        return QString();
    return openValue(Q_Var, QStringLiteral("select dbo.ClassTitle($1::integer, $2::text)"),
                     {Variant(Kind), Variant(ClassID)})
        .toString();
}

Variant GetClassGrouper(db::Query& Q_Var, const Variant& ClassID) {
    if (ClassID.isBlank())
        return Variant::null();
    // A class is itself an object, stored under class CLASS with the class code as its Code. For
    // ClassID MEMORIAL the row sought is CLASS / MEMORIAL, and the attribute is read through that
    // row's RowGuid.
    return openValue(Q_Var,
                     QStringLiteral("select dbo.GetMvl(o.RowGuid, 'GROUPER') from dbo.Object o "
                                    "where o.ClassID = 'CLASS' and o.Code = $1::text::citext"),
                     {Variant(textOf(ClassID))});
}

Variant GetObjectCode(db::Query& Q_Var, const Variant& RowGuid) {
    if (!fds::isBraced(RowGuid))
        return Variant::null();
    return openValue(Q_Var, QStringLiteral("select o.Code from dbo.Object o where o.RowGuid = $1::uuid"),
                     {RowGuid});
}

Variant GetParentID(db::Query& Q_Var, const Variant& CodeID) {
    if (CodeID.isBlank())
        return Variant::null();
    return openValue(Q_Var, QStringLiteral("select dbo.ParentId($1::uuid)"), {CodeID});
}

bool GetObjectExists(db::Query& Q_Var, const QString& ClassID, const QString& Code) {
    if (ClassID.isEmpty() || Code.isEmpty())
        return false;
    return openValue(Q_Var, QStringLiteral("select dbo.ObjectExists($1::text, $2::text)"),
                     {Variant(ClassID), Variant(Code)})
               .toInt() == 1;
}

bool GetObjectIdExists(db::Query& Q_Var, const Variant& RowGuid) {
    if (RowGuid.isBlank())
        return false;
    // The answer is kept in a local before the query is closed.
    const bool exists =
        openValue(Q_Var, QStringLiteral("select dbo.ObjectIdExists($1::uuid)"), {RowGuid}).toInt() == 1;
    Q_Var.close();
    return exists;
}

bool IsNumericClass(db::Query& Q_Var, const Variant& ClassID) {
    if (ClassID.isBlank())
        return true;
    // Looks for a counterexample: one code for which dbo.IsNum gives 0 makes the answer false.
    // With no rows there is none, hence true, and the early return for a blank class agrees with
    // that.
    return openValue(Q_Var,
                     QStringLiteral("select not exists (select 1 from dbo.Object o "
                                    "where o.ClassID = $1::text::citext and dbo.IsNum(o.Code) = 0)"),
                     {Variant(textOf(ClassID))})
        .toBool();
}

bool SqlObjectExists(db::Query& Q_Var, const QString& Name, const QString& Type) {
    if (Name.isEmpty())
        return false;
    const bool exists = openValue(Q_Var, QStringLiteral("select dbo.object_exists($1::text, $2::text)"),
                                  {Variant(Name), Variant(Type)})
                            .toInt() == 1;
    Q_Var.close();
    return exists;
}

Variant GetNewCode(db::Query& Q_Var, const Variant& ClassID) {
    if (ClassID.isBlank())
        return Variant::null();
    return openValue(Q_Var, QStringLiteral("select dbo.NewCode($1::text)"), {Variant(textOf(ClassID))});
}

Variant GetNewCodeEx(db::Query& Q_Var, const Variant& ClassID, const Variant& P1, const Variant& P2,
                     const Variant& P3) {
    if (ClassID.isBlank())
        return Variant::null();
    // Null and the empty text both count as not given, so an empty input field selects the same
    // call form as a missing value.
    const auto unset = [](const Variant& v) { return v.isNull() || v.isEmpty(); };
    const Variant cls(textOf(ClassID));
    if (unset(P1) && unset(P2))
        return openValue(Q_Var, QStringLiteral("select dbo.NewCode($1::text)"), {cls});
    // From here at least one of P1 and P2 is set, so a missing P2 means P1 is there. P3 is dropped
    // in this branch and the next: "62", Null, "7" runs NewCode(class, '62', null).
    if (unset(P2))
        return openValue(Q_Var, QStringLiteral("select dbo.NewCode($1::text, $2::text, null)"),
                         {cls, Variant(textOf(P1))});
    if (unset(P1))
        return openValue(Q_Var, QStringLiteral("select dbo.NewCode($1::text, null, $2::text)"),
                         {cls, Variant(textOf(P2))});
    // Both P1 and P2 are set by now, so only P3 is left to decide. Without it the four-argument
    // form is still used, with null last, not the three-argument one.
    if (!unset(P3))
        return openValue(Q_Var, QStringLiteral("select dbo.NewCode($1::text, $2::text, $3::text, $4::text)"),
                         {cls, Variant(textOf(P1)), Variant(textOf(P2)), Variant(textOf(P3))});
    return openValue(Q_Var, QStringLiteral("select dbo.NewCode($1::text, $2::text, $3::text, null)"),
                     {cls, Variant(textOf(P1)), Variant(textOf(P2))});
}

Variant NewObject(db::Query& Q_Var, const Variant& ClassID, const Variant& RowGuid, const Variant& Code,
                  const Variant& Title) {
    // The identifier is made on the client when none is given, so the insert always has one to
    // store and returning hands the same one back.
    const Variant id = RowGuid.isBlank() ? Variant(db::uuidText(QUuid::createUuid())) : RowGuid;
    // A blank code is sent as null so that coalesce falls through to dbo.NewCode. With a code
    // given, coalesce stops at it and no new code is drawn.
    try {
        // The new code is drawn inside the inserting statement, so no other session can take it between.
        return openValue(
            Q_Var,
            QStringLiteral("insert into dbo.Object (RowGuid, Code, ClassID, Title, ValidFrom) "
                           "values ($1::uuid, coalesce($2::text, dbo.NewCode($3::text)), $3::text, "
                           "$4::text, $5::date) returning RowGuid"),
            {id, Code.isBlank() ? Variant::null() : Variant(textOf(Code)), idParam(ClassID), Title,
             Variant::fromDate(QDate(1991, 10, 27))});
    } catch (const db::DbException& e) {
        // The caller sees no exception, so the empty text is its only sign of failure and has to
        // be tested before the result is used as an identifier.
        showInfo(nullptr, e.error().text());
        return Variant(QString());
    }
}

// Success is read from the returning clause: an inserted row yields true, while a conflict on
// class and field name yields no row, hence Null and the answer false. Ord is the class's highest
// plus one, so 1, 2, 5 gives 6 and the first field gets 1. A TypeField that is empty after
// trimming is stored as null; other text must be an integer or the statement fails.
bool AddObjectField(db::Query& Q_Var, const QString& ClassID, const QString& FieldName, const QString& Title,
                    const QString& TypeField, const QString& DomainName, const QString& LCL,
                    const QString& MaskName) {
    if (ClassID.isEmpty() || FieldName.isEmpty())
        return false;
    // Ord is taken inside the inserting statement; the key refuses a second row of that name.
    return !openValue(
                Q_Var,
                QStringLiteral(
                    "insert into dbo.Object_Field "
                    "(ClassID, FieldName, Ord, Title, TypeField, DomainName, LCL, MaskName) "
                    "select $1::text, $2::text, coalesce((select max(f.Ord) from dbo.Object_Field f "
                    "where f.ClassID = $1::text::citext), 0) + 1, $3::text, nullif($4::text, '')::integer, "
                    "$5::text, $6::text, $7::text "
                    "on conflict (ClassID, FieldName) do nothing returning true"),
                {Variant(ClassID), Variant(FieldName), Variant(Title), Variant(TypeField.trimmed()),
                 Variant(DomainName), Variant(LCL), Variant(MaskName)})
                .isNull();
}

namespace {

// Selects whole rows because the fillers read Title and Code by column name; a query passed with
// UseOpen needs those two columns as well.
void selectClass(db::Query& Q_Var, const QString& ClassID) {
    fds::execStatement(Q_Var,
                       QStringLiteral("select o.* from dbo.Object o where o.ClassID = $1::text::citext "
                                      "order by o.Code"),
                       {Variant(ClassID)});
}

} // namespace

void FillClassLists(db::Query& Q_Var, QStringList& Titles, QStringList& Codes, const QString& ClassID,
                    bool UseOpen) {
    if (!UseOpen) {
        if (ClassID.isEmpty()) {
            // Closing drops any earlier result, so the caller cannot take old rows for those of
            // the empty class. The lists keep what they had.
            Q_Var.close();
            return;
        }
        selectClass(Q_Var, ClassID);
    }
    // Matters for UseOpen, where the caller may hand over a query that was never opened; nothing
    // is appended then.
    if (!Q_Var.isActive())
        return;
    // There is no rewind to the first row: a query of five rows standing on the third adds three
    // entries, and one already read to its end adds none.
    for (; !Q_Var.eof(); Q_Var.next()) {
        // Both lists grow together and are not cleared first, so equal indexes belong together
        // only if the lists had the same length on entry.
        Titles.append(Q_Var.value(QStringLiteral("Title")).toString());
        Codes.append(Q_Var.value(QStringLiteral("Code")).toString());
    }
}

void FillClassCombo(db::Query& Q_Var, QComboBox* Combo, const QString& ClassID, bool UseOpen) {
    if (!UseOpen) {
        if (ClassID.isEmpty()) {
            Q_Var.close();
            return;
        }
        selectClass(Q_Var, ClassID);
    }
    // The box is tested after the select, so even without a box the query is left open on the
    // class's rows.
    if (!Combo || !Q_Var.isActive())
        return;
    for (; !Q_Var.eof(); Q_Var.next()) {
        // The shared pointer is stored inside the item's QVariant, which keeps the TZat alive as
        // long as the item holds that data.
        auto zat = std::make_shared<TZat>(Q_Var.value(QStringLiteral("Code")));
        Combo->addItem(Q_Var.value(QStringLiteral("Title")).toString(), QVariant::fromValue(zat));
    }
    // Counts all items, not just the new ones. Items from an earlier fill are kept, so the one
    // selected may be an older item.
    if (Combo->count() > 0)
        Combo->setCurrentIndex(0);
}

const TZat* ComboItemZat(const QComboBox* Combo, int Index) {
    if (!Combo || Index < 0 || Index >= Combo->count())
        return nullptr;
    // The pointer is borrowed from the item's shared pointer and must not be used once the item is
    // removed or its data replaced. Data of another type converts to an empty pointer, hence null.
    return Combo->itemData(Index).value<std::shared_ptr<TZat>>().get();
}

Variant GetSqlValue(db::Query& Q_Var, const Variant& SqlText) {
    // The text runs as it stands, without parameters, so any values must already be part of it.
    return openValue(Q_Var, SqlText.toString());
}

void ExecSqlText(db::Query& Q_Var, const Variant& SqlText) {
    // Rows selected this way stay on the query and can be passed to FillClassLists or
    // FillClassCombo with UseOpen, if they have Title and Code columns.
    fds::execStatement(Q_Var, SqlText.toString());
}

} // namespace zelm
