#pragma once

// The card of a payment reason (PAYREASON): code, title, the reason group, debit and credit accounts
// with the first analytic value of each, the expense item, whether documents may change the accounts
// (READONLY), a percentage and an amount, and the roles and document kinds that offer the reason (masks
// ROLEREASON and VDCREASON, chosen in Pellacor's mask dialog). The attributes are written at once, and
// only for a reason already saved; the two lists work on a new reason too.

#include "TCardForm.h"

namespace zelm {
class TmLvl;
}

namespace zelm::qiv {

class TForm_REASON : public TCardForm {
    Q_OBJECT
public:
    TForm_REASON();

    TmRvl* C_Group = nullptr;
    TmRvl* C_GroupTitle = nullptr;
    TmRvl* C_Dbt = nullptr;
    TmRvl* C_Crt = nullptr;
    TmRvl* C_Dbt_1 = nullptr;
    TmRvl* C_Crt_1 = nullptr;
    TmRvl* C_Chz = nullptr;
    TmRvl* C_ChzTitle = nullptr;
    TmLvl* C_ReadOnly = nullptr;
    TmRvl* C_Prc = nullptr;
    TmRvl* C_Sum = nullptr;
    QLineEdit* C_Role = nullptr;
    QLineEdit* C_VDC = nullptr;

    // The buttons of the editors.
    void pickGroup();
    void pickAccount(bool debit);
    void pickAnalytic(bool debit);
    void pickChz();
    // The mask dialog of the roles or of the document kinds, then the list again.
    void C_RoleEditButtons0Click();
    void C_VDCEditButtons0Click();
    // Analytic class 1 of the stored debit or credit account; empty for none.
    QString analyticClass(bool debit);

protected:
    void buildCard() override;
    void afterTableopen() override;
    void afterPost() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enableAttributes();
    void refreshDomains();
    void refreshLists();
    void editMask(const QString& mask, const QString& memberClass);
    QList<TmRvl*> attributeEditors() const;
};

} // namespace zelm::qiv
