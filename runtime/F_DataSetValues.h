#pragma once

// Attribute values: readers and writers of the value tables (VarIvl, VarMvl, VarRvl, VarLvl, VarFvl,
// VarDvl), readers and writers chosen by storage kind or type number, the picture store, the request
// counter and the posting helpers of the forms' datasets. An empty owner answers without a statement.

#include "platform/Variant.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QString>

namespace zelm {

// Readers. MasterID is the owner's identifier, FieldName the attribute's name (any letter case).

// 0 when there is no owner, no row or no value.
Variant ReadIvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName);
Variant ReadIvlC(db::Query& Q_Var, const Variant& ClassID, const Variant& Code, const Variant& FieldName);
// The empty text when there is no owner, no row or no value.
QString ReadMvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName);
QString ReadMvlC(db::Query& Q_Var, const Variant& ClassID, const Variant& Code, const Variant& FieldName);
// Null when there is no owner or no row.
Variant ReadRvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName);
Variant ReadRvlC(db::Query& Q_Var, const Variant& ClassID, const Variant& Code, const Variant& FieldName);
// The code of the object the reference names; the empty text when there is none.
QString ReadRvlCode(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName);
QString ReadRvlCodeC(db::Query& Q_Var, const Variant& ClassID, const Variant& Code, const Variant& FieldName);
// The title (kinds as GetObjectTitle; empty kind 1) of the object the reference names; the empty text
// unless MasterID is a text in brace form.
QString ReadRvlTitle(db::Query& Q_Var, const Variant& Kind, const Variant& MasterID,
                     const Variant& FieldName);
// False when there is no owner or no row.
bool ReadLvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName);
// 0 when there is no owner, no row or no value.
double ReadFvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName);
// Null when there is no owner (or it is "0") or no row.
Variant ReadDvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName);
// The value from the table that the storage kind registered for the owner's class names: integer (2,
// 26), logical (3), date (4), reference (5, 28), floating (6), the empty text for long texts (16), text
// for any other registered kind. Null when the attribute is not registered or has no row.
Variant ReadVarTyped(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName);
// By type number: 1 and 16 text, 2 integer, 3 logical, 4 date, 5 reference, 6 floating, 7 the column
// FieldName of the owner's Object row, 9 the title and 10 the code of the referenced object; Null for
// any other number.
Variant ReadVarByType(db::Query& Q_Var, int TypeVar, const Variant& MasterID, const Variant& FieldName);

// Writers. One row per owner and name at most; a writer replaces the row's value.

// Nothing when MasterID is empty.
void WriteIvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, int Value);
// An empty Value deletes the row. Nothing when MasterID or FieldName is empty.
void WriteMvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, const Variant& Value);
// True keeps a row, false deletes it. Nothing when MasterID is empty.
void WriteLvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, bool Value);
// An empty Value deletes the row. Nothing when MasterID is empty or "0", or FieldName is empty.
void WriteRvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, const Variant& Value);
// Nothing when MasterID is empty or "0", or FieldName is empty.
void WriteFvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, double Value);
// Stores Value, Null included. Nothing when MasterID is empty or "0".
void WriteDvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, const Variant& Value);
// By type number: 1 and 7 text, 2 integer, 3 logical, 4 date, 5 reference, 6 floating; any other number
// writes nothing. Always true.
bool WriteVarByType(db::Query& Q_Var, int TypeVar, const Variant& MasterID, const Variant& FieldName,
                    const Variant& Value);

// Other helpers.

// Stores the file (a full path) as the owner's picture named by the file's name without its folder,
// when that name contains ".ico", ".jpg", ".png" or ".bmp" as written and the file exists.
void SavePicFile(db::Query& Q_Var, const QString& FileName, const Variant& MasterID);
// The next request number from the settings object's counter REPNUM: 1, 2, ..., 9999998, 0, 1, ...
int NextRepNum(db::Query& Q_Var);
// Posts an open dataset that is being edited or inserted; a database error is shown in the information
// box. False after a database error.
bool PostIfEditing(db::Dataset* DataSet);
// Puts an open dataset with rows into edit state.
void EditIfNotEmpty(db::Dataset* DataSet);
// The question whether to save a changed record; true for Yes.
bool AskSaveChanges();
// Asks whether to save an open dataset that is being edited or inserted and posts it on Yes; a database
// error is shown in an error box. False after a database error.
bool PostIfModified(db::Dataset* DataSet);

} // namespace zelm
