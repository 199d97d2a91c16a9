/*
 * Checks DatasetModel, which presents a Dataset to Qt views as a grid or as a tree. Edits made
 * through the model move the dataset's current row and put it in the edit state, and submit or
 * revert then posts or cancels them. In the other direction, changes of the dataset's rows and
 * current row reach the model and a bound selection. The grid tests use a PostgreSQL table, while
 * the tree test fills a dataset in memory.
 */
#include "platform/db/DatasetModel.h"
#include "DbTest.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>

namespace zelm::db::test {
namespace {

// Gives each test a temporary table of three rows, with a Null somewhere in every column except id
// and name, and a dataset opened on it.
class DatasetModelTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec("create temp table pay (id int primary key, name text, paid date, amount numeric(19,4), "
             "done boolean, rate float8)");
        exec("insert into pay values (1, 'Ata', '2024-01-05', 1234.5, true, 0.125), "
             "(2, 'Bahar', null, null, false, null), (3, 'Jeren', '2023-12-31', -0.0001, null, 2)");
        ds.setSql("select * from pay order by id");
        // Names the table and key that posted changes are written to; without them the dataset
        // would have only a query to read from.
        ds.setUpdateTable("pay", {"id"});
        ASSERT_TRUE(ds.open());
    }

    // Finds the column by field name, so a test does not depend on the order of the fields.
    QVariant cell(int row, const char* field, int role = Qt::DisplayRole) {
        return model.data(model.index(row, ds.fieldIndex(field)), role);
    }

