#include "platform/db/DatasetPaging.h"
#include "DbTest.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <set>

namespace zelm::db::test {
namespace {

// Rows whose order fields tie and hold Nulls at every place, the first one included.
class DatasetPagingTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(
            "create temp table doc (id int primary key, day date, num int, amount numeric(19,4), note text)");
        exec("insert into doc select g, case g % 4 when 0 then null else date '2024-03-01' + g % 3 end, "
             "case when g % 5 = 0 then null else g % 4 end, g * 1.25, case when g % 2 = 0 then 'x' end "
             "from generate_series(1, 97) g");
    }

    std::vector<int> expectedOrder() {
        std::vector<int> ids;
        Query q(conn, "select id from doc order by day, num, id");
        EXPECT_TRUE(q.open());
        for (; !q.eof(); q.next())
            ids.push_back(q.value(0).toInt());
        return ids;
    }

    std::vector<int> ids() {
        std::vector<int> out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out.push_back(ds.fieldAt(r, ds.fieldIndex("id")).asInt());
        return out;
    }

    void openPaged(int pageSize) {
        ds.setSql("select id, day, num, amount, note from doc");
        ds.setPaging({"Day", "Num", "Id"}, pageSize);
        ASSERT_TRUE(ds.open()) << ds.lastError().message.toStdString();
    }

    Dataset ds{&conn};
};

TEST_F(DatasetPagingTest, PagesReadEveryRowOnceInTheStatementsOrder) {
    const std::vector<int> all = expectedOrder();
    ASSERT_EQ(all.size(), 97u);
    for (int pageSize : {1, 4, 10, 96, 97, 500}) {
        SCOPED_TRACE(pageSize);
        openPaged(pageSize);
        EXPECT_EQ(ds.recordCount(), std::min(pageSize, 97));
        int pages = 1;
        while (ds.canFetchMore()) {
            const int before = ds.recordCount();
            ASSERT_TRUE(ds.fetchMore()) << ds.lastError().message.toStdString();
            ASSERT_GT(ds.recordCount(), before);
            ++pages;
        }
        EXPECT_TRUE(ds.hasAllRows());
        EXPECT_EQ(ids(), all);
        // A page that ends exactly on the last row does not leave an empty page to read.
        EXPECT_EQ(pages, (97 + pageSize - 1) / pageSize);
    }
    // Reading the rest at once, and moving to the last row, read the same.
    openPaged(10);
    ASSERT_TRUE(ds.fetchMore());
    ASSERT_TRUE(ds.fetchAll());
    EXPECT_EQ(ids(), all);
    openPaged(10);
    ASSERT_TRUE(ds.last());
    EXPECT_EQ(ds.currentRow(), 96);
    EXPECT_EQ(ids(), all);
}

TEST_F(DatasetPagingTest, TotalsCountTheRowsNotReadYet) {
    openPaged(10);
    const std::vector<Variant> t = ds.totals(
        {{ds.fieldIndex("amount"), false}, {ds.fieldIndex("note"), true}, {ds.fieldIndex("id"), false}});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], Variant::currency(std::int64_t(97 * 98 / 2) * 12500));
    EXPECT_EQ(t[1].toInt(), 48);
    EXPECT_EQ(t[2].toInt64(), 97 * 98 / 2);
    EXPECT_FALSE(ds.hasAllRows());
}

TEST_F(DatasetPagingTest, RefreshReadsAgainAsManyRowsAsItHolds) {
    openPaged(10);
    ASSERT_TRUE(ds.fetchMore());
    exec("insert into doc values (0, '2024-01-01', 1, 0, null)"); // sorts first
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(ds.recordCount(), 20);
    EXPECT_TRUE(ds.canFetchMore());
    ASSERT_TRUE(ds.fetchAll());
    EXPECT_EQ(ids(), expectedOrder());
}

TEST_F(DatasetPagingTest, AFailedPageStopsTheReadingWithItsError) {
    openPaged(10);
    exec("drop table doc");
    EXPECT_FALSE(ds.fetchMore());
    EXPECT_EQ(ds.lastError().sqlstate, "42P01");
    EXPECT_EQ(ds.recordCount(), 10);
    // Views stop asking, and footers still know that rows are missing.
    EXPECT_FALSE(ds.canFetchMore());
    EXPECT_FALSE(ds.hasAllRows());
    // An order field the statement lacks is refused when opening.
    Dataset bad(&conn);
    bad.setSql("select 1 as id");
    bad.setPaging({"missing"}, 10);
    EXPECT_FALSE(bad.open());
    EXPECT_EQ(bad.lastError().sqlstate, "42703");
}

