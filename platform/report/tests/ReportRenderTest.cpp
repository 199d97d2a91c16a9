// The shipped templates run against the test database, written to PDF and read back with pdftotext; the
// spreadsheet export read back; statements of a report cannot write; bad templates and data give messages.
#include "platform/db/Dataset.h"
#include "platform/report/ReportEngine.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/XlsxReadBack.h"

#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::report;

namespace {

// Runs the report engine from template to finished output. A test fills the database or a data set
// of its own, hands the engine a template and its variables, and checks what comes out: the PDF's
// text, the prepared pages, the spreadsheet's cells or the message of a refusal. The fixture
// shares one engine, one connection and one temporary folder between its helpers; render expects
// success, failure expects a refusal. Numbers are expected in the C locale's form, which the
// fixture sets before anything is shown.
std::string str(const QString& s) {
    return s.toStdString();
}

Template shipped(const QString& name) {
    QString error;
    auto t = Template::load(QStringLiteral(ZELM_REPORT_TEMPLATES "/") + name, &error);
    // EXPECT_TRUE records the failure without leaving the function, so an empty template is
    // returned and the test goes on.
    EXPECT_TRUE(t) << str(error);
    return t ? *t : Template{};
}

// The text pdftotext finds on the pages of the file, pages separated by form feeds.
QString pdfText(const QString& path) {
    QProcess p;
    // The last argument sends the text to standard output instead of a file, and -layout keeps
    // what stands on one printed row on one line, so a label and its value can be searched
    // together. If the tool does not start, the text is empty and the searches in it fail.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString simpleTemplate(const QString& bands, const QString& script = QStringLiteral("begin end."),
                       const QString& data = {}) {
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport ScriptText.Text="%1">%3
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" Font.Name="DejaVu Sans">%2
  </TfrxReportPage>
</TfrxReport>)")
        .arg(script.toHtmlEscaped().replace(u'\n', QStringLiteral("&#10;")), bands, data);
}

class ReportRender : public test::FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        // Sets the decimal point and the grouping comma that the expected texts use, such as
        // 1,234.50, whatever the machine's own locale is.
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(dir.isValid());
        engine.setConnection(&conn);
    }

    // Prepares the engine's template and returns the PDF's text.
    QString render(PreparedReport* out = nullptr) {
        QString error;
        auto report = engine.prepare(&error);
        if (!report) {
            // ASSERT macros return without a value and cannot be used in a function that returns a
            // QString, so the failure is added by hand. The empty text then fails the caller's
            // searches too.
            ADD_FAILURE() << str(error);
            return {};
        }
        // Each call writes the same file, so a second render in one test replaces the first PDF.
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        EXPECT_TRUE(report->exportPdf(path, &error)) << str(error);
        // The copy lets the test look at single pages and their count, which the PDF's text alone
        // does not give.
        if (out)
            *out = *report;
        return pdfText(path);
    }
    QString failure(const QString& xml) {
        QString error;
        auto t = Template::parse(xml.toUtf8(), &error);
        // A refusal may come from the parser or from prepare, and the caller gets the message in
        // either case. A template that parses must fail in prepare, or the test fails here.
        if (!t)
            return error;
        engine.setTemplate(*t);
        EXPECT_FALSE(engine.prepare(&error)) << str(xml);
        return error;
    }

    // Removes itself with the PDF and spreadsheet files when the test ends.
    QTemporaryDir dir;
    // GoogleTest builds a new fixture for each test, so templates, variables and functions do not
    // carry over.
    ReportEngine engine;
};

