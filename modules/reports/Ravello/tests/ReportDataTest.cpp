// The data side that templates call: the query openers, the in-memory table, the QR picture, the XML
// reader and the title cache.
#include "modules/reports/Ravello/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "runtime/tests/FDataSetFixture.h"

#include <QImage>
#include <QTemporaryDir>

using namespace zelm;
using namespace zelm::test;
using ravello::ReportData;
using report::ScriptError;

namespace {

// Gives the tests a ReportData on the test connection, attached to an engine of its own. Both are
// new for each test, so a loaded XML document, the virtual table's fields or a cached title can't
// leak from one test into the next.
class ReportDataTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        // The connection belongs to the base fixture, so the base SetUp has to run before it is
        // used here.
        data = std::make_unique<ReportData>(conn);
        // Attaching is what lets the tests find the data sets and functions by name through the
        // engine.
        data->attach(engine);
    }
    void TearDown() override {
        // The queries in ReportData use the base fixture's connection, so they go before the base
        // tears down.
        data.reset();
        FDataSetTest::TearDown();
    }
    report::ReportEngine engine;
    std::unique_ptr<ReportData> data;
};

TEST_F(ReportDataTest, OpenersFeedTheirDataSetsAndFailuresReachTheScript) {
    // An opener answers the number of rows it fetched.
    EXPECT_EQ(data->OpenReport(QStringLiteral("select generate_series(1, 3) as n")), 3);
    // Comparing addresses proves that the engine hands out the very data set the opener filled;
    // the name is matched without regard to case.
    EXPECT_EQ(engine.dataset(QStringLiteral("m_report")), &data->Q_Report);
    // Open_QFR_0 is OpenReport under another name.
    EXPECT_EQ(data->Open_QFR(0, QStringLiteral("select 1 as n")), 1);
    EXPECT_EQ(data->Q_Report.recordCount(), 1);
    // A query without rows answers 0 and does not count as a failure.
    EXPECT_EQ(data->Open_QFR(2, QStringLiteral("select 1 where false")), 0);
    EXPECT_EQ(engine.dataset(QStringLiteral("QFR_2")), &data->Q_Report_2);
    // Get_Data takes the first column of the first row, so the 2 is ignored; without a row it
    // answers null.
    EXPECT_EQ(data->Get_Data(QStringLiteral("select 'x', 2")).toString(), QStringLiteral("x"));
    EXPECT_TRUE(data->Get_Data(QStringLiteral("select 1 where false")).isNull());

    EXPECT_THROW(data->OpenHelp(QStringLiteral("select * from dbo.NoSuchTable")), ScriptError);
    // A failed open leaves the data set closed, so a template can't go on with rows from an
    // earlier query.
    EXPECT_FALSE(data->Q_Help.isActive());
    EXPECT_THROW(data->Get_Data(QStringLiteral("select 1/0")), ScriptError);
}