// A dataset that keeps three pages of ten: scrolled to the end, it holds the last pages only; the pages it
// dropped are read again in their places when their rows are asked for (keys with Nulls at every place
// included), and the pages it holds are not.
TEST_F(DatasetPagingTest, DroppedPagesAreReadAgainInTheirPlaces) {
    const std::vector<int> all = expectedOrder();
    ds.setSql("select id, day, num, amount, note from doc");
    ds.setPaging({"Day", "Num", "Id"}, 10, 3);
    ASSERT_TRUE(ds.open());
    std::vector<int> rest = all;
    rest.erase(rest.begin() + 33);
    {
        DatasetModel model(&ds);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        while (model.canFetchMore({}))
            model.fetchMore({});
        ASSERT_EQ(model.rowCount(), 97);
        EXPECT_FALSE(ds.hasAllRows());
        // The view at the end: the last three pages held.
        const int note = ds.fieldIndex("note");
        for (int row : {70, 80, 96})
            ds.fieldAt(row, note).asString();
        exec("update doc set note = 'new'");
        EXPECT_NE(ds.fieldAt(96, note).asString(), "new");
        EXPECT_NE(ds.fieldAt(75, note).asString(), "new");
        EXPECT_EQ(ds.fieldAt(0, note).asString(), "new");
        EXPECT_EQ(model.data(model.index(45, ds.fieldIndex("id"))).toInt(), all[45]);
        EXPECT_EQ(ids(), all);
        // Footers go to the server while rows are missing.
        EXPECT_EQ(ds.totals({{ds.fieldIndex("id"), false}})[0].toInt64(), 97 * 98 / 2);

        // A document deleted on the server and taken out of the rows: the pages after it move up by one.
        ASSERT_TRUE(ds.moveTo(33));
        EXPECT_EQ(ds.field("id").asInt(), all[33]);
        exec(QStringLiteral("delete from doc where id = %1").arg(all[33]));
        ASSERT_TRUE(ds.remove());
        EXPECT_EQ(ids(), rest);
    }

    // Moving to the last row reads to the end, keeping the last pages; what needs every row holds them all.
    ds.setSql("select id, day, num, amount, note from doc");
    ds.setPaging({"Day", "Num", "Id"}, 10, 3);
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.last());
    EXPECT_EQ(ds.currentRow(), 95);
    EXPECT_EQ(ds.field("id").asInt(), rest.back());
    EXPECT_FALSE(ds.hasAllRows());
    ASSERT_TRUE(ds.fetchAll());
    EXPECT_TRUE(ds.hasAllRows());
    EXPECT_EQ(ids(), rest);

    // Refreshing reads the pages held again and keeps the row.
    ds.setSql("select id, day, num, amount, note from doc");
    ds.setPaging({"Day", "Num", "Id"}, 10, 3);
    ds.setUpdateTable("doc", {"id"});
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.readToEnd());
    ASSERT_TRUE(ds.moveTo(90));
    exec(QStringLiteral("update doc set note = 'again' where id = %1").arg(rest[90]));
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(ds.currentRow(), 90);
    EXPECT_EQ(ds.field("note").asString(), "again");
    EXPECT_EQ(ids(), rest);
}

// Rows the scans of a plan returned, over all its nodes and loops.
double scannedRows(const QJsonObject& node) {
    double rows = node.value("Node Type").toString().contains("Scan")
                      ? node.value("Actual Rows").toDouble() * node.value("Actual Loops").toDouble()
                      : 0;
    for (const QJsonValue& child : node.value("Plans").toArray())
        rows += scannedRows(child.toObject());
    return rows;
}

// Thousands of rows on one day, some without a number: the pages read them all in order, and a page deep
// inside the day reads about its own rows from the index, not the day's.
TEST_F(DatasetPagingTest, APageInsideABusyDayReadsItsOwnRowsFromTheIndex) {
    exec("create temp table busy (id int primary key, day date not null, num int, note text)");
    exec("insert into busy select g, date '2024-03-01' + g / 19000, case when g % 50 = 0 then null "
         "else g % 700 end, 'x' from generate_series(1, 20000) g");
    exec("create index on busy (day, num, id)");
    exec("analyze busy");
    const QString sql = "select id, day, num, note from busy";
    Dataset busy(&conn);
    busy.setSql(sql);
    busy.setPaging({"Day", "Num", "Id"}, 100);
    ASSERT_TRUE(busy.open());
    for (int page = 0; page < 60; ++page)
        ASSERT_TRUE(busy.fetchMore()) << busy.lastError().message.toStdString();
    const int last = busy.recordCount() - 1;
    const std::vector<Variant> bound{busy.fieldAt(last, 1).asVariant(), busy.fieldAt(last, 2).asVariant(),
                                     busy.fieldAt(last, 0).asVariant()};
    const std::vector<bool> afterNull(3, false);
    const QByteArray page = detail::pageStatement(sql.toUtf8(), {"day", "num", "id"}, &afterNull, 1, 101);
    Query plan(conn, "explain (analyze, format json) " + QString::fromUtf8(page));
    plan.setParams(bound);
    ASSERT_TRUE(plan.open()) << plan.lastError().message.toStdString();
    const QJsonObject top = QJsonDocument::fromJson(plan.value(0).toString().toUtf8())
                                .array()
                                .at(0)
                                .toObject()
                                .value("Plan")
                                .toObject();
    EXPECT_EQ(top.value("Actual Rows").toInt(), 101);
    EXPECT_LT(scannedRows(top), 400);

    ASSERT_TRUE(busy.fetchAll());
    std::vector<int> got, want;
    for (int r = 0; r < busy.recordCount(); ++r)
        got.push_back(busy.fieldAt(r, 0).asInt());
    Query q(conn, "select id from busy order by day, num, id");
    ASSERT_TRUE(q.open());
    for (; !q.eof(); q.next())
        want.push_back(q.value(0).toInt());
    EXPECT_EQ(got, want);
}

TEST_F(DatasetPagingTest, AViewReadsThePagesAsItScrolls) {
    openPaged(25);
    DatasetModel model(&ds);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    EXPECT_EQ(model.rowCount(), 25);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 25);
    EXPECT_EQ(inserted[0][2].toInt(), 49);
    // The tester reads on as a view does, and checks every page's signals.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 97);
    EXPECT_EQ(model.data(model.index(96, ds.fieldIndex("id"))).toInt(), expectedOrder().back());
}

} // namespace
} // namespace zelm::db::test
