#pragma once

// The sales journal tab: the goods sold and returned in a period by goods and price, with the breakdowns
// the user ticks, in the chosen currency; a row opens the goods' card.

#include "TradeSheet.h"
#include "platform/db/Dataset.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace zelm::brunex {

class TSheet_Rating : public TradeSheet {
    Q_OBJECT
public:
    explicit TSheet_Rating(TForm_Main& form);
    ~TSheet_Rating() override;

    void prepareSheet() override;
    // Reads the journal of the period with the ticked breakdowns.
    void Load();
    void Print();
    void openGoods();

    db::Dataset Q_Rating;
    QWidget* Panel_Rating = nullptr;
    TmBtn* Btn_Rating = nullptr;
    TmBtn* Btn_Print_Rating = nullptr;
    TmBtn* Btn_Rating_XLS = nullptr;
    PeriodPickers period;
    QLabel* L_Valute_1 = nullptr;
    QComboBox* C_Valute_1 = nullptr;
    QComboBox* C_TypeDoc = nullptr;
    QCheckBox* Ch_Stock_Rating = nullptr;
    QCheckBox* Ch_Client_Rating = nullptr;
    QCheckBox* Ch_Ter_Rating = nullptr;
    QCheckBox* Ch_TorgAgent_Rating = nullptr;
    QCheckBox* Ch_Box = nullptr;
    TmGrid* V_Rating = nullptr;
};

} // namespace zelm::brunex
