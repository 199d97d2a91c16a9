// The report window running templates against the test database: the pages, exports, saving an edited
// template, and runs that fail told in the information box.
#include "ReportFixture.h"

#include "controls/mBtn.h"
#include "platform/Window.h"
#include "platform/report/ReportEngine.h"

#include "platform/Modal.h"
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

using namespace zelm;
using namespace zelm::test;
using ravello::ExportKind;
using ravello::TemplateSource;

namespace {

// Covers the whole path of the load button: the section names the template, the stored row is
// chosen over a file of the same name, the script opens M_Report, and the pages reach the preview.
TEST_F(ReportWindowTest, LoadButtonRunsTheStoredTemplateAndShowsItsPages) {
    const QString name = section();
    store(name, classListTemplate());
    writeFile(name, "not even a template: the row comes first");
    form->show();

    QTest::mouseClick(form->Btn_Load, Qt::LeftButton);

    // A failed load reports in the information box, so its text is checked first and printed as
    // the reason. value(0) gives an empty message when the list has none.
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    EXPECT_EQ(form->loadedFrom(), TemplateSource::Table);
    ASSERT_GE(form->preview()->pageCount(), 1);
    // The class code comes from the data band and the section's identifier from Var_3 in the
    // title, so the two checks below cover the query and the variables separately.
    const QString text = form->preview()->report().pageText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("BALANSREPORT"))) << text.toStdString();
    EXPECT_TRUE(text.contains(form->SectionID.toString())) << text.toStdString();
    // The report's variables: the connection without the password, and the section.
    EXPECT_EQ(form->engine().variable(QStringLiteral("Var_3")).toString(), form->SectionID.toString());
    EXPECT_FALSE(
        form->engine().variable(QStringLiteral("Var_2")).toString().contains(QStringLiteral("secret")));

    // One click changes the zoom by 0.05, and More followed by Less returns to the start; the
    // comparison allows for floating-point error.
    const double zoom = form->preview()->zoom();
    QTest::mouseClick(form->Btn_More, Qt::LeftButton);
    EXPECT_NEAR(form->preview()->zoom(), zoom + 0.05, 1e-9);
    QTest::mouseClick(form->Btn_Less, Qt::LeftButton);
    EXPECT_NEAR(form->preview()->zoom(), zoom, 1e-9);
}

TEST_F(ReportWindowTest, ExportsWritePdfAndSpreadsheetFiles) {
    // No row is stored for this section, so the load falls back to the file.
    const QString name = section(QStringLiteral("MEMORIAL"));
    writeFile(name, classListTemplate());
    ASSERT_TRUE(form->LoadReport());
    EXPECT_EQ(form->loadedFrom(), TemplateSource::File);

    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    const QString xlsx = out.filePath(QStringLiteral("report.xlsx"));
    const QString rtf = out.filePath(QStringLiteral("report.rtf"));
    // One asker serves the three exports and tells them apart by the file filter; whatever is
    // neither PDF nor RTF gets the spreadsheet path.
    form->saveAsker = [&](const QString& filter) {
        return filter.contains(QStringLiteral("pdf"))   ? pdf
               : filter.contains(QStringLiteral("rtf")) ? rtf
                                                        : xlsx;
    };
    // The menu's items in their order: Excel, RTF, PDF.
    const QList<QAction*> items = form->P_Export->actions();
    ASSERT_EQ(items.size(), 3);
    for (QAction* item : items)
        item->trigger();
    for (const QString& path : {pdf, xlsx, rtf}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_GT(file.size(), 100) << path.toStdString();
    }
    QFile text(rtf);
    text.open(QIODevice::ReadOnly);
    const QByteArray rtfText = text.readAll();
    // RTF writes letters outside ASCII as decimal code points with a question mark as fallback:
    // "Р" is U+0420, hence 1056, and "а" is U+0430, hence 1072.
    EXPECT_TRUE(rtfText.startsWith("{\\rtf1"));
    // "Раздел" with its letters escaped, and a class code as it stands.
    EXPECT_TRUE(rtfText.contains("\\u1056?\\u1072?\\u1079?")) << rtfText.left(300).constData();
    EXPECT_TRUE(rtfText.contains("BALANSREPORT"));
    QFile head(pdf);
    head.open(QIODevice::ReadOnly);
    EXPECT_TRUE(head.read(5).startsWith("%PDF"));

    // Printing into a PDF file needs no print dialog and no installed printer.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(QStringLiteral("printed.pdf")));
    EXPECT_TRUE(form->PrintTo(printer));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("printed.pdf"))));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ReportWindowTest, FailingRunsAreToldAndWriteNothing) {
    const QByteArray good = classListTemplate();
    // Each template breaks a different stage: a table missing from the database, a band bound to
    // an unknown data set, a statement that writes, and an expression that can't be parsed. The
    // first name is in lower case because PostgreSQL folds unquoted identifiers. The delete
    // returns a Code column, so it would feed the band if it were allowed to run.
    struct Case {
        const char* said; // what the message names
        QByteArray xml;
    } cases[] = {
        {"nosuchtable", classListTemplate(QStringLiteral("select Code from dbo.NoSuchTable"))},
        {"NoSuchSet", QByteArray(good)
                          .replace("DataSetName=\"M_Report\"", "DataSetName=\"NoSuchSet\"")
                          .replace("DataSet=\"M_Report\"", "DataSet=\"NoSuchSet\"")},
        {"read-only", classListTemplate(QStringLiteral("delete from dbo.VarMod returning ModName as Code"))},
        {"NoSuchFunction", QByteArray(good).replace("Раздел [&lt;Var_3&gt;]", "[NoSuchFunction(1) +* 2]")},
    };
    for (const Case& c : cases) {
        // A new section for each case gives it its own template name and row.
        const QString name = section();
        store(name, c.xml);
        dialogs.messages.clear();
        EXPECT_FALSE(form->LoadReport()) << c.said;
        // This must stop the test on a mismatch, because the next line reads the first message.
        ASSERT_EQ(dialogs.messages.size(), 1) << c.said;
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromLatin1(c.said)))
            << dialogs.messages[0].text.toStdString();
        // The template's own row sits in the table that the third case tries to empty, so finding
        // it proves that the delete had no effect.
        EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.VarMod where ModName = $1"),
                        {Variant(name + QStringLiteral(".fr3"))}),
                  1)
            << c.said;
    }
}

