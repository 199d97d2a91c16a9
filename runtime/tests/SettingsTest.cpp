// Settings read at start-up: the settings object, the organisation, folders, date format, job states.
#include "FDataSetFixture.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_Settings.h"

#include "platform/IniFile.h"
#include "platform/ModuleLoader.h"

#include <QFile>
#include <QTemporaryDir>

namespace zelm::test {
namespace {

// Keeps the id of the settings object, on which the tests write the values that the functions
// under test read back.
class SettingsTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        settings = value("select dbo.VarID()").toString();
    }
    QString settings;
};

TEST_F(SettingsTest, SettingsObjectAndOrganisation) {
    EXPECT_EQ(GetVarID(Q_Var), settings);
    EXPECT_TRUE(settings.startsWith(u'{'));
    // The organisation is null until ORGID is set. It is a reference to another object, so it is
    // written with WriteRvl, while the text settings below use WriteMvl.
    EXPECT_TRUE(GetOrgID(Q_Var).isNull());
    const QString org = object("CONTRAGENT", "ORG", "Организация");
    WriteRvl(Q_Var, settings, "ORGID", org);
    EXPECT_EQ(GetOrgID(Q_Var).toString(), org);
}

TEST_F(SettingsTest, ExchangeFolderOfABranchDatabase) {
    object("DATABASES", "SHOP1");
    object("DATABASES", "SHOP2");
    const QString shop1 = value("select dbo.ObjectID('DATABASES', 'SHOP1')").toString();
    struct Case {
        const char* what;
        QString own;    // DIRDATABASE of SHOP1
        QString common; // DIROUT of the settings object
        Variant code;
        QString expected;
    };
    // The branch's own folder wins, then the common one, and an unknown or null code goes straight
    // to the common one. A folder without a separator at its end gets "/", so "/srv/out" becomes
    // "/srv/out/", while a closing backslash counts as a separator. With no folder at all the
    // answer stays empty and does not become "/". The code is matched without regard to case.
    const Case cases[] = {
        {"own folder gets a separator", "/srv/exchange/shop1", "/srv/out", "SHOP1", "/srv/exchange/shop1/"},
        {"own folder with one keeps it", "/srv/exchange/shop1/", "", "shop1", "/srv/exchange/shop1/"},
        {"a Windows folder keeps its own", "D:\\Обмен\\", "", "SHOP1", "D:\\Обмен\\"},
        {"no own folder: the common one", "", "/srv/out", "SHOP2", "/srv/out/"},
        {"unknown database: the common one", "", "/srv/out/", "NOSUCH", "/srv/out/"},
        {"no code: the common one", "", "/srv/out", Variant::null(), "/srv/out/"},
        {"none set: empty", "", "", "SHOP1", ""},
    };
    for (const Case& c : cases) {
        // Both values are written for each case, empty ones included, so that no folder is left
        // over from the case before.
        WriteMvl(Q_Var, shop1, "DIRDATABASE", c.own);
        WriteMvl(Q_Var, settings, "DIROUT", c.common);
        EXPECT_EQ(GetDataDir(Q_Var, c.code), c.expected) << c.what;
    }
}

TEST_F(SettingsTest, ReportFolderFollowsTheIniSwitch) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Zelm.ini");
    const QString program = QStringLiteral("/opt/zelm/bin");
    // The path is set for all cases, so where the program's Report folder is expected it is the
    // ini switch that decided, not a missing setting.
    WriteMvl(Q_Var, settings, "REPORTPATH", "/srv/reports");
    struct Case {
        const char* what;
        const char* content; // null: no ini file
        QString expected;
    };
    // Only a readable switch set to 1 selects the path from the settings. Without a file, with 0
    // or with a malformed file the folder is Report beside the program. Section and key are found
    // whatever their case.
    const Case cases[] = {
        {"no ini file", nullptr, "/opt/zelm/bin/Report"},
        {"switch off", "[Var_Balans]\nReportPath=0\n", "/opt/zelm/bin/Report"},
        {"malformed", "Var_Balans\nReportPath\n\x01=\n", "/opt/zelm/bin/Report"},
        {"switch on", "[var_balans]\nreportpath=1\n", "/srv/reports"},
    };
    for (const Case& c : cases) {
        QFile::remove(ini);
        if (c.content) {
            // The file closes at the end of this block, which writes its content out before
            // GetReportDirFrom reads it.
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        EXPECT_EQ(GetReportDirFrom(Q_Var, ini, program), c.expected) << c.what;
    }
    // An ini file really installed beside the program could switch the folder, so the default is
    // checked only where there is none.
    if (!QFile::exists(IniFile::programIni())) {
        EXPECT_EQ(GetReportDir(Q_Var), Module::programFolder() + "/Report");
    }
}

TEST_F(SettingsTest, DateFormat) {
    EXPECT_EQ(GetDateFmt(Q_Var), "dd.mm.yyyy");
    WriteMvl(Q_Var, settings, "DATEFMT", "yyyy-mm-dd");
    EXPECT_EQ(GetDateFmt(Q_Var), "yyyy-mm-dd");
}

TEST_F(SettingsTest, JobStatusAsTheJobToldIt) {
    VarSrm srm;
    // An empty or null name answers 0, the same as an unknown job, and the result pointer may be
    // null.
    EXPECT_EQ(JobStatus(dead, Variant(QString()), &srm), 0);
    EXPECT_EQ(JobStatus(dead, Variant::null(), nullptr), 0);
    EXPECT_EQ(JobStatus(Q_Var, "RecalcKassa", &srm), 0) << "unknown job";

    // Status 1 is a job being executed and 4 an idle one. The job is then asked for in capitals,
    // so its name is matched without regard to case.
    exec("select dbo.job_set_status($1, 1)", {Variant("RecalcKassa")});
    EXPECT_EQ(JobStatus(Q_Var, "RECALCKASSA", &srm), 1);
    exec("select dbo.job_set_status($1, 4)", {Variant("RecalcKassa")});
    EXPECT_EQ(JobStatus(Q_Var, "RecalcKassa", &srm), 4);

    // A job whose session ended while executing is idle.
    exec("insert into dbo.JobState (JobName, Status, Pid) values ('Gone', 1, 0)");
    // No session has the process number 0, so the stored 1 is not believed and the answer is 4.
    EXPECT_EQ(JobStatus(Q_Var, "Gone", &srm), 4);
}

TEST_F(SettingsTest, AFailedJobQueryAnswersZeroAndLeavesTheTransactionUsable) {
    const QString database = value("select current_database()").toString();
    exec("select dbo.job_set_status('Busy', 1)");
    // Without the function the status query fails on the server, while the connection and the row
    // written above stay good.
    exec("drop function dbo.JobStatus(text)");
    EXPECT_EQ(JobStatus(Q_Var, "Busy", nullptr), 0);
    // In PostgreSQL a failed statement blocks the rest of its transaction, so this query succeeds
    // only if JobStatus has undone its own failure.
    EXPECT_EQ(value("select current_database()").toString(), database);
    // Only the failed query may be undone: the status written earlier in the same transaction has
    // to be there still.
    EXPECT_EQ(value("select Status from dbo.JobState where JobName = 'Busy'").toInt(), 1);
    EXPECT_EQ(JobStatus(dead, "Busy", nullptr), 0);
}

} // namespace
} // namespace zelm::test
