/*
 * Adds a free comment memo below the base card's code and title and ties it to the card's life.
 * buildCard binds the memo to the object row, the rowOpened and rowSaved signals reload it, and
 * cardClosing calls its Savevar as the card goes away.
 */
#include "U_Form_Qiv.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

CardOptions genericOptions() {
    CardOptions o;
    o.starKey = false;
    o.postOnEnter = false;
    o.postOnCodeExit = false;
    o.prevNextNeedParent = true;
    o.ctrlWMaximises = true;
    o.closeMode = CloseMode::Ask;
    return o;
}

} // namespace

TCardForm* newForm_Qiv() {
    return new TForm_Qiv;
}

TForm_Qiv::TForm_Qiv() : TCardForm(genericOptions()) {
    setObjectName(QStringLiteral("TForm_Qiv"));
    C_Code->setAlignment(Qt::AlignCenter);
    C_Comment = new TAttrMemo(QStringLiteral("C_Comment"), C_Title->parentWidget());
    addField(QStringLiteral("Примечание"), C_Comment, 1, 0, 4);
    fieldGrid()->setRowStretch(3, 1);
    resize(560, 330);
}

void TForm_Qiv::buildCard() {
    C_Comment->bind(&Q_Object(), QStringLiteral("RowGuid"), QStringLiteral("COMMENT"), &Q_Var());
    connect(this, &TCardForm::rowOpened, C_Comment, &TAttrMemo::RefreshData);
    connect(this, &TCardForm::rowSaved, C_Comment, &TAttrMemo::RefreshData);
}

// True means Enter has been dealt with here; from the memo the answer is false, so this override
// moves no focus there.
bool TForm_Qiv::enterKey(QWidget* target) {
    if (target == C_Code) {
        C_Title->setFocus();
        return true;
    }
    if (target == C_Title) {
        C_Comment->setFocus();
        return true;
    }
    return false;
}

void TForm_Qiv::cardClosing() {
    C_Comment->Savevar();
}

} // namespace zelm::qiv
