#pragma once

// Acting on forms as a user does in the tests of dialogs with pickers: a picker button triggered, and a
// list of a picker (a stand-in's or Domain's) answered by choosing the row that holds a text.

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace zelm::test {

inline void triggerAction(QWidget* form, const char* name) {
    auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_TRUE(action) << name;
    action->trigger();
}

// The row holding the text chosen with Enter, after searching for it where the picker has a search line
// (all goods, not those of one stock); the picker is closed when no row holds it.
inline void chooseRowWith(QWidget* picker, const QString& text) {
    if (auto* search = picker->findChild<QLineEdit*>(QStringLiteral("C_Search"))) {
        if (auto* only = picker->findChild<QCheckBox*>(QStringLiteral("C_OnlyStock"));
            only && only->isChecked())
            QTest::mouseClick(only, Qt::LeftButton, {}, QPoint(5, only->height() / 2));
        search->clear();
        QTest::keyClicks(search, text);
        QTest::keyClick(search, Qt::Key_Return);
    }
    for (auto* v : picker->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString() == text) {
                    v->setCurrentIndex(m->index(r, c));
                    QTest::keyClick(v, Qt::Key_Return);
                    return;
                }
    }
    picker->close();
}

} // namespace zelm::test
