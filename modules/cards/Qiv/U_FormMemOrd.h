#pragma once

// The card of a memorial-order report line (MEMORD): its number, level, row number and text, and seven
// lists of what belongs to the line (accounts, correspondent accounts, payment forms, document kinds,
// target purposes, analytic values of the first account and of the first correspondent account), one at a
// time in Pellacor's list page.

#include "MaskPage.h"
#include "TCardForm.h"

class QLineEdit;
class QRadioButton;

namespace zelm::qiv {

class TFormMemOrd : public TCardForm {
    Q_OBJECT
public:
    TFormMemOrd();

    QLineEdit* C_TypeRow_BarCode = nullptr;
    TmRvl* mTvl3 = nullptr;
    QRadioButton* Ch_Account = nullptr;
    QRadioButton* Ch_CorAccount = nullptr;
    QRadioButton* Ch_TypePay = nullptr;
    QRadioButton* Ch_VDC = nullptr;
    QRadioButton* Ch_TypeMoney = nullptr;
    QRadioButton* Ch_Account_An = nullptr;
    QRadioButton* Ch_CorAccount_An = nullptr;
    QWidget* Panel_Active = nullptr;

    // The page of the checked list for the line; none for an analytic list without a class.
    void ChildFormOpen();
    QWidget* listPage() const { return page_.page(); }
    // The mask and member class of the checked list; the class is empty when the list has none.
    QString checkedMask() const;
    QString memberClass(const QString& mask);

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    void afterPost() override;
    void cardClosing() override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLevel();

    MaskPage page_;
    QList<QRadioButton*> lists_;
    bool shown_ = false;
};

} // namespace zelm::qiv
