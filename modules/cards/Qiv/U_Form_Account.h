#pragma once

// The card of an account: code, title, account type (TYPEACCOUNT), grouper class (GROUPER), currency
// (VALUTE, changed on an account with balances only after the user confirms) and the ordered analytic
// classes (mask ACCOUNTAGENT), kept by the list page of Pellacor hosted in the card.

#include "MaskPage.h"
#include "TCardForm.h"

class QComboBox;

namespace zelm::qiv {

class TForm_Account : public TCardForm {
    Q_OBJECT
public:
    TForm_Account();

    TmBtn* Btn_Up = nullptr;
    TmBtn* Btn_Down = nullptr;
    QComboBox* C_ComboType = nullptr;
    QComboBox* C_Group = nullptr;
    QComboBox* C_Valute = nullptr;
    QWidget* Panel_Account = nullptr;

    void C_ComboTypeCloseUp();
    void C_GroupCloseUp();
    void C_ValuteCloseUp();
    // Whether UnSaldo holds a row of the account.
    bool hasBalances();
    QWidget* analyticPage() const { return page_.page(); }

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    void cardClosing() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void selectStored();
    QString selectedCode(QComboBox* combo) const;

    MaskPage page_;
    bool shown_ = false;
};

} // namespace zelm::qiv
