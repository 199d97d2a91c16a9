#pragma once

// The card of a responsible person (MOL: seller, sales agent, waiter, driver, forwarder, master): on the
// first tab the person's data, the employee behind the person, a photo and the working period; on the
// second the clients (counterparties) the person serves as sales agent. A client has at most one agent,
// named by the client's reference TORGAGENTCLIENT: adding a client here takes it from any other agent.

#include "TCardForm.h"

#include "platform/db/Dataset.h"

#include <memory>

class QComboBox;
class QLabel;
class QTabWidget;

namespace zelm {
class TmDateEdit;
class TmGrid;
} // namespace zelm

namespace zelm::qiv {

class TForm_MOL : public TCardForm {
    Q_OBJECT
public:
    TForm_MOL();

    // The photo, the position and the clients of the person the row stands on.
    void readPerson();
    // The clients again, on the row of that client when given.
    void openClients(const QString& client = {});

    void C_POSITINCloseUp(int index);
    void C_PersonEditButtons0Click();
    void C_PicDblClick();

    // Clients. Each change is stored at once, in one transaction, and the list read again.
    void Btn_NewClick();
    void Btn_Save_MskClick();
    void Btn_DeleteClick();
    void Btn_ListClick();
    void Btn_RegionClick();
    void Btn_MolClick();
    // The code typed into the current row (a new row or one whose client is replaced); false when no
    // counterparty has the code ("Код не найден") or the store failed.
    bool setClientCode(const QString& code);
    // The code column's picker.
    void pickClient();

    QTabWidget* PC = nullptr;
    TmRvl* C_Person = nullptr;
    TmRvl* C_PERSONTitle = nullptr;
    QComboBox* C_POSITIN = nullptr;
    QLabel* C_Pic = nullptr;
    TmDateEdit* C_ValidFrom = nullptr;
    TmDateEdit* C_ValidTo = nullptr;
    TmBtn* Btn_New = nullptr;
    TmBtn* Btn_Save_Msk = nullptr;
    TmBtn* Btn_List = nullptr;
    TmBtn* Btn_Delete = nullptr;
    TmBtn* Btn_Region = nullptr;
    TmBtn* Btn_Mol = nullptr;
    TmGrid* Grid = nullptr;

    db::Dataset& Q_Client() { return *Q_Client_; }

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildMainTab(QWidget* page);
    QWidget* buildClientTab();
    void showPhoto();
    void showDates();
    void dateEdited(const QString& field, TmDateEdit* edit);
    void clientButtons();
    bool personStored();
    // Runs the store in one transaction, tells the user about a failure, then reads the list again.
    bool storeClients(const std::function<void()>& store, const QString& focusClient = {});
    void emphasiseTab();

    std::unique_ptr<db::Dataset> Q_Client_;
    QPixmap photo_;
    bool showing_ = false;
};

} // namespace zelm::qiv
