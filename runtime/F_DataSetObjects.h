#pragma once

// Objects: identifiers by class and code, titles, codes, new objects and codes, class fields, lists
// of a class and the caller's own statements. Each helper runs at most one statement on the caller's
// scratch query Q_Var and leaves it open on the result; an empty key (unassigned, Null or the empty
// text) answers without asking the server. Database errors throw db::DbException unless said otherwise.

#include "ZelmVar.h"
#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <memory>

class QComboBox;

namespace zelm {

// Lookups. Title kinds: 1 Title, 2 TitleAlt, 3 ShortTitle, any other ShortTitleAlt; an empty kind is 1.

// The object's RowGuid, Null when none. Both keys go to the server as text.
Variant GetObjectID(db::Query& Q_Var, const Variant& ClassID, const Variant& Code);
// The class code in upper case; the empty text when there is none.
QString GetClassID(db::Query& Q_Var, const Variant& RowGuid);
QString GetObjectClassID(db::Query& Q_Var, const Variant& RowGuid);
// The empty text unless RowGuid is a text in brace form.
QString GetObjectTitle(db::Query& Q_Var, const Variant& Kind, const Variant& RowGuid);
QString GetTitleByID(db::Query& Q_Var, const Variant& RowGuid);
QString GetTitleByCode(db::Query& Q_Var, const Variant& ClassID, const Variant& Code);
QString DomainItemTitle(db::Query& Q_Var, const Variant& Kind, const Variant& Code, const Variant& ClassID);
// TitleAlt when Kind is not 1, else Title.
QString GetTitleByClassCode(db::Query& Q_Var, const Variant& Kind, const Variant& ClassID,
                            const Variant& Code);
// By RowID when given, else by ClassID and Code; the empty text when both are empty.
QString GetTitle(db::Query& Q_Var, int Kind, const Variant& RowID, const Variant& ClassID,
                 const Variant& Code);
QString GetShortTitle(db::Query& Q_Var, const Variant& RowGuid);
QString GetClassTitle(db::Query& Q_Var, int Kind, const QString& ClassID);
// The class's text attribute GROUPER; Null when there is no such class or no grouper.
Variant GetClassGrouper(db::Query& Q_Var, const Variant& ClassID);
// Null unless RowGuid is a text in brace form naming an object.
Variant GetObjectCode(db::Query& Q_Var, const Variant& RowGuid);
Variant GetParentID(db::Query& Q_Var, const Variant& CodeID);
bool GetObjectExists(db::Query& Q_Var, const QString& ClassID, const QString& Code);
// Closes the query afterwards.
bool GetObjectIdExists(db::Query& Q_Var, const Variant& RowGuid);
// True when every code of the class is a number, also when the class has no objects.
bool IsNumericClass(db::Query& Q_Var, const Variant& ClassID);
// Whether the database holds an object of that name and type letter (P procedure, FN function, U
// table, V view, TR trigger; an empty type: any). Closes the query afterwards.
bool SqlObjectExists(db::Query& Q_Var, const QString& Name, const QString& Type);

// Creation.

// The next free code of the class (server routine NewCode).
Variant GetNewCode(db::Query& Q_Var, const Variant& ClassID);
// As GetNewCode, passing the further values in the patterns the server expects: none when P1 and P2
// are both Null; P1, Null; Null, P2; P1, P2, P3 when all are set; P1, P2, Null otherwise.
Variant GetNewCodeEx(db::Query& Q_Var, const Variant& ClassID, const Variant& P1, const Variant& P2,
                     const Variant& P3);
// Appends an object: a new brace-form RowGuid when none is given, a new code of the class when none is
// given, ValidFrom 27 October 1991. Answers its RowGuid; on a database error shows the error in the
// information box and answers the empty text.
Variant NewObject(db::Query& Q_Var, const Variant& ClassID, const Variant& RowGuid, const Variant& Code,
                  const Variant& Title);
// Registers a field of a class at the end of its fields; false when the class already has it.
bool AddObjectField(db::Query& Q_Var, const QString& ClassID, const QString& FieldName, const QString& Title,
                    const QString& TypeField, const QString& DomainName, const QString& LCL,
                    const QString& MaskName);

// Lists. Unless UseOpen, selects the objects of the class ordered by Code; then appends the rows
// from the query's current row to the end.
void FillClassLists(db::Query& Q_Var, QStringList& Titles, QStringList& Codes, const QString& ClassID,
                    bool UseOpen);
// One item per row: the Title as text and a TZat with the Code as the item's data (the box owns it
// and frees it with the item). Selects the first item when the box then has items.
void FillClassCombo(db::Query& Q_Var, QComboBox* Combo, const QString& ClassID, bool UseOpen);
// The TZat of an item of such a box; null when the item carries none.
const TZat* ComboItemZat(const QComboBox* Combo, int Index);

// The caller's own statements.
Variant GetSqlValue(db::Query& Q_Var, const Variant& SqlText);
void ExecSqlText(db::Query& Q_Var, const Variant& SqlText);

} // namespace zelm

Q_DECLARE_METATYPE(std::shared_ptr<zelm::TZat>)