TEST_F(ReportRender, DocumentPrintShowsHeaderRowsTotalsAndCodes) {
    // The returned ids are used as uuid parameters in the inserts below, so these objects have to
    // exist first.
    const QString kind =
        object(QStringLiteral("VDC"), QStringLiteral("RPT_INVOICE"), QStringLiteral("Накладная"));
    const QString nails =
        object(QStringLiteral("GOODS"), QStringLiteral("G-001"), QStringLiteral("Гвозди строительные"));
    const QString screws = object(QStringLiteral("GOODS"), QStringLiteral("G-002"), QStringLiteral("Шурупы"));
    const QString doc =
        value(QStringLiteral("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, Contragent, "
                             "DocSum) values ($1::uuid, 1, '2026-03-15', '2026-03-01', 'ООО Ромашка', "
                             "1234.5) returning Rowguid"),
              {Variant(kind)})
            .toString();
    // The insert gives no number, so the one the database assigned is read back; both the heading
    // and the bar code are expected to hold it.
    const int number =
        int(value(QStringLiteral("select DocNum from dbo.DocHeader where Rowguid = $1::uuid"), {Variant(doc)})
                .toInt64());
    // The Pul values 1000.5 and 234 add up to the 1234.5 of the header, and so to the expected
    // 1,234.50. The second row has a price of 0, which has to appear as 0.00 and not as an empty
    // cell.
    exec(QStringLiteral("insert into dbo.DocGoods (DocID, GoodsID, Ord, San, Price, Pul) values "
                        "($1::uuid, $2::uuid, 1, 1000.5, 1, 1000.5), ($1::uuid, $3::uuid, 2, 3, 0, 234)"),
         {Variant(doc), Variant(nails), Variant(screws)});

    engine.setTemplate(shipped(QStringLiteral("invoice.fr3")));
    // Set before render, because the template's query needs to know which document to print.
    engine.setVariable(QStringLiteral("DocID"), Variant(doc));
    PreparedReport report;
    const QString text = render(&report);
    ASSERT_EQ(report.pageCount(), 1);
    // The bar code is expected as 46000000 and the number padded to four digits: number 7 gives
    // 460000000007. These are the first twelve digits of an EAN-13 code; the check digit after
    // them is not tested.
    for (const QString& expected :
         {QStringLiteral("Демо-компания"), QStringLiteral("Накладная № %1 от 15.03.2026").arg(number),
          QStringLiteral("Получатель: ООО Ромашка"), QStringLiteral("Гвозди строительные"),
          QStringLiteral("G-002"), QStringLiteral("1,000.5"), QStringLiteral("1,000.50"),
          QStringLiteral("0.00"), QStringLiteral("Итого:"), QStringLiteral("1,234.50"),
          QStringLiteral("Всего позиций: 2, на сумму 1,234.50"),
          QStringLiteral("46000000%1").arg(number, 4, 10, QLatin1Char('0')),
          QStringLiteral("Страница 1 из 1")})
        EXPECT_TRUE(text.contains(expected)) << str(expected) << "\n" << str(text);
    // Row numbers of the master band.
    EXPECT_TRUE(report.pageText(0).contains(QStringLiteral("\n2\n"))) << str(report.pageText(0));
}

