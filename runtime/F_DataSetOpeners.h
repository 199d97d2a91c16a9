#pragma once

// Openers: the document form that serves a document and the card that serves an object, each found
// through the database, loaded from its library for the one call and freed when the call returns; and
// the end of an embedded page that a caller kept together with its library.

#include "ZelmVar.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Query.h"

class QObject;

namespace zelm {

// Opens, modally, the document form of the library that serves the document's kind. A blank DocID does
// nothing. A kind naming no library, or a library that is not in the program folder (a name with a path
// counts as such), is told to the user and nothing is loaded. Exceptions of the callee pass through
// after the library, the record and the wait cursor have been released.
void OpenDocument(db::Query& Q_Var, WindowHandle ParentWnd, const Variant& DocID, VarSrm* Srm);
// The payroll modules' form: the document is DocID of the caller's record, which is passed on as it is;
// a kind naming no library is "Не определенный тип документа". A null record does nothing.
void OpenDocument(db::Query& Q_Var, WindowHandle ParentWnd, RECDOC* Rec, VarSrm* Srm);

// Opens, modally, the card of the object: its class's library (DLLNAME; Silvane for report sections and
// memorial orders, Qiv for none), Qiv when that cannot be loaded, the export named after the class or
// else Doc_Prg. A blank RowGuid or an object without a class does nothing.
void OpenObjectCard(db::Query& Q_Var, WindowHandle ParentWnd, const Variant& RowGuid, VarSrm* Srm);
// The payroll modules' form: the object is RowGuid of the caller's record; its class's library or
// Trelmic, export Doc_Prg, no other library tried. The class code goes into Code of the record.
void OpenObjectCard(db::Query& Q_Var, WindowHandle ParentWnd, RecDll* Rec, VarSrm* Srm);

// Ends an embedded page: DelW of its library with the form, then the library is freed. Nothing when no
// library is held.
void FreeModuleForm(QObject* Form, Module& Library);

} // namespace zelm
