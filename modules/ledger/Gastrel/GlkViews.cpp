/*
 * Maps an account to one kind of analytics view and describes that view as data: a list of grid
 * columns and the text of a statement. chooseView picks the kind from the account's facts, and
 * viewSpec then builds the description for the root or a child node of the tree. The limited and
 * currency flags set beside the statement tell the caller which parameters to bind, so they have
 * to change together with it. Nothing here touches the database or keeps state between calls.
 */
#include "GlkViews.h"

namespace zelm::gastrel {

namespace {

// Paired by index with moneyCaptions: addMoney walks both with one counter. The order is opening
// balance, turnover, closing balance, each as debit then credit, so a field moved here without its
// caption would put a number under the wrong title.
const QString money[] = {QStringLiteral("Pul_D_S"), QStringLiteral("Pul_C_S"), QStringLiteral("Pul_D_A"),
                         QStringLiteral("Pul_C_A"), QStringLiteral("Pul_D_E"), QStringLiteral("Pul_C_E")};
const QString moneyCaptions[] = {QStringLiteral("Нач.остаток|Д-т"), QStringLiteral("Нач.остаток|К-т"),
                                 QStringLiteral("Обороты|Д-т"),     QStringLiteral("Обороты|К-т"),
                                 QStringLiteral("Кон.остаток|Д-т"), QStringLiteral("Кон.остаток|К-т")};

ViewColumn code(const QString& field, int width) {
    ViewColumn c{field, QStringLiteral("Код"), width};
    c.centre = true;
    return c;
}

ViewColumn text(const QString& field, const QString& caption, int width, bool button = false) {
    ViewColumn c{field, caption, width};
    c.button = button;
    return c;
}

// The two flags are independent: format sets the money display format, sum asks for a footer
// total. A column whose total would mean nothing passes false for sum.
ViewColumn amount(const QString& field, const QString& caption, int width, bool format = true,
                  bool sum = true) {
    ViewColumn c{field, caption, width};
    c.money = format;
    c.sum = sum;
    return c;
}

void addMoney(QList<ViewColumn>& columns, int width) {
    for (int i = 0; i < 6; ++i)
        columns << amount(money[i], moneyCaptions[i], width);
}

// Read by both treeLevel and twoAnalytics. For these accounts the tree lists objects of analytic 2
// and a child node limits the rows by Un2; if the two places disagreed, the node's object would be
// compared with the wrong analytic.
bool costTheme(const AccountFacts& f) {
    return f.themeA44 || f.themeA20 || f.themeA25;
}

// The root of the tree is shown unlimited, a child node by analytic 1. Callers set limited to the
// same child value, so that the node's object is bound just when the statement has a place for it.
RowLimit childLimit(bool child) {
    return child ? RowLimit::Un1 : RowLimit::None;
}

// The first fact that holds gives the title: with both themeA60 and themeA62 set, the themeA60
// text wins. An account with none of them gets the neutral last one.
QString settlementCaption(const AccountFacts& f) {
    if (f.themeA60)
        return QStringLiteral("Поставшик");
    if (f.themeA62)
        return QStringLiteral("Покупатель");
    if (f.themeA44)
        return QStringLiteral("Статья затрат");
    if (f.themeA70)
        return QStringLiteral("Сотрудник");
    if (f.cashier)
        return QStringLiteral("Кассир");
    if (f.terminal)
        return QStringLiteral("Терминал");
    return QStringLiteral("Ан.1");
}

// Columns for an account with two analytics. The pair of columns shown first is the analytic that
// the tree does not list in the cost and themeA40 cases, so choosing a node there breaks its
// object down by the other analytic.
ViewSpec twoAnalytics(bool child, const AccountFacts& f) {
    ViewSpec v;
    if (f.themeA44 || f.themeA25) {
        v.columns << code(QStringLiteral("Un_1"), 100)
                  << text(QStringLiteral("Title_Un_1"), QStringLiteral("Статья затрат"), 200);
    } else if (f.themeA20) {
        v.columns << code(QStringLiteral("Un_1"), 100)
                  << text(QStringLiteral("Title_Un_1"), QStringLiteral("Продукция"), 200);
    } else if (f.themeA40) {
        // themeA40 is not a cost theme: the tree lists analytic 1 and the rows therefore show
        // analytic 2.
        v.columns << code(QStringLiteral("Un_2"), 100)
                  << text(QStringLiteral("Title_Un_2"), QStringLiteral("Продукция"), 200, true);
    } else {
        v.columns << code(QStringLiteral("Un_1"), 100)
                  << text(QStringLiteral("Title_Un_1"), QStringLiteral("Подразделения"), 200);
        if (child)
            v.columns << text(QStringLiteral("Title_Un_2"), QStringLiteral("Продукция,услуги"), 200, true);
    }
    addMoney(v.columns, 100);
    // For example, a child node of a themeA20 account limits by Un2, a child node of a themeA40
    // account by Un1, and the root of either has no limit.
    const RowLimit limit = !child ? RowLimit::None : costTheme(f) ? RowLimit::Un2 : RowLimit::Un1;
    v.sql = analyticRowsSql(limit, SecondTitle::Title);
    v.limited = child;
    return v;
}

} // namespace

// The order of the tests is the rule: a goods account with two analytics leaves at the goods test
// and never reaches TwoAnalytic. The count tests are exact, so an account with three analytics and
// no earlier match gets None, as does one with zero.
AnalyticView chooseView(const AccountFacts& f) {
    if (f.themeA42)
        return AnalyticView::Markup;
    if (f.goods)
        return AnalyticView::Goods;
    if (f.themeA45)
        return AnalyticView::Consignment;
    if (f.firstClass.compare(QStringLiteral("CONTRAGENT"), Qt::CaseInsensitive) == 0)
        return AnalyticView::Settlement;
    if (f.isA62B)
        return AnalyticView::DiscountCard;
    if (f.isA57)
        return AnalyticView::CostObject;
    if (f.themeA02)
        return AnalyticView::FixedAsset;
    if (f.themeA50K)
        return AnalyticView::Terminal;
    if (f.analyticCount == 1)
        return AnalyticView::OneAnalytic;
    if (f.analyticCount == 2)
        return AnalyticView::TwoAnalytic;
    return AnalyticView::None;
}

// The number goes into the tree's query and class lookup, and the object found there comes back as
// the last parameter of the view's statement.
int treeLevel(const AccountFacts& f) {
    return costTheme(f) ? 2 : 1;
}

// Builds the description afresh on each call. The root usually gets totals by object, while a
// child node gets the rows behind the chosen object, often with other columns and another
// statement.
ViewSpec viewSpec(AnalyticView view, bool child, const AccountFacts& f) {
    ViewSpec v;
    switch (view) {
    case AnalyticView::FixedAsset:
        v.columns << code(QStringLiteral("Un_1"), 70)
                  << text(QStringLiteral("Title_Un_1"), QStringLiteral("Наименование ОС"), 200);
        addMoney(v.columns, 90);
        v.sql = analyticRowsSql(childLimit(child), SecondTitle::Empty, true);
        v.limited = child;
        break;
    case AnalyticView::Terminal:
        if (!child) {
            v.columns << code(QStringLiteral("Un_1"), 100)
                      << text(QStringLiteral("Title_Un_1"), QStringLiteral("Терминал"), 200);
            addMoney(v.columns, 100);
            v.sql = analyticRowsSql(RowLimit::None, SecondTitle::Empty);
        } else {
            ViewColumn day{QStringLiteral("Day"), QStringLiteral("Дата"), 200};
            day.date = true;
            // One row per day: the opening and closing balances of separate days do not add up to
            // anything, so just the two turnover columns carry a footer sum.
            v.columns << day << amount(money[0], moneyCaptions[0], 100, true, false)
                      << amount(money[1], moneyCaptions[1], 100, false, false)
                      << amount(money[2], moneyCaptions[2], 100) << amount(money[3], moneyCaptions[3], 100)
                      << amount(money[4], moneyCaptions[4], 100, true, false)
                      << amount(money[5], moneyCaptions[5], 100, true, false);
            v.sql = terminalDaysSql();
            v.limited = true;
            // Without the currency the caller binds the month, the account and the node as $1 to
            // $3. Left true, it would put the currency in $2 and shift the other two.
            v.currency = false;
        }
        break;
    case AnalyticView::OneAnalytic:
        v.columns << code(QStringLiteral("Un_1"), 100)
                  << text(QStringLiteral("Title_Un_1"), QStringLiteral("Аналитика"), 200);
        addMoney(v.columns, 100);
        v.sql = analyticRowsSql(childLimit(child), SecondTitle::Empty);
        v.limited = child;
        break;
    case AnalyticView::TwoAnalytic:
        return twoAnalytics(child, f);
    case AnalyticView::CostObject:
        v.columns << code(QStringLiteral("Un_1"), 70)
                  << text(QStringLiteral("Title_Un_1"), QStringLiteral("Статья затрат"), 200, true);
        if (child)
            v.columns << text(QStringLiteral("Title_Un_2"), QStringLiteral("Объект"), 150, true);
        addMoney(v.columns, 90);
        // The root uses the grouped statement and so has no second analytic to show; a child node
        // lists its rows with the object column added above.
        v.sql = child ? analyticRowsSql(RowLimit::Un1, SecondTitle::Code) : analyticGroupedSql();
        v.limited = child;
        break;
    case AnalyticView::DiscountCard:
        // The root shows one line per card with the credit side of the balances; a child node
        // switches to the documents of that card, which have their own fields and take no
        // currency.
        if (!child) {
            v.columns << code(QStringLiteral("Un_1"), 100)
                      << text(QStringLiteral("Title_Un_1"), QStringLiteral("Дисконтная карта"), 200, true)
                      << amount(QStringLiteral("Pul_C_S"), QStringLiteral("Нач.остаток"), 100)
                      << amount(QStringLiteral("Pul_D_A"), QStringLiteral("Обороты|Списано"), 100)
                      << amount(QStringLiteral("Pul_C_A"), QStringLiteral("Обороты|Начислено"), 100)
                      << amount(QStringLiteral("Pul_C_E"), QStringLiteral("Кон.остаток"), 100);
            v.sql = analyticGroupedSql();
        } else {
            ViewColumn date{QStringLiteral("DocDate"), QStringLiteral("Дата"), 100};
            date.centre = date.button = date.date = true;
            ViewColumn num{QStringLiteral("DocNum"), QStringLiteral("№ док."), 70};
            num.centre = num.button = true;
            v.columns << text(QStringLiteral("Title_VDC"), QStringLiteral("Документ"), 100) << date << num
                      << amount(QStringLiteral("DocSum"), QStringLiteral("Сумма документа"), 100)
                      << amount(QStringLiteral("Sum_2"), QStringLiteral("Оплата баллами"), 100)
                      << amount(QStringLiteral("Sum_B"), QStringLiteral("Начислено баллов"), 100)
                      << amount(QStringLiteral("Sum_Change"), QStringLiteral("Депозит"), 100)
                      << amount(QStringLiteral("Sum_C"), QStringLiteral("Списано баллов от возврата"), 100);
            v.sql = discountCardSql();
            v.limited = true;
            v.currency = false;
        }
        break;
    case AnalyticView::Settlement:
        // The caption by account theme is needed at the root alone, where the rows are the objects
        // themselves. Under a child node the rows are that object's documents, titled from Un_2.
        if (!child) {
            v.columns << code(QStringLiteral("Un_1"), 120)
                      << text(QStringLiteral("Title_Un_1"), settlementCaption(f), 200);
            addMoney(v.columns, 100);
            v.sql = analyticGroupedSql();
        } else {
            v.columns << code(QStringLiteral("Un_1"), 120)
                      << text(QStringLiteral("Title_Un_2"), QStringLiteral("Документ"), 250, true);
            addMoney(v.columns, 100);
            v.sql = analyticRowsSql(RowLimit::Un1, SecondTitle::Document, false, true);
            v.limited = true;
        }
        break;
    // These specifications stay empty here: the form takes the first three from the builders of
    // GlkTrade.h and uses this function for the rest. For None the empty statement makes the form
    // clear the columns and open nothing.
    case AnalyticView::Markup:
    case AnalyticView::Goods:
    case AnalyticView::Consignment:
    case AnalyticView::None:
        break;
    }
    return v;
}

} // namespace zelm::gastrel
