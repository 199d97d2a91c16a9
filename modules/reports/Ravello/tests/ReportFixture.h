#pragma once

// A report window on the test database with a report section whose template the test stores, and the
// templates the tests run: one over M_Report and the section's variables, and broken ones.

#include "modules/reports/Ravello/ReportData.h"
#include "modules/reports/Ravello/ReportStore.h"
#include "modules/reports/Ravello/U_Form_Report.h"
#include "platform/report/ReportEngine.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QUuid>
#include <memory>

namespace zelm::test {

// The classes of the reference data, one memo line each, under a title with the section's identifier.
inline const QString classStatement =
    QStringLiteral("select Code from dbo.Object where ClassID = ''CLASS'' order by Code");

inline QByteArray classListTemplate(const QString& statement = classStatement, int tag = 0) {
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Tag="%2" ScriptText.Text="begin&#13;&#10;  OpenReport('%1');&#13;&#10;end.">
  <TfrxDataPage Name="Data"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Top="0" Height="24">
      <TfrxMemoView Name="Head" Left="0" Top="0" Width="600" Height="20" Text="Раздел [&lt;Var_3&gt;]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Top="40" Height="20" DataSet="M_Report" DataSetName="M_Report">
      <TfrxMemoView Name="Code" Left="0" Top="0" Width="300" Height="18" DataSet="M_Report" DataSetName="M_Report" DataField="Code"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)")
        .arg(statement)
        .arg(tag)
        .toUtf8();
}

class ReportWindowTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        QDir().mkpath(ravello::ReportFolder());
        srm.Ado = &conn;
        srm.ConnectSql = Variant(QStringLiteral("dbname=zelm user=clerk password=secret"));
        form = std::make_unique<ravello::TForm_Report>();
        form->connectTo(&conn);
        form->Srm = &srm;
    }
    void TearDown() override {
        form.reset();
        for (const QString& path : files)
            QFile::remove(path);
        FDataSetTest::TearDown();
    }

    // A report section of the class that names its template: the name is this test's own.
    QString section(const QString& classId = QStringLiteral("BALANSREPORT"), QString name = {}) {
        if (name.isNull())
            name = QStringLiteral("rw_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        const QString id = object(classId, name.left(20));
        WriteMvl(Q_Var, Variant(id), Variant(ravello::TemplateNameField(classId)), Variant(name));
        form->SectionID = Variant(id);
        return name;
    }
    void store(const QString& name, const QByteArray& xml) {
        ASSERT_TRUE(
            ravello::StoreTemplate(Q_Var, name + QStringLiteral(".fr3"), xml, QDateTime::currentDateTime()));
    }
    void writeFile(const QString& name, const QByteArray& xml) {
        QString error;
        const QString path = ravello::TemplateOf(name).Path;
        ASSERT_TRUE(ravello::WriteTemplateFile(path, xml, error)) << error.toStdString();
        files << path;
    }

    VarSrm srm;
    std::unique_ptr<ravello::TForm_Report> form;
    ScriptedDialogs dialogs;
    QTemporaryDir out;
    QStringList files;
};

} // namespace zelm::test
