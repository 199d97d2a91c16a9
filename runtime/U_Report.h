#pragma once

// The report program's launcher: the argument list for a template, and the start of the program with it.

#include "ZelmVar.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace zelm {

// Entries 0 to 2 for the template Name: its path in the Report folder of the program folder, "NOFORM"
// unless QUILLANE of VAR_BALANS in Zelm.ini is set, and the empty text (a caller may put "NOPREVIEW"
// there). The caller appends its own parameters. An empty Name gives the empty list.
QStringList ReportParams(db::Query& Q_Var, const Variant& Name);

// Starts the report program Quillane of the program folder, without waiting for it and without a shell.
// Its arguments: the template path, the connection of ConnectSql of Srm cut to where and as whom to
// connect (never a password: the program authenticates as the host does, through libpq's password file
// or the server's peer check), entries 3 and later one argument each, then "NOFORM" and "NOPREVIEW"
// when entries 1 and 2 say so. A list of fewer than three entries throws std::out_of_range and starts
// nothing; a program that cannot be started is told to the user.
void ReportRun(db::Query& Q_Var, const QStringList& List, const VarSrm* Srm);

// The connection text handed to the report program: only the keywords that say where and as whom to
// connect; the empty text when the text cannot be read.
QString ReportConnection(const QString& ConnectSql);

} // namespace zelm
