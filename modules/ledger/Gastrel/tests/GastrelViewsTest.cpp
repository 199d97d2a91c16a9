// Which analytics view an account gets: the first rule that holds.
#include "../GlkViews.h"

#include <gtest/gtest.h>

namespace zelm::gastrel {

TEST(GastrelViews, FirstRuleThatHoldsChoosesTheView) {
    struct Case {
        const char* what;
        AccountFacts facts;
        AnalyticView view;
    };
    AccountFacts markup;
    markup.themeA42 = markup.goods = true;
    AccountFacts goods;
    goods.goods = true;
    goods.firstClass = QStringLiteral("STOCK");
    AccountFacts settlement;
    settlement.firstClass = QStringLiteral("contragent");
    settlement.themeA02 = true;
    AccountFacts card;
    card.isA62B = true;
    card.analyticCount = 1;
    AccountFacts terminal;
    terminal.themeA50K = true;
    terminal.analyticCount = 1;
    AccountFacts one;
    one.analyticCount = 1;
    AccountFacts two;
    two.analyticCount = 2;
    AccountFacts three;
    three.analyticCount = 3;
    const Case cases[] = {
        {"markup before goods", markup, AnalyticView::Markup},
        {"goods", goods, AnalyticView::Goods},
        {"counterparty first, class compared without case", settlement, AnalyticView::Settlement},
        {"discount cards before one analytic", card, AnalyticView::DiscountCard},
        {"terminals before one analytic", terminal, AnalyticView::Terminal},
        {"one analytic", one, AnalyticView::OneAnalytic},
        {"two analytics", two, AnalyticView::TwoAnalytic},
        {"three analytics match nothing", three, AnalyticView::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseView(c.facts), c.view) << c.what;
}

TEST(GastrelViews, CostAccountsListTheSecondLevelAndLimitIt) {
    AccountFacts cost;
    cost.themeA44 = true;
    cost.analyticCount = 2;
    EXPECT_EQ(treeLevel(cost), 2);
    EXPECT_TRUE(
        viewSpec(AnalyticView::TwoAnalytic, true, cost).sql.contains(QStringLiteral("s.Un_2_ID = $4")));
    AccountFacts plain;
    plain.analyticCount = 2;
    EXPECT_EQ(treeLevel(plain), 1);
    const ViewSpec child = viewSpec(AnalyticView::TwoAnalytic, true, plain);
    EXPECT_TRUE(child.sql.contains(QStringLiteral("s.Un_1_ID = $4")));
    EXPECT_EQ(child.columns[2].field, QStringLiteral("Title_Un_2"));
    EXPECT_FALSE(viewSpec(AnalyticView::TwoAnalytic, false, plain).limited);
    // The trade views come later: their grid stays empty.
    EXPECT_TRUE(viewSpec(AnalyticView::Goods, false, plain).sql.isEmpty());
}

} // namespace zelm::gastrel
