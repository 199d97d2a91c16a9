// The report program run on template files: a PDF, or a message and no file.
#include "outside/Quillane/QuillaneArgs.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::quillane;

namespace {

// A small but complete template: its script opens a query, the master band lists the codes from
// M_Report, and the title prints Var_3, the first parameter on the command line. Quotes inside the
// script string are doubled.
const char* classList = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport ScriptText.Text="begin OpenReport('select Code from dbo.Object where ClassID = ''CLASS'' order by Code'); end.">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
    <TfrxReportTitle Name="T" Height="24">
      <TfrxMemoView Name="Head" Width="600" Height="20" Text="Документ [&lt;Var_3&gt;]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="M" Top="40" Height="20" DataSetName="M_Report">
      <TfrxMemoView Name="Code" Width="300" Height="18" DataSetName="M_Report" DataField="Code"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// The exit code is -1 when the program did not end normally; errors holds what it wrote to its
// error output.
struct ProgramRun {
    int exitCode;
    QString errors;
};

// Runs the built program, which must lie in the same directory as the test binary, and gives it up
// to a minute to finish.
ProgramRun quillane(const QStringList& arguments) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Quillane"), arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(QuillaneTest, TemplateFileBecomesAPdfAndABadOneAMessage) {
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("list.fr3"));
    QFile file(templ);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(classList);
    file.close();
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    const QString connection = QString::fromUtf8(test::connectionInfo());

    // Here {DOC} is the first parameter and so becomes Var_3, while NOFORM is taken off the end as
    // a switch.
    ProgramRun run = quillane(
        {QStringLiteral("--pdf"), pdf, templ, connection, QStringLiteral("{DOC}"), QStringLiteral("NOFORM")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // A PDF file begins with these characters, so this tells a real document from an empty or
    // foreign file.
    EXPECT_TRUE(written.read(5).startsWith("%PDF"));

    // Not a template, and a template whose statement writes: a message, no file.
    const QString bad = dir.filePath(QStringLiteral("bad.fr3"));
    const QString writing = dir.filePath(QStringLiteral("writing.fr3"));
    {
        // The inner block closes the file at its end, so its content is on disk before the program
        // reads it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<TfrxReport><unclosed>");
    }
    {
        QFile f(writing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text to replace must match the template exactly, doubled quotes included; otherwise
        // the file would keep its reading statement and the run would succeed.
        f.write(QByteArray(classList).replace(
            "select Code from dbo.Object where ClassID = ''CLASS'' order by Code",
            "delete from dbo.Object returning Code"));
    }
    // No NOFORM is needed here: --pdf alone keeps the program from opening a window, and its
    // message goes to the error output that is checked below.
    for (const QString& t : {bad, writing}) {
        const QString target = t + QStringLiteral(".pdf");
        run = quillane({QStringLiteral("--pdf"), target, t, connection});
        // Code 1 stands for a report that failed, whereas code 2, checked at the end, means that
        // the command line itself could not be used.
        EXPECT_EQ(run.exitCode, 1) << t.toStdString();
        EXPECT_FALSE(run.errors.isEmpty()) << t.toStdString();
        EXPECT_FALSE(QFile::exists(target)) << t.toStdString();
    }
    EXPECT_EQ(quillane({}).exitCode, 2);
}

} // namespace
