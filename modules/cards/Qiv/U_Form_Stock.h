#pragma once

// The card of a warehouse (STOCK): code and name, type (TYPESTOCK), goods account, department, the users
// whose access lists hold it, and a new identifier on request, carried into everything that names the
// old one in one transaction.

#include "TCardForm.h"

class QComboBox;
class QLineEdit;

namespace zelm::qiv {

class TForm_Stock : public TCardForm {
    Q_OBJECT
public:
    TForm_Stock();

    TmRvl* C_Account = nullptr;
    QComboBox* C_TypeStock = nullptr;
    TmRvl* C_Department = nullptr;
    TmRvl* C_DepartmentTitle = nullptr;
    QLineEdit* C_User = nullptr;

    // The chosen type written as the warehouse's TYPESTOCK.
    void C_TypeStockCloseUp();
    // Pellacor's dialog of the users that list the warehouse, then the list again.
    void C_UserButtonClick();
    // "Изменить ID склада": after Yes, the warehouse and everything naming it take a new identifier; the
    // card and the list that opened it follow. False when nothing changed.
    bool changeStockId();
    // The users' codes that list the warehouse, joined with ",".
    QString stockUsers();

protected:
    void buildCard() override;
    void afterTableopen() override;
    void afterPost() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTypes();
    void showAttributes();
};

} // namespace zelm::qiv
