/*
 * Extends the shared card with two text editors bound to attributes of the open object; the base
 * class supplies the page, the grid and the row handling.
 */
#include "U_Form_BANK.h"

#include "CardWidgets.h"

#include <QEvent>
#include <QGridLayout>

namespace zelm::qiv {

namespace {
CardOptions bankOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("BANK");
    o.prevNextAlways = true;
    o.ctrlWMaximises = true;
    return o;
}
} // namespace

TCardForm* newForm_BANK() {
    return new TForm_BANK;
}

TForm_BANK::TForm_BANK() : TCardForm(bankOptions()) {
    setObjectName(QStringLiteral("TForm_BANK"));
    resize(560, 200);
}

void TForm_BANK::buildCard() {
    QWidget* page = C_Code->parentWidget();
    mRvl1 = attributeEdit(this, page, QStringLiteral("mRvl1"), QStringLiteral("CITY"), 1);
    mRvl2 = attributeEdit(this, page, QStringLiteral("mRvl2"), QStringLiteral("BANKCOR"), 1);
    addField(QStringLiteral("Город"), mRvl1, 1, 0, 2);
    addField(QStringLiteral("Кор.счет"), mRvl2, 1, 2, 2);
    // Field row 1 fills grid rows 2 and 3, so row 4 is free and takes the spare height.
    fieldGrid()->setRowStretch(4, 1);
}

} // namespace zelm::qiv
