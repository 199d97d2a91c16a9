#pragma once

// The card of groups (GROUP, goods groups GROUPGOODS, counterparty groups CONTRAGENTGROUP): code, title,
// the group's type (a TYPEGOODS object, stored by its code in the integer attribute TYPEGOODS) and its
// picture (VarPic "1"), changed through the picture dialog on a double click.

#include "TCardForm.h"

class QComboBox;
class QLabel;

namespace zelm::qiv {

class TForm_GROUP : public TCardForm {
    Q_OBJECT
public:
    TForm_GROUP();

    QComboBox* C_Type = nullptr;
    QLabel* C_Pic = nullptr;

    // Writes the chosen type's code into TYPEGOODS of the group, whether or not the row is saved.
    void C_TypeCloseUp();
    // The picture dialog, then the picture again.
    void C_PicDblClick();
    // The stored picture; empty when there is none.
    QByteArray picture();

protected:
    void buildCard() override;
    void afterTableopen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture();
    void selectStoredType();

    QByteArray picture_;
};

} // namespace zelm::qiv
