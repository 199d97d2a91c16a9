#pragma once

// The branch database card: the DATABASES object with its exchange folder, sales agent and password,
// and the lists of what is transferred to it (document kinds with goods balances and discount cards,
// and warehouses).

#include "BaseLists.h"
#include "TCardForm.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm {
class TmRvl;
}

namespace zelm::qiv {

class TForm_DATABASES : public TCardForm {
    Q_OBJECT
public:
    TForm_DATABASES();

    // Shows a transfer list (Btn_Doc, Btn_Stock).
    void showList(BaseList list);
    BaseList listInView() const { return list_; }
    // A box of an entry changed: its mask row put in or taken out.
    void boxChanged(QTreeWidgetItem* node, int column);
    // The folder button: the chosen folder, or the program folder when none was chosen.
    void chooseFolder();
    // The sales agent picker's choice; an empty code changes nothing.
    void setAgent(const Variant& code);
    void pickAgent();
    // The password typed into C_Psw, stored when the editor is left.
    void savePassword();

    TmRvl* C_Dir = nullptr;
    TmRvl* C_Agent = nullptr;
    QLineEdit* C_Psw = nullptr;
    TmBtn* Btn_Doc = nullptr;
    TmBtn* Btn_Stock = nullptr;
    QTreeWidget* TreeList = nullptr;

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Variant baseId();
    void showPasswordState();

    BaseList list_ = BaseList::Documents;
    bool admin_ = false;
    bool loading_ = false;
    bool shown_ = false;
};

} // namespace zelm::qiv
