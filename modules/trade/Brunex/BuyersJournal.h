#pragma once

// The buyers' journal tab: the closed sales of a period per document, or summed per buyer, with what was
// paid, returned and bartered against them and the debt left, in the chosen currency.

#include "TradeSheet.h"
#include "platform/db/Dataset.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QStackedWidget;

namespace zelm::brunex {

class TSheet_62 : public TradeSheet {
    Q_OBJECT
public:
    explicit TSheet_62(TForm_Main& form);
    ~TSheet_62() override;

    void prepareSheet() override;
    void Load();
    // "Свод по клиентам": the other level becomes the active one, loaded again.
    void switchLevel();
    bool summaryActive() const;
    void openRow();

    db::Dataset Q_62;
    QWidget* Panel_62 = nullptr;
    TmBtn* Btn_Load_62 = nullptr;
    TmBtn* Btn_62_XLS = nullptr;
    PeriodPickers period;
    QLabel* L_Valute = nullptr;
    QComboBox* C_Valute = nullptr;
    QCheckBox* Ch_Swod_62 = nullptr;
    QCheckBox* Ch_Ter_62 = nullptr;
    QCheckBox* Ch_TorgAgent_62 = nullptr;
    QStackedWidget* Grid_62 = nullptr;
    TmGrid* V_62_D = nullptr;
    TmGrid* V_62_S = nullptr;
};

} // namespace zelm::brunex
