/*
 * Builds a fixed-size dialog with one button per kind of object. A button stores its number in
 * TypeObject and ends the dialog with result 1; SelectSaldoType trusts the number on that result
 * alone and otherwise returns -1.
 */
#include "U_Dlg_SelectSaldoType.h"

#include "platform/Modal.h"

#include <QFont>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelm::gastrel {

TDlg_SelectSaldoType::TDlg_SelectSaldoType(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Dlg_SelectSaldoType"));
    setWindowTitle(QStringLiteral("Окно выбора объектов"));
    setFixedSize(282, 253);
    auto* column = new QVBoxLayout(this);
    QFont font(QStringLiteral("Cambria"));
    font.setPixelSize(17);
    font.setBold(true);
    const std::pair<const char*, int> buttons[] = {
        {"Товары", 1}, {"Поставщики", 2}, {"Покупатели", 3}, {"Счета", 0}};
    // Object names count in list order and are unrelated to the kind: the fourth button is Button4
    // but stores 0.
    int n = 1;
    for (const auto& [caption, kind] : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QStringLiteral("Button%1").arg(n++));
        b->setFont(font);
        b->setMinimumHeight(48);
        column->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, k = kind] {
            TypeObject = k;
            setModalResult(this, 1);
            close();
        });
    }
}

int SelectSaldoType(QWidget* parent) {
    TDlg_SelectSaldoType dialog(parent);
    return runModal(&dialog) == 1 ? dialog.TypeObject : -1;
}

} // namespace zelm::gastrel
