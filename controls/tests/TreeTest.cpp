/*
 * Checks the search for tree nodes by column text and by stored data, and the adding, finding and
 * fitting of tree columns. The fixture builds one small tree in which the code "20" occurs at two
 * depths, so the pointer a search returns shows the order it took. The column test makes its own
 * tree with no columns at all, so that the first added one is number 0.
 */
#include "controls/F_TreeList.h"
#include "controls/TreeLib.h"
#include "runtime/ZelmVar.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// Kinds of documents, one code twice: "20" under "1" and at the top after it.
class Trees : public ::testing::Test {
protected:
    Trees() {
        tree.setColumnCount(2);
        // The code goes in twice, as the text of column 0 and as a Variant under Qt::UserRole:
        // searches by value read the text, searches by data the Variant.
        auto add = [](QTreeWidgetItem* node, const char* code, const char* title) {
            node->setText(0, QString::fromUtf8(code));
            node->setText(1, QString::fromUtf8(title));
            node->setData(0, Qt::UserRole, QVariant::fromValue(Variant(QString::fromUtf8(code))));
            return node;
        };
        in = add(new QTreeWidgetItem(&tree), "1", "Приход");
        inBill = add(new QTreeWidgetItem(in), "10", "Накладная");
        deep = add(new QTreeWidgetItem(inBill), "20", "Копия");
        out = add(new QTreeWidgetItem(&tree), "2", "Расход");
        top20 = add(new QTreeWidgetItem(&tree), "20", "Возврат");
        // Has a text but nothing under Qt::UserRole, so the two kinds of search must disagree
        // about it.
        bare = new QTreeWidgetItem(out);
        bare->setText(0, QStringLiteral("30"));
    }

    // Owns all the nodes below through their parents; the pointers are valid only as long as it
    // lives.
    QTreeWidget tree;
    QTreeWidgetItem *in, *inBill, *deep, *out, *top20, *bare;
};

} // namespace

TEST_F(Trees, NodeByValueIsTheFirstDepthFirst) {
    EXPECT_EQ(FindNodeByValue(&tree, Variant(QStringLiteral("20")), 0), deep);
    EXPECT_EQ(FindNodeByValue(&tree, Variant(20), 0), deep); // compared as texts
    EXPECT_EQ(FindNodeByValue(&tree, Variant(QStringLiteral("Расход")), 1), out);
    EXPECT_EQ(FindNodeByValue(&tree, Variant(QStringLiteral("2")), -1), out); // a negative column is 0
    EXPECT_EQ(FindNodeByValue(&tree, Variant(QStringLiteral("расход")), 1), nullptr);
    EXPECT_EQ(FindNodeByValue(&tree, Variant(QStringLiteral("99")), 0), nullptr);
    EXPECT_EQ(FindChildByValue(out, Variant(QStringLiteral("30")), 0), bare);
    // A child search stays inside the given node: the top-level "20" stands beside this one, not
    // under it.
    EXPECT_EQ(FindChildByValue(out, Variant(QStringLiteral("20")), 0), nullptr);
    EXPECT_EQ(FindChildByValue(in, Variant(QStringLiteral("20")), 0), deep);
}

TEST_F(Trees, TreeNodeByItsDataPassingNodesWithout) {
    EXPECT_EQ(FindTreeNode(&tree, QStringLiteral("20")), deep);
    EXPECT_EQ(FindTreeNode(&tree, QStringLiteral("30")), nullptr); // its text, but no data
    EXPECT_EQ(FindTreeNode(&tree, QStringLiteral("2")), out);
    EXPECT_EQ(FindChildNode(in, QStringLiteral("20")), deep);
    EXPECT_EQ(FindChildNode(out, QStringLiteral("20")), nullptr);
    EXPECT_EQ(FindTreeNode(nullptr, QStringLiteral("1")), nullptr);
}

TEST(TreeColumns, AreAddedCentredAndFitToTheWidthLessThirty) {
    QTreeWidget tree;
    tree.setColumnCount(0);
    EXPECT_EQ(TreeAddColumn(&tree, QStringLiteral("Tree_Code"), 100, QStringLiteral("Код")), 0);
    EXPECT_EQ(TreeAddColumn(&tree, QStringLiteral("Tree_Title"), 300, QStringLiteral("Наименование")), 1);
    EXPECT_EQ(TreeAddColumn(&tree, QStringLiteral("Tree_Price"), 50, QStringLiteral("Цена")), 2);
    EXPECT_EQ(tree.headerItem()->text(1), QStringLiteral("Наименование"));
    EXPECT_EQ(tree.headerItem()->textAlignment(1), int(Qt::AlignCenter));
    // Column names are matched without regard to case.
    EXPECT_EQ(TreeColumnByName(&tree, QStringLiteral("tree_price")), 2);
    tree.header()->setStretchLastSection(false);
    tree.setColumnHidden(2, true);
    // 330 less 30 leaves 300, shared in proportion to the visible widths 100 and 300: 300 * 100 /
    // 400 = 75 and 300 * 300 / 400 = 225. The hidden column takes no share.
    tree.resize(330, 200);
    TreeFitColumns(&tree);
    EXPECT_EQ(tree.columnWidth(0), 75);
    EXPECT_EQ(tree.columnWidth(1), 225);
}
