/*
 * Reads start-up settings through the caller's query, mostly as attributes of the settings object
 * that GetVarID finds. The folder and format readers fall back to a second source or a fixed
 * default when the first is empty; JobStatus alone turns database errors into an answer.
 */
#include "F_Settings.h"

#include "F_DataSetSql.h"
#include "F_DataSetValues.h"
#include "ZelmLibIni.h"

#include "platform/IniFile.h"
#include "platform/ModuleLoader.h"

namespace zelm {

using fds::openValue;

QString GetVarID(db::Query& Q_Var) {
    return openValue(Q_Var, QStringLiteral("select dbo.VarID()")).toString();
}

Variant GetOrgID(db::Query& Q_Var) {
    return openValue(Q_Var, QStringLiteral("select dbo.OrgID()"));
}

QString GetDataDir(db::Query& Q_Var, const Variant& Code) {
    QString dir = ReadMvlC(Q_Var, Variant("DATABASES"), Code, Variant("DIRDATABASE"));
    if (dir.isEmpty())
        dir = ReadMvl(Q_Var, Variant(GetVarID(Q_Var)), Variant("DIROUT"));
    // A folder written the Windows way keeps its own separator.
    if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\'))
        dir += u'/';
    // "/srv/out" is returned as "/srv/out/", while a folder that already ends in a slash or a
    // backslash is returned unchanged.
    return dir;
}

QString GetReportDir(db::Query& Q_Var) {
    return GetReportDirFrom(Q_Var, IniFile::programIni(), Module::programFolder());
}

QString GetReportDirFrom(db::Query& Q_Var, const QString& IniFileName, const QString& ProgramFolder) {
    // With the switch on, REPORTPATH is returned as stored: it may be empty, and no separator is
    // added as in GetDataDir.
    if (IniReadBool(IniFileName, QStringLiteral("Var_Balans"), QStringLiteral("ReportPath"), false))
        return ReadMvl(Q_Var, Variant(GetVarID(Q_Var)), Variant("REPORTPATH"));
    return ProgramFolder + QStringLiteral("/Report");
}

QString GetDateFmt(db::Query& Q_Var) {
    const QString format = ReadMvl(Q_Var, Variant(GetVarID(Q_Var)), Variant("DATEFMT"));
    return format.isEmpty() ? QStringLiteral("dd.mm.yyyy") : format;
}

int JobStatus(db::Query& Q_Var, const Variant& JobName, const VarSrm*) {
    if (JobName.isBlank())
        return 0;
    try {
        // Under a savepoint when the caller is in a transaction, so that a failure does not spoil it.
        db::Transaction guard(Q_Var.connection());
        const int status =
            openValue(Q_Var, QStringLiteral("select dbo.JobStatus($1::text)"), {Variant(JobName.toString())})
                .toInt();
        guard.commit();
        return status;
    } catch (const db::DbException&) {
        // The guard is already destroyed when this runs. A failing commit ends here too, but
        // exceptions of other types pass through.
        return 0;
    }
}

} // namespace zelm
