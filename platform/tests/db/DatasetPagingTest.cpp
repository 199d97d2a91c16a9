#include "DbTest.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"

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
