// The report launcher, starting the stand-in report program of the program folder.
#include "platform/IniFile.h"
#include "platform/ModuleLoader.h"
#include "runtime/U_Report.h"
#include "runtime/ZelmLibIni.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace zelm;

namespace {

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        qputenv("ZELM_TEST_REPORT_ARGS", argsFile().toUtf8());
        QFile::remove(IniFile::programIni());
    }
    void TearDown() override {
        QFile::remove(IniFile::programIni());
        qunsetenv("ZELM_TEST_REPORT_ARGS");
    }

    QString argsFile() const { return folder.filePath("args"); }

    // The arguments the report program was started with, once it has written them.
    QStringList startedWith() {
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(argsFile()) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile file(argsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("(not started)")};
        QStringList args;
        for (const QByteArray& arg : file.readAll().split('\0'))
            args << QString::fromUtf8(arg);
        args.removeLast(); // after the last terminator
        QFile::remove(argsFile());
        return args;
    }

    static QString templatePath(const QString& name) {
        return Module::programFolder() + "/Report/" + name + ".fr3";
    }

    QTemporaryDir folder;
    db::Connection unused;
    db::Query Q_Var{unused};
    VarSrm srm;
};

QMap<QString, QString> keywords(const QString& conninfo) {
    QMap<QString, QString> out;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (o->val && *o->val)
            out[o->keyword] = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return out;
}

TEST_F(ReportTest, ParamsPointAtTheTemplateAndAskForNoFormByDefault) {
    EXPECT_EQ(ReportParams(Q_Var, Variant("Счёт фактура")),
              (QStringList{templatePath("Счёт фактура"), "NOFORM", ""}));
    ASSERT_TRUE(IniWriteBool(IniFile::programIni(), "VAR_BALANS", "QUILLANE", true));
    EXPECT_EQ(ReportParams(Q_Var, Variant("Invoice")), (QStringList{templatePath("Invoice"), "", ""}));
    EXPECT_TRUE(ReportParams(Q_Var, Variant("")).isEmpty());
    EXPECT_TRUE(ReportParams(Q_Var, Variant::null()).isEmpty());
}

TEST_F(ReportTest, ProgramGetsEveryParameterAsOneArgumentAndNoPassword) {
    srm.ConnectSql = Variant("host=/run/zelm port=5433 dbname=zelm user=ann password=s3cret");
    QStringList list = ReportParams(Q_Var, Variant("Sales report"));
    list << "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"
         << "two words"
         << "it's";
    list[2] = "NOPREVIEW";
    ReportRun(Q_Var, list, &srm);
    const QStringList args = startedWith();
    ASSERT_EQ(args.size(), 7) << args.join(" | ").toStdString();
    EXPECT_EQ(args[0], templatePath("Sales report"));
    EXPECT_EQ(keywords(args[1]),
              (QMap<QString, QString>{
                  {"host", "/run/zelm"}, {"port", "5433"}, {"dbname", "zelm"}, {"user", "ann"}}));
    EXPECT_EQ(args.mid(2), (QStringList{"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "two words", "it's",
                                        "NOFORM", "NOPREVIEW"}));
    EXPECT_FALSE(args.join(' ').contains("s3cret"));

    ASSERT_TRUE(IniWriteBool(IniFile::programIni(), "VAR_BALANS", "QUILLANE", true));
    ReportRun(Q_Var, ReportParams(Q_Var, Variant("Invoice")), &srm);
    EXPECT_EQ(startedWith().size(), 2); // neither switch
}

TEST_F(ReportTest, ListWithoutItsThreeEntriesStartsNothing) {
    EXPECT_THROW(ReportRun(Q_Var, ReportParams(Q_Var, Variant("")), &srm), std::out_of_range);
    EXPECT_THROW(ReportRun(Q_Var, {"a", "NOFORM"}, &srm), std::out_of_range);
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(argsFile()));
}

TEST(ReportConnection, KeepsWhereAndAsWhomOnly) {
    const struct {
        const char* given;
        QMap<QString, QString> passed;
    } cases[] = {
        {"service=zelm password=x", {{"service", "zelm"}}},
        {"postgresql://ann:s3cret@db.example:5433/zelm?sslmode=require",
         {{"host", "db.example"},
          {"port", "5433"},
          {"dbname", "zelm"},
          {"user", "ann"},
          {"sslmode", "require"}}},
        // A database name that is itself a connection text could carry a password.
        {"dbname='host=h password=s3cret' user=ann", {{"user", "ann"}}},
        {"dbname=postgresql://ann:s3cret@h/db", {}},
        {"host='/tmp/with space' sslpassword=k", {{"host", "/tmp/with space"}}},
        {"Provider=SQLOLEDB;Password=s3cret", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const QString passed = ReportConnection(c.given);
        EXPECT_EQ(keywords(passed), c.passed) << c.given << " -> " << passed.toStdString();
        EXPECT_FALSE(passed.contains("s3cret"));
    }
}

} // namespace
