#pragma once

// Typing in tests: QTest::keyClicks knows only ASCII keys, but users type Russian and Turkmen letters.

#include <QString>
#include <QTest>
#include <QWidget>

namespace zelm::test {

inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace zelm::test
