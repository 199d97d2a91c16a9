#pragma once

// The card of banks: code, title, city (CITY) and correspondent account (BANKCOR). Previous and next are
// always offered; Ctrl+W switches between maximised and normal.

#include "TCardForm.h"

namespace zelm::qiv {

class TForm_BANK : public TCardForm {
    Q_OBJECT
public:
    TForm_BANK();

    TmRvl* mRvl1 = nullptr; // CITY
    TmRvl* mRvl2 = nullptr; // BANKCOR

protected:
    void buildCard() override;
};

} // namespace zelm::qiv
