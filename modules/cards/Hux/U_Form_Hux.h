#pragma once

// The counterparty card: code and title, balance in the counterparty's currency, address, phone, e-mail,
// group, legal type and picture over the frame of the dictionary cards, the requisites page, and the
// data page of its documents, goods, payments, postings and balances with their upkeep. Its size is kept
// per user.

#include "modules/cards/Qiv/TCardForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;

namespace zelm {
class TmDvl;
}

namespace zelm::hux {

class THuxViews;

class TForm_Hux : public qiv::TCardForm {
    Q_OBJECT
public:
    TForm_Hux();
    ~TForm_Hux() override;

    // The counterparty's balance at the working date in its currency (0: the base one), and the label.
    double balance() const { return balance_; }
    QString balanceLabel() const;
    // The currency button: a RATEMONEY code picked becomes the counterparty's currency.
    void C_PulButtonClick();
    void Btn_DocClick();
    void Btn_PrintClick();
    void Btn_AttributeClick();
    // The functions menu under Btn_ATT.
    void Btn_ATTMenu();
    void pickTerritory();
    void pickAgent();
    void agentList();
    void pickBank();
    void groupChosen(int index);
    void typeChosen(int index);
    void C_PicDblClick();
    // The user's stored card size; an invalid size when none is stored.
    QSize storedSize();

    QTabWidget* PageControl = nullptr;
    QLineEdit* C_Pul = nullptr;
    QToolButton* C_PulBtn = nullptr;
    QLabel* L_Balans = nullptr;
    QComboBox* C_Group = nullptr;
    QComboBox* C_TypeHux = nullptr;
    QLabel* C_Pic = nullptr;
    TmBtn* Btn_Doc = nullptr;
    TmBtn* Btn_Print = nullptr;
    TmBtn* Btn_Attribute = nullptr;
    TmBtn* Btn_Exit = nullptr;
    QMenu* Pop_Function = nullptr;
    TmRvl* C_MFO = nullptr;
    QLineEdit* C_Bank = nullptr;
    TmRvl* C_Ter = nullptr;
    TmRvl* C_Agent = nullptr;
    THuxViews* Views = nullptr;

protected:
    void buildCard() override;
    void afterTableopen() override;
    void cardShown() override;
    void afterPost() override;
    void cardClosing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    qint64 onNotice(int wParam, qint64 lParam) override;

private:
    QWidget* buildRequisites();
    void addTool(TmBtn*& button, const char* name, const QString& hint, const QString& icon);
    void showBalance();
    void showGroupAndType();
    void showPicture();
    void refreshBank();
    Variant userId();

    bool singleCurrency_ = false;
    double balance_ = 0;
    QByteArray picture_;
    QList<TmRvl*> attributes_;
    QList<TmDvl*> dates_;
    bool sized_ = false;
};

} // namespace zelm::hux
