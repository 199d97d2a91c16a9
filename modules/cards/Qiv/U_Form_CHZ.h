#pragma once

// The card of expense items: code, title, the corresponding account (reference CHZACC) and the object of
// that account (reference CHZOBJECT), whose class is the account's first analytic class. The title
// editor shares the code editor's keys: the star key gives the next code there too.

#include "TCardForm.h"

namespace zelm::qiv {

class TForm_CHZ : public TCardForm {
    Q_OBJECT
public:
    TForm_CHZ();

    TmRvl* C_ACC = nullptr;
    TmRvl* C_ACCTITLE = nullptr;
    TmRvl* C_CHZ = nullptr;
    TmRvl* C_OBJECT = nullptr;

    // The buttons of the account and the object.
    void pickAccount();
    void pickObject();
    // The class of the object: the first analytic class of the stored account; empty for none.
    QString objectClass();

protected:
    void buildCard() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshTitles();
};

} // namespace zelm::qiv
