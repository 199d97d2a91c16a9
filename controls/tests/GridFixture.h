/*
 * Gives each grid test a fresh five-row dataset, already open and bound to a grid, with a model
 * tester that aborts on an inconsistent model.
 */
#pragma once

#include "controls/mGrid.h"
#include "platform/db/Dataset.h"
#include "platform/tests/db/DbTest.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTreeView>

namespace zelm::test {

// A goods list in the test database, shown by a grid.
class GridFixture : public db::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec("create temp table goods (id int primary key, code text, title text, grp text, "
             "pul numeric(19,4), san int, rest numeric(19,4), made date)");
        // The gaps matter to the tests. Counting rows from zero, row 4 has no group and a zero
        // pul, san is empty in row 2 and rest in row 3.
        exec("insert into goods values "
             "(1, 'A1', 'Гвозди', 'Скобяные', 10.1, 3, 0, '2024-01-05'), "
             "(2, 'B2', 'Шурупы', 'Скобяные', 20.2, 4, 5, null), "
             "(3, 'C3', 'Клей', 'Химия', 0.3, null, 0, '2024-02-29'), "
             "(4, 'D4', 'Краска', 'Химия', 1234.5, 1, null, '2023-12-31'), "
             "(5, 'E5', 'Ведро', null, 0, 2, 7, null)");
        ds.setSql("select * from goods order by id");
        ds.setUpdateTable("goods", {"id"});
        ASSERT_TRUE(ds.open()) << ds.lastError().text().toStdString();
        grid.resize(700, 300);
        grid.setDataset(&ds);
        tester = std::make_unique<QAbstractItemModelTester>(
            grid.view()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    QAbstractItemModel* model() const { return grid.view()->model(); }
    QHeaderView* header() const { return grid.view()->header(); }

    // Members are destroyed bottom up, so the tester goes before the model it watches and the grid
    // before its dataset.
    db::Dataset ds{&conn};
    TmGrid grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace zelm::test
