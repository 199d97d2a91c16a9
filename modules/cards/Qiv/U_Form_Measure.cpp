/*
 * Adds one logical attribute, FLOAT, below the fields of the base card; its editor is bound
 * through Q_Var() to the RowGuid of the object shown.
 */
#include "U_Form_Measure.h"

#include "controls/mLvl.h"

#include <QGridLayout>

namespace zelm::qiv {

namespace {
CardOptions measureOptions() {
    CardOptions o;
    o.appendOnNew = false;
    return o;
}
} // namespace

TCardForm* newForm_Measure() {
    return new TForm_Measure;
}

TForm_Measure::TForm_Measure() : TCardForm(measureOptions()) {
    setObjectName(QStringLiteral("TForm_Measure"));
    resize(520, 170);
}

void TForm_Measure::buildCard() {
    mLvl24 = new TmLvl(C_Code->parentWidget());
    mLvl24->setObjectName(QStringLiteral("mLvl24"));
    mLvl24->setText(QStringLiteral("Разрешить дробное количество"));
    mLvl24->mVarName = QStringLiteral("FLOAT");
    mLvl24->DataSet = &Q_Var();
    mLvl24->bind(&Q_Object(), QStringLiteral("RowGuid"));
    // The editor takes all four columns of row 2, and the empty row 3 takes the spare height.
    fieldGrid()->addWidget(mLvl24, 2, 0, 1, 4);
    fieldGrid()->setRowStretch(3, 1);
}

} // namespace zelm::qiv