TEST_F(ReportRender, GroupedListBreaksPagesAndSumsEachGroup) {
    const QString fasteners =
        object(QStringLiteral("GOODSGROUP"), QStringLiteral("RPT-A"), QStringLiteral("Крепёж"));
    const QString paints =
        object(QStringLiteral("GOODSGROUP"), QStringLiteral("RPT-B"), QStringLiteral("Краски"));
    // Two prices whose sum, 1,100.25, needs the grouping comma in the group's total.
    exec(QStringLiteral("insert into dbo.Object (ClassID, Code, Title, ParentID, Price) values "
                        "('GOODS', 'RPT-A1', 'Болт М8', $1::uuid, 100.25), ('GOODS', 'RPT-A2', 'Гайка М8', "
                        "$1::uuid, 1000)"),
         {Variant(fasteners)});
    // Sixty rows are more than one page holds, so this group has to break. The zero-padded codes
    // sort as text in the same order as the numbers.
    exec(
        QStringLiteral("insert into dbo.Object (ClassID, Code, Title, ParentID, Price) "
                       "select 'GOODS', 'RPT-B' || lpad(n::text, 3, '0'), 'Эмаль №' || n, $1::uuid, 0.01 * n "
                       "from generate_series(1, 60) n"),
        {Variant(paints)});
    engine.setTemplate(shipped(QStringLiteral("goods_by_group.fr3")));
    PreparedReport report;
    const QString text = render(&report);
    // Stops the test here if there is one page only, since the checks below look for a second page
    // and for the last page apart from the first.
    ASSERT_GE(report.pageCount(), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Группа: Крепёж"))) << str(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Итого по группе «Крепёж»: 2 поз. на сумму 1,100.25")))
        << str(text);
    // 0.01 + 0.02 + ... + 0.60 = 18.30 exactly
    EXPECT_TRUE(text.contains(QStringLiteral("Итого по группе «Краски»: 60 поз. на сумму 18.30")))
        << str(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Эмаль №60")));
    // The second page names the total count, which is known only once all pages are laid out.
    EXPECT_TRUE(text.contains(QStringLiteral("Страница 2 из %1").arg(report.pageCount()))) << str(text);
    // The grand total belongs to the end of the report: it must be on the last page and not
    // already on the first.
    EXPECT_TRUE(report.pageText(report.pageCount() - 1).contains(QStringLiteral("Всего товаров:")));
    EXPECT_FALSE(report.pageText(0).contains(QStringLiteral("Всего товаров:")));
}

TEST_F(ReportRender, TrialBalanceKeepsMoneyExactAndExportsToSpreadsheet) {
    // Takes the first two accounts by code, so the database has to hold at least two already.
    const QString cash =
        value(QStringLiteral("select RowGuid from dbo.Object where ClassID = 'ACCOUNT' order by Code "
                             "limit 1"))
            .toString();
    const QString bank =
        value(QStringLiteral("select RowGuid from dbo.Object where ClassID = 'ACCOUNT' order by Code "
                             "offset 1 limit 1"))
            .toString();
    const QString cashCode =
        value(QStringLiteral("select Code from dbo.Object where RowGuid = $1::uuid"), {Variant(cash)})
            .toString();
    // The first amount has seventeen digits, more than a Double keeps exactly. With 0.0002 it
    // makes 10000000000000.0001, and 1.0025 with 0.0025 makes 1.005. The row of January must stay
    // out of a report on February, which the search for 777 checks.
    exec(QStringLiteral("insert into dbo.UnSaldo (Date_Up, UnitID, Pul_D_S, Pul_C_A, Pul_D_E) values "
                        "('2026-02-01', $1::uuid, 9999999999999.9999, 1.0025, 0), "
                        "('2026-02-01', $2::uuid, 0.0002, 0.0025, 500.5), "
                        "('2026-01-01', $2::uuid, 777, 0, 0)"),
         {Variant(cash), Variant(bank)});
    engine.setTemplate(shipped(QStringLiteral("trial_balance.fr3")));
    // The month is given as its first day, the same date the February rows carry.
    engine.setVariable(QStringLiteral("Month"), Variant::fromDate(QDate(2026, 2, 1)));
    PreparedReport report;
    const QString text = render(&report);
    // A4 in landscape, in millimetres.
    EXPECT_EQ(report.pageSize(0), QSizeF(297, 210));
    EXPECT_TRUE(text.contains(QStringLiteral("Оборотно-сальдовая ведомость за 02.2026"))) << str(text);
    EXPECT_TRUE(text.contains(cashCode));
    // Exact decimals: 1.0025 rounds up to 1.00 only by binary drift; the total 1.005 shows 1.01.
    EXPECT_TRUE(text.contains(QStringLiteral("10,000,000,000,000.00"))) << str(text);
    EXPECT_TRUE(text.contains(QStringLiteral("1.01"))) << str(text);
    EXPECT_TRUE(text.contains(QStringLiteral("500.50")));
    EXPECT_FALSE(text.contains(QStringLiteral("777")));
    EXPECT_TRUE(text.contains(QStringLiteral("Страница 1 из 1")));

    QString error;
    const QString path = dir.filePath(QStringLiteral("balance.xlsx"));
    ASSERT_TRUE(report.exportXlsx(path, &error)) << str(error);
    test::XlsxReadBack book(path);
    const auto cells = book.cells(1);
    bool title = false, total = false, code = false;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        // Each flag stays true once a matching cell is seen, so the order of the cells does not
        // matter.
        title = title || it->value.startsWith(QStringLiteral("Оборотно-сальдовая ведомость"));
        // Type s is a shared string: a code made of digits must stay text in the spreadsheet and
        // not become a number.
        code = code || (it->value == cashCode && it->type == u"s");
        // A cell with no type or with type n holds a number. The narrow range accepts 1.005 and
        // not the displayed 1.01, so the exported value must be unrounded and the rounding left to
        // the format.
        if ((it->type.isEmpty() || it->type == u"n") && it->value.toDouble() > 1.0049 &&
            it->value.toDouble() < 1.0051) {
            total = true;
            const test::XlsxCellLook look = book.look(1, it.key());
            // Number format 4 is the built-in form of #,##0.00, so either way of storing it is
            // accepted.
            EXPECT_TRUE(look.numFmt == u"#,##0.00" || look.numFmtId == 4) << str(look.numFmt);
        }
    }
    EXPECT_TRUE(title && code && total) << title << code << total;
}