// SaveTemplate chooses its target from what the last load recorded, the source and the template's
// tag, so a load has to come before each save.
TEST_F(ReportWindowTest, EditedTemplateGoesBackWhereItCameFrom) {
    // Loaded from the table (tag 0): saved into the row, which the next load reads.
    const QString stored = section();
    store(stored, classListTemplate());
    ASSERT_TRUE(form->LoadReport());
    // The quotes are doubled because the statement is placed inside a quoted string of the
    // template's script.
    const QByteArray edited = classListTemplate(QStringLiteral("select ''edited'' as Code"));
    ASSERT_TRUE(form->SaveTemplate(edited));
    ASSERT_TRUE(form->LoadReport());
    EXPECT_TRUE(form->preview()->report().pageText(0).contains(QStringLiteral("edited")));
    // Saving into the row must not leave a file beside it.
    EXPECT_FALSE(QFile::exists(ravello::TemplateOf(stored).Path));

    // Loaded from the file with tag 0: the file; with tag 1: a new row.
    const QString filed = section();
    writeFile(filed, classListTemplate());
    ASSERT_TRUE(form->LoadReport());
    ASSERT_TRUE(form->SaveTemplate(edited));
    QFile file(ravello::TemplateOf(filed).Path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds exactly the bytes passed in, with nothing reformatted.
    EXPECT_EQ(file.readAll(), edited);

    const QString tagged = section();
    // The edited template carries tag 0, yet it goes into the table: the tag of the loaded
    // template decides, not that of the saved one.
    writeFile(tagged, classListTemplate(classStatement, 1));
    ASSERT_TRUE(form->LoadReport());
    ASSERT_TRUE(form->SaveTemplate(edited));
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.VarMod where ModName = $1"),
                    {Variant(tagged + QStringLiteral(".fr3"))}),
              1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Goes through the designer window itself: its Save button must reach the stored row, and closing
// it must refresh the preview.
TEST_F(ReportWindowTest, DesignerEditsTheLoadedTemplateAndSavesIt) {
    const QString name = section();
    store(name, classListTemplate());
    dialogs.messages.clear();
    // Without a loaded template the call only shows a message. It runs before the hook exists, so
    // no modal window may open here.
    form->DesignReport(); // nothing loaded yet
    ASSERT_EQ(dialogs.messages.size(), 1);
    ASSERT_TRUE(form->LoadReport());

    // DesignReport does not return until the designer closes, so the hook has to be in place
    // first; it edits, saves and closes from inside the modal call.
    ScopedModalHook hook([](QWidget* window) {
        auto* designer = window->findChild<report::ReportDesigner*>();
        ASSERT_NE(designer, nullptr);
        ASSERT_TRUE(designer->select(QStringLiteral("Head")));
        ASSERT_TRUE(designer->setProperty(QStringLiteral("Text"), QStringLiteral("Изменено")));
        QTest::mouseClick(designer->findChild<QPushButton*>(QStringLiteral("Save")), Qt::LeftButton);
        window->close();
    });
    form->DesignReport();
    // These pages were made again when the designer closed, without a call to LoadReport.
    EXPECT_TRUE(form->preview()->report().pageText(0).contains(QStringLiteral("Изменено")));
    // The second load reads the template afresh, which proves that the edit was stored and not
    // just kept in memory.
    ASSERT_TRUE(form->LoadReport());
    EXPECT_TRUE(form->preview()->report().pageText(0).contains(QStringLiteral("Изменено")));
    // The count is still the one message from the first call, so the edit and both loads reported
    // nothing.
    EXPECT_EQ(dialogs.messages.size(), 1);
}

} // namespace
