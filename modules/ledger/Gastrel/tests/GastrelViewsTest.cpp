// Which analytics view an account gets: the first rule that holds.
#include "../GlkTrade.h"
#include "../GlkViews.h"

#include <gtest/gtest.h>

namespace zelm::gastrel {

TEST(GastrelViews, FirstRuleThatHoldsChoosesTheView) {
    struct Case {
        const char* what;
        AccountFacts facts;
        AnalyticView view;
    };
    // Both flags are set, so the goods rule would hold as well; only the order of the rules in
    // chooseView() makes this Markup.
    AccountFacts markup;
    markup.themeA42 = markup.goods = true;
    AccountFacts goods;
    goods.goods = true;
    goods.firstClass = QStringLiteral("STOCK");
    AccountFacts settlement;
    settlement.firstClass = QStringLiteral("contragent");
    settlement.themeA02 = true;
    // A count of 1 also satisfies the one-analytic rule, so this case and the terminal one below
    // fail if that rule is moved ahead of theirs.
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
    // Counts 1 and 2 have views of their own but 3 has none: with no other fact set, chooseView()
    // has to run out of rules and answer None.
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
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed text tells which row
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(chooseView(c.facts), c.view) << c.what;
}

TEST(GastrelViews, CostAccountsListTheSecondLevelAndLimitIt) {
    AccountFacts cost;
    // This fact moves treeLevel() from 1 to 2, and the limit $4 has to move with it, from Un_1_ID
    // to Un_2_ID.
    cost.themeA44 = true;
    cost.analyticCount = 2;
    EXPECT_EQ(treeLevel(cost), 2);
    EXPECT_TRUE(
        viewSpec(AnalyticView::TwoAnalytic, true, cost).sql.contains(QStringLiteral("s.Un_2_ID = $4")));
    AccountFacts plain;
    plain.analyticCount = 2;
    EXPECT_EQ(treeLevel(plain), 1);
    // Here the limit stays on the first level, so the third column has to show the title of the
    // second one.
    const ViewSpec child = viewSpec(AnalyticView::TwoAnalytic, true, plain);
    EXPECT_TRUE(child.sql.contains(QStringLiteral("s.Un_1_ID = $4")));
    EXPECT_EQ(child.columns[2].field, QStringLiteral("Title_Un_2"));
    EXPECT_FALSE(viewSpec(AnalyticView::TwoAnalytic, false, plain).limited);
}

TEST(GastrelViews, GoodsViewHasAPairOfColumnsPerKindAndSide) {
    // Joins the field names in column order, so one string comparison checks names, order and
    // count together.
    auto fields = [](const ViewSpec& v) {
        QStringList f;
        for (const ViewColumn& c : v.columns)
            f << c.field;
        return f.join(u' ');
    };
    const QString head = QStringLiteral("Un_2 Title_Un_2 Title_Measure Price San_D_S Pul_D_S ");
    const QString tail = QStringLiteral("San_D_E Pul_D_E");
    // A kind with receipts and issues gives four columns, one with debit sums of 0 no receipt columns.
    const QList<GoodsKind> kinds{{310, QStringLiteral("Приход"), 310, 0},
                                 {324, QStringLiteral("Перемещение"), 5, 5},
                                 {330, QStringLiteral("Расход"), 0, 124}};
    // Six opening columns, 2 for kind 310, 4 for 324, 2 for 330 and 2 closing ones make 16; a side
    // whose sum is 0 adds no pair.
    const ViewSpec v = goodsSpec(kinds, false, false);
    EXPECT_EQ(fields(v), head +
                             QStringLiteral("San_D_A_310 Pul_D_A_310 San_D_A_324 Pul_D_A_324 "
                                            "San_C_A_324 Pul_C_A_324 San_C_A_330 Pul_C_A_330 ") +
                             tail);
    // Index 6 is the first column after the six of head, the debit quantity of kind 310.
    EXPECT_EQ(v.columns[6].caption, QStringLiteral("Приход|Приход|К-во"));
    EXPECT_FALSE(v.limited);
    // No kinds: the plain pairs; regrading adds its pair before the closing balance.
    EXPECT_EQ(fields(goodsSpec({}, true, true)),
              head + QStringLiteral("San_D_A Pul_D_A San_C_A Pul_C_A San_325 Pul_325 ") + tail);
    EXPECT_TRUE(goodsSpec({}, true, true).limited);
    // The markup view of a stock of type 3 is one totals row without quantities.
    EXPECT_FALSE(fields(markupSpec(true)).contains(QStringLiteral("San_")));
    EXPECT_TRUE(fields(markupSpec(false)).startsWith(QStringLiteral("Un_2 Title_Un_2 San_D_S_41")));
}

} // namespace zelm::gastrel
