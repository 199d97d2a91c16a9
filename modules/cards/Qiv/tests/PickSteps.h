#pragma once

// The tree picker as a user works it from a card: the object with the code made current, then a button.

#include <QAbstractItemView>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace zelm::test {

// True when the form is the tree picker; the object with the code is made current and `button` pressed.
inline bool pickInTree(QWidget* form, const QString& code, const char* button = "Btn_Ok") {
    auto* tree = form->findChild<QAbstractItemView*>(QStringLiteral("TreeDomain"));
    if (!tree)
        return false;
    QAbstractItemModel* m = tree->model();
    for (int column = 0; column < m->columnCount(); ++column) {
        const QModelIndexList found =
            m->match(m->index(0, column), Qt::DisplayRole, code, 1, Qt::MatchExactly);
        if (!found.isEmpty())
            tree->setCurrentIndex(found.first());
    }
    if (auto* b = form->findChild<QToolButton*>(QLatin1String(button)))
        QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

} // namespace zelm::test
