#pragma once

// The row of buttons at the foot of the stand-ins' dialogs: right-aligned, each button named as the
// forms name their controls, so that tests and translation find them.

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace zelm::outside {

struct ButtonRow {
    QHBoxLayout* layout;
    std::vector<QPushButton*> buttons;
};

// Buttons as (caption, object name) pairs, left to right.
inline ButtonRow buttonRow(QWidget* form, std::initializer_list<std::pair<QString, QString>> buttons) {
    ButtonRow row{new QHBoxLayout, {}};
    row.layout->addStretch();
    for (const auto& [caption, name] : buttons) {
        auto* button = new QPushButton(caption, form);
        button->setObjectName(name);
        row.layout->addWidget(button);
        row.buttons.push_back(button);
    }
    return row;
}

} // namespace zelm::outside
