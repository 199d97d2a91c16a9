#pragma once

// The grid of a card driven as a user drives it: a cell made current, its editor opened, text typed,
// Enter.

#include "controls/mGrid.h"
#include "outside/common/TypeText.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace zelm::test {

inline TmGrid* cardGrid(QWidget* form, const char* name = "Grid") {
    auto* grid = static_cast<TmGrid*>(form->findChild<QWidget*>(QString::fromLatin1(name)));
    EXPECT_TRUE(grid) << name;
    return grid;
}

inline QTreeView* gridView(QWidget* form, const char* name = "Grid") {
    TmGrid* grid = cardGrid(form, name);
    return grid ? grid->view() : nullptr;
}

inline int gridColumn(TmGrid* grid, const QString& field) {
    for (int i = 0; grid && i < grid->columnCount(); ++i)
        if (grid->column(i)->fieldName().compare(field, Qt::CaseInsensitive) == 0)
            return i;
    ADD_FAILURE() << "no column " << field.toStdString();
    return -1;
}

// Types into the cell of the grid's current row: the editor opened, its text replaced, Enter.
inline void typeCell(QWidget* form, const QString& field, const QString& text, const char* name = "Grid") {
    TmGrid* grid = cardGrid(form, name);
    QTreeView* v = grid ? grid->view() : nullptr;
    ASSERT_TRUE(v);
    const int column = gridColumn(grid, field);
    ASSERT_GE(column, 0);
    const int row = v->currentIndex().isValid() ? v->currentIndex().row() : 0;
    v->setFocus();
    v->setCurrentIndex(v->model()->index(row, column));
    v->edit(v->currentIndex());
    QWidget* editor = v->indexWidget(v->currentIndex());
    ASSERT_TRUE(editor) << "no editor for " << field.toStdString();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->selectAll();
        typeText(line, text);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor)) {
        spin->selectAll();
        QTest::keyClicks(spin, text);
    } else {
        QTest::keyClicks(editor, text);
    }
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace zelm::test
