// The tree picker over 100,000 goods: opening (the group tree only) and the search that lists every
// goods, each against the bare SELECT of the same rows. Prints the figures; Release fails above 1.5x.
#include "DomainFixture.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTreeView>
#include <algorithm>
#include <cstdio>

using namespace zelm;
using namespace zelm::test;

namespace {

// Sets both the number of rows inserted and the lower bound for the rows read back. The bounds are
// "at least", so goods already in the database do not fail the run.
constexpr int goodsCount = 100000;

class DomainBench : public DomainTest {
protected:
    void SetUp() override {
        DomainTest::SetUp();
        exec("insert into dbo.Object (ClassID, Code, Title) select 'GROUPGOODS', 'B' || g, 'Группа ' || g "
             "from generate_series(1, 100) g");
        exec("insert into dbo.Object (ClassID, Code, Title) select 'GOODS', (500000 + g)::text, "
             "'Товар ' || md5(g::text) from generate_series(1, $1::integer) g",
             {Variant(goodsCount)});
        // Ties each inserted goods to a group by the last two digits of its code: 500001 gives 1 +
        // 1 and goes to B2, 500100 gives 1 + 0 and goes to B1. That makes 1,000 goods in each of
        // the 100 groups.
        exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) "
             "select o.RowGuid, 'GROUP', (select g.RowGuid from dbo.Object g where g.ClassID = 'GROUPGOODS' "
             "and g.Code = 'B' || (1 + (o.Code::bigint % 100))) from dbo.Object o where o.ClassID = 'GOODS' "
             "and o.Code::bigint > 500000");
        // Gives the planner statistics for the rows just inserted, so both measured sides are
        // planned for the real table sizes.
        exec("analyze dbo.Object");
        exec("analyze dbo.VarRvl");
    }
    // Milliseconds of the bare statement, all rows fetched.
    double bare(const QString& sql) {
        QElapsedTimer t;
        t.start();
        db::Query q(conn, sql);
        EXPECT_TRUE(q.open());
        EXPECT_GE(q.rowCount(), goodsCount);
        return t.nsecsElapsed() / 1e6;
    }
    // Takes the vector by value, so sorting leaves the caller's runs in order. It needs at least
    // one element; with three runs it returns v[1], which one slow run cannot shift.
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

TEST_F(DomainBench, OpeningAndListingEveryGoods) {
    std::vector<double> opening, listing, bareAll;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        double openedAt = 0, searched = 0;
        int rows = 0;
        ScopedModalHook hook(closing([&](QWidget* form) {
            // The hook runs once the form shows, and t was started just before the call, so this
            // is the whole time from the export call to a usable picker.
            openedAt = t.nsecsElapsed() / 1e6;
            auto* edit = form->findChild<QLineEdit*>("C_Search");
            QElapsedTimer s;
            s.start();
            QTest::keyClick(edit, Qt::Key_Return); // the empty search lists every goods
            searched = s.nsecsElapsed() / 1e6;
            // Counts top-level rows only, which is enough because the goods are inserted without a
            // parent.
            rows = form->findChild<QTreeView*>("TreeDomain")->model()->rowCount();
        }));
        TextBuffer result;
        t.start();
        domainCode(&result, &ds, Variant("GOODS"), Variant(), Variant(), Variant(), Variant(0), &srm);
        EXPECT_GE(rows, goodsCount);
        opening.push_back(openedAt);
        listing.push_back(searched);
        // Measured in the same pass as the picker, so a change in machine load tends to touch both
        // figures.
        bareAll.push_back(
            bare("select O.RowGuid, O.ParentID, O.ParentCode::text as ParentCode, O.ClassID::text "
                 "as ClassID, O.Code::text as Code, O.Title from dbo.Object O where O.ClassID = 'GOODS' "
                 "order by Title"));
    }
    const double open = median(opening), list = median(listing), sql = median(bareAll);
    std::printf("100,000 goods: picker opened in %.1f ms (group tree only); every goods listed in %.1f ms; "
                "bare SELECT %.1f ms; ratio %.2f\n",
                open, list, sql, list / sql);
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
    GTEST_SKIP()
        << "the 1.5 bound holds for the Release build; the sanitizers' build only prints the figures";
#else
    // Bounds the ratio and not the milliseconds, so the result does not hang on the speed of the
    // machine.
    EXPECT_LT(list, sql * 1.5);
#endif
}

} // namespace
