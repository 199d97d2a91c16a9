#pragma once

// Settings that forms read at start-up: the settings object, the organisation, the exchange and report
// folders, the date format and the state of a server job. Each helper runs its statements one at a time
// on the caller's scratch query; database errors throw DbException unless said otherwise.

#include "ZelmVar.h"
#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QString>

namespace zelm {

// The settings object's RowGuid in brace form; the empty text when there is none.
QString GetVarID(db::Query& Q_Var);
// The organisation object of the database (reference ORGID of the settings object); Null when none.
Variant GetOrgID(db::Query& Q_Var);

// The exchange folder of the branch database with that code: its DIRDATABASE, else DIROUT of the
// settings object; a folder that is not empty ends with a path separator. The empty text when none is set.
QString GetDataDir(db::Query& Q_Var, const Variant& Code);
// When the switch ReportPath of section Var_Balans of Zelm.ini in the program folder is on, the settings
// object's REPORTPATH; otherwise the program folder followed by "Report".
QString GetReportDir(db::Query& Q_Var);
// The same with the ini file and the program folder given.
QString GetReportDirFrom(db::Query& Q_Var, const QString& IniFileName, const QString& ProgramFolder);
// The settings object's DATEFMT; "dd.mm.yyyy" when none is set.
QString GetDateFmt(db::Query& Q_Var);

// The state of the server job of that name as the job last told it (1 executing, 4 idle); 0 for an empty
// name (without a statement), an unknown job, or any failure, which leaves the caller's transaction usable.
// Srm is kept for the callers: there is no database to switch back to.
int JobStatus(db::Query& Q_Var, const Variant& JobName, const VarSrm* Srm);

} // namespace zelm
