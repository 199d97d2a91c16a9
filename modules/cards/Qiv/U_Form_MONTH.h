#pragma once

// The card of months: the main title, the short title, the titles in the second language and the
// genitive forms (text attributes RODMONTH and RODMONTHALT). Ctrl+D opens the attribute window.

#include "TCardForm.h"

namespace zelm {
class TmTvl;
}

namespace zelm::qiv {

class TForm_MONTH : public TCardForm {
    Q_OBJECT
public:
    TForm_MONTH();

    TDbEdit* DBEditEh1 = nullptr; // ShortTitle
    TDbEdit* DBEditEh2 = nullptr; // TitleAlt
    TDbEdit* DBEditEh3 = nullptr; // ShortTitleAlt
    TmTvl* C_Rod = nullptr;       // RODMONTH
    TmTvl* C_RodAlt = nullptr;    // RODMONTHALT

protected:
    void buildCard() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zelm::qiv
