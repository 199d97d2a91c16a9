// The trade analytics of the accounts tab against the small company: the goods account split by the
// document kinds of the month, the markup of a stock, the goods shipped to counterparties.
#include "GastrelFixture.h"

#include "../GlkTrade.h"
#include "controls/mGrid.h"

#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace zelm::test {

namespace {

// An empty text stands for the root, which lets a test loop over the root and a stock in the same
// way. Only direct children of the root are compared, by their exact label; an empty tree or an
// unknown label gives null.
QTreeWidgetItem* nodeOf(QTreeWidget* tree, const QString& text) {
    QTreeWidgetItem* root = tree->topLevelItem(0);
    if (!root)
        return nullptr;
    if (text.isEmpty())
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == text)
            return root->child(i);
    return nullptr;
}

// Searches by moving the dataset itself, so on success it stays on the wanted account and the form
// fills the tree for it. Call this before looking up a node. If the code isn't found, the dataset
// is left on its last row.
bool moveToAccount(db::Dataset& swod, const QString& code) {
    for (int r = 0; r < swod.recordCount(); ++r) {
        swod.moveTo(r);
        if (swod.field(QStringLiteral("Unit")).asString() == code)
            return true;
    }
    return false;
}

} // namespace

TEST_F(GastrelTest, GoodsAccountShowsTheMonthsKindsBesideBalancesAtTheRootAndForAStock) {
    auto form = openForm();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("Btn_Load")), Qt::LeftButton);
    ASSERT_TRUE(moveToAccount(form->swod(), QStringLiteral("41")));
    auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
    // The fields with a number at the end exist per document kind: receipts of kind 310 and issues
    // of kind 330. The San fields hold quantities and the Pul fields amounts, and the opening and
    // closing fields carry no kind.
    const QStringList shown{
        QStringLiteral("Un_2"),        QStringLiteral("Price"),       QStringLiteral("San_D_S"),
        QStringLiteral("San_D_A_310"), QStringLiteral("Pul_D_A_310"), QStringLiteral("San_C_A_330"),
        QStringLiteral("Pul_C_A_330"), QStringLiteral("San_D_E"),     QStringLiteral("Pul_D_E")};
    // W is the only stock with goods, so the root and the stock node must give the same row. The
    // balance closes in both measures: 10 - 4 = 6 pieces and 300 - 120 = 180.
    for (const QString& node : {QString(), QStringLiteral("Склад W")}) {
        tree->setCurrentItem(nodeOf(tree, node));
        EXPECT_EQ(form->currentView(), gastrel::AnalyticView::Goods);
        // 10 X received at 30 by D2 (kind 310), 4 sold by D3 (kind 330) at their cost.
        EXPECT_EQ(rows(form->unSaldo(), shown), QStringLiteral("X 30 0 10 300 4 120 6 180"))
            << node.toStdString();
        TmGrid* grid = form->findChild<TmGrid*>(QStringLiteral("Grid_An"));
        ASSERT_TRUE(grid->columnByField(QStringLiteral("Pul_D_A_310")));
        EXPECT_FALSE(grid->columnByField(QStringLiteral("Pul_C_A_310"))); // no issues of kind 310
        EXPECT_FALSE(grid->columnByField(QStringLiteral("Pul_D_A_330")));
        // The bars separate the levels of a grouped heading: receipt, document kind, amount.
        EXPECT_EQ(grid->columnByField(QStringLiteral("Pul_D_A_310"))->caption(),
                  QStringLiteral("Приход|Приход от поставщика|Сумма"));
        EXPECT_EQ(grid->footerText(grid->columnByField(QStringLiteral("Pul_D_E"))).remove(u' '),
                  QStringLiteral("180.00").replace(u'.', QLocale().decimalPoint()));
    }
    // February has no postings of the goods account: the plain pairs, the balances carried.
    form->setMonth(QDate(2024, 2, 1));
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("Btn_Load")), Qt::LeftButton);
    ASSERT_TRUE(moveToAccount(form->swod(), QStringLiteral("41")));
    tree->setCurrentItem(nodeOf(tree, QString()));
    // With no kinds in the month the turnover field appears without a number. The 6 pieces worth
    // 180 that closed January are both the opening and the closing balance.
    EXPECT_EQ(rows(form->unSaldo(),
                   {QStringLiteral("Un_2"), QStringLiteral("San_D_S"), QStringLiteral("Pul_D_S"),
                    QStringLiteral("Pul_D_A"), QStringLiteral("San_D_E"), QStringLiteral("Pul_D_E")}),
              QStringLiteral("X 6 180 0 6 180"));
}

