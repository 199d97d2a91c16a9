#pragma once

// The card of an operation purpose (ACCOUNTTEMA): code, title, the account, up to three analytic values
// of that account (each from the class at its position in the account's ACCOUNTAGENT list), a note, and
// the list of further accounts (mask LIST) kept by the Pellacor page the card hosts. The attributes are
// written at once, and only for a purpose already saved.

#include "AttrMemo.h"
#include "MaskPage.h"
#include "TCardForm.h"

namespace zelm::qiv {

class TForm_aTema : public TCardForm {
    Q_OBJECT
public:
    TForm_aTema();

    TmRvl* C_Account = nullptr;
    TmRvl* C_An[3] = {};
    TAttrMemo* C_Comment = nullptr;
    QWidget* Panel_PELLACOR = nullptr;

    // The buttons: the account, and analytic n (1 to 3).
    void pickAccount();
    void pickAnalytic(int n);
    // The class of analytic n of the stored account; empty for none.
    QString analyticClass(int n);
    QWidget* accountPage() const { return page_.page(); }

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    void afterPost() override;
    void cardClosing() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enableAttributes();
    void refreshDomains();

    MaskPage page_;
    bool shown_ = false;
};

} // namespace zelm::qiv