TEST_F(ReportRender, StatementsOfAReportCannotWrite) {
    // The returning clause makes the insert give rows as a select does, so it can serve as a
    // band's data set and really gets run.
    const QString writing = simpleTemplate(
        QStringLiteral(R"(<TfrxMasterData Name="MasterData1" Height="20" DataSetName="QW">
      <TfrxMemoView Name="Memo1" Width="100" Height="20" Text="[&lt;QW.&quot;Code&quot;&gt;]"/></TfrxMasterData>)"),
        QStringLiteral("begin end."),
        QStringLiteral(
            R"(<TfrxDataPage><TfrxADOQuery Name="QW" SQL.Text="insert into dbo.Object (ClassID, Code) values ('RPTW', 'X') returning Code"/></TfrxDataPage>)"));
    const QString error = failure(writing);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Отчет не построен. Полоса «MasterData1»: Запрос «QW»:")))
        << str(error);
    // The server words this message in its own language setting, so both wordings are accepted.
    EXPECT_TRUE(error.contains(QStringLiteral("read-only")) ||
                error.contains(QStringLiteral("только чтение")))
        << str(error);
    // A function the caller registers writes on the same connection: refused as well.
    engine.registerFunction(QStringLiteral("Touch"), [this](const std::vector<Variant>&) {
        db::Query q(conn, QStringLiteral("update dbo.Object set Title = Title where ClassID = 'VDC'"));
        // Passes the database's refusal on as an exception, so that it ends the report instead of
        // being lost in the function's result.
        if (!q.exec())
            throw db::DbException(q.lastError());
        return Variant(true);
    });
    const QString viaFunction = failure(simpleTemplate({}, QStringLiteral("begin Touch(); end.")));
    EXPECT_TRUE(viaFunction.contains(QStringLiteral("read-only"))) << str(viaFunction);
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back, at least to a savepoint. So this query can only run if the failed reports were undone
    // that far, and the zero shows that no row was left behind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.Object where ClassID = 'RPTW'")), 0);
    // The caller's transaction goes on and can write.
    exec(QStringLiteral("insert into dbo.Object (ClassID, Code) values ('RPTW', 'after')"));

    // Without a transaction of the caller's the report runs in a read-only one of its own, ended afterwards.
    db::Connection plain;
    // Opened with no transaction begun on it, unlike the fixture's connection.
    ASSERT_TRUE(plain.open());
    engine.setConnection(&plain);
    // Only the state of the connection afterwards matters here, so the message is not looked at.
    failure(writing);
    // Idle means that no transaction is open, not even a failed one waiting for its rollback.
    EXPECT_EQ(PQtransactionStatus(plain.handle()), PQTRANS_IDLE);
}

