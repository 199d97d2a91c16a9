#pragma once

// The choice of the kind of objects whose balances are exchanged: goods (by stock), suppliers, buyers or
// an account.

#include <QDialog>

namespace zelm::gastrel {

class TDlg_SelectSaldoType : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_SelectSaldoType(QWidget* parent = nullptr);

    // 1 goods, 2 suppliers, 3 buyers, 0 an account; -1 until a button is pressed.
    int TypeObject = -1;
};

// Shows the dialog modally; the kind chosen, or -1 when it was closed otherwise.
int SelectSaldoType(QWidget* parent);

} // namespace zelm::gastrel