    // The order of these members matters: the model points to the dataset and the tester to the
    // model, and they are destroyed in reverse. All three exist before SetUp runs, so the tester
    // also watches the dataset being opened.
    Dataset ds{&conn};
    DatasetModel model{&ds};
    // Checks the model's signals and answers for consistency after every change.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DatasetModelTest, ShowsFieldsAsAGridDoes) {
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 6);
    // The caption is found although the column is named amount in lower case; name, which has no
    // caption, shows its field name.
    model.setCaption("Amount", QStringLiteral("Сумма"));
    EXPECT_EQ(model.headerData(ds.fieldIndex("amount"), Qt::Horizontal).toString(), QStringLiteral("Сумма"));
    EXPECT_EQ(model.headerData(ds.fieldIndex("name"), Qt::Horizontal).toString(), "name");

    // The display role gives formatted text, while the edit role gives a real date for an editor
    // to work with.
    EXPECT_EQ(cell(0, "paid").toString(), "05.01.2024");
    EXPECT_EQ(cell(0, "paid", Qt::EditRole).toDate(), QDate(2024, 1, 5));
    // The column stores four decimals, but trailing zeros are not shown: 1234.5000 appears as
    // 1234.5.
    EXPECT_EQ(cell(0, "amount").toString(), "1234.5");
    EXPECT_EQ(cell(2, "amount").toString(), "-0.0001");
    EXPECT_EQ(cell(0, "rate").toString(), "0.125");
    EXPECT_EQ(cell(0, "done", Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cell(1, "done", Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // A Null has no display value at all, not a zero date.
    EXPECT_FALSE(cell(1, "paid").isValid());
    EXPECT_TRUE(model.flags(model.index(0, ds.fieldIndex("done"))) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.flags(model.index(0, ds.fieldIndex("name"))) & Qt::ItemIsEditable);
}

TEST_F(DatasetModelTest, EditsGoThroughTheDataset) {
    // A decimal comma is accepted: "10,25" is stored as 10.25. The dataset was on row 0, so the
    // edit also moves it to row 1.
    ASSERT_TRUE(model.setData(model.index(1, ds.fieldIndex("amount")), QStringLiteral("10,25")));
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    ASSERT_TRUE(model.setData(model.index(1, ds.fieldIndex("done")), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(cell(1, "amount").toString(), "10.25");
    // A refused value leaves the edit open with the two earlier changes, which submit then writes.
    EXPECT_FALSE(model.setData(model.index(1, ds.fieldIndex("paid")), QStringLiteral("not a date")));
    ASSERT_TRUE(model.submit());
    // The server pads the amount to the column's four decimals, giving 10.2500.
    EXPECT_EQ(scalar("select amount::text || ' ' || done::text from pay where id = 2").toString(),
              "10.2500 true");

    // A new row left as it was is not written when the view moves on: it is dropped instead.
    ASSERT_TRUE(ds.append());
    // Submitting an untouched new row succeeds without posting it, so the dataset stays in the
    // insert state.
    ASSERT_TRUE(model.submit());
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    ASSERT_TRUE(ds.moveTo(0));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(scalar("select count(*) from pay").toInt(), 3);

    // Editing another row posts nothing until asked; revert cancels it.
    ASSERT_TRUE(model.setData(model.index(0, ds.fieldIndex("name")), QStringLiteral("Aýna")));
    // Nothing was posted, so cancelling restores the name in the model and the table never saw the
    // change.
    model.revert();
    EXPECT_EQ(cell(0, "name").toString(), "Ata");
    EXPECT_EQ(scalar("select name from pay where id = 1").toString(), "Ata");
}

// Movement is followed both ways: the dataset moves the selection, and the selection moves the
// dataset.
TEST_F(DatasetModelTest, FollowsTheDatasetsRowsAndCurrentRow) {
    QItemSelectionModel selection(&model);
    model.bindSelection(&selection);
    // Binding selects the dataset's current row at once, without waiting for the next move.
    EXPECT_EQ(selection.currentIndex().row(), 0);
    ASSERT_TRUE(ds.last());
    EXPECT_EQ(selection.currentIndex().row(), 2);
    selection.setCurrentIndex(model.index(1, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(ds.currentRow(), 1);

    ASSERT_TRUE(ds.append());
    // The new row is visible in the model before it is posted.
    EXPECT_EQ(model.rowCount(), 4);
    ds.field("id").setValue(Variant(4));
    ASSERT_TRUE(ds.post());
    ASSERT_TRUE(ds.remove());
    EXPECT_EQ(model.rowCount(), 3);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    ds.setSql("select id, name from pay where id > $1 order by id");
    ds.setParam(1, Variant(1));
    ASSERT_TRUE(ds.open());
    // The new statement has other columns, so views must be told to start over; more than one
    // reset is accepted.
    EXPECT_GE(resets.count(), 1);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(cell(0, "name").toString(), "Bahar");
}

// Rows whose parent cannot be followed to a root must still appear somewhere, and a loop of
// parents must not hang the model.
TEST(DatasetTreeModel, ShowsRowsUnderTheirParents) {
    // This dataset has no connection: its fields are declared by hand and its rows live in memory.
    Dataset ds;
    ds.addField("Id", FieldType::Int32);
    ds.addField("ParentId", FieldType::Int32);
    ds.addField("Name", FieldType::Text);
    ASSERT_TRUE(ds.open());
    // D under C under A; E's parent is missing; F and G name each other; H names itself.
    const std::tuple<int, int, const char*> rows[] = {{1, 0, "A"},  {2, 1, "B"}, {3, 1, "C"}, {4, 3, "D"},
                                                      {5, 99, "E"}, {6, 7, "F"}, {7, 6, "G"}, {8, 8, "H"}};
    for (const auto& [id, parent, name] : rows) {
        ASSERT_TRUE(ds.append());
        ds.field("Id").setValue(Variant(id));
        // A parent of 0 in the table above stands for Null, which makes the row a root.
        ds.field("ParentId").setValue(parent ? Variant(parent) : Variant::null());
        ds.field("Name").setValue(Variant(name));
        ASSERT_TRUE(ds.post());
    }
    DatasetModel model(&ds);
    model.setTree("id", "parentid");
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int name = ds.fieldIndex("Name");
    // Lists the names directly under one node; an invalid index gives the roots.
    auto children = [&](const QModelIndex& parent) {
        QStringList out;
        for (int r = 0; r < model.rowCount(parent); ++r)
            out << model.index(r, name, parent).data().toString();
        return out;
    };
    auto find = [&](const char* text) {
        const QModelIndexList hits = model.match(model.index(0, name), Qt::DisplayRole, text, 1,
                                                 Qt::MatchExactly | Qt::MatchRecursive);
        // Child rows hang from column 0 in Qt's tree models, so a hit in the name column is moved
        // there before it is used as a parent.
        return hits.isEmpty() ? QModelIndex() : hits.first().siblingAtColumn(0);
    };
    // E becomes a root because parent 99 is absent, and H because it names itself. F and G name
    // each other, so the loop is cut at F, the earlier row, and G stays below it.
    EXPECT_EQ(children({}), QStringList({"A", "E", "F", "H"}));
    EXPECT_EQ(children(find("A")), QStringList({"B", "C"}));
    EXPECT_EQ(children(find("C")), QStringList({"D"}));
    EXPECT_EQ(children(find("F")), QStringList({"G"}));
    EXPECT_EQ(model.parent(find("D")), find("C"));

    QItemSelectionModel selection(&model);
    model.bindSelection(&selection);
    // Dataset row 3 is D, two levels down in the tree; the selection has to find it there and not
    // at a root row.
    ASSERT_TRUE(ds.moveTo(3));
    EXPECT_EQ(selection.currentIndex().siblingAtColumn(0), find("D"));

    // Moving D under A rebuilds the tree.
    ASSERT_TRUE(ds.edit());
    ds.field("ParentId").setValue(Variant(1));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(children(find("A")), QStringList({"B", "C", "D"}));
    EXPECT_EQ(model.rowCount(find("C")), 0);
    // D now sits in another place in the tree, yet the selection still leads to dataset row 3.
    EXPECT_EQ(model.datasetRow(selection.currentIndex()), 3);
}

} // namespace
} // namespace zelm::db::test