TEST_F(GastrelTest, MarkupAccountAsksForAStockAndShowsItsGoodsOrItsTotals) {
    const QString markup = account(QStringLiteral("42"));
    // Markup of an internal receipt (kind 312) on stock W: 41 debit 60 against 42 credit.
    const QString doc =
        value(QStringLiteral("insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) values ($1::uuid, 10, "
                             "'2024-01-12', '2024-01-12') returning Rowguid::text"),
              {Variant(kind(10))})
            .toString();
    // Posted before the form is opened, so the first load already includes it. It adds 60 to the
    // value of the goods on account 41 and leaves their quantity unchanged.
    value(QStringLiteral(
              "select dbo.SetAct(3, $1::uuid, '2024-01-01', $2::uuid, 1, '2024-01-12', null, $3::uuid, "
              "$4::uuid, $5::uuid, null, $6::uuid, $4::uuid, $5::uuid, null, 30, 60, 0, 0, 0, 0, 312)"),
          {Variant(doc), Variant(kind(10)), Variant(ids[QStringLiteral("41")]),
           Variant(ids[QStringLiteral("W")]), Variant(ids[QStringLiteral("X")]), Variant(markup)});
    auto form = openForm();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("Btn_Load")), Qt::LeftButton);
    ASSERT_TRUE(moveToAccount(form->swod(), QStringLiteral("42")));
    auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
    // Emptied right before the root is chosen, so the count of one covers only the refusal that
    // this choice causes.
    dialogs.messages.clear();
    tree->setCurrentItem(nodeOf(tree, QString()));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Не выбран склад"));
    EXPECT_FALSE(form->unSaldo().isActive());

    tree->setCurrentItem(nodeOf(tree, QStringLiteral("Склад W")));
    EXPECT_EQ(form->currentView(), gastrel::AnalyticView::Markup);
    const QStringList perItem{
        QStringLiteral("Un_2"),       QStringLiteral("San_D_A_41"),    QStringLiteral("Pul_D_A_41"),
        QStringLiteral("Pul_C_A"),    QStringLiteral("Pul_C_A_41_90"), // the sale D3
        QStringLiteral("San_D_E_41"), QStringLiteral("Pul_D_E_41"),    QStringLiteral("Pul_C_E")};
    // Goods X received 10 pieces for 300 + 60 = 360 with the markup. The sale took 120, which
    // leaves 6 pieces at 360 - 120 = 240, and account 42 closes with the 60 of markup on its
    // credit side.
    EXPECT_EQ(rows(form->unSaldo(), perItem), QStringLiteral("X 10 360 60 120 6 240 60"));

    // A retail stock (type 3) shows one totals row.
    exec(
        QStringLiteral("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'TYPESTOCK', 3)"),
        {Variant(ids[QStringLiteral("W")])});
    // The stock is already the current node, and choosing it again would signal no change. The
    // button reloads the view so that the new stock type takes effect.
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("Btn_Load_Account")), Qt::LeftButton);
    EXPECT_EQ(rows(form->unSaldo(),
                   {QStringLiteral("Pul_D_S_41"), QStringLiteral("Pul_D_A_41"), QStringLiteral("Pul_C_A"),
                    QStringLiteral("Pul_D_E_41"), QStringLiteral("Pul_C_E")}),
              QStringLiteral("0 0 60 240 60"));
    // The grid is rebuilt along with the view: the totals row has no goods, so their column must
    // be gone and not merely empty.
    EXPECT_FALSE(form->findChild<TmGrid*>(QStringLiteral("Grid_An"))->columnByField(QStringLiteral("Un_2")));
}

// Checks only that the statement runs and returns the expected columns, for the root and limited
// to counterparty B; no rows are required.
TEST_F(GastrelTest, ConsignmentStatementRunsForTheRootAndACounterparty) {
    for (bool child : {false, true}) {
        const gastrel::ViewSpec spec = gastrel::consignmentSpec(child);
        db::Query q(conn, spec.sql);
        // The order is the month, the currency, the account and then the counterparty. The first
        // three are passed in both cases, and the last only when the spec says the statement is
        // limited, so that the count matches its placeholders.
        std::vector<Variant> params{Variant("2024-01-01"), Variant(0),
                                    Variant(account(QStringLiteral("45")))};
        if (spec.limited)
            params.push_back(Variant(ids[QStringLiteral("B")]));
        q.setParams(std::move(params));
        ASSERT_TRUE(q.open()) << q.lastError().message.toStdString();
        for (const gastrel::ViewColumn& c : spec.columns)
            EXPECT_GE(q.columnIndex(c.field), 0) << c.field.toStdString();
        EXPECT_GE(q.columnIndex(QStringLiteral("Un_2_ID")), 0);
    }
}

} // namespace zelm::test