TEST_F(ReportRender, BadTemplatesAndDataGiveMessages) {
    struct Case {
        QString xml;
        QString message;
    } cases[] = {
        {QStringLiteral("<TfrxReport><TfrxReportPage>"),
         QStringLiteral("Шаблон отчета поврежден: ошибка XML в строке 1")},
        {QStringLiteral("<Report/>"),
         QStringLiteral("Файл не является шаблоном отчета: корневой элемент «Report».")},
        {QStringLiteral("<TfrxReport>\n<TfrxReportPage><TfrxOleView/></TfrxReportPage></TfrxReport>"),
         QStringLiteral("Неизвестный элемент шаблона «TfrxOleView» (строка 2).")},
        {QStringLiteral("<TfrxReport><TfrxMemoView/></TfrxReport>"),
         QStringLiteral("Элемент «TfrxMemoView» не может находиться внутри «TfrxReport» (строка 1).")},
        {QStringLiteral(
             "<TfrxReport><TfrxReportPage><TfrxMasterData Height=\"12px\"/></TfrxReportPage></TfrxReport>"),
         QStringLiteral("Неверное число «12px» в свойстве Height элемента «TfrxMasterData» (строка 1).")},
        {simpleTemplate(
             QStringLiteral(R"(<TfrxMasterData Name="MasterData1" Height="20" DataSetName="Nope"/>)")),
         QStringLiteral("Отчет не построен. Полоса «MasterData1»: Набор данных «Nope» не найден")},
        {simpleTemplate(QStringLiteral(
             R"(<TfrxReportTitle Name="T" Height="20"><TfrxMemoView Name="Memo7" Width="50" Height="20" Text="[1 div 0]"/></TfrxReportTitle>)")),
         QStringLiteral("Отчет не построен. Объект «Memo7»: ошибка в выражении «1 div 0»: Деление на ноль")},
        {simpleTemplate(QStringLiteral(
             R"(<TfrxReportTitle Name="T" Height="20"><TfrxMemoView Name="Memo8" Width="50" Height="20" Text="[Missing(1)]"/></TfrxReportTitle>)")),
         QStringLiteral("Неизвестная функция «Missing»")},
        {simpleTemplate({}, QStringLiteral("begin\n  x := ;\nend.")),
         QStringLiteral("Отчет не построен. Ошибка в скрипте отчета, строка 2: ожидалось значение")},
        {simpleTemplate(QStringLiteral(R"(<TfrxReportTitle Name="T" Height="20" OnBeforePrint="NoProc"/>)")),
         QStringLiteral("В скрипте нет процедуры «NoProc»")},
        {simpleTemplate(QStringLiteral(
             R"(<TfrxReportTitle Name="T" Height="40"><TfrxBarCodeView Name="B" Width="100" Height="40" Text="123"/></TfrxReportTitle>)")),
         QStringLiteral("Объект «B»: «123» не является кодом EAN-13")},
    };
    for (const Case& c : cases) {
        const QString error = failure(c.xml);
        // Looks for part of the message, since several cases leave out the opening words or the
        // place of the error.
        EXPECT_TRUE(error.contains(c.message)) << str(c.xml) << "\n" << str(error);
    }
    // This engine has neither template nor connection; the missing template is what has to be
    // reported.
    ReportEngine empty;
    QString error;
    EXPECT_FALSE(empty.prepare(&error));
    EXPECT_EQ(error, QStringLiteral("Отчет не построен. Шаблон отчета не загружен"));
}

