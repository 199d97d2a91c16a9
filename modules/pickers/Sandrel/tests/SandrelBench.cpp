// The browser opening a class of 100,000 goods: the time until its first rows are in the object tree,
// against the bare SELECT of those rows. Prints the figures; Release fails above 1.5x.
#include "SandrelFixture.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

using namespace zelm;
using namespace zelm::test;

namespace {

constexpr int goodsCount = 100000;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST_F(SandrelTest, OpeningAClassOf100000Goods) {
    exec("insert into dbo.Object (ClassID, Code, Title) select 'GOODS', 'B' || lpad(g::text, 7, '0'), "
         "'Товар ' || md5(g::text) from generate_series(1, $1::integer) g",
         {Variant(goodsCount)});
    exec("analyze dbo.Object");
    exec("analyze dbo.VarRvl");
    auto& f = open();
    std::vector<double> opening, bare;
    int shown = 0;
    for (int run = 0; run < 5; ++run) {
        // Interleaved: the bare statement, then the browser, on the same warm data.
        QElapsedTimer t;
        t.start();
        db::Query q(conn, QStringLiteral("select * from dbo.Object M where M.ClassID = 'GOODS' "
                                         "order by M.ParentCode nulls last, M.Code, M.RowGuid limit 200"));
        EXPECT_TRUE(q.open());
        bare.push_back(t.nsecsElapsed() / 1e6);
        f.classTree()->setCurrentItem(nullptr);
        t.restart();
        ASSERT_TRUE(f.focusClass(QStringLiteral("GOODS")));
        shown = f.objectTree()->model()->rowCount();
        opening.push_back(t.nsecsElapsed() / 1e6);
    }
    EXPECT_GE(shown, 1);
    const double open = median(opening), sql = median(bare);
    std::printf(
        "100,000 goods: first %d rows shown in %.1f ms; bare SELECT of those rows %.1f ms; ratio %.2f\n",
        shown, open, sql, open / sql);
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
    GTEST_SKIP()
        << "the 1.5 bound holds for the Release build; the sanitizers' build only prints the figures";
#else
    EXPECT_LT(open, sql * 1.5);
#endif
}

} // namespace