TEST_F(ReportDataTest, VirtualTableKeepsRowsByExactKeyAndQrCodeLeavesOnePicture) {
    EXPECT_THROW(data->vActive(true), ScriptError); // no fields yet
    data->vDelFields();
    data->vAddField(QStringLiteral("Code"), 1, 20);
    data->vAddField(QStringLiteral("Sum"), 6, 0);
    data->vClear(); // a closed table opens first
    EXPECT_TRUE(data->M_Virtual().isActive());
    // The field list is fixed once the table is open.
    EXPECT_THROW(data->vAddField(QStringLiteral("Late"), 1, 0), ScriptError);
    // vSetField writes into the row whose key matches, or adds one. Key "1" gets 1.5, "10" gets a
    // second row, and the second "1" overwrites 1.5 with 2.5. Matching by prefix would mix up "1"
    // and "10".
    data->vSetField(QStringLiteral("Code"), Variant("1"), QStringLiteral("Sum"), Variant(1.5));
    data->vSetField(QStringLiteral("Code"), Variant("10"), QStringLiteral("Sum"), Variant(10.0));
    data->vSetField(QStringLiteral("Code"), Variant("1"), QStringLiteral("Sum"), Variant(2.5));
    db::Dataset* table = engine.dataset(QStringLiteral("M_Virtual"));
    ASSERT_EQ(table, &data->M_Virtual());
    ASSERT_EQ(table->recordCount(), 2);
    EXPECT_DOUBLE_EQ(table->fieldAt(0, 1).asDouble(), 2.5);
    EXPECT_DOUBLE_EQ(table->fieldAt(1, 1).asDouble(), 10.0);
    EXPECT_THROW(data->vSetField(QStringLiteral("Nope"), Variant("1"), QStringLiteral("Sum"), Variant(1)),
                 ScriptError);

    data->vClear();
    EXPECT_EQ(data->M_Virtual().recordCount(), 0);

    // QRCode replaces the fields and rows of the virtual table, so after two calls there is one
    // row with one field, holding the second picture.
    data->QRCode(QStringLiteral("first"), 1, 2);
    data->QRCode(QStringLiteral("Второй, длиннее"), 2, 3);
    table = engine.dataset(QStringLiteral("M_Virtual"));
    ASSERT_EQ(table, &data->M_Virtual());
    ASSERT_EQ(table->recordCount(), 1);
    ASSERT_EQ(table->fieldCount(), 1);
    const QImage picture = QImage::fromData(table->fieldAt(0, 0).asBytes(), "BMP");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), ravello::QrImage(QStringLiteral("Второй, длиннее"), 2, 3).width());
    // A QR code has a dark finder pattern in its top left corner, so a white pixel there shows
    // that the margin was drawn.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(ReportDataTest, XmlFunctionsReadTheDocumentAndAnswerEmptyWithoutIt) {
    EXPECT_EQ(data->Get_XmlMainNode(), QString());
    EXPECT_EQ(data->Get_XmlNode(QStringLiteral("Head")).toString(), QString());
    EXPECT_EQ(data->Get_XmlNodeChildCount(QStringLiteral("Rows")), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Doc><Head>Накладная 7</Head><Rows><Row Code=\"A\" Qty=\"2\"/><Row Code=\"B\" "
               "Qty=\"5\"/></Rows></Doc>");
    file.close();
    // An empty path stands for a cancelled choice: LoadXmlFile answers 0 and raises no error.
    data->fileAsker = [] { return QString(); };
    EXPECT_EQ(data->LoadXmlFile(), 0);
    data->fileAsker = [&] { return path; };
    EXPECT_EQ(data->LoadXmlFile(), 1);

    EXPECT_EQ(data->Get_XmlMainNode(), QStringLiteral("Doc"));
    EXPECT_EQ(data->Get_XmlNode(QStringLiteral("Head")).toString(), QStringLiteral("Накладная 7"));
    EXPECT_EQ(data->Get_XmlNodeChildCount(QStringLiteral("Rows")), 2);
    // Children are counted from 0, so index 1 is the row with code B and quantity 5.
    EXPECT_EQ(data->Get_XmlField(QStringLiteral("Rows"), 1, QStringLiteral("Qty")).toString(),
              QStringLiteral("5"));
    EXPECT_EQ(data->Get_XmlField(QStringLiteral("Nope"), 0, QStringLiteral("Qty")).toString(), QString());
    // An unknown node answers empty, but an index past the last child throws: Rows has two
    // children, so 2 is out of range.
    EXPECT_THROW(data->Get_XmlField(QStringLiteral("Rows"), 2, QStringLiteral("Qty")), ScriptError);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<Doc><unclosed></Doc>");
    file.close();
    EXPECT_THROW(data->LoadXml(path), ScriptError);
    // A document that fails to parse also drops the one loaded before it, so the name is empty and
    // no longer "Doc".
    EXPECT_EQ(data->Get_XmlMainNode(), QString());
}

TEST_F(ReportDataTest, TitlesAreReadOncePerKey) {
    const QString id = object(QStringLiteral("GOODS"), QStringLiteral("RD-1"), QStringLiteral("Старое"));
    EXPECT_EQ(data->vTitle(Variant(id)), QStringLiteral("Старое"));
    EXPECT_EQ(data->cTitle(Variant("GOODS"), Variant("RD-1")), QStringLiteral("Старое"));
    // The title changes behind the cache. Both lookups, by identifier and by class with code, must
    // still answer the old text, which shows that they did not query again.
    exec(QStringLiteral("update dbo.Object set Title = 'Новое' where RowGuid = $1::uuid"), {Variant(id)});
    EXPECT_EQ(data->vTitle(Variant(id)), QStringLiteral("Старое"));
    EXPECT_EQ(data->cTitle(Variant("GOODS"), Variant("RD-1")), QStringLiteral("Старое"));
    // A null in the key answers an empty title.
    EXPECT_EQ(data->vTitle(Variant::null()), QString());
    EXPECT_EQ(data->cTitle(Variant("GOODS"), Variant::null()), QString());

    // Through the engine, by a name in any letter case.
    ASSERT_TRUE(engine.hasFunction(QStringLiteral("VTITLE")));
    ASSERT_TRUE(engine.hasFunction(QStringLiteral("moneytostr")));
}

} // namespace