TEST_F(ReportRender, CallerDatasetsFiltersAndStretchedBands) {
    // Filled by hand, so this report reads its rows without any query.
    db::Dataset rows;
    rows.addField(QStringLiteral("Name"), db::FieldType::Text);
    rows.addField(QStringLiteral("Qty"), db::FieldType::Int32);
    ASSERT_TRUE(rows.open());
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(rows.append());
        // Row 5 repeats its text thirty times to make it wrap and stretch the band; the others
        // have one copy. The text ends in a blank, which explains the two blanks in the expected
        // lines.
        rows.field(QStringLiteral("Name"))
            .setValue(Variant(QStringLiteral("строка %1 ").arg(i).repeated(i == 5 ? 30 : 1)));
        rows.field(QStringLiteral("Qty")).setValue(Variant(std::int32_t(i)));
        ASSERT_TRUE(rows.post());
    }
    // Passed by address, so rows has to stay alive until the report is prepared.
    engine.addDataset(QStringLiteral("M_Report"), &rows);
    engine.setVariable(QStringLiteral("Var_3"), Variant(QStringLiteral("раздел")));
    // Registered as Twice and called as TWICE in the template, which shows that function names
    // ignore case.
    engine.registerFunction(QStringLiteral("Twice"), [](const std::vector<Variant>& a) {
        return Variant(std::int64_t(a.at(0).toInt64() * 2));
    });
    // The filter lets through the rows with an odd Qty: 1, 3 and 5. Their sum is 9, their average
    // 3 and their minimum 1, so an aggregate that also counted filtered rows would show 15 as the
    // sum.
    auto t = Template::parse(simpleTemplate(QStringLiteral(R"(
    <TfrxReportTitle Name="T" Height="20"><TfrxMemoView Name="Title" Width="300" Height="20" Text="Раздел [&lt;Var_3&gt;]"/></TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Top="30" Height="20" DataSetName="M_Report" Filter="&lt;M_Report.&quot;Qty&quot;&gt; mod 2 = 1" Stretched="True">
      <TfrxMemoView Name="Memo1" Width="200" Height="20" Text="[Line#]. [&lt;M_Report.&quot;Name&quot;&gt;] x [TWICE(&lt;M_Report.&quot;Qty&quot;&gt;)]" WordWrap="True"/>
    </TfrxMasterData>
    <TfrxReportSummary Name="S" Top="60" Height="20"><TfrxMemoView Name="Total" Width="300" Height="20" Text="Сумма [SUM(&lt;M_Report.&quot;Qty&quot;&gt;, MasterData1)], среднее [AVG(&lt;M_Report.&quot;Qty&quot;&gt;, MasterData1)], мин. [MIN(&lt;M_Report.&quot;Qty&quot;&gt;, MasterData1)]"/></TfrxReportSummary>)"))
                                 .toUtf8(),
                             nullptr);
    ASSERT_TRUE(t);
    engine.setTemplate(*t);
    PreparedReport report;
    const QString text = render(&report);
    const QString page = report.pageText(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Раздел раздел")));
    EXPECT_TRUE(page.contains(QStringLiteral("1. строка 1  x 2")));
    EXPECT_TRUE(page.contains(QStringLiteral("2. строка 3  x 6")));
    EXPECT_FALSE(page.contains(QStringLiteral("строка 2")));
    EXPECT_TRUE(page.contains(QStringLiteral("Сумма 9, среднее 3, мин. 1"))) << str(page);
    EXPECT_TRUE(text.contains(QStringLiteral("строка 5"))); // the long row wraps over several lines
}

TEST_F(ReportRender, DesignerEditsAPropertyAndThePreviewFollows) {
    // StartNewPage puts the third band on a page of its own. The test uses this to see from the
    // page count whether the preview follows when bands are removed and added.
    auto t = Template::parse(
        simpleTemplate(
            QStringLiteral(
                R"(<TfrxReportTitle Name="T" Height="20"><TfrxMemoView Name="Memo1" Width="300" Height="20" Text="Было"/></TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Top="30" Height="200"><TfrxMemoView Name="Memo2" Width="300" Height="20" Text="[Page#]"/></TfrxMasterData>
    <TfrxMasterData Name="MasterData2" Top="40" Height="1000" StartNewPage="True"><TfrxShapeView Name="Box" Width="300" Height="900"/></TfrxMasterData>)"))
            .toUtf8(),
        nullptr);
    ASSERT_TRUE(t);
    engine.setTemplate(*t);
    ReportDesigner designer(engine);
    designer.resize(900, 700);
    designer.show();
    ASSERT_EQ(designer.previewError(), QString()) << str(designer.previewError());
    EXPECT_EQ(designer.preview()->pageCount(), 2);
    // setProperty changes the selected element, so a selection has to come first.
    ASSERT_TRUE(designer.select(QStringLiteral("Memo1")));
    ASSERT_TRUE(designer.setProperty(QStringLiteral("Text"), QStringLiteral("Стало [1 + 1]")));
    // The preview shows the result of the expression, while the template checked next still holds
    // its text.
    EXPECT_TRUE(designer.preview()->report().pageText(0).contains(QStringLiteral("Стало 2")));
    EXPECT_TRUE(QString::fromUtf8(designer.templateXml()).contains(QStringLiteral("Стало [1 + 1]")));
    // The edit itself is accepted even though the expression is broken; the error shows up in the
    // preview.
    ASSERT_TRUE(designer.setProperty(QStringLiteral("Text"), QStringLiteral("[1 + ]")));
    EXPECT_TRUE(designer.previewError().contains(QStringLiteral("Ошибка в выражении")))
        << str(designer.previewError());

    // Puts a valid text back first, so that the preview can be built again for the steps below.
    ASSERT_TRUE(designer.setProperty(QStringLiteral("Text"), QStringLiteral("Было")));
    // Buttons are found by object name. The new memo has to be selected by the click, as the next
    // call sets its text with no select in between.
    QTest::mouseClick(designer.findChild<QPushButton*>(QStringLiteral("AddMemo")), Qt::LeftButton);
    ASSERT_TRUE(designer.setProperty(QStringLiteral("Text"), QStringLiteral("Добавлено")));
    // The new memo's text follows that of Memo1, so it was added to the same band and Memo1 kept
    // its own text.
    EXPECT_TRUE(designer.preview()->report().pageText(0).contains(QStringLiteral("Было\nДобавлено")))
        << str(designer.preview()->report().pageText(0));
    ASSERT_TRUE(designer.select(QStringLiteral("MasterData2")));
    QTest::mouseClick(designer.findChild<QPushButton*>(QStringLiteral("Remove")), Qt::LeftButton);
    EXPECT_EQ(designer.preview()->pageCount(), 1);
    EXPECT_FALSE(QString::fromUtf8(designer.templateXml()).contains(QStringLiteral("MasterData2")));
    ASSERT_TRUE(designer.select(QStringLiteral("Page1")));
    // The nesting rules of the parser hold for the designer too: a page takes a band but not a
    // memo.
    EXPECT_FALSE(designer.addElement(QStringLiteral("TfrxMemoView")));
    EXPECT_TRUE(designer.addElement(QStringLiteral("TfrxMasterData")));
    // The name is free again after the removal above, so the new band gets it.
    EXPECT_TRUE(designer.templateXml().contains("Name=\"MasterData2\""));
    // Applies to the band just added and brings back the second page, which the page buttons below
    // need.
    ASSERT_TRUE(designer.setProperty(QStringLiteral("StartNewPage"), QStringLiteral("True")));
    EXPECT_EQ(designer.previewError(), QString());
    EXPECT_EQ(designer.preview()->pageCount(), 2);

    ReportPreview* preview = designer.preview();
    auto* next = preview->findChild<QToolButton*>(QStringLiteral("Next"));
    ASSERT_TRUE(next);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(preview->page(), 1);
    QTest::mouseClick(next, Qt::LeftButton);
    // Pages count from 0, so 1 is the last of two, and a further click stays there.
    EXPECT_EQ(preview->page(), 1);
    preview->setZoom(9);
    // A zoom above the limit is cut to 5 rather than refused.
    EXPECT_DOUBLE_EQ(preview->zoom(), 5);
}

} // namespace
