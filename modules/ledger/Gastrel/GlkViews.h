#pragma once

// Which view of an account's analytics the accounts tab shows, and the columns and statement of each.

#include "GlkSql.h"

#include <QList>
#include <QString>

namespace zelm::gastrel {

// What the dispatch asks of an account.
struct AccountFacts {
    bool themeA42 = false;
    bool goods = false;
    bool themeA45 = false;
    QString firstClass; // class code of analytic 1
    bool isA62B = false;
    bool isA57 = false;
    bool themeA02 = false;
    bool themeA50K = false;
    int analyticCount = 0;
    // For the captions and limits of some views.
    bool themeA44 = false, themeA20 = false, themeA25 = false, themeA40 = false;
    bool themeA60 = false, themeA62 = false, themeA70 = false;
    bool cashier = false, terminal = false; // the first or second account of the A_50 list
};

enum class AnalyticView {
    Markup,
    Goods,
    Consignment,
    Settlement,
    DiscountCard,
    CostObject,
    FixedAsset,
    Terminal,
    OneAnalytic,
    TwoAnalytic,
    None,
};

// The first rule that holds.
AnalyticView chooseView(const AccountFacts& facts);

struct ViewColumn {
    QString field;
    QString caption; // two texts joined by "|" make a two-level title
    int width = 100;
    bool money = false;  // the display format "########0.00"
    bool sum = false;    // a sum footer
    bool centre = false; // code columns
    bool button = false; // a clickable title
    bool date = false;
    QString format; // a display format other than the money format
};

struct ViewSpec {
    QList<ViewColumn> columns;
    QString sql;          // empty: the grid stays empty
    bool limited = false; // the tree node's object is the last parameter
    bool currency = true; // $2 is the currency; else the parameters are the month, account and node
};

// The columns and statement of a view for the root (child false) or a child node of the tree.
ViewSpec viewSpec(AnalyticView view, bool child, const AccountFacts& facts);

// The analytic level whose objects the tree lists.
int treeLevel(const AccountFacts& facts);

} // namespace zelm::gastrel
